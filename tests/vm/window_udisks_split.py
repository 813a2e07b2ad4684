#!/usr/bin/env python3
"""The window splitting onto USB sticks through the desktop's disk service (udisksd with udevd on
the machine's system bus), with takeOut = A in window.ini: each finished stick is unmounted and
powered off by the program, which is checked from inside the machine before it is pulled, and
the next stick put in answers the prompt by itself (no OK pressed; the program mounts it). The
set is assembled back through the window the same way, byte for byte, and every stick is clean
to fsck.fat."""

import os
import tempfile

import hand
import machine
import media
import udisks_sticks
from machine import Failure, log

STICK_SIZE = 34 << 20  # about the least a FAT32 file system takes
SIZE = 40_000_000  # more than one stick holds
LABELS = ["STICK_A", "STICK_B"]
SETTINGS = "[media]\ntakeOut = A"


def follow(vm, window, images, closing):
    """開始 pressed with stick 1 in (OK at its prompt, if one comes); at the prompt for the next
    one the finished stick must be out, unmounted and powered off; it is pulled, the next one
    plugged, and the prompt must go by itself. The closing box."""
    devices = {1: udisks_sticks.device_of(vm, LABELS[0])}
    window.do("press", "StartPush")
    disk = 1
    while True:
        box = window.box()
        if box["text"] == closing:
            break
        if box["text"] == "ディスク #1 をセットしてください" and disk == 1:
            window.answer("OK")  # the stick asked for is in already
            continue
        if box["text"] != f"ディスク #{disk} を取り出して、ディスク #{disk + 1} をセットしてください":
            raise Failure(f"a box said {box['text']!r} after disk {disk}")
        if disk == len(LABELS):
            raise Failure(f"asked for disk {disk + 1}; {len(LABELS)} sticks were thought enough")
        udisks_sticks.check_taken_out(vm, LABELS[disk - 1], devices[disk])
        vm.pull_stick(f"stick{disk}")
        disk += 1
        vm.plug_stick(f"stick{disk}", images[disk - 1])
        devices[disk] = udisks_sticks.device_of(vm, LABELS[disk - 1])
        # Nothing is answered: the next box is either the closing message or a refusal.
    if disk != len(LABELS):
        raise Failure(f"the run ended on disk {disk} of {len(LABELS)}")
    log(f"{closing} ({box['detail']})")
    window.answer("OK")
    # The last stick is taken out too once everything is on it.
    udisks_sticks.check_taken_out(vm, LABELS[disk - 1], devices[disk])
    vm.pull_stick(f"stick{disk}")
    return box


def scenario(build_dir):
    with tempfile.TemporaryDirectory(prefix="porukano-window-split-") as tmp:
        images = [media.make_stick(os.path.join(tmp, f"{label}.img"), "vfat", STICK_SIZE, label)
                  for label in LABELS]
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            media.load_drivers(vm)
            vm.start_disk_service()
            hand.start_display(vm)
            vm.run(f"mkdir -p /tmp/c/OUT && head -c {SIZE} /dev/urandom >/tmp/c/REPORT.DOC")
            window = hand.Window(vm, ["C = fixed:/tmp/c", "A = removable:"], "/tmp/c",
                                 SETTINGS)

            # Split: C:\REPORT.DOC onto the sticks in A:.
            vm.plug_stick("stick1", images[0])
            udisks_sticks.mount_as_the_desktop(vm, LABELS[0])
            window.do("until", "DistnateDrive", f"a: [{LABELS[0]}]")
            window.do("drive", "DistnateDrive", "a")
            window.do("pick", "SourceFile", "REPORT.DOC")
            window.do("until", "FileSizeLabel", str(SIZE))
            box = follow(vm, window, images, "ファイルの分割を終了しました")
            if box["detail"] != f"ディスク {len(LABELS)} 枚":
                raise Failure(f"the closing message said {box['detail']!r}")
            for image in images:
                media.fsck_clean(image)

            # Assemble: REPORT.pkn from stick 1 into C:\OUT.
            window.do("press", "RestorePush")
            window.do("until", "BackupModeLabel", "組立")
            vm.plug_stick("stick1", images[0])
            udisks_sticks.mount_as_the_desktop(vm, LABELS[0])
            window.do("until", "SourceDrive", f"a: [{LABELS[0]}]")
            window.do("drive", "SourceDrive", "a")
            window.do("pick", "SourceFile", "REPORT.pkn")
            window.do("until", "DiskNumberLabel", "DISK 1")
            window.do("drive", "DistnateDrive", "c")
            window.do("open", "DistnateDir", "C:\\")
            window.do("open", "DistnateDir", "C:\\OUT")
            box = follow(vm, window, images, "ファイルの組立てを終了しました")
            if box["detail"] != f"ディスク {len(LABELS)} 枚":
                raise Failure(f"the closing message said {box['detail']!r}")
            window.close()
            vm.run("cmp /tmp/c/REPORT.DOC /tmp/c/OUT/REPORT.DOC")
            log("assembled back byte for byte")
            left = vm.out("grep -e ' /media/' /proc/mounts || true").strip()
            if left:
                raise Failure(f"still mounted after the runs:\n{left}")
        for image in images:
            media.fsck_clean(image)


if __name__ == "__main__":
    machine.main_guard(scenario)
