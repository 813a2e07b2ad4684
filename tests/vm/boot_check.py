#!/usr/bin/env python3
"""The test machine boots Debian's kernel, mounts a FAT12 floppy from its drive and an exFAT stick
from its USB bus, and runs the built pkn: what every other scenario stands on."""

import os
import tempfile

import machine
import media
from machine import Failure, log


def scenario(build_dir):
    with tempfile.TemporaryDirectory(prefix="porukano-boot-") as tmp:
        floppy = media.make_floppy(os.path.join(tmp, "floppy.img"))
        stick = media.make_stick(os.path.join(tmp, "stick.img"), "exfat", 64 << 20)
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            log(vm.out("$PKN --version").strip())
            media.load_drivers(vm)
            vm.insert_floppy(floppy)
            if "vfat" not in media.mount(vm, "/dev/fd0", media.FLOPPY, "vfat"):
                raise Failure("the floppy was not mounted as vfat")
            media.unmount(vm, media.FLOPPY)
            vm.plug_stick("stick", stick)
            media.wait_for_device(vm, "/dev/sda")
            if "exfat" not in media.mount(vm, "/dev/sda", media.STICK, "exfat"):
                raise Failure("the stick was not mounted as exfat")
            media.unmount(vm, media.STICK)
            vm.pull_stick("stick")
            media.wait_for_device(vm, "/dev/sda", present=False)
        media.fsck_clean(floppy)
        media.fsck_clean(stick, "exfat")


if __name__ == "__main__":
    machine.main_guard(scenario)
