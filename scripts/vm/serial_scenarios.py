"""The Debian 12 guest with calward on a serial console: calward's package installed, the unit
calward@ttyS0.service enabled, the RTC at 1980. The first serial line is read through a terminal
emulator (pyte) as the VT220 that systemd says it is (TERM=vt220): the alarm and the correction
screen must be readable there, without colour, and the focused button must show without colour
and without blinking (underlined), moving with Tab."""

import os
import threading
import time

import pyte

import debian_package
import guest
from calward_roads import PROMPT

# No console= for ttyS0: the kernel's messages stay on tty1 and the line carries calward alone.
APPEND = "console=tty1 calward_vm_root=/dev/vda nomodeset loglevel=4 systemd.getty_auto=0"
BOOT_TIMEOUT = 240


class Vt220Screen(pyte.Screen):
    def next_line(self):
        self.index()
        self.carriage_return()


class Vt220Stream(pyte.ByteStream):
    """pyte takes NEL (ESC E) for a bare line feed; a VT220 also returns the carriage."""
    escape = dict(pyte.ByteStream.escape, **{pyte.escape.NEL: "next_line"})
    events = pyte.ByteStream.events | {"next_line"}


class SerialTerminal:
    """An 80 x 25 VT220 on the guest's first serial line: everything the line brings is fed to
    pyte as it comes; keys are written to the line."""

    def __init__(self, line, transcript):
        self.line = line
        self.screen = Vt220Screen(80, 25)
        self.stream = Vt220Stream(self.screen)
        self.lock = threading.Lock()
        self.last_byte = time.monotonic()
        self.transcript = open(transcript, "wb")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            try:
                chunk = self.line.recv(65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.transcript.write(chunk)
                self.transcript.flush()
                self.stream.feed(chunk)
                self.last_byte = time.monotonic()

    def text(self):
        with self.lock:
            return "\n".join(f"{n + 1:2}|{row}|" for n, row in enumerate(self.screen.display))

    def find(self, wanted):
        """(row, column) from 1 where the text starts, or None."""
        with self.lock:
            for n, row in enumerate(self.screen.display):
                at = row.find(wanted)
                if at >= 0:
                    return n + 1, at + 1
        return None

    def cell(self, row, col):
        with self.lock:
            return self.screen.buffer[row - 1][col - 1]

    def coloured_cells(self):
        with self.lock:
            return [(r + 1, c + 1) for r in range(25) for c in range(80)
                    if self.screen.buffer[r][c].fg != "default" or self.screen.buffer[r][c].bg != "default"]

    def wait_for(self, wanted, timeout=60, gone=False, quiet=0.5):
        """Waits until the text shows (or has gone) and the line has been quiet a moment, so the
        screen judged is the whole of what was drawn."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            shown = self.find(wanted) is not None
            if shown != gone and time.monotonic() - self.last_byte >= quiet:
                return True
            time.sleep(0.1)
        return False

    def send(self, data):
        guest.note(f"serial keys {data!r}")
        self.line.sendall(data)
        time.sleep(0.3)  # longer than a lone Escape's wait on this line


def underlined(term, at, length):
    return all(term.cell(at[0], at[1] + i).underscore for i in range(length))


def focus_check(report, term, label, focused, unfocused):
    """The caption in `focused` is underlined on its whole length, those in `unfocused` are not."""
    places = {caption: term.find(caption) for caption in [focused] + unfocused}
    ok = all(places.values()) and underlined(term, places[focused], len(focused))
    ok = ok and not any(term.cell(*places[c]).underscore for c in unfocused)
    report.check(f"{label}: \"{focused.strip()}\" has the focus, shown underlined", ok,
                 f"{places}\n{term.text()}")


def machine_on_serial_console(report, out, kernel, initrd, disk, first):
    g = guest.Guest("serial-1980", out, kernel, initrd, APPEND, "1980-01-01T09:00:00", disk=disk,
                    snapshot=True, smp="2", serial_console=True)
    try:
        term = SerialTerminal(g.console, os.path.join(out, "ttyS0.bytes"))
        g.wait_for_shell(timeout=BOOT_TIMEOUT)
        if not debian_package.fresh_install(report, g, first, "serial console, installing"):
            return
        rc, text = g.run("systemctl enable calward@ttyS0.service 2>&1")
        if not report.check("systemctl enable calward@ttyS0.service", rc == 0, text):
            return
        g.reboot(timeout=BOOT_TIMEOUT)

        ok = term.wait_for(PROMPT, timeout=BOOT_TIMEOUT)
        report.check("1980: the alarm on ttyS0, readable through a VT220", ok, term.text())
        if not ok:
            return
        term_env = g.output("tr '\\0' '\\n' </proc/$(pidof calward)/environ | grep '^TERM='")
        report.check("1980: systemd gives calward on ttyS0 TERM=vt220", term_env == "TERM=vt220", term_env)
        report.check("1980: the alarm on ttyS0 has no colour", not term.coloured_cells(), term.coloured_cells()[:5])
        term.send(b"\r")
        for title in ("Date Error:", "Navigation Note:"):
            if not report.check(f"1980: \"{title}\" on ttyS0", term.wait_for(title), term.text()):
                return
            focus_check(report, term, f"1980, {title.rstrip(':')}", "Ok", [])
            term.send(b"\r")
            term.wait_for(title, gone=True)
        question = "View Program Information Now?"
        if not report.check(f"1980: \"{question}\" on ttyS0", term.wait_for(question), term.text()):
            return
        focus_check(report, term, "1980, the question", "Ok/Yes", ["Cancel/No"])
        term.send(b"\t")
        term.wait_for(question)
        focus_check(report, term, "1980, the question after Tab", "Cancel/No", ["Ok/Yes"])
        term.send(b"\x1b")

        ok = term.wait_for("Enter correct date:") and term.wait_for(question, gone=True)
        report.check("1980: the correction screen on ttyS0, readable through a VT220",
                     ok and term.find("BIOS DATE INCORRECT!") is not None and term.find("Info [F1]") is not None,
                     term.text())
        # The frame's corners and lines as box glyphs: line-drawing letters (lqqk) mean the
        # terminal was sent a character set it does not take.
        corners = (term.cell(2, 1).data, term.cell(2, 2).data, term.cell(24, 80).data, term.cell(10, 1).data)
        report.check("1980: the correction screen's boxes on ttyS0 drawn as lines, not letters",
                     corners == ("┌", "─", "┘", "│") and term.find("lqqq") is None, f"{corners}\n{term.text()}")
        with open(os.path.join(out, "correction-screen.txt"), "w") as f:
            f.write(term.text() + "\n")
        report.check("1980: the correction screen on ttyS0 has no colour", not term.coloured_cells(),
                     term.coloured_cells()[:5])
        info = term.find("Info [F1]")
        report.check("1980: the correction screen's buttons without the focus are not underlined, the hot letter bold",
                     info is not None and not term.cell(*term.find("Exit")).underscore
                     and not term.cell(*info).underscore and term.cell(*info).bold
                     and not term.cell(info[0], info[1] + 1).bold, term.text())
        term.send(b"\t")
        time.sleep(0.5)
        focus_check(report, term, "1980, the correction screen after Tab", "Exit", ["Info [F1]"])
    finally:
        g.stop()


def scenarios(kernel, initrd, disk, out, first):
    """first: the version of the first package in the image."""
    report = guest.Report("serial")
    guest.guarded(report, machine_on_serial_console, out, kernel, initrd, disk, first)
    return report.exit_code()


if __name__ == "__main__":
    guest.main_of(scenarios)
