#!/usr/bin/env python3
"""A 3 MB file split onto 1.44 MB floppies (FAT12) in the machine's floppy drive, the disk changed
at each prompt; the pieces verified, assembled back from the drive byte for byte; every disk full
to its last cluster before the next is asked for, and clean to fsck.fat afterwards."""

import os
import tempfile

import flows
import machine
import media
from machine import Failure, log


def scenario(build_dir):
    with tempfile.TemporaryDirectory(prefix="porukano-floppies-") as tmp:
        images = [media.make_floppy(os.path.join(tmp, f"disk{n}.img")) for n in range(1, 5)]
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            media.load_drivers(vm)
            vm.run("head -c 3000000 /dev/urandom >/tmp/REPORT.DOC && "
                   "touch -d '1996-03-07 09:05:03' /tmp/REPORT.DOC")
            drive = media.FloppyDrive(vm)
            used, _ = flows.split_onto(vm, drive, images, "/tmp/REPORT.DOC")
            log(f"split onto {len(used)} floppies")
            if len(used) != 3:
                raise Failure(f"3 MB took {len(used)} floppies of 1.44 MB")
            for image in used:
                media.fsck_clean(image)
            flows.verify(vm, flows.copy_off(vm, drive, used, "REPORT.pkn"), len(used))
            flows.assemble_from(vm, drive, used, "REPORT.pkn")
            vm.run("cmp /tmp/REPORT.DOC /tmp/out/REPORT.DOC")
            log("assembled back byte for byte")
        for image in used:
            media.fsck_clean(image)


if __name__ == "__main__":
    machine.main_guard(scenario)
