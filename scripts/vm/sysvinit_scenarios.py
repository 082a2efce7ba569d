"""A Debian 12 guest that boots with sysvinit (sysvinit-core) instead of systemd: calward's package
installed with dpkg, its init script enabled as README.Debian says, the RTC at 1980. The alarm on
tty1 must hold the boot in the scripts of runlevel S; Escape lets it go on to the login prompt,
a correction writes the RTC and the next boot shows the banner. The kernel's other console, the
serial line (read from QEMU's file of it, nobody typing there), shows the alarm too and follows
what tty1 answers. With no journal, calward's line goes to the syslog daemon (rsyslog) stamped
as syslog(3) stamps it. Nothing keeps the system clock at a floor here: an RTC reset to 2000
with a history of 2027 raises the alarm with the history's years, and the history outlives it."""

import datetime
import os
import time

import debian_package
import guest
from calward_roads import BANNER_LAST_LINE, CORRECT_DATE, LOGIN, PROMPT, banner_line, corrected_boot
from debian_scenarios import HISTORY, limits_of_history, set_rtc
from guest import BOOT_TIMEOUT

APPEND = guest.kernel_command_line("console=ttyS0 console=tty1", guest.DEBIAN_APPEND)
LINKS = "ls /etc/rcS.d /etc/rc2.d | grep calward || true"
ESCAPED_ON_TTY1 = "Answered on tty1 with [ESC]: the date stays as it is."
BANNER = banner_line(CORRECT_DATE)
# A history years ahead of a reset clock: the date a machine last ran on, chosen.
AHEAD_HISTORY = "2027-01-04"
RESET_DAY = datetime.date(2000, 1, 1)


def serial_mark(g):
    """Where QEMU's file of the serial console stands now."""
    try:
        return os.path.getsize(g.console_log)
    except OSError:
        return 0


def serial_came(g, wanted, since, timeout=60):
    """The text came on the serial console after the mark."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open(g.console_log, "rb") as f:
            f.seek(since)
            if wanted.encode() in f.read():
                return True
        time.sleep(0.2)
    return False


# The consoles each calward has open, one line a process: "/dev/tty1 /dev/ttyS0".
CONSOLES_OPEN = ("for p in $(pidof calward); do ls -l /proc/$p/fd | grep -o '/dev/tty[S0-9][0-9]*$' | sort -u"
                 " | tr '\\n' ' '; echo; done")


def serial_follows(report, g, since, label):
    """The alarm on the serial console too, from the one calward that serves tty1."""
    shown = serial_came(g, PROMPT, since)
    consoles = [line.split() for line in g.output(CONSOLES_OPEN).split("\n") if line.strip()]
    report.check(f"{label}: the alarm on ttyS0 as well, one calward serving both consoles",
                 shown and consoles == [["/dev/tty1", "/dev/ttyS0"]],
                 f"{consoles!r}; ttyS0: {g.console_tail(400)!r}")


def install(report, g, version):
    """dpkg -i: the script in /etc/init.d, registered but not enabled, and calward not run."""
    rc, out = g.run(f"dpkg -i {debian_package.FIRST}", timeout=180)
    status = g.output("dpkg-query -W -f='${Version} ${db:Status-Abbrev}' calward")
    if not report.check(f"sysvinit: dpkg -i installs {version}", rc == 0 and status.split() == [version, "ii"],
                        f"exit {rc}: {out}; status {status!r}"):
        return False
    script = g.output("head -20 /etc/init.d/calward; test -x /etc/init.d/calward && echo executable")
    report.check("sysvinit: /etc/init.d/calward with its LSB headers, run in runlevel S after the local file systems",
                 "executable" in script and "# Default-Start:     S" in script
                 and "# Required-Start:    $local_fs" in script, script)
    links = g.output(LINKS)
    runs = g.output("pgrep -c calward || true")
    report.check("sysvinit: installing enables nothing and runs no calward",
                 not any(link.startswith("S") for link in links.split()) and runs == "0", f"links {links!r}, runs {runs}")
    return True


def syslog_lines(report, g):
    """calward run by hand, the boot over: rsyslog runs only from runlevel 2, after calward's
    script in S. Without a journal its line goes to /dev/log in syslog(3)'s form, which rsyslog
    parses into its host, tag and text: a line whose stamp it could not parse would come with
    a stamp of rsyslog's own and "calward[PID]:" inside the text."""
    # rsyslogd has its PID a moment before it binds /dev/log, and a line sent into that
    # moment is lost: wait for the socket itself.
    g.run("i=0; while ! [ -S /dev/log ] && [ $i -lt 600 ]; do sleep 0.2; i=$((i+1)); done",
          timeout=BOOT_TIMEOUT)
    daemon = g.output("pidof rsyslogd || true")
    listening = g.output("test -S /dev/log && echo socket || true")
    if not report.check("sysvinit: a syslog daemon (rsyslog) listens on /dev/log",
                        daemon != "" and listening == "socket", f"{daemon!r} {listening!r}"):
        return
    rc, out = g.run("calward </dev/null >/dev/null 2>&1; echo $?", timeout=60)
    wanted = f"debian-guest calward\\[[0-9]*\\]: hardware clock {CORRECT_DATE} within 1999-2030; limits from the defaults$"
    found = ""
    for _ in range(10):  # rsyslog writes its file a moment later
        found = g.output(f"grep -c \"{wanted}\" /var/log/syslog || true")
        if found == "1":
            break
        g.run("sleep 1")
    lines = g.output("grep calward /var/log/syslog | tail -3")
    report.check("sysvinit: calward's line in /var/log/syslog, its stamp, tag and text parsed as syslog(3)'s",
                 out.split()[-1:] == ["0"] and found == "1", f"exit {out!r}; count {found!r}; {lines!r}")


def machine_with_sysvinit(report, out, kernel, initrd, disk, first):
    g = guest.Guest("sysvinit-1980", out, kernel, initrd, APPEND, "1980-01-01T09:00:00", disk=disk,
                    snapshot=True, smp="2")
    try:
        g.wait_for_shell(timeout=BOOT_TIMEOUT)
        init = g.output("cat /proc/1/comm")
        report.check("sysvinit: the guest's first process is sysvinit's init", init == "init", init)
        if not install(report, g, first):
            return
        rc, out = g.run("update-rc.d calward enable 2>&1")
        links = g.output(LINKS)
        if not report.check("sysvinit: update-rc.d calward enable puts it in runlevel S",
                            rc == 0 and any(link.startswith("S") for link in links.split()), f"{out}; {links}"):
            return

        since = serial_mark(g)
        g.reboot(timeout=BOOT_TIMEOUT)
        ok, screen = g.wait_for_screen((PROMPT, LOGIN), timeout=BOOT_TIMEOUT, asleep=False)
        if PROMPT in screen:
            ok, screen = g.wait_for_screen(PROMPT, timeout=30)  # and calward waiting for its key
        ok = ok and PROMPT in screen
        gettys = g.output("pgrep -c getty || true")
        runs = g.output("for p in $(pidof calward); do cat /proc/$p/stat; echo; done")
        report.check("sysvinit, 1980: the alarm on tty1 holds the boot, calward waiting for its key (no login prompt yet)",
                     ok and gettys == "0", f"gettys {gettys}; calward {runs!r}\n{screen.text()}")
        if not ok:
            return
        g.screendump("alarm")
        serial_follows(report, g, since, "sysvinit, 1980")
        since = serial_mark(g)
        g.press("esc")
        ok, screen = g.wait_for_screen(LOGIN, timeout=BOOT_TIMEOUT, asleep=False)
        report.check("sysvinit, 1980: Escape lets the boot go on to the login prompt", ok, screen.text())
        left = g.output("pidof calward || true")
        report.check("sysvinit, 1980: ttyS0 says the alarm was answered on tty1, no calward left",
                     serial_came(g, ESCAPED_ON_TTY1, since) and left == "", f"left {left!r}; {g.console_tail(400)!r}")

        since = serial_mark(g)
        if not corrected_boot(report, g, CORRECT_DATE, "sysvinit, 1980, second boot", "the alarm again"):
            return
        report.check("sysvinit, 1980, second boot: ttyS0 ends with the good date's banner once tty1 corrected it",
                     serial_came(g, BANNER, since) and serial_came(g, BANNER_LAST_LINE, since), g.console_tail(400))

        g.reboot(timeout=BOOT_TIMEOUT)
        g.run("i=0; while [ ! -e /run/vm-tty1.done ] && [ $i -lt 300 ]; do sleep 0.2; i=$((i+1)); done",
              timeout=BOOT_TIMEOUT)
        screen = g.screen("/run/vm-tty1.vcsa", "/run/vm-tty1.vcsu")
        report.check("sysvinit, third boot: the banner on tty1", BANNER in screen, screen.text())
        syslog_lines(report, g)
        history_ahead_of_reset_clock(report, g)
    finally:
        g.stop()


def history_ahead_of_reset_clock(report, g):
    """The RTC reset to 2000 under a history of 2027: the kernel sets the system clock from it,
    so no clock reads later than 2000, and still the history is trusted."""
    kept = g.output(f"cat {HISTORY} 2>&1")
    report.check(f"sysvinit: the history holds the date corrected on the second boot, {CORRECT_DATE}",
                 kept == str(CORRECT_DATE), kept)
    label = f"sysvinit, RTC {RESET_DAY}, history {AHEAD_HISTORY}"
    rc, out = g.run(f"echo {AHEAD_HISTORY} > {HISTORY} && sync")
    if not (report.check(f"{label}: the history written for the test", rc == 0, out)
            and set_rtc(report, g, RESET_DAY, label)):
        return
    g.reboot(timeout=BOOT_TIMEOUT)
    ok, screen = g.wait_for_screen(PROMPT, timeout=BOOT_TIMEOUT)
    limits = limits_of_history(AHEAD_HISTORY)
    named = f"A date other than the years {limits} was reported!"
    system = g.output("date -u +%F")
    report.check(f"{label}: the system clock at {RESET_DAY}, the alarm names {limits}",
                 ok and named in screen and system == str(RESET_DAY), f"system clock {system}\n{screen.text()}")
    if not ok:
        return
    g.screendump("history-ahead")
    g.press("esc")
    ok, screen = g.wait_for_screen(LOGIN, timeout=BOOT_TIMEOUT, asleep=False)
    report.check(f"{label}: Escape lets the boot go on to the login prompt", ok, screen.text())
    history = g.output(f"cat {HISTORY}")
    report.check(f"{label}: after Escape the history still says {AHEAD_HISTORY}", history == AHEAD_HISTORY,
                 history)


def scenarios(kernel, initrd, disk, out, first):
    """first: the version of the first package in the image."""
    report = guest.Report("sysvinit")
    guest.guarded(report, machine_with_sysvinit, out, kernel, initrd, disk, first)
    return report.exit_code()


if __name__ == "__main__":
    guest.main_of(scenarios)
