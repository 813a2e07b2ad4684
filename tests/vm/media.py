"""What the scenarios do with media, as a user does it: disks made with the file system's own
tools, put into the drive, mounted as a desktop mounts them, checked afterwards with fsck."""

import os
import re
import subprocess

from machine import Failure, log

FLOPPY = "/media/floppy"
STICK = "/media/stick"

# The options a desktop mounts these with (what udisks gives a user), so that the program meets
# the names, the case and the syncs it meets on a user's machine.
MOUNT_OPTIONS = {
    "vfat": "shortname=mixed,utf8=1,showexec,flush",
    "exfat": "iocharset=utf8,errors=remount-ro",
}


def make_floppy(path, label="PKN"):
    """A 1.44 MB floppy image, FAT12, as mkfs.fat makes one."""
    if os.path.exists(path):
        os.remove(path)
    subprocess.run(["mkfs.fat", "-C", "-n", label, path, "1440"], check=True,
                   capture_output=True)
    return path


def fsck_clean(path, kind="vfat"):
    """fsck of the image, read-only: it must find nothing to mend."""
    tool = ["fsck.fat", "-n", "-v"] if kind == "vfat" else ["fsck.exfat", "-n", "-v"]
    result = subprocess.run(tool + [path], capture_output=True, text=True)
    out = result.stdout + result.stderr
    if result.returncode != 0 or re.search(r"(?i)\b(dirty|corrupt|free cluster summary wrong)",
                                           out):
        raise Failure(f"{' '.join(tool)} {path} ({result.returncode}):\n{out}")
    fat = re.search(r"FAT(12|16|32)", out)
    log(f"fsck clean: {os.path.basename(path)}" + (f" ({fat.group(0)})" if fat else ""))
    return out


def mount(vm, device, where, kind, read_only=False):
    """The medium mounted at `where`; the file system the kernel mounted is printed."""
    options = MOUNT_OPTIONS[kind] + (",ro" if read_only else "")
    # The floppy driver notices a new disk at the first open after the change and fails that
    # open; a second mount finds the disk (so it does on a real drive).
    command = f"mkdir -p {where} && mount -t {kind} -o {options} {device} {where}"
    rc, out = vm.run(command, check=False)
    if rc != 0 and device == "/dev/fd0":
        rc, out = vm.run(command, check=False)
    if rc != 0:
        raise Failure(f"`{command}` ended with {rc}:\n{out}")
    line = vm.out(f"grep ' {where} ' /proc/mounts").strip()
    log(f"mounted: {line}")
    return line


def unmount(vm, where):
    vm.run(f"umount {where}")


def free_clusters(vm, where):
    """Free clusters and the cluster size of the mounted medium."""
    free, size = vm.out(f"stat -f -c '%f %S' {where}").split()
    return int(free), int(size)


def prompt_number(text):
    m = re.search(r"(回復ディスク|ディスク) #(\d+) をセットしてください", text)
    return (m.group(1), int(m.group(2))) if m else None


PROMPT = r"ディスク #\d+ をセットしてください \[Enter[^\]]*\] ?"


def make_stick(path, kind, size, label="PKNSTICK"):
    """A USB stick's image of `size` bytes (sparse) with one file system on the whole device."""
    if os.path.exists(path):
        os.remove(path)
    with open(path, "wb") as f:
        f.truncate(size)
    tool = {"vfat": ["mkfs.fat", "-F", "32", "-n", label],
            "exfat": ["mkfs.exfat", "-L", label]}[kind]
    subprocess.run(tool + [path], check=True, capture_output=True)
    return path


def load_drivers(vm):
    vm.run("modprobe -a floppy vfat exfat nls_cp437 nls_utf8 xhci_pci usb_storage sd_mod")


def wait_for_device(vm, device, present=True):
    """Waits until the kernel has made (or removed) `device` after a plug (or a pull)."""
    test = f"[ -b {device} ]" if present else f"[ ! -b {device} ]"
    # USB sticks come and go as the kernel's hub thread gets to them; nothing in this machine
    # tells that moment but the device node itself.
    vm.run(f"(for i in $(seq 600); do {test} && exit 0; sleep 0.05; done; exit 1)")
