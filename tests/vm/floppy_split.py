#!/usr/bin/env python3
"""A 3 MB file split onto 1.44 MB floppies (FAT12) in the machine's floppy drive, the disk changed
at each prompt; the pieces verified, assembled back from the drive byte for byte; every disk full
to its last cluster before the next is asked for, and clean to fsck.fat afterwards."""

import os
import tempfile

import machine
import media
from machine import Failure, log

SIZE = 3_000_000


def change_disk(vm, image, read_only=False):
    media.unmount(vm, media.FLOPPY)
    vm.eject_floppy()
    vm.insert_floppy(image, read_only)
    media.mount(vm, "/dev/fd0", media.FLOPPY, "vfat", read_only)


def split(vm, images):
    """pkn split onto the drive, the next image put in at each prompt. The disks used."""
    vm.insert_floppy(images[0])
    media.mount(vm, "/dev/fd0", media.FLOPPY, "vfat")
    vm.start_program(f"$PKN split /tmp/REPORT.DOC {media.FLOPPY}")
    disk = 1
    while True:
        seen, m = vm.wait_for_text(media.PROMPT + "|@@ended=\\d+@@")
        if "@@ended" in m:
            break
        kind, number = media.prompt_number(seen)
        if kind != "ディスク" or number != disk + 1:
            raise Failure(f"asked for {kind} #{number} after disk {disk}:\n{seen}")
        free, cluster = media.free_clusters(vm, media.FLOPPY)
        log(f"disk {disk}: {free} clusters of {cluster} bytes left free when disk {number} "
            "was asked for")
        if free != 0:
            raise Failure(f"disk {disk} left {free} whole clusters free")
        disk = number
        if disk > len(images):
            raise Failure(f"asked for disk {disk}; {len(images)} disks were thought enough")
        change_disk(vm, images[disk - 1])
        vm.type("\n")
    rc = int(m.strip("@").split("=")[1])
    if rc != 0:
        raise Failure(f"pkn split ended with {rc}:\n{seen}")
    log(vm.out(f"ls -l {media.FLOPPY}").strip())
    media.unmount(vm, media.FLOPPY)
    vm.eject_floppy()
    return images[:disk]


def copy_off(vm, images):
    """Each disk's files copied into a folder of its own, as a user copies disks to keep them."""
    for n, image in enumerate(images, 1):
        vm.insert_floppy(image, read_only=True)
        media.mount(vm, "/dev/fd0", media.FLOPPY, "vfat", read_only=True)
        vm.run(f"mkdir -p /tmp/disks/{n} && cp {media.FLOPPY}/* /tmp/disks/{n}/")
        media.unmount(vm, media.FLOPPY)
        vm.eject_floppy()


def assemble_from_drive(vm, images):
    """pkn assemble of the piece on disk 1 in the drive, the next disks put in as it asks."""
    vm.insert_floppy(images[0], read_only=True)
    media.mount(vm, "/dev/fd0", media.FLOPPY, "vfat", read_only=True)
    vm.run("mkdir -p /tmp/out")
    vm.start_program(f"$PKN assemble {media.FLOPPY}/REPORT.pkn -o /tmp/out/")
    while True:
        seen, m = vm.wait_for_text(media.PROMPT + "|@@ended=\\d+@@")
        if "@@ended" in m:
            break
        kind, number = media.prompt_number(seen)
        if kind != "ディスク" or not 2 <= number <= len(images):
            raise Failure(f"the assemble asked for {kind} #{number}:\n{seen}")
        change_disk(vm, images[number - 1], read_only=True)
        vm.type("\n")
    rc = int(m.strip("@").split("=")[1])
    log(seen.replace("@@", "").strip())
    if rc != 0:
        raise Failure(f"pkn assemble ended with {rc}")
    media.unmount(vm, media.FLOPPY)
    vm.eject_floppy()


def scenario(build_dir):
    with tempfile.TemporaryDirectory(prefix="porukano-floppies-") as tmp:
        images = [media.make_floppy(os.path.join(tmp, f"disk{n}.img")) for n in range(1, 5)]
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            vm.run("modprobe floppy && modprobe vfat && modprobe nls_cp437 && modprobe nls_utf8")
            vm.run(f"head -c {SIZE} /dev/urandom >/tmp/REPORT.DOC && "
                   "touch -d '1996-03-07 09:05:03' /tmp/REPORT.DOC")
            used = split(vm, images)
            log(f"split onto {len(used)} floppies")
            if len(used) != 3:
                raise Failure(f"3 MB took {len(used)} floppies of 1.44 MB")
            for image in used:
                media.fsck_clean(image)
            copy_off(vm, used)
            rc, out = vm.run("$PKN verify " +
                             " ".join(f"/tmp/disks/{n}/REPORT.pkn" for n in range(len(used), 0, -1)),
                             check=False)
            log(out.strip())
            if rc != 0 or out.count("正常") != len(used):
                raise Failure(f"pkn verify ({rc}) did not find every disk sound")
            assemble_from_drive(vm, used)
            vm.run("cmp /tmp/REPORT.DOC /tmp/out/REPORT.DOC")
            log("assembled back byte for byte")
        for image in used:
            media.fsck_clean(image)


if __name__ == "__main__":
    machine.main_guard(scenario)
