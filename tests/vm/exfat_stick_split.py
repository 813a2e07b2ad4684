#!/usr/bin/env python3
"""A file split onto small exFAT sticks on the machine's USB bus, each pulled and the next plugged
at the prompt, with clusters from 4 KiB to 128 KiB: every stick full to its last cluster before
the next is asked for, the pieces verified and assembled back from the sticks byte for byte, and
clean to fsck.exfat afterwards."""

import os
import tempfile

import flows
import machine
import media
from machine import Failure, log

# One stick for each cluster size; the file is more than the first two can hold.
CLUSTERS = ["4K", "32K", "128K", "4K"]
STICK_SIZE = 8 << 20


def scenario(build_dir):
    with tempfile.TemporaryDirectory(prefix="porukano-sticks-") as tmp:
        images = [media.make_stick(os.path.join(tmp, f"stick{n}.img"), "exfat", STICK_SIZE,
                                   cluster=cluster) for n, cluster in enumerate(CLUSTERS, 1)]
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            media.load_drivers(vm)
            vm.run("head -c 16000000 /dev/urandom >/tmp/REPORT.DOC")
            port = media.StickPort(vm, "exfat")
            used, _ = flows.split_onto(vm, port, images, "/tmp/REPORT.DOC")
            log(f"split onto {len(used)} exFAT sticks")
            if len(used) != 3:
                raise Failure(f"16 MB took {len(used)} sticks of 8 MiB")
            for image in used:
                media.fsck_clean(image, "exfat")
            flows.verify(vm, flows.copy_off(vm, port, used, "REPORT.pkn"), len(used))
            flows.assemble_from(vm, port, used, "REPORT.pkn")
            vm.run("cmp /tmp/REPORT.DOC /tmp/out/REPORT.DOC")
            log("assembled back byte for byte")
        for image in used:
            media.fsck_clean(image, "exfat")


if __name__ == "__main__":
    machine.main_guard(scenario)
