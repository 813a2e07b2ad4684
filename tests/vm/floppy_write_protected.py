#!/usr/bin/env python3
"""A write-protected floppy given for disk 2 (the drive reports the tab set; the kernel mounts it
read-only): the split asks to retry, a writable disk is put in, and the split goes on. The
protected disk is left as it was, and the pieces come back byte for byte."""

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


def scenario(build_dir):
    with tempfile.TemporaryDirectory(prefix="porukano-wp-") as tmp:
        images = [media.make_floppy(os.path.join(tmp, f"disk{n}.img")) for n in range(1, 3)]
        protected = media.make_floppy(os.path.join(tmp, "protected.img"), label="LOCKED")
        before = digest(protected)
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            media.load_drivers(vm)
            vm.run("head -c 2000000 /dev/urandom >/tmp/REPORT.DOC")
            drive = media.FloppyDrive(vm)
            drive.put_in(images[0])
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
            drive.take_out()
            drive.put_in(images[1])
            vm.type("\n")
            rc, seen = vm.wait_program()
            log(seen.replace("@@", "").strip())
            if rc != 0:
                raise Failure(f"pkn split ended with {rc}")
            drive.take_out()
            for image in images:
                media.fsck_clean(image)
            flows.assemble_from(vm, drive, images, "REPORT.pkn")
            vm.run("cmp /tmp/REPORT.DOC /tmp/out/REPORT.DOC")
            log("assembled back byte for byte")
        if digest(protected) != before:
            raise Failure("the write-protected disk was changed")
        log("the write-protected disk is as it was")


if __name__ == "__main__":
    machine.main_guard(scenario)
