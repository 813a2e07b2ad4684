"""The runs the scenarios share: a split onto a drive whose medium is changed at each prompt, the
pieces copied off and verified, the assemble from the drive, each as a user does them."""

from machine import Failure, log
import media


def ended(matched):
    return int(matched.strip("@").split("=")[1]) if "@@ended" in matched else None


def split_onto(vm, drive, images, source, options="", check_full=True, timeout=240):
    """pkn split of `source` onto the medium in `drive`, the next image put in at each prompt.
    Returns the images used and what pkn wrote."""
    drive.put_in(images[0])
    vm.start_program(f"$PKN split {source} {drive.where} {options}")
    disk, written = 1, ""
    while True:
        seen, m = vm.wait_for_text(media.PROMPT + "|@@ended=\\d+@@", timeout)
        written += seen
        if ended(m) is not None:
            break
        kind, number = media.prompt_number(seen)
        if kind != "ディスク" or number <= disk:
            raise Failure(f"asked for {kind} #{number} after disk {disk}:\n{written}")
        free, cluster = media.free_clusters(vm, drive.where)
        log(vm.out(f"ls -l {drive.where}").strip())
        log(f"disk {disk} ({drive.kind}): {free} clusters of {cluster} bytes left free "
            f"when disk {number} was asked for")
        if check_full and free != 0:
            raise Failure(f"disk {disk} left {free} whole clusters free")
        disk += 1
        if disk > len(images):
            raise Failure(f"asked for a disk more than the {len(images)} thought enough")
        drive.take_out()
        drive.put_in(images[disk - 1])
        vm.type("\n")
    if ended(m) != 0:
        raise Failure(f"pkn split ended with {ended(m)}:\n{written}")
    log(vm.out(f"ls -l {drive.where}").strip())
    drive.take_out()
    return images[:disk], written


def copy_off(vm, drive, images, name):
    """Each disk's pieces copied into a folder of its own, as a user keeps copies of disks."""
    for n, image in enumerate(images, 1):
        drive.put_in(image, read_only=True)
        vm.run(f"mkdir -p /tmp/disks/{n} && cp {drive.where}/*.pkn /tmp/disks/{n}/")
        drive.take_out()
    return [f"/tmp/disks/{n}/{name}" for n in range(1, len(images) + 1)]


def verify(vm, pieces, disks):
    rc, out = vm.run("$PKN verify " + " ".join(reversed(pieces)), check=False)
    log(out.strip())
    if rc != 0 or out.count("正常") != disks:
        raise Failure(f"pkn verify ({rc}) did not find all {disks} disks sound")


def assemble_from(vm, drive, images, piece, out_dir="/tmp/out"):
    """pkn assemble of `piece` on disk 1 in the drive, the next disks put in as it asks."""
    drive.put_in(images[0], read_only=True)
    vm.run(f"mkdir -p {out_dir}")
    vm.start_program(f"$PKN assemble {drive.where}/{piece} -o {out_dir}/")
    written = ""
    while True:
        seen, m = vm.wait_for_text(media.PROMPT + "|@@ended=\\d+@@")
        written += seen
        if ended(m) is not None:
            break
        kind, number = media.prompt_number(seen)
        if kind != "ディスク" or not 2 <= number <= len(images):
            raise Failure(f"the assemble asked for {kind} #{number}:\n{written}")
        drive.take_out()
        drive.put_in(images[number - 1], read_only=True)
        vm.type("\n")
    log(written.replace("@@", "").strip())
    if ended(m) != 0:
        raise Failure(f"pkn assemble ended with {ended(m)}")
    drive.take_out()
    return written
