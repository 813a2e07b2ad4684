#!/usr/bin/env python3
"""A slow exFAT stick pulled out while its piece is going onto it, then plugged in again: the
split reports nothing done that is not on the stick, asks for the disk again, and writes the piece
afresh; the stick then holds a piece that verifies and assembles back byte for byte."""

import os
import tempfile

import flows
import machine
import media
from machine import Failure, log

SIZE = 12_000_000


def scenario(build_dir):
    with tempfile.TemporaryDirectory(prefix="porukano-pulled-") as tmp:
        stick = media.make_stick(os.path.join(tmp, "stick.img"), "exfat", 32 << 20)
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            media.load_drivers(vm)
            vm.run(f"head -c {SIZE} /dev/urandom >/tmp/REPORT.DOC")
            port = media.StickPort(vm, "exfat")
            # 1 MB a second: the piece cannot be on the stick before it is pulled.
            port.put_in(stick, write_bps=1 << 20)
            vm.start_program(f"$PKN split /tmp/REPORT.DOC {port.where}")
            # Pulled once the piece has grown past 2 MB, in the middle of it.
            vm.run(f"(for i in $(seq 2400); do s=$(stat -c %s {port.where}/REPORT.pkn "
                   "2>/dev/null || echo 0); [ $s -gt 2000000 ] && exit 0; sleep 0.05; done; "
                   "exit 1)")
            port.take_out(unmounted=False)
            log("pulled the stick in the middle of the piece")
            seen, _ = vm.wait_for_text(media.PROMPT)
            log(seen.strip())
            if "終了しました" in seen:
                raise Failure("the split was reported done with its stick gone")
            if media.prompt_number(seen) != ("ディスク", 1):
                raise Failure("the split did not ask for disk 1 again")
            media.unmount(vm, port.where)
            media.wait_for_no_stick(vm)
            port.put_in(stick)
            vm.type("\n")
            rc, seen = vm.wait_program()
            log(seen.replace("@@", "").strip())
            if rc != 0:
                raise Failure(f"pkn split ended with {rc}")
            log(vm.out(f"ls -l {port.where}").strip())
            port.take_out()
            flows.verify(vm, flows.copy_off(vm, port, [stick], "REPORT.pkn"), 1)
            flows.assemble_from(vm, port, [stick], "REPORT.pkn")
            vm.run("cmp /tmp/REPORT.DOC /tmp/out/REPORT.DOC")
            log("assembled back byte for byte")
        media.fsck_clean(stick, "exfat")


if __name__ == "__main__":
    machine.main_guard(scenario)
