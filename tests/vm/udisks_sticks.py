#!/usr/bin/env python3
"""A file split across three FAT32 USB sticks with labels of their own, through the desktop's disk
service (udisksd with udevd on the machine's system bus): pkn follows the stick put in, each
arrival answering the prompt with no Enter typed; it mounts the sticks the desktop did not, and
unmounts and powers off each finished one, which is checked from inside the machine before the
stick is pulled. The set is then assembled back the same way, byte for byte, and every stick is
clean to fsck.fat."""

import os
import re
import tempfile

import machine
import media
from machine import Failure, log

STICK_SIZE = 34 << 20  # about the least a FAT32 file system takes
SIZE = 75_000_000  # more than two sticks hold, so that the third is needed
LABELS = ["STICK_A", "STICK_B", "ARCHIVE"]
ENDED = r"@@ended=\d+@@"


def device_of(vm, label):
    """The block device udev names for the file system labelled `label`, once it has."""
    link = f"/dev/disk/by-label/{label}"
    vm.run(f"(for i in $(seq 600); do [ -e {link} ] && exit 0; sleep 0.05; done; "
           f"echo 'udev made no {link}'; ls -l /dev/disk/by-label/; exit 1)")
    return vm.out(f"readlink -f {link}").strip()


def mount_as_the_desktop(vm, label):
    """The stick mounted through the disk service, as a desktop's automounter does."""
    device = device_of(vm, label)
    said = vm.out(f"udisksctl mount --no-user-interaction -b {device}").strip()
    log(said)
    m = re.search(r" at (/\S+)", said)
    if not m:
        raise Failure(f"udisksctl did not say where it mounted {label}: {said}")
    return device, m.group(1).rstrip(".")


def check_taken_out(vm, label, device):
    """The finished stick is unmounted and its drive powered off: pulling it now loses nothing."""
    mounts = vm.out("cat /proc/mounts")
    for line in mounts.splitlines():
        fields = line.split()
        if fields[0] == device or fields[1].endswith("/" + label):
            raise Failure(f"{label} is still mounted when the program says it can be taken "
                          f"out: {line}")
    # Powered off, the drive leaves the kernel: its device goes.
    rc, _ = vm.run(f"(for i in $(seq 600); do [ ! -e /dev/disk/by-label/{label} ] && exit 0; "
                   "sleep 0.05; done; exit 1)", check=False)
    if rc != 0:
        raise Failure(f"{label} ({device}) was unmounted but its drive was not powered off")
    log(f"{label}: unmounted and powered off by the program")


def follow_sticks(vm, images, command, prompt_ends, arrivals):
    """`command` (its {first}: where stick 1 is mounted) run with stick 1 in; at each prompt the
    finished stick is checked taken out and pulled and the next one plugged, and nothing is
    typed. What the program wrote, all of it."""
    vm.plug_stick("stick1", images[0])
    device, first = mount_as_the_desktop(vm, LABELS[0])
    devices = {1: device}
    command = command.format(first=first)
    vm.start_program(command)
    said = ""
    disk = 1
    while True:
        seen, m = vm.wait_for_text(prompt_ends + "|" + ENDED, timeout=180)
        said += seen
        if "@@ended" in m:
            break
        number = media.prompt_number(seen)
        if number != ("ディスク", disk + 1):
            raise Failure(f"asked for {number} after disk {disk}:\n{said}")
        if f"ディスク #{disk} を取り出して" not in seen:
            raise Failure(f"the prompt for disk {disk + 1} does not say disk {disk} can be "
                          f"taken out:\n{seen}")
        check_taken_out(vm, LABELS[disk - 1], devices[disk])
        vm.pull_stick(f"stick{disk}")
        disk += 1
        if disk > len(images):
            raise Failure(f"asked for disk {disk}; {len(images)} sticks were thought enough")
        vm.plug_stick(f"stick{disk}", images[disk - 1])
        devices[disk] = device_of(vm, LABELS[disk - 1])
        # The stick put in answers the prompt by itself: the program mounts it and says so.
        seen, _ = vm.wait_for_text(re.escape(f"{LABELS[disk - 1]} がセットされました"),
                                   timeout=120)
        said += seen
    rc = int(m.strip("@").split("=")[1])
    if rc != 0:
        raise Failure(f"`{command}` ended with {rc}:\n{said}")
    if disk != arrivals:
        raise Failure(f"the run ended on disk {disk}, not {arrivals}:\n{said}")
    # The last stick is taken out too once the run is over.
    check_taken_out(vm, LABELS[disk - 1], devices[disk])
    vm.pull_stick(f"stick{disk}")
    return said


def check_where_written(said):
    """Each disk's mount point and label are said as it is taken."""
    for n, label in enumerate(LABELS, 1):
        if not re.search(rf"ディスク #{n}: /\S*/{label} \[{label}\]\n", said):
            raise Failure(f"the run did not say where disk {n} ({label}) is:\n{said}")


def scenario(build_dir):
    with tempfile.TemporaryDirectory(prefix="porukano-sticks-") as tmp:
        images = [media.make_stick(os.path.join(tmp, f"{label}.img"), "vfat", STICK_SIZE, label)
                  for label in LABELS]
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            media.load_drivers(vm)
            vm.start_disk_service()
            log(vm.out("udisksctl status").strip() or "udisksd answers")
            vm.run(f"head -c {SIZE} /dev/urandom >/tmp/REPORT.DOC")

            said = follow_sticks(vm, images, "$PKN split /tmp/REPORT.DOC A: --eject",
                                 media.PROMPT, 3)
            log(said.replace("@@", "").strip())
            check_where_written(said)
            for image in images:
                media.fsck_clean(image)

            vm.run("mkdir -p /tmp/out")
            said = follow_sticks(vm, images,
                                 "$PKN assemble {first}/REPORT.pkn -o /tmp/out/ --eject",
                                 media.PROMPT, 3)
            log(said.replace("@@", "").strip())
            vm.run("cmp /tmp/REPORT.DOC /tmp/out/REPORT.DOC")
            log("assembled back byte for byte")
            # Nothing of the run is left mounted in the machine.
            left = vm.out("grep -e ' /media/' /proc/mounts || true").strip()
            if left:
                raise Failure(f"still mounted after the runs:\n{left}")
        for image in images:
            media.fsck_clean(image)


if __name__ == "__main__":
    machine.main_guard(scenario)
