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


def make_stick(path, kind, size, label="PKNSTICK", cluster=None):
    """A USB stick's image of `size` bytes (sparse) with one file system on the whole device, of
    clusters of `cluster` bytes ("32K") where given."""
    if os.path.exists(path):
        os.remove(path)
    with open(path, "wb") as f:
        f.truncate(size)
    tool = {"vfat": ["mkfs.fat", "-F", "32", "-n", label],
            "exfat": ["mkfs.exfat", "-L", label]}[kind]
    if cluster is not None:
        tool += ["-c", cluster] if kind == "exfat" else ["-s", str(parse_size(cluster) // 512)]
    subprocess.run(tool + [path], check=True, capture_output=True)
    return path


def parse_size(text):
    return int(text[:-1]) * {"K": 1 << 10, "M": 1 << 20}[text[-1]]


def load_drivers(vm):
    vm.run("modprobe -a floppy vfat exfat nls_cp437 nls_utf8 xhci_pci usb_storage sd_mod")


class FloppyDrive:
    """The machine's floppy drive, its disk mounted at FLOPPY while one is in."""

    where = FLOPPY
    kind = "vfat"

    def __init__(self, vm):
        self.vm = vm
        self.image = None

    def put_in(self, image, read_only=False):
        self.vm.insert_floppy(image, read_only)
        self.image = image
        mount(self.vm, "/dev/fd0", self.where, self.kind, read_only)

    def take_out(self):
        unmount(self.vm, self.where)
        self.vm.eject_floppy()
        self.image = None


class StickPort:
    """A USB port of the machine, its stick mounted at STICK while one is plugged."""

    where = STICK

    def __init__(self, vm, kind):
        self.vm = vm
        self.kind = kind
        self.image = None

    def put_in(self, image, read_only=False, write_bps=None, read_bps=None):
        self.vm.plug_stick("stick", image, read_only, write_bps, read_bps)
        self.image = image
        device = wait_for_stick(self.vm)
        mount(self.vm, device, self.where, self.kind, read_only)

    def take_out(self, unmounted=True):
        if unmounted:
            unmount(self.vm, self.where)
        self.vm.pull_stick("stick")
        self.image = None
        wait_for_no_stick(self.vm)


def wait_for_stick(vm):
    """The device of the one stick plugged in, once the kernel has made it."""
    # USB sticks come and go as the kernel's hub thread gets to them; nothing in this machine
    # tells that moment but the device's appearance itself. The machine looks until it is
    # there; the host's limit on the answer (which a starved machine does not use up) says
    # when it is too late.
    out = vm.out("(while :; do for d in /sys/block/sd*; do "
                 "[ -e \"$d\" ] && [ \"$(cat $d/size)\" != 0 ] && [ -b /dev/${d##*/} ] && "
                 "echo /dev/${d##*/} && exit 0; done; sleep 0.05; done)", timeout=60)
    return out.strip()


def wait_for_no_stick(vm):
    vm.run("(while ls /sys/block | grep -q '^sd'; do sleep 0.05; done)", timeout=60)
