"""The test machine: Debian's own kernel under QEMU, with a floppy drive and a USB bus.

The root is a small initramfs made here (busybox, the modules that reach the host's /usr, and
tests/vm/init); the host's /usr is shared read-only over virtio-9p, so the machine runs the host's
own programs and libraries, and the build folder is shared read-only beside it for pkn and
porukano. Everything the machine writes goes to its tmpfs or onto the media given to it.

Two channels reach into the machine: an agent (a shell on a virtio serial port, one command at a
time) and a terminal port that a program under test takes as its standard input and output, so
that its prompts are read and answered from here. The media are QEMU's: the floppy drive and
the USB sticks are changed, ejected, plugged and pulled through QMP, as a hand would.
"""

import json
import os
import re
import select
import signal
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77  # ctest's SKIP_RETURN_CODE for the scenarios

# What the initramfs loads before the host's /usr is there: virtio, the 9p share and the serial
# ports. Everything else comes with modprobe from the host's own module tree.
EARLY_MODULES = ["virtio_pci", "9pnet_virtio", "9p", "virtio_console"]


def _die_with_parent():
    # QEMU goes with the scenario that started it, even when a time-out kills the scenario.
    import ctypes
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Skip(Exception):
    """The machine cannot be had here (no QEMU, no kernel): a reason, not a failure."""


class Failure(Exception):
    pass


class Deadline:
    """How long the host waits for the machine: `seconds` of the time the machine could run.

    Under emulation the machine only moves while the host gives QEMU a processor. On a host
    whose every core is busy QEMU waits its turn for long stretches, and a limit on the clock on
    the wall would then fail a machine that is not stuck but starved. So the time QEMU's own
    threads spent ready to run, waiting for a processor (the kernel counts it for each thread), is
    added to the limit as it passes. On a quiet host that is nearly nothing."""

    def __init__(self, vm, seconds):
        self.vm = vm
        self.seconds = seconds
        self.started = time.monotonic()
        self.starved = vm.starved_seconds()

    def left(self):
        starved = self.vm.starved_seconds() - self.starved
        return self.seconds - (time.monotonic() - self.started) + max(starved, 0.0)

    def wait(self):
        """A bound for one wait on a socket: the limit is looked at again at least once a
        second, since it grows while QEMU is starved."""
        return max(min(self.left(), 1.0), 0.0)


def log(text):
    print(text, flush=True)


def newest_kernel():
    """The newest of Debian's kernels that has its modules installed beside it."""
    found = []
    for name in os.listdir("/boot"):
        if name.startswith("vmlinuz-"):
            version = name[len("vmlinuz-"):]
            if os.path.isdir(f"/lib/modules/{version}/kernel"):
                found.append(version)
    if not found:
        raise Skip("no Debian kernel in /boot (scripts/setup installs linux-image-amd64)")
    found.sort(key=lambda v: [int(x) if x.isdigit() else x for x in re.split(r"[.-]", v)])
    return found[-1]


def module_files(version, modules):
    """The module files `modules` need, each after the ones it depends on."""
    files = []
    for module in modules:
        out = subprocess.run(["modprobe", "--show-depends", "-S", version, module],
                             check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if parts and parts[0] == "insmod" and parts[1] not in files:
                files.append(parts[1])
    return files


def build_initramfs(version, out_path):
    """The machine's root as a newc cpio, made with the host's cpio from a staging folder."""
    busybox = shutil.which("busybox")
    if busybox is None:
        raise Skip("busybox is not installed (scripts/setup installs busybox-static)")
    with tempfile.TemporaryDirectory() as stage:
        for d in ["usr", "proc", "sys", "dev", "tmp", "root", "etc", "m", "run", "media", "opt"]:
            os.makedirs(os.path.join(stage, d))
        for link, target in [("bin", "usr/bin"), ("sbin", "usr/sbin"), ("lib", "usr/lib"),
                             ("lib64", "usr/lib64")]:
            os.symlink(target, os.path.join(stage, link))
        shutil.copy(busybox, os.path.join(stage, "busybox"))
        shutil.copy(os.path.join(HERE, "init"), os.path.join(stage, "init"))
        os.chmod(os.path.join(stage, "init"), 0o755)
        names = []
        for path in module_files(version, EARLY_MODULES):
            name = os.path.basename(path)
            shutil.copy(path, os.path.join(stage, "m", name))
            names.append(name)
        with open(os.path.join(stage, "modules"), "w") as f:
            f.write("\n".join(names) + "\n")
        # The few files of /etc the host's programs look for; no account but root's.
        etc = os.path.join(stage, "etc")
        with open(os.path.join(etc, "passwd"), "w") as f:
            f.write("root:x:0:0:root:/root:/bin/bash\n")
        with open(os.path.join(etc, "group"), "w") as f:
            f.write("root:x:0:\ndisk:x:6:\n")
        for name in ["ld.so.cache", "ld.so.conf"]:
            if os.path.exists(f"/etc/{name}"):
                shutil.copy(f"/etc/{name}", os.path.join(etc, name))
        if os.path.isdir("/etc/fonts"):
            shutil.copytree("/etc/fonts", os.path.join(etc, "fonts"), symlinks=True)
        files = subprocess.run(["find", "."], cwd=stage, check=True, capture_output=True).stdout
        partial = f"{out_path}.{os.getpid()}.new"
        with open(partial, "wb") as out:
            subprocess.run(["cpio", "-o", "-H", "newc", "--quiet"], cwd=stage, input=files,
                           stdout=out, check=True)
        os.replace(partial, out_path)


class Machine:
    """One running machine. Use it in a `with`: it is shut down and its files removed at the end,
    whatever happened."""

    def __init__(self, build_dir, memory_mb=1024, extra_args=()):
        self.build_dir = os.path.abspath(build_dir)
        self.memory_mb = memory_mb
        self.extra_args = list(extra_args)
        self.proc = None
        self.dir = None
        self.qmp = None
        self.agent = None
        self.tty = None
        self.agent_buffer = b""
        self.tty_buffer = b""
        self.sticks = {}
        self.threads = []

    # ---- start and stop -------------------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        qemu = shutil.which("qemu-system-x86_64")
        if qemu is None:
            raise Skip("qemu-system-x86_64 is not installed (scripts/setup installs it)")
        version = newest_kernel()
        self.kernel_version = version
        cache = os.path.join(self.build_dir, "vm")
        os.makedirs(cache, exist_ok=True)
        initramfs = os.path.join(cache, f"initramfs-{version}.cpio")
        if not os.path.exists(initramfs) or \
                os.path.getmtime(initramfs) < os.path.getmtime(os.path.join(HERE, "init")):
            build_initramfs(version, initramfs)
        self.dir = tempfile.mkdtemp(prefix="porukano-vm-")
        qmp_path = os.path.join(self.dir, "qmp")
        agent_path = os.path.join(self.dir, "agent")
        tty_path = os.path.join(self.dir, "tty")
        self.console_path = os.path.join(self.dir, "console.log")
        args = [qemu, "-name", "porukano-vm,debug-threads=on",
                "-machine", "pc", "-accel", "tcg", "-cpu", "max", "-smp", "1",
                "-m", str(self.memory_mb), "-nodefaults", "-no-user-config", "-no-reboot",
                "-display", "none", "-vga", "none",
                "-kernel", f"/boot/vmlinuz-{version}", "-initrd", initramfs,
                # no_timer_check: at boot the kernel counts the timer's ticks over a few
                # milliseconds and panics when too few came. Under emulation on a loaded host
                # QEMU is often not running during those milliseconds, the ticks are late, and
                # the machine died at boot (QEMU then quits, and its sockets close).
                "-append", "console=ttyS0 panic=-1 loglevel=4 tsc=reliable no_timer_check",
                "-serial", f"file:{self.console_path}",
                "-qmp", f"unix:{qmp_path},server=on,wait=off",
                "-virtfs", "local,path=/usr,mount_tag=usr,security_model=none,readonly=on,"
                           "multidevs=remap",
                "-virtfs", f"local,path={self.build_dir},mount_tag=build,security_model=none,"
                           "readonly=on,multidevs=remap",
                "-device", "virtio-serial-pci",
                "-chardev", f"socket,id=agent,path={agent_path},server=on,wait=off",
                "-device", "virtserialport,chardev=agent,name=agent",
                "-chardev", f"socket,id=tty,path={tty_path},server=on,wait=off",
                "-device", "virtserialport,chardev=tty,name=tty",
                "-device", "qemu-xhci,id=xhci",
                # The floppy drive, empty: the disks go in through QMP.
                "-drive", "if=none,id=fd0",
                "-device", "floppy,unit=0,drive=fd0,id=floppy0,drive-type=144",
                ] + self.extra_args
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        self.qmp = self._connect(qmp_path)
        self.qmp_file = self.qmp.makefile("rwb")
        self._qmp_read()  # the greeting
        self.qmp_command("qmp_capabilities")
        self.agent = self._connect(agent_path)
        self.tty = self._connect(tty_path)
        self._wait_for_agent()

    def _connect(self, path):
        deadline = Deadline(self, 30)
        while deadline.left() > 0:
            if self.proc.poll() is not None:
                raise Skip("QEMU did not start: " + self.proc.stdout.read().decode(errors="replace"))
            if os.path.exists(path):
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                try:
                    s.connect(path)
                    return s
                except OSError:
                    s.close()
            # QEMU makes its sockets as it starts; there is no event to wait on before them.
            time.sleep(0.05)
        raise Failure("QEMU made no control socket")

    def starved_seconds(self):
        """Seconds QEMU's main thread and its processor's thread have spent ready to run but
        waiting for one of the host's processors (the second field of each thread's
        schedstat). These two live as long as QEMU; its helper threads come and go."""
        total = 0
        for tid in self.threads or self._long_lived_threads():
            try:
                with open(f"/proc/{self.proc.pid}/task/{tid}/schedstat") as f:
                    total += int(f.read().split()[1])
            except (OSError, IndexError, ValueError):
                pass
        return total / 1e9

    def _long_lived_threads(self):
        main = str(self.proc.pid)
        try:
            for tid in os.listdir(f"/proc/{main}/task"):
                with open(f"/proc/{main}/task/{tid}/comm") as f:
                    # Named so by -name debug-threads=on.
                    if f.read().startswith("CPU 0/"):
                        self.threads = [main, tid]
                        return self.threads
        except OSError:
            pass
        # The processor's thread is not there yet: looked for again next time.
        return [main]

    def why_it_ended(self):
        """What QEMU said and what the machine's console showed last, once QEMU has gone."""
        try:
            code = self.proc.wait(10)
        except subprocess.TimeoutExpired:
            return "QEMU is still running"
        said = self.proc.stdout.read().decode(errors="replace").strip()
        return (f"QEMU ended with {code}" + (f": {said}" if said else "")
                + f"\n--- console ---\n{self.console()[-4000:]}")

    def _wait_for_agent(self):
        # The machine says "agent ready" on the agent port once its shell reads from it.
        self._agent_read_until(b"@@agent-ready@@\n", 180, "the machine did not boot")
        self.agent_buffer = b""

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            try:
                if self.qmp is not None:
                    self.qmp_command("quit")
            except Exception:
                pass
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        for s in (self.qmp, self.agent, self.tty):
            if s is not None:
                s.close()
        if self.dir is not None:
            shutil.rmtree(self.dir, ignore_errors=True)
            self.dir = None

    def console(self):
        try:
            with open(self.console_path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    # ---- QMP --------------------------------------------------------------------------------

    def _qmp_read(self):
        while True:
            line = self.qmp_file.readline()
            if not line:
                raise Failure("QMP closed")
            message = json.loads(line)
            if "event" in message:
                continue
            return message

    def qmp_command(self, name, **arguments):
        request = {"execute": name}
        if arguments:
            request["arguments"] = arguments
        self.qmp_file.write(json.dumps(request).encode() + b"\n")
        self.qmp_file.flush()
        reply = self._qmp_read()
        if "error" in reply:
            raise Failure(f"QMP {name}: {reply['error']}")
        return reply.get("return")

    def insert_floppy(self, image, read_only=False):
        """A disk into the floppy drive, writable or with its write-protect tab set."""
        self.qmp_command("blockdev-change-medium", id="floppy0", filename=image, format="raw",
                         **{"read-only-mode": "read-only" if read_only else "read-write"})

    def eject_floppy(self):
        self.qmp_command("eject", id="floppy0", force=True)

    def plug_stick(self, name, image, read_only=False, write_bps=None, read_bps=None):
        """A USB stick made of `image` plugged into the xhci bus; one that takes at most
        `write_bps` bytes a second where given (a slow stick, so that a hand can pull it while a
        piece is going onto it), and gives at most `read_bps`."""
        self.qmp_command("blockdev-add", **{
            "node-name": f"{name}-file", "driver": "file", "filename": image,
            "read-only": read_only})
        node = f"{name}-file"
        limits = {key: value for key, value in [("bps-write", write_bps), ("bps-read", read_bps)]
                  if value is not None}
        if limits:
            self.qmp_command("object-add", **{"qom-type": "throttle-group", "id": f"{name}-slow",
                                              "limits": limits})
            self.qmp_command("blockdev-add", **{
                "node-name": f"{name}-throttled", "driver": "throttle",
                "throttle-group": f"{name}-slow", "file": node})
            node = f"{name}-throttled"
        self.throttled = bool(limits)
        self.qmp_command("blockdev-add", **{
            "node-name": name, "driver": "raw", "file": node, "read-only": read_only})
        self.qmp_command("device_add", driver="usb-storage", bus="xhci.0", drive=name,
                         id=f"{name}-dev", removable=True)
        self.sticks[name] = image

    def pull_stick(self, name):
        """The stick pulled out, whatever the machine is doing with it."""
        self.qmp_command("device_del", id=f"{name}-dev")
        # The node goes once the device has gone; until then QEMU refuses, and says so at once.
        deadline = Deadline(self, 10)
        while True:
            try:
                self.qmp_command("blockdev-del", **{"node-name": name})
                break
            except Failure:
                if deadline.left() <= 0:
                    raise
                time.sleep(0.05)
        if self.throttled:
            self.qmp_command("blockdev-del", **{"node-name": f"{name}-throttled"})
            self.qmp_command("object-del", id=f"{name}-slow")
        self.qmp_command("blockdev-del", **{"node-name": f"{name}-file"})
        del self.sticks[name]

    # ---- the agent --------------------------------------------------------------------------

    def _agent_read_until(self, marker, timeout, what):
        deadline = Deadline(self, timeout)
        while marker not in self.agent_buffer:
            if self.proc.poll() is not None:
                raise Failure(f"{what}: the machine has gone. {self.why_it_ended()}")
            if deadline.left() <= 0:
                raise Failure(f"{what}\n--- console ---\n{self.console()[-4000:]}")
            ready, _, _ = select.select([self.agent], [], [], deadline.wait())
            if ready:
                data = self.agent.recv(65536)
                if not data:
                    # QEMU closes its end only as it quits: the machine went down.
                    raise Failure(f"{what}: the agent port closed. {self.why_it_ended()}")
                self.agent_buffer += data
        at = self.agent_buffer.index(marker) + len(marker)
        out, self.agent_buffer = self.agent_buffer[:at], self.agent_buffer[at:]
        return out

    def run(self, command, timeout=240, check=True):
        """`command` run by the machine's shell; its output (and error output) and exit code."""
        self.send(command)
        return self.result(timeout, check, command)

    def send(self, command):
        self._token = os.urandom(6).hex()
        script = f"{{\n{command}\n}} </dev/null 2>&1; echo \"@@rc=$?@@{self._token}@@\"\n"
        self.agent.sendall(script.encode())

    def result(self, timeout=240, check=True, command=""):
        out = self._agent_read_until(f"@@{self._token}@@\n".encode(), timeout,
                                     f"no answer from the machine to: {command}")
        text = out.decode(errors="replace")
        m = re.search(r"@@rc=(\d+)@@" + self._token + "@@\n$", text)
        rc = int(m.group(1))
        text = text[:m.start()]
        if check and rc != 0:
            raise Failure(f"`{command}` ended with {rc}:\n{text}")
        return rc, text

    def out(self, command, timeout=240):
        return self.run(command, timeout)[1]

    # ---- the desktop's disk service ----------------------------------------------------------

    def start_disk_service(self):
        """The system bus, udevd and udisksd started in the machine, as a desktop has them: the
        sticks plugged from here are then known to the disk service, which mounts, unmounts and
        powers them off for the program. Skipped where the host has no udisksd or it will not
        run here."""
        udisksd = "/usr/libexec/udisks2/udisksd"
        udevd = "/usr/lib/systemd/systemd-udevd"
        for path, package in [(udisksd, "udisks2"), (udevd, "udev"),
                              ("/usr/bin/dbus-daemon", "dbus-daemon")]:
            if not os.path.exists(path):
                raise Skip(f"{path} is not installed (scripts/setup installs {package})")
        # The bus of a machine with one user: root may own and call anything on it.
        # /var/run is where the bus's clients look for it, as on Debian.
        self.run("mkdir -p /run/dbus /var && ln -sfn /run /var/run && "
                 "cat >/tmp/system-bus.conf <<'END'\n"
                 "<!DOCTYPE busconfig PUBLIC\n"
                 " \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>system</type>\n"
                 "<listen>unix:path=/run/dbus/system_bus_socket</listen><auth>EXTERNAL</auth>\n"
                 "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>\n"
                 "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy>\n"
                 "</busconfig>\nEND\n"
                 "dbus-uuidgen >/etc/machine-id && "
                 "dbus-daemon --config-file=/tmp/system-bus.conf --fork")
        self.run(f"{udevd} --daemon && udevadm trigger --action=add && udevadm settle -t 60")
        self.run(f"({udisksd} >/tmp/udisksd.log 2>&1 &)")
        # The service is there once it answers on the bus; nothing else tells that moment.
        rc, out = self.run("(for i in $(seq 400); do udisksctl status >/dev/null 2>&1 && "
                           "exit 0; sleep 0.05; done; cat /tmp/udisksd.log; exit 1)", check=False)
        if rc != 0:
            raise Skip(f"udisksd did not come up on the machine's system bus:\n{out}")

    # ---- a program on the terminal port -----------------------------------------------------

    def start_program(self, command):
        """`command` started on the terminal port, as a user's terminal would run it; the line
        after its last output tells its exit code."""
        self.tty_buffer = b""
        # The port opens once at a time: the program before is waited for until it has let go.
        self.run(f"[ -z \"$PROGRAM\" ] || wait $PROGRAM; exec 3<>\"$TTY_PORT\"; "
                 f"( ({command}); echo \"@@ended=$?@@\" ) <&3 >&3 2>&3 & PROGRAM=$!; exec 3>&-")

    def wait_program(self, timeout=240):
        """The program's exit code, once it has ended, and all it wrote since the last match."""
        seen, matched = self.wait_for_text(r"@@ended=(\d+)@@", timeout, ending=True)
        return int(matched.strip("@").split("=")[1]), seen

    def wait_for_text(self, pattern, timeout=240, ending=False):
        """Waits until the program has written a match of `pattern` since the last match;
        returns what it wrote up to there and the match. A program that ends first fails the
        scenario, naming what it wrote."""
        regex = re.compile(pattern.encode())
        ended = re.compile(rb"@@ended=(\d+)@@")
        deadline = Deadline(self, timeout)
        while True:
            m = regex.search(self.tty_buffer)
            if m:
                seen = self.tty_buffer[:m.end()].decode(errors="replace")
                self.tty_buffer = self.tty_buffer[m.end():]
                return seen, m.group(0).decode(errors="replace")
            if not ending and ended.search(self.tty_buffer):
                raise Failure(f"the program ended before {pattern!r}; it wrote:\n"
                              + self.tty_buffer.decode(errors="replace"))
            gone = self.proc.poll() is not None
            if gone or deadline.left() <= 0:
                raise Failure(f"waited for {pattern!r}; the program wrote:\n"
                              + self.tty_buffer.decode(errors="replace")
                              + (f"\nThe machine has gone. {self.why_it_ended()}" if gone else ""))
            ready, _, _ = select.select([self.tty], [], [], deadline.wait())
            if ready:
                data = self.tty.recv(65536)
                if not data:
                    raise Failure(f"waited for {pattern!r}: the terminal port closed. "
                                  + self.why_it_ended())
                self.tty_buffer += data

    def type(self, text):
        self.tty.sendall(text.encode())


def main_guard(scenario):
    """Runs `scenario(build_dir)` as a ctest test: 0 passed, 77 skipped with the reason, 1 failed."""
    build_dir = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("PORUKANO_BUILD", "build")
    started = time.monotonic()
    # A terminated scenario still shuts its machine down and removes its files.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        scenario(build_dir)
    except Skip as reason:
        log(f"SKIPPED: {reason}")
        sys.exit(SKIP)
    except Failure as failure:
        log(f"FAILED: {failure}")
        sys.exit(1)
    log(f"passed in {time.monotonic() - started:.1f} s")
