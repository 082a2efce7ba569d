"""The Debian 12 guests with calward on a serial console: calward's package installed, the RTC
at 1980. The first serial line is read through a terminal emulator (pyte) as the VT220 that
systemd says it is (TERM=vt220).
With calward@ttyS0.service enabled: the alarm and the correction screen must be readable there,
without colour, and the focused button must show without colour and without blinking
(underlined), moving with Tab.
A server's two consoles (console=tty0 console=ttyS0,115200) with calward.service alone: the
alarm on both; answered and corrected on ttyS0, tty1 says where and ends with 0; answered on
tty1, the correction screen there is whole again after the next key when the kernel has written
over it; Escape on tty1 ends both and the boot goes on; a date set by hand while the alarm waits
ends both with 0; one journal line each time; one calward serves both consoles. With
calward@ttyS0.service enabled as well, each console is served once: one alarm on each console,
both units end with 0 once tty1 corrected it, whichever took ttyS0 first.
"""

import datetime
import os
import threading
import time

import pyte

import debian_package
import guest
from calward_roads import (BANNER_LAST_LINE, CORRECT_DATE, DEFAULT_LIMITS, PROMPT, banner_line,
                           correct_through_keyboard, shown_date, to_correction_screen, typed_date)
from debian_scenarios import set_rtc
from guest import BOOT_TIMEOUT

# No console= for ttyS0: the kernel's messages stay on tty1 and the line carries calward alone.
APPEND = guest.kernel_command_line("console=tty1", guest.DEBIAN_APPEND, guest.NO_AUTO_GETTY)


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
        self.received = bytearray()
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
                self.received += chunk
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

    def mark(self):
        """Where the line's bytes stand now, for came()."""
        with self.lock:
            return len(self.received)

    def came(self, wanted, since, timeout=60):
        """The text came down the line after the mark: what scrolls away at once (the boot's
        status lines follow calward's last ones) is still seen."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                if wanted.encode() in self.received[since:]:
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


def installed(report, g, first, unit, label):
    """calward's package installed in the guest and the unit enabled; the serial line's terminal."""
    term = SerialTerminal(g.console, os.path.join(g.workdir, "ttyS0.bytes"))
    g.wait_for_shell(timeout=BOOT_TIMEOUT)
    if not debian_package.fresh_install(report, g, first, f"{label}, installing"):
        return None
    rc, text = g.run(f"systemctl enable {unit} 2>&1")
    return term if report.check(f"{label}: systemctl enable {unit}", rc == 0, text) else None


def machine_on_serial_console(report, out, kernel, initrd, disk, first):
    g = guest.Guest("serial-1980", out, kernel, initrd, APPEND, "1980-01-01T09:00:00", disk=disk,
                    snapshot=True, smp="2", serial_console=True)
    try:
        term = installed(report, g, first, "calward@ttyS0.service", "serial console")
        if term is None:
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


# The kernel writes to both; /dev/console (and so the last word of the boot) is ttyS0.
APPEND_TWO_CONSOLES = guest.kernel_command_line("console=tty0 console=ttyS0,115200", guest.DEBIAN_APPEND,
                                                guest.NO_AUTO_GETTY)
RECTIFYING = "The date is being corrected on {}: this console waits for it..."
ESCAPED = "Answered on {} with [ESC]: the date stays as it is."
BANNER = banner_line(CORRECT_DATE)
CLOSING = "End of CALWARD Program Information"


def whole_banner_came(term, since):
    """The good date's banner came down the line after the mark, to its last line."""
    return term.came(BANNER, since) and term.came(BANNER_LAST_LINE, since)


def calward_lines(g):
    """calward's lines in the journal of this boot."""
    return [line for line in g.output("journalctl -b -o cat SYSLOG_IDENTIFIER=calward").split("\n") if line]


def round_ended(report, g, exit_code, logged, label):
    """The boot went on, no calward is left, the unit's exit code, and one journal line."""
    g.run("systemctl is-system-running --wait >/dev/null", timeout=BOOT_TIMEOUT)
    left = g.output("pidof calward || true")
    unit = g.output("systemctl show -p ExecMainStatus --value calward.service")
    report.check(f"{label}: the boot goes on, no calward left, calward.service exit code {exit_code}",
                 left == "" and unit == str(exit_code), f"left {left!r}, exit {unit}")
    lines = calward_lines(g)
    report.check(f"{label}: one journal line for the round, \"{logged}\"",
                 len(lines) == 1 and logged in lines[0], lines)
    status = g.output("systemctl show -p ShowStatus")
    report.check(f"{label}: status output back once the last console is done", status == "ShowStatus=yes", status)


# The consoles each calward has open, one line a process: "/dev/tty1 /dev/ttyS0".
CONSOLES_OPEN = ("for p in $(pidof calward); do ls -l /proc/$p/fd | grep -o '/dev/tty[S0-9][0-9]*$' | sort -u"
                 " | tr '\\n' ' '; echo; done")


def consoles_open(g):
    return sorted(line.split() for line in g.output(CONSOLES_OPEN).split("\n") if line.strip())


def alarm_on_both(report, g, term, label):
    """After a boot: the alarm waits on tty1 and on ttyS0, both served by one calward, and
    nothing of it under /run."""
    ok_serial = term.wait_for(PROMPT, timeout=BOOT_TIMEOUT)
    ok_screen, screen = g.wait_for_screen(PROMPT, timeout=BOOT_TIMEOUT)
    consoles = consoles_open(g)
    # systemd's own records of the unit (/run/systemd/units/invocation:calward.service) are not calward's.
    kept = g.output("find /run -path /run/systemd -prune -o -name '*calward*' -print 2>/dev/null || true")
    return report.check(f"{label}: the alarm on tty1 and on ttyS0, one calward serving both, nothing under /run",
                        ok_serial and ok_screen and consoles == [["/dev/tty1", "/dev/ttyS0"]] and kept == "",
                        f"{consoles!r} {kept!r}\ntty1:\n{screen.text()}\nttyS0:\n{term.text()}")


def serial_to_correction_screen(report, term, label):
    term.send(b"\r")
    for title in ("Date Error:", "Navigation Note:"):
        if not report.check(f"{label}: \"{title}\" on ttyS0", term.wait_for(title), term.text()):
            return False
        term.send(b"\r")
        term.wait_for(title, gone=True)
    if not report.check(f"{label}: the information question on ttyS0",
                        term.wait_for("View Program Information Now?"), term.text()):
        return False
    term.send(b"\x1b")
    return report.check(f"{label}: the correction screen on ttyS0", term.wait_for("Enter correct date:"), term.text())


def serial_correction(report, term, label):
    """At the correction screen on ttyS0: the date typed, set, and out without a time change."""
    term.send(typed_date(CORRECT_DATE).encode() + b"\r")
    for title in ("Set Date?", "Date Set..."):
        if not report.check(f"{label}: \"{title}\" on ttyS0", term.wait_for(title), term.text()):
            return False
        if title == "Date Set...":
            wanted = f"Date has been set to: {shown_date(CORRECT_DATE)}"
            report.check(f"{label}: \"{wanted}\"", term.find(wanted) is not None, term.text())
        term.send(b"\r")
        term.wait_for(title, gone=True)
    term.send(b"\x1bx")  # Alt+X as a VT220 sends it
    for title, key in (("Change System Time?", b"\x1b"), ("Quit Program?", b"\r")):
        if not report.check(f"{label}: \"{title}\" on ttyS0", term.wait_for(title), term.text()):
            return False
        term.send(key)
    return True


def kernel_lines_over_the_screen(report, g, label):
    """Lines the kernel writes over the correction screen on tty1 are gone after the next key."""
    _, before = g.wait_for_screen("Enter correct date:")
    g.run("for i in 1 2 3; do echo \"<3>calward-vm: a kernel line over the screen $i\" >/dev/kmsg; done")
    ok, over = g.wait_for_screen("calward-vm: a kernel line")
    report.check(f"{label}: the kernel's lines land on tty1 over the screen", ok, over.text())
    g.press("home")  # the empty date field: nothing of the screen changes
    ok, after = g.wait_for_screen("calward-vm: a kernel line", gone=True)
    report.check(f"{label}: after the next key the correction screen is whole again, as it was",
                 ok and after.text() == before.text(), f"before:\n{before.text()}\nafter:\n{after.text()}")


def machine_with_two_consoles(report, out, kernel, initrd, disk, first):
    g = guest.Guest("two-consoles-1980", out, kernel, initrd, APPEND_TWO_CONSOLES, "1980-01-01T09:00:00",
                    disk=disk, snapshot=True, smp="2", serial_console=True)
    try:
        term = installed(report, g, first, "calward.service", "two consoles")
        if term is None:
            return
        limits = DEFAULT_LIMITS
        g.run("rm -f /var/lib/calward/last-good-date")  # the defaults' limits, whatever the install's date

        label = "two consoles, answered on ttyS0"
        g.reboot(timeout=BOOT_TIMEOUT)
        if alarm_on_both(report, g, term, label) and serial_to_correction_screen(report, term, label):
            ok, screen = g.wait_for_screen(RECTIFYING.format("ttyS0"))
            report.check(f"{label}: tty1 says where the date is being corrected", ok, screen.text())
            if serial_correction(report, term, label):
                ok, screen = g.wait_for_screen(BANNER, timeout=BOOT_TIMEOUT, asleep=False)
                report.check(f"{label}: tty1 ends with the good date's banner", ok, screen.text())
                round_ended(report, g, 0, f"1980-01-01 outside {limits}: on ttyS0, corrected to {CORRECT_DATE}",
                            label)
                rtc = g.rtc()
                report.check(f"{label}: the RTC reads {CORRECT_DATE}", rtc.startswith(str(CORRECT_DATE)), rtc)

        label = "two consoles, answered on tty1"
        g.run("rm -f /var/lib/calward/last-good-date")
        if set_rtc(report, g, datetime.date(1980, 1, 1), label):
            g.reboot(timeout=BOOT_TIMEOUT)
            if alarm_on_both(report, g, term, label) and to_correction_screen(report, g, label):
                report.check(f"{label}: ttyS0 says where the date is being corrected",
                             term.wait_for(RECTIFYING.format("tty1")), term.text())
                kernel_lines_over_the_screen(report, g, label)
                since = term.mark()
                g.press("tab")
                g.press("ret")  # Exit, and through the two warnings of a date still bad
                for title in ("WARNING! INVALID DATE!", "FINAL WARNING! INVALID DATE!"):
                    ok, screen = g.wait_for_screen(title)
                    if not report.check(f"{label}: \"{title}\" on tty1", ok, screen.text()):
                        return
                    g.press("alt", "o")
                    g.wait_for_screen(title, gone=True, asleep=False)
                report.check(f"{label}: ttyS0 ends with the closing box", term.came(CLOSING, since), term.text())
                round_ended(report, g, 1, f"1980-01-01 outside {limits}: on tty1, left with the date outside the limits",
                            label)

        label = "two consoles, Escape on tty1"
        g.run("rm -f /var/lib/calward/last-good-date")
        g.reboot(timeout=BOOT_TIMEOUT)
        if alarm_on_both(report, g, term, label):
            since = term.mark()
            g.press("esc")
            report.check(f"{label}: ttyS0 says the alarm was answered there, and ends with the closing box",
                         term.came(ESCAPED.format("tty1"), since) and term.came(CLOSING, since), term.text())
            round_ended(report, g, 1, f"1980-01-01 outside {limits}: on tty1, left with Escape at the alarm", label)

        label = "two consoles, date -s"
        g.run("rm -f /var/lib/calward/last-good-date")
        g.reboot(timeout=BOOT_TIMEOUT)
        if alarm_on_both(report, g, term, label):
            since = term.mark()
            g.run(f"date -s '{CORRECT_DATE} 09:30:00' >/dev/null")
            ok, screen = g.wait_for_screen(BANNER, timeout=60, asleep=False)
            report.check(f"{label}: both consoles end with the good date's banner",
                         ok and whole_banner_came(term, since), f"tty1:\n{screen.text()}\nttyS0:\n{term.text()}")
            round_ended(report, g, 0, f"the system clock set to {CORRECT_DATE} while the alarm waited, kept", label)

        both_units_in_one_round(report, g, term, limits)
    finally:
        g.stop()


def both_units_in_one_round(report, g, term, limits):
    """calward@ttyS0.service enabled beside calward.service: each console served once, whichever
    unit took ttyS0 first; corrected on tty1, both units end with 0 and the boot is not degraded."""
    label = "two consoles, both units enabled"
    rc, text = g.run("systemctl enable calward@ttyS0.service 2>&1")
    if not report.check(f"{label}: systemctl enable calward@ttyS0.service", rc == 0, text):
        return
    g.run("rm -f /var/lib/calward/last-good-date")
    if not set_rtc(report, g, datetime.date(1980, 1, 1), label):
        return
    since = term.mark()
    g.reboot(timeout=BOOT_TIMEOUT)
    ok_serial = term.wait_for(PROMPT, timeout=BOOT_TIMEOUT)
    ok_screen, screen = g.wait_for_screen(PROMPT, timeout=BOOT_TIMEOUT)
    # calward.service has tty1 (and ttyS0 when it came first); calward@ttyS0 has ttyS0, waiting
    # for it when the other serves it.
    consoles = consoles_open(g)
    report.check(f"{label}: the alarm on tty1 and on ttyS0, a second calward for ttyS0 beside them",
                 ok_serial and ok_screen and consoles in ([["/dev/tty1"], ["/dev/ttyS0"]],
                                                          [["/dev/tty1", "/dev/ttyS0"], ["/dev/ttyS0"]]),
                 f"{consoles!r}\ntty1:\n{screen.text()}\nttyS0:\n{term.text()}")
    if not (ok_serial and ok_screen):
        return
    with term.lock:
        alarms = term.received[since:].count(PROMPT.encode())
    report.check(f"{label}: the alarm drawn once on ttyS0", alarms == 1, f"{alarms} times\n{term.text()}")
    mark = term.mark()
    if not correct_through_keyboard(report, g, CORRECT_DATE, label):
        return
    report.check(f"{label}: ttyS0 ends with the good date's banner", whole_banner_came(term, mark), term.text())
    state = g.output("systemctl is-system-running --wait", timeout=BOOT_TIMEOUT)
    units = {unit: dict(line.split("=", 1) for line in
                        g.output(f"systemctl show -p Result -p ExecMainStatus {unit}").split("\n") if "=" in line)
             for unit in ("calward.service", "calward@ttyS0.service")}
    report.check(f"{label}: both units succeed with 0 and the boot is not degraded",
                 state == "running" and all(fields == {"Result": "success", "ExecMainStatus": "0"}
                                            for fields in units.values()), f"{state}; {units}")
    with term.lock:
        alarms = term.received[since:].count(PROMPT.encode())
    report.check(f"{label}: no second alarm on ttyS0 after the correction", alarms == 1, f"{alarms} times")
    lines = calward_lines(g)
    corrected = f"1980-01-01 outside {limits}: "
    ttys0_ended = (f"the system clock set to {CORRECT_DATE} while the alarm waited, kept",
                   f"served meanwhile by calward (pid ")
    report.check(f"{label}: the correction in the journal, and how ttyS0's own unit ended",
                 any(corrected in line and f"corrected to {CORRECT_DATE}" in line for line in lines)
                 and any(any(end in line for end in ttys0_ended) for line in lines), lines)


def scenarios(kernel, initrd, disk, out, first):
    """first: the version of the first package in the image."""
    report = guest.Report("serial")
    guest.guarded_in_parallel(report, [machine_on_serial_console, machine_with_two_consoles], out, kernel, initrd,
                              disk, first)
    return report.exit_code()


if __name__ == "__main__":
    guest.main_of(scenarios)
