#!/usr/bin/env python3
"""A 4.5 GiB file (sparse, with random data at its start, around 4 GiB and at its end) split onto
one FAT32 stick on the USB bus: FAT32 refuses a file of 4 GiB (EFBIG) for real, so the split puts
several pieces on the one stick without a prompt, the first ending where its clusters stay short
of 4 GiB; fsck.fat finds it clean, and the assemble from the stick gives the file back byte for
byte."""

import os
import tempfile

import flows
import machine
import media
from machine import Failure, log

GIB = 1 << 30
SIZE = 4 * GIB + GIB // 2


def longest_piece(cluster):
    """FAT32 takes no file of 4 GiB; fsck.fat counts no chain of clusters that reaches 4 GiB. A
    piece is its header and whole blocks: the longest that keeps its clusters below 4 GiB."""
    return (4 * GIB - cluster - 512) // 512 * 512 + 512


def scenario(build_dir):
    with tempfile.TemporaryDirectory(prefix="porukano-fat32-") as tmp:
        stick = media.make_stick(os.path.join(tmp, "stick.img"), "vfat", 6 * GIB)
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            media.load_drivers(vm)
            # Random where the pieces meet, so that a block put in the wrong place shows.
            vm.run(f"truncate -s {SIZE} /tmp/BIG.BIN && for at in 0 {4 * 1024 - 2} "
                   f"{SIZE // (1 << 20) - 1}; do head -c 1048576 /dev/urandom | "
                   "dd of=/tmp/BIG.BIN bs=1M seek=$at conv=notrunc status=none; done")
            port = media.StickPort(vm, "vfat")
            used, written = flows.split_onto(vm, port, [stick], "/tmp/BIG.BIN", timeout=600)
            log(written.replace("@@", "").strip())
            port.put_in(stick, read_only=True)
            _, cluster = media.free_clusters(vm, port.where)
            longest = longest_piece(cluster)
            listing = vm.out(f"stat -c '%s %n' {port.where}/*").split("\n")
            sizes = {os.path.basename(name): int(size)
                     for size, name in (line.split(" ", 1) for line in listing if line)}
            log(f"on the stick: {sizes}")
            if sizes.get("BIG.pkn") != longest or "BIG_00002.pkn" not in sizes or \
                    len(sizes) != 2:
                raise Failure(f"expected BIG.pkn of {longest} bytes and BIG_00002.pkn")
            port.take_out()
            media.fsck_clean(stick)
            port.put_in(stick, read_only=True)
            rc, out = vm.run(f"set -o pipefail; $PKN assemble {port.where}/BIG.pkn -o - | "
                             "cmp - /tmp/BIG.BIN", timeout=600, check=False)
            log(out.strip())
            if rc != 0:
                raise Failure("the file did not come back byte for byte")
            log("assembled back byte for byte")
            port.take_out()
        media.fsck_clean(stick)


if __name__ == "__main__":
    machine.main_guard(scenario)
