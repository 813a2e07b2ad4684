#!/usr/bin/env python3
"""Disks changed, or not, between two OKs in the floppy drive. The split refuses OK with the disk
it has just finished still in the drive, and takes the new disk once it is changed; the assemble
refuses disk 3 and disk 1 when disk 2 is asked for, and takes disk 2 once it is in: each time the
program reads the disk now in the drive, not the one before it."""

import os
import tempfile

import machine
import media
from machine import Failure, log

def answer_until_prompt(vm):
    """The program's lines up to its next prompt; a refusal among them is returned with it."""
    seen, _ = vm.wait_for_text(media.PROMPT)
    log(seen.strip())
    return seen


def scenario(build_dir):
    with tempfile.TemporaryDirectory(prefix="porukano-change-") as tmp:
        images = [media.make_floppy(os.path.join(tmp, f"disk{n}.img")) for n in range(1, 4)]
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            media.load_drivers(vm)
            vm.run("head -c 3000000 /dev/urandom >/tmp/REPORT.DOC")
            drive = media.FloppyDrive(vm)

            drive.put_in(images[0])
            vm.start_program(f"$PKN split /tmp/REPORT.DOC {drive.where}")
            answer_until_prompt(vm)
            # OK with disk 1 still in: refused, and asked again.
            vm.type("\n")
            seen = answer_until_prompt(vm)
            if "ディスクが替わっていません" not in seen or \
                    media.prompt_number(seen) != ("ディスク", 2):
                raise Failure("OK with disk 1 still in was not refused")
            drive.take_out()
            drive.put_in(images[1])
            vm.type("\n")
            answer_until_prompt(vm)
            drive.take_out()
            drive.put_in(images[2])
            vm.type("\n")
            rc, seen = vm.wait_program()
            log(seen.replace("@@", "").strip())
            if rc != 0:
                raise Failure(f"pkn split ended with {rc}")
            drive.take_out()
            for image in images:
                media.fsck_clean(image)

            drive.put_in(images[0], read_only=True)
            vm.run("mkdir -p /tmp/out")
            vm.start_program(f"$PKN assemble {drive.where}/REPORT.pkn -o /tmp/out/")
            answer_until_prompt(vm)
            for wrong in (3, 1):
                drive.take_out()
                drive.put_in(images[wrong - 1], read_only=True)
                vm.type("\n")
                seen = answer_until_prompt(vm)
                refused = "このディスクは" in seen or "続きのディスクではありません" in seen
                if not refused or media.prompt_number(seen) != ("ディスク", 2):
                    raise Failure(f"disk {wrong} given for disk 2 was not refused")
            for right in (2, 3):
                drive.take_out()
                drive.put_in(images[right - 1], read_only=True)
                vm.type("\n")
                if right == 2:
                    answer_until_prompt(vm)
            rc, seen = vm.wait_program()
            log(seen.replace("@@", "").strip())
            if rc != 0:
                raise Failure(f"pkn assemble ended with {rc}")
            drive.take_out()
            vm.run("cmp /tmp/REPORT.DOC /tmp/out/REPORT.DOC")
            log("assembled back byte for byte")


if __name__ == "__main__":
    machine.main_guard(scenario)
