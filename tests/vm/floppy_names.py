#!/usr/bin/env python3
"""Names on a FAT floppy, which holds every name case-insensitively, with a short 8.3 alias:
a user's file whose name differs from the piece's only in case is refused, not replaced; another
file's piece of such a name is kept, even with --force; pieces side by side (the
medium taking no file longer than 400 KiB here, as FAT32 takes none of 4 GiB) get aliases of
their own beside the user's REPORT~1.PKN and REPORT~2.PKN, which stay as they were; a Japanese
name goes onto the disk and back; and every piece is found again by the assemble."""

import os
import subprocess
import tempfile

import flows
import machine
import media
from machine import Failure, log

MINE = {"REPORT~1.PKN": "mine, one", "REPORT~2.PKN": "mine, two"}


def split_once(vm, drive, source, options="", limit_kib=None):
    """One pkn split onto the disk in the drive; `limit_kib` the longest file the medium takes."""
    limit = f"ulimit -f {limit_kib}; " if limit_kib else ""
    vm.start_program(f"{limit}$PKN split {source} {drive.where} {options}")
    return vm.wait_program()


def listing(image):
    """The disk's folder as DOS shows it: each short name beside its long one."""
    return subprocess.run(["mdir", "-i", image, "::"], capture_output=True, text=True).stdout


def scenario(build_dir):
    with tempfile.TemporaryDirectory(prefix="porukano-names-") as tmp:
        disk = media.make_floppy(os.path.join(tmp, "names.img"))
        japanese = media.make_floppy(os.path.join(tmp, "japanese.img"))
        with machine.Machine(build_dir) as vm:
            log(f"kernel {vm.out('uname -r').strip()}")
            media.load_drivers(vm)
            vm.run("head -c 1200000 /dev/urandom >/tmp/REPORT.DOC && "
                   "head -c 3000 /dev/urandom >/tmp/report.txt && "
                   "cp /tmp/REPORT.DOC '/tmp/報告書２０２７.DOC'")
            drive = media.FloppyDrive(vm)
            drive.put_in(disk)
            for name, text in MINE.items():
                vm.run(f"printf '{text}' >'{drive.where}/{name}'")

            # A user's file that is the piece's name but for case.
            vm.run(f"printf 'not a piece' >{drive.where}/report.pkn")
            rc, seen = split_once(vm, drive, "/tmp/REPORT.DOC")
            log(seen.replace("@@", "").strip())
            if rc != 2 or "分割ファイルではありません" not in seen or \
                    vm.out(f"cat {drive.where}/report.pkn") != "not a piece":
                raise Failure("a user's report.pkn was not refused and kept")
            vm.run(f"rm {drive.where}/report.pkn")

            # An earlier split's piece of that name but for case.
            rc, seen = split_once(vm, drive, "/tmp/report.txt")
            if rc != 0:
                raise Failure(f"the small split ended with {rc}:\n{seen}")
            kept = vm.out(f"md5sum <{drive.where}/report.pkn")
            rc, seen = split_once(vm, drive, "/tmp/REPORT.DOC", "--force")
            log(seen.replace("@@", "").strip())
            if rc != 2 or "report.txt" not in seen or \
                    vm.out(f"md5sum <{drive.where}/report.pkn") != kept:
                raise Failure("another file's piece of the name but for case was not kept")
            vm.run(f"rm {drive.where}/report.pkn")

            # Pieces side by side, the medium taking no file longer than 400 KiB.
            rc, seen = split_once(vm, drive, "/tmp/REPORT.DOC", limit_kib=400)
            log(seen.replace("@@", "").strip())
            if rc != 0:
                raise Failure(f"the split ended with {rc}")
            names = vm.out(f"ls {drive.where}").split()
            log(f"on the disk: {names}")
            for name, text in MINE.items():
                if vm.out(f"cat '{drive.where}/{name}'") != text:
                    raise Failure(f"the user's {name} was changed")
            expected = {"REPORT.pkn", "REPORT_00002.pkn", "REPORT_00003.pkn"} | set(MINE)
            if set(names) != expected:
                raise Failure(f"expected {sorted(expected)} on the disk")
            drive.take_out()
            log(listing(disk))
            media.fsck_clean(disk)
            flows.assemble_from(vm, drive, [disk], "REPORT.pkn")
            vm.run("cmp /tmp/REPORT.DOC /tmp/out/REPORT.DOC")
            log("every piece found, assembled back byte for byte")

            # A Japanese name, onto the disk and back.
            used, _ = flows.split_onto(vm, drive, [japanese], "'/tmp/報告書２０２７.DOC'")
            log(listing(japanese))
            media.fsck_clean(japanese)
            flows.assemble_from(vm, drive, used, "報告書２０２７.pkn", out_dir="/tmp/back")
            vm.run("cmp /tmp/REPORT.DOC '/tmp/back/報告書２０２７.DOC'")
            log("the Japanese name assembled back byte for byte")
        media.fsck_clean(disk)


if __name__ == "__main__":
    machine.main_guard(scenario)
