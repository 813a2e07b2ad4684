#!/usr/bin/env python3
"""The window on the machine's own X server: a 3 MB file split onto 1.44 MB floppies (FAT12) in
the floppy drive with one recovery disk, the disk changed at each prompt as the boxes ask; then
assembled back through the window from the floppies with one disk left out (ディスクがない at its
prompt), rebuilt from the recovery disk, byte for byte: disk 2, then the last disk, after whose
ディスクがない the recovery disk is asked for at once. Every image is clean to fsck.fat."""

import os
import re
import tempfile

import hand
import machine
import media
from machine import Failure, log

SIZE = 3_000_000
# The disk each assemble goes without: one in the middle, and the last (which only the recovery
# disk's description of the set tells was the last).
MISSING = [2, 3]
PROMPT = r"(回復ディスク|ディスク) #(\d+) をセットしてください"


def prompted(box):
    m = re.search(PROMPT, box["text"])
    if not m:
        raise Failure(f"a box said {box['text']!r} ({box['detail']!r}) where a disk prompt or "
                      "the closing message was awaited")
    return m.group(1), int(m.group(2))


def split_in_window(vm, window, drive, images, recovery_image):
    """開始 pressed with disk 1 in; at each prompt the disk asked for is put in and OK pressed.
    The data disks used and the closing box."""
    window.do("press", "StartPush")
    disk = 1
    while True:
        box = window.box()
        if box["text"] == "ファイルの分割を終了しました":
            return images[:disk], box
        kind, number = prompted(box)
        if (kind, number) != ("ディスク", disk):
            free, cluster = media.free_clusters(vm, drive.where)
            log(vm.out(f"ls -l {drive.where}").strip())
            log(f"disk {disk}: {free} clusters of {cluster} bytes left free when {kind} "
                f"#{number} was asked for")
            drive.take_out()
            if kind == "ディスク":
                if number != disk + 1 or number > len(images):
                    raise Failure(f"asked for disk #{number} after disk {disk}")
                disk = number
                drive.put_in(images[disk - 1])
            elif number == 1:
                drive.put_in(recovery_image)
            else:
                raise Failure(f"asked for recovery disk #{number}; one was chosen")
        window.answer("OK")


def assemble_in_window(vm, window, drive, images, recovery_image, missing, grab):
    """開始 pressed with disk 1 in; ディスクがない at the prompt for disk `missing`, the others put
    in as asked, then the recovery disk. The closing box."""
    window.do("press", "StartPush")
    while True:
        box = window.box()
        if box["text"] == "ファイルの組立てを終了しました":
            return box
        kind, number = prompted(box)
        if kind == "ディスク" and number == missing:
            if "ディスクがない" not in box["buttons"]:
                raise Failure(f"the prompt for disk {number} has no ディスクがない: {box}")
            if grab:
                window.grab(grab)
            log(f"disk {number}: ディスクがない")
            window.answer("ディスクがない")
            continue
        if kind == "ディスク" and number != 1:
            if number > len(images):
                raise Failure(f"asked for disk #{number} of {len(images)}")
            drive.take_out()
            drive.put_in(images[number - 1], read_only=True)
        elif kind == "回復ディスク":
            if number != 1:
                raise Failure(f"asked for recovery disk #{number}; one disk is missing")
            drive.take_out()
            drive.put_in(recovery_image, read_only=True)
        window.answer("OK")


def scenario(build_dir):
    with tempfile.TemporaryDirectory(prefix="porukano-window-floppies-") as tmp:
        images = [media.make_floppy(os.path.join(tmp, f"disk{n}.img")) for n in range(1, 5)]
        recovery_image = media.make_floppy(os.path.join(tmp, "recovery.img"))
        # What the screen showed, for a person to look at.
        grabs = os.path.join(os.path.abspath(build_dir), "vm", "grabs")
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            media.load_drivers(vm)
            hand.start_display(vm)
            vm.run(f"mkdir -p /tmp/c/SRC /tmp/c/OUT && head -c {SIZE} /dev/urandom "
                   ">/tmp/c/SRC/REPORT.DOC && touch -d '1996-03-07 09:05:04' /tmp/c/SRC/REPORT.DOC")
            drive = media.FloppyDrive(vm)
            drive.put_in(images[0])
            window = hand.Window(vm, ["C = fixed:/tmp/c", f"A = removable:{drive.where}"],
                                 "/tmp/c/SRC")

            # Split: REPORT.DOC from C:\SRC onto the floppies in A:, with one recovery disk.
            window.do("pick", "SourceFile", "REPORT.DOC")
            window.do("until", "FileSizeLabel", str(SIZE))
            window.do("recovery", 1)
            window.do("drive", "DistnateDrive", "a")
            window.do("until", "DistnateDir", "A:\\")
            used, closing = split_in_window(vm, window, drive, images, recovery_image)
            log(f"split: {closing['text']} ({closing['detail']})")
            if closing["detail"] != f"ディスク {len(used)} 枚、回復ディスク 1 枚" or len(used) != 3:
                raise Failure(f"3 MB with one recovery disk: {len(used)} data disks, "
                              f"the window said {closing['detail']!r}")
            log(vm.out(f"ls -l {drive.where}").strip())
            window.answer("OK")
            drive.take_out()
            for image in used + [recovery_image]:
                media.fsck_clean(image)

            # Assemble: REPORT.pkn from disk 1 in A: into C:\OUTn, without disk n.
            window.do("press", "RestorePush")
            window.do("until", "BackupModeLabel", "組立")
            for missing in MISSING:
                vm.run(f"mkdir -p /tmp/c/OUT{missing}")
                drive.put_in(used[0], read_only=True)
                window.do("drive", "SourceDrive", "a")
                window.do("until", "SourceFile", "REPORT.pkn")
                window.do("pick", "SourceFile", "REPORT.pkn")
                window.do("until", "DiskNumberLabel", "DISK 1")
                window.do("drive", "DistnateDrive", "c")
                window.do("open", "DistnateDir", "C:\\")
                window.do("open", "DistnateDir", f"C:\\OUT{missing}")
                first = missing == MISSING[0]
                closing = assemble_in_window(
                    vm, window, drive, used, recovery_image, missing,
                    os.path.join(grabs, "window-floppy-disk-missing.png") if first else None)
                log(f"assemble: {closing['text']} ({closing['detail']})")
                expected = f"ディスク {len(used)} 枚、#{missing} は回復データから作り直しました"
                if closing["detail"] != expected:
                    raise Failure(f"the closing message said {closing['detail']!r}, "
                                  f"not {expected!r}")
                if first:
                    window.grab(os.path.join(grabs, "window-floppy-assembled.png"))
                window.answer("OK")
                drive.take_out()
                vm.run(f"cmp /tmp/c/SRC/REPORT.DOC /tmp/c/OUT{missing}/REPORT.DOC")
                log(vm.out(f"ls -l --time-style=full-iso /tmp/c/OUT{missing}").strip())
                log(f"assembled back byte for byte without disk {missing}")
            window.close()
        for image in used + [recovery_image]:
            media.fsck_clean(image)


if __name__ == "__main__":
    machine.main_guard(scenario)
