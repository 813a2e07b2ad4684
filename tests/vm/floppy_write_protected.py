#!/usr/bin/env python3
"""A write-protected floppy given for disk 2 (the drive reports the tab set; the kernel mounts it
read-only): the split asks to retry. Cancelled there, it reports nothing done and disk 1 is
whole. Given a writable disk there instead, it goes on and finishes, and the pieces come back byte
for byte. The protected disk is left as it was, and every disk is clean to fsck.fat."""

import hashlib
import os
import tempfile

import flows
import machine
import media
from machine import Failure, log

RETRY = r"ディスクの書込みができません[^\n]*\[Enter[^\]]*\] ?"


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def split_to_the_protected_disk(vm, drive, first, protected):
    """pkn split started onto `first`; the protected disk given for disk 2 and refused with the
    retry question, where the run now waits."""
    drive.put_in(first)
    vm.start_program(f"$PKN split /tmp/REPORT.DOC {drive.where}")
    seen, _ = vm.wait_for_text(media.PROMPT)
    if media.prompt_number(seen) != ("ディスク", 2):
        raise Failure(f"expected the prompt for disk 2:\n{seen}")
    drive.take_out()
    # The disk with its tab set: mount says it is write-protected and mounts it read-only.
    vm.insert_floppy(protected, read_only=True)
    line = media.mount(vm, "/dev/fd0", drive.where, "vfat")
    if " ro," not in line:
        raise Failure("the protected disk was mounted writable")
    vm.type("\n")
    seen, _ = vm.wait_for_text(RETRY + "|" + media.PROMPT)
    log(seen.strip())
    if "書込みができません" not in seen:
        raise Failure("the protected disk was not refused with the retry prompt")


def cancelled_at_the_question(vm, drive, images, protected):
    split_to_the_protected_disk(vm, drive, images[0], protected)
    vm.type("q\n")
    rc, seen = vm.wait_program()
    log(seen.replace("@@", "").strip())
    if rc != 2 or "終了しました" in seen:
        raise Failure(f"cancelled at the retry question, pkn ended with {rc}")
    drive.take_out()
    drive.put_in(images[0], read_only=True)
    rc, out = vm.run(f"$PKN verify {drive.where}/REPORT.pkn", check=False)
    log(out.strip())
    if "ディスク #1" not in out or "正常" not in out:
        raise Failure("disk 1 is not whole after the cancel")
    drive.take_out()


def a_writable_disk_at_the_question(vm, drive, images, protected):
    split_to_the_protected_disk(vm, drive, images[0], protected)
    # The user takes the protected disk out (the run holds nothing of it open) and puts a
    # writable one in before answering.
    drive.take_out()
    drive.put_in(images[1])
    vm.type("\n")
    rc, seen = vm.wait_program()
    log(seen.replace("@@", "").strip())
    if rc != 0 or "終了しました" not in seen:
        raise Failure(f"pkn split ended with {rc} after the writable disk went in")
    log(vm.out(f"ls -l {drive.where}").strip())
    drive.take_out()
    flows.verify(vm, flows.copy_off(vm, drive, images, "REPORT.pkn"), len(images))
    flows.assemble_from(vm, drive, images, "REPORT.pkn")
    vm.run("cmp /tmp/REPORT.DOC /tmp/out/REPORT.DOC")
    log("assembled back byte for byte")


def scenario(build_dir):
    with tempfile.TemporaryDirectory(prefix="porukano-wp-") as tmp:
        cancelled = [media.make_floppy(os.path.join(tmp, "cancelled1.img"))]
        images = [media.make_floppy(os.path.join(tmp, f"disk{n}.img")) for n in range(1, 3)]
        protected = media.make_floppy(os.path.join(tmp, "protected.img"), label="LOCKED")
        before = digest(protected)
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            media.load_drivers(vm)
            vm.run("head -c 2000000 /dev/urandom >/tmp/REPORT.DOC")
            drive = media.FloppyDrive(vm)
            cancelled_at_the_question(vm, drive, cancelled, protected)
            a_writable_disk_at_the_question(vm, drive, images, protected)
        for image in cancelled + images:
            media.fsck_clean(image)
        if digest(protected) != before:
            raise Failure("the write-protected disk was changed")
        log("the write-protected disk is as it was")


if __name__ == "__main__":
    machine.main_guard(scenario)
