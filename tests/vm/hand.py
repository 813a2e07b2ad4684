"""The real window in the machine: an X server of its own (the host's Xvfb, run from the shared
/usr), porukano on it, and a user's hand in it (tests/vm/hand/WindowHand.cpp, loaded with
LD_PRELOAD) that clicks and types what it is told here on the terminal port and says back what
the screen shows: the message boxes as they come up, and what it read off the controls."""

import base64
import json
import os
import re

from machine import Failure, log

DISPLAY = ":1"
HAND = "/opt/tests/libporukano_vm_hand.so"
EVENT = r"@@(box|done) (\{.*?\})@@\n|@@error (.*?)@@\n|@@ended=\d+@@"


def start_display(vm):
    """Xvfb on the machine's display :1, waited for until its socket is there."""
    if not os.path.exists("/usr/bin/Xvfb"):
        from machine import Skip
        raise Skip("/usr/bin/Xvfb is not installed (scripts/setup installs xvfb)")
    # The server makes its socket once it takes clients; nothing else tells that moment.
    vm.run(f"(Xvfb {DISPLAY} -screen 0 1024x768x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &); "
           f"(for i in $(seq 400); do [ -S /tmp/.X11-unix/X{DISPLAY[1:]} ] && exit 0; "
           "sleep 0.05; done; cat /tmp/xvfb.log; exit 1)")


class Window:
    """porukano started on the machine's display, with a drives file of `drives` (lines of
    "A = removable:/media/floppy"), in the folder `start_in`, and the hand in it."""

    def __init__(self, vm, drives, start_in, settings=""):
        self.vm = vm
        self.boxes = []
        vm.run("mkdir -p /tmp/config/porukano /tmp/runtime && chmod 700 /tmp/runtime && "
               "cat >/tmp/config/porukano/drives.ini <<'END'\n[drives]\n"
               + "\n".join(drives) + "\nEND\n"
               "cat >/tmp/config/porukano/window.ini <<'END'\n" + settings + "\nEND")
        vm.start_program(f"cd {start_in} && DISPLAY={DISPLAY} QT_QPA_PLATFORM=xcb "
                         "XDG_CONFIG_HOME=/tmp/config XDG_RUNTIME_DIR=/tmp/runtime "
                         f"LD_PRELOAD={HAND} $PORUKANO")
        vm.wait_for_text("@@window@@", timeout=120)
        log(f"the window is up on the machine's X server ({DISPLAY})")

    def _next(self, timeout):
        _, matched = self.vm.wait_for_text(EVENT, timeout)
        m = re.match(EVENT, matched)
        if matched.startswith("@@ended"):
            raise Failure(f"the window ended: {matched}")
        if m.group(3) is not None:
            raise Failure(f"the hand could not go on: {m.group(3)}")
        return m.group(1), json.loads(m.group(2))

    def do(self, *words, timeout=120):
        """One step of the hand (see WindowHand.cpp); what it read, once it is done. The boxes
        that come up meanwhile wait for box()."""
        self.vm.type(json.dumps(list(words), ensure_ascii=False) + "\n")
        while True:
            kind, what = self._next(timeout)
            if kind == "box":
                self.boxes.append(what)
            elif what["step"] == list(words):
                return what["said"]

    def box(self, timeout=180):
        """The next message box that came up: its text, the text under it, its buttons."""
        while not self.boxes:
            kind, what = self._next(timeout)
            if kind == "box":
                self.boxes.append(what)
        box = self.boxes.pop(0)
        shown = box["text"].replace("\n", " / ")
        log(f"box: {shown}" + (f" ({box['detail']})" if box["detail"] else "")
            + " [" + " | ".join(box["buttons"]) + "]")
        return box

    def answer(self, button):
        self.do("answer", button)

    def expect_box(self, text, timeout=180):
        """The next box, which must say `text` (a regular expression) on its first line."""
        box = self.box(timeout)
        if not re.search(text, box["text"]):
            raise Failure(f"a box said {box['text']!r} ({box['detail']!r}) where "
                          f"{text!r} was awaited")
        return box

    def grab(self, host_path, window=None):
        """The whole screen of the machine's X server (or the part of it where `window` is), as
        a PNG on the host at `host_path`."""
        self.do("grab", "/tmp/screen.png", *([window] if window else []))
        png = base64.b64decode(self.vm.out("base64 /tmp/screen.png"))
        os.makedirs(os.path.dirname(host_path), exist_ok=True)
        with open(host_path, "wb") as f:
            f.write(png)
        log(f"screen grabbed: {host_path}")

    def close(self):
        """The exit button; the program must end with 0."""
        self.do("press", "ExitPush")
        rc, said = self.vm.wait_program(60)
        if rc != 0:
            raise Failure(f"the window ended with {rc}:\n{said}")
