#!/usr/bin/env python3
"""The window's drive lists against the desktop's disk service (udisksd with udevd on the
machine's system bus) and USB sticks plugged and pulled through QEMU: with STICK_A mounted both
lists read "a: [STICK_A]" (the volume's own label) and show its files; with it taken out they read
"a:" and show nothing of it; with STICK_B put in they read "a: [STICK_B]" and show its files, with
no key pressed. The machine's screen is grabbed at each of the three."""

import os
import subprocess
import tempfile

import hand
import machine
import media
import udisks_sticks
from machine import Failure, log

STICK_SIZE = 34 << 20  # about the least a FAT32 file system takes
FILES = {"STICK_A": "REPORT.DOC", "STICK_B": "NOTES.TXT"}
LISTS = ["SourceDrive", "DistnateDrive"]


def make_stick_with_file(tmp, label):
    """A FAT32 stick labelled `label` holding one small file of its own."""
    image = media.make_stick(os.path.join(tmp, f"{label}.img"), "vfat", STICK_SIZE, label)
    content = os.path.join(tmp, FILES[label])
    with open(content, "w") as f:
        f.write(f"on {label}\n")
    subprocess.run(["mcopy", "-i", image, content, f"::{FILES[label]}"], check=True)
    return image


def lists_show(window, shown, file):
    """Both drive lists show `shown` on their face; the file list shows `file` alone (nothing
    when None), and the source's folder list has the root of A: only while a medium is in."""
    for name in LISTS:
        window.do("until", name, shown)
        said = window.do("read", name)
        if said[0] != shown:
            raise Failure(f"{name} shows {said[0]!r}, not {shown!r}; its lines: {said[1:]}")
        log(f"{name}: {said[0]!r} (lines: {', '.join(said[1:])})")
    files = window.do("read", "SourceFile")
    folders = window.do("read", "SourceDir")
    log(f"SourceFile: {files}, SourceDir: {folders}")
    if files != ([file] if file else []):
        raise Failure(f"the file list shows {files} where {file or 'nothing'} was awaited")
    if (folders == ["A:\\"]) != (file is not None):
        raise Failure(f"the folder list shows {folders} with {shown}")


def take_out(vm, device, stick):
    """Taken out as a user does it with the file manager: unmounted, powered off, pulled."""
    vm.run(f"udisksctl unmount --no-user-interaction -b {device} && "
           f"udisksctl power-off --no-user-interaction -b {device}")
    vm.pull_stick(stick)
    media.wait_for_no_stick(vm)


def scenario(build_dir):
    grabs = os.path.join(os.path.abspath(build_dir), "vm", "grabs")
    with tempfile.TemporaryDirectory(prefix="porukano-window-sticks-") as tmp:
        images = {label: make_stick_with_file(tmp, label) for label in FILES}
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            media.load_drivers(vm)
            vm.start_disk_service()
            hand.start_display(vm)
            vm.run("mkdir -p /tmp/c")
            window = hand.Window(vm, ["C = fixed:/tmp/c", "A = removable:"], "/tmp/c")
            log(f"SourceDrive with no stick in: {window.do('read', 'SourceDrive')}")

            vm.plug_stick("stick1", images["STICK_A"])
            device, where = udisks_sticks.mount_as_the_desktop(vm, "STICK_A")
            log(vm.out(f"grep ' {where} ' /proc/mounts").strip())
            for name in LISTS:
                window.do("until", name, "a: [STICK_A]")
                window.do("drive", name, "a")
            lists_show(window, "a: [STICK_A]", "REPORT.DOC")
            window.grab(os.path.join(grabs, "window-sticks-a-in.png"), "BackupForm")

            take_out(vm, device, "stick1")
            lists_show(window, "a:", None)
            window.grab(os.path.join(grabs, "window-sticks-none-in.png"), "BackupForm")

            vm.plug_stick("stick2", images["STICK_B"])
            device, where = udisks_sticks.mount_as_the_desktop(vm, "STICK_B")
            log(vm.out(f"grep ' {where} ' /proc/mounts").strip())
            lists_show(window, "a: [STICK_B]", "NOTES.TXT")
            window.grab(os.path.join(grabs, "window-sticks-b-in.png"), "BackupForm")
            window.close()
            take_out(vm, device, "stick2")
        for image in images.values():
            media.fsck_clean(image)


if __name__ == "__main__":
    machine.main_guard(scenario)
