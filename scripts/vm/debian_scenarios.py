"""The Debian 12 guest: systemd as init, calward's package installed in it with dpkg and
calward.service enabled with systemctl, as an administrator would. With the RTC at 1980 (systemd
moves the system clock forward to its build date) the alarm must hold the boot on tty1; Escape
lets the boot go on, a correction reaches the RTC and the next boot shows the banner. With a good
date the unit finishes, status output is back on, the journal has calward's line; the unit's
start-up time and systemd's rating of its hardening are printed as figures. Around them, the
package: no unit enabled by installing it, an upgrade keeping a disabled unit disabled and an
enabled one enabled, nothing left after remove and purge."""

import os
import re
import shlex

import debian_package
import guest
from calward_roads import PROMPT, correct_through_keyboard, long_date, CORRECT_DATE

APPEND = ("console=ttyS0 console=tty1 calward_vm_root=/dev/vda nomodeset loglevel=4 "
          "systemd.getty_auto=0")
BOOT_TIMEOUT = 240
LOGIN = "debian-guest login:"


def system_state(g):
    return g.output("systemctl is-system-running; systemctl is-active getty@tty1.service; date -u '+%F %T'")


# tty1 as calward leaves it, before the status lines that follow and the login prompt cover it.
# The unit's device policy keeps /dev/vcsa1 from its own processes: a watcher outside copies the
# screen while the unit's last step waits for it.
SCREEN_AT_EXIT = {
    "/etc/systemd/system/calward.service.d/vm-screen.conf": [
        "[Service]",
        "ExecStartPost=-+/bin/sh -c 'touch /run/vm-calward-ended; i=0; "
        "while [ ! -e /run/vm-tty1.done ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done'",
    ],
    "/etc/systemd/system/vm-screen.service": [
        "[Unit]",
        "DefaultDependencies=no",
        "Before=calward.service",
        "[Service]",
        "ExecStart=/bin/sh -c 'while [ ! -e /run/vm-calward-ended ]; do sleep 0.1; done; "
        "cat /dev/vcsa1 >/run/vm-tty1.vcsa; cat /dev/vcsu1 >/run/vm-tty1.vcsu; touch /run/vm-tty1.done'",
        "[Install]",
        "WantedBy=sysinit.target",
    ],
}


def keep_screen_at_exit(g):
    """From the next boot on, tty1 is copied once calward has ended. The unit's time grows by
    the copy: the boots whose figures are printed do without it."""
    for path, lines in SCREEN_AT_EXIT.items():
        quoted = " ".join(shlex.quote(line) for line in lines)
        g.run(f"mkdir -p {os.path.dirname(path)} && printf '%s\\n' {quoted} >{path}")
    g.run("systemctl enable vm-screen.service >/dev/null 2>&1")


def check_banner(report, g, day, label):
    """The banner was on tty1 when calward ended."""
    wanted = f"BIOS date within acceptable parameters: {long_date(day)}"
    g.run("i=0; while [ ! -e /run/vm-tty1.done ] && [ $i -lt 300 ]; do sleep 0.2; i=$((i+1)); done",
          timeout=BOOT_TIMEOUT)
    screen = g.screen("/run/vm-tty1.vcsa", "/run/vm-tty1.vcsu")
    report.check(f"{label}: the banner on tty1", wanted in screen, screen.text())


def journal_holds(report, g, wanted, label):
    """calward's line of this boot in the journal says what it should."""
    journal = g.output("journalctl -b -o cat SYSLOG_IDENTIFIER=calward")
    report.check(f"{label}: the journal holds \"{wanted}\"", wanted in journal, journal or "no line")


def good_date_boot(report, g, day, label, figures=True):
    """After a boot with a good date: the unit, status output, the journal, and the figures."""
    g.run("systemctl is-system-running --wait >/dev/null", timeout=BOOT_TIMEOUT)
    unit = g.output("systemctl show -p ActiveState -p Result -p ExecMainStatus calward.service")
    fields = dict(line.split("=", 1) for line in unit.split("\n") if "=" in line)
    report.check(f"{label}: calward.service finished, exit code 0",
                 fields.get("ActiveState") in ("active", "inactive") and fields.get("Result") == "success"
                 and fields.get("ExecMainStatus") == "0", unit)
    status = g.output("systemctl show -p ShowStatus")
    report.check(f"{label}: status output on after the boot", status == "ShowStatus=yes", status)
    journal_holds(report, g, f"{day} within 1999-2030", label)
    if figures:
        print_figures(g, label)


def print_figures(g, label):
    blame = g.output("systemd-analyze blame --no-pager")
    times = {name: re.search(rf"^\s*(\S+) {re.escape(name)}$", blame, re.M) for name in
             ("calward.service", "vm-trivial.service")}
    print(f"figure: {label}: systemd-analyze blame: "
          + ", ".join(f"{n} {m.group(1) if m else 'absent'}" for n, m in times.items()), flush=True)
    # How much of the unit's time is calward's own process.
    stamps = g.output("systemctl show -p ExecMainStartTimestampMonotonic -p ExecMainExitTimestampMonotonic "
                      "calward.service")
    fields = dict(line.split("=", 1) for line in stamps.split("\n") if "=" in line)
    try:
        own = (int(fields["ExecMainExitTimestampMonotonic"]) - int(fields["ExecMainStartTimestampMonotonic"])) / 1000
        print(f"figure: {label}: calward's own process in the unit: {own:.0f}ms", flush=True)
    except (KeyError, ValueError):
        print(f"figure: {label}: calward's own process in the unit: not known ({stamps})", flush=True)
    security = g.output("systemd-analyze security --no-pager calward.service | tail -1")
    print(f"figure: {label}: systemd-analyze security calward.service: {security}", flush=True)


def install_and_enable(report, g, versions, label, upgrade_disabled=False):
    """Installs the first package (and, when asked, the second over it while the unit is
    disabled), then enables calward.service for the next boot."""
    first, second = versions
    if not debian_package.fresh_install(report, g, first, label):
        return False
    if upgrade_disabled and not debian_package.upgrade(report, g, second, label):
        return False
    rc, out = g.run("systemctl enable calward.service 2>&1")
    state = g.output("systemctl is-enabled calward.service")
    return report.check(f"{label}: systemctl enable calward.service", rc == 0 and state == "enabled", f"{out}; {state}")


def machine_at_1980(report, out, kernel, initrd, disk, versions):
    g = guest.Guest("debian-1980", out, kernel, initrd, APPEND, "1980-01-01T09:00:00", disk=disk,
                    snapshot=True, smp="2")
    try:
        day = CORRECT_DATE
        g.wait_for_shell(timeout=BOOT_TIMEOUT)
        if not install_and_enable(report, g, versions, "1980, installing", upgrade_disabled=True):
            return
        g.reboot(timeout=BOOT_TIMEOUT)
        ok, screen = g.wait_for_screen((PROMPT, LOGIN), timeout=BOOT_TIMEOUT, asleep=False)
        ok = PROMPT in screen and g.asleep()
        epoch = g.output("journalctl -b -o cat | grep -m1 'System time before build time' || true")
        if not report.check("1980: the alarm holds the boot on tty1 despite systemd's clock epoch", ok,
                            f"{epoch!r}; state {system_state(g)!r}; screen:\n{screen.text()}"):
            return
        state = system_state(g).split("\n")
        report.check("1980: the boot waits (not up yet, no getty on tty1)",
                     state[0] in ("initializing", "starting") and state[1] == "inactive", state)
        status = g.output("systemctl show -p ShowStatus")
        report.check("1980: no status output over the alarm", status == "ShowStatus=no", status)
        g.screendump("alarm")
        g.press("esc")
        ok, screen = g.wait_for_screen(LOGIN, timeout=BOOT_TIMEOUT, asleep=False)
        report.check("1980: Escape lets the boot go on to the login prompt", ok, screen.text())
        journal_holds(report, g, "1980-01-01 outside 1999-2030: left with Escape at the alarm", "1980")

        g.reboot(timeout=BOOT_TIMEOUT)
        ok, screen = g.wait_for_screen(PROMPT, timeout=BOOT_TIMEOUT)
        report.check("1980, second boot: the alarm again (Escape left the RTC)", ok, screen.text())
        if not (ok and correct_through_keyboard(report, g, day, "1980, second boot")):
            return
        ok, screen = g.wait_for_screen(LOGIN, timeout=BOOT_TIMEOUT, asleep=False)
        report.check("1980, second boot: after the correction the boot goes on to the login prompt", ok,
                     screen.text())
        rtc = g.rtc()
        report.check(f"1980, second boot: the RTC reads {day}", rtc.startswith(str(day)), rtc)
        journal_holds(report, g, f"1980-01-01 outside 1999-2030: corrected to {day}", "1980, second boot")

        keep_screen_at_exit(g)
        g.reboot(timeout=BOOT_TIMEOUT)
        check_banner(report, g, day, "1980, third boot")
        good_date_boot(report, g, day, "1980, third boot", figures=False)
    finally:
        g.stop()


def machine_with_good_date(report, out, kernel, initrd, disk, versions):
    g = guest.Guest("debian-good", out, kernel, initrd, APPEND, f"{CORRECT_DATE}T09:00:00", disk=disk,
                    snapshot=True, smp="2")
    try:
        g.wait_for_shell(timeout=BOOT_TIMEOUT)
        if not install_and_enable(report, g, versions, "good date, installing"):
            return
        g.reboot(timeout=BOOT_TIMEOUT)
        good_date_boot(report, g, CORRECT_DATE, "good date")
        if debian_package.upgrade(report, g, versions[1], "good date, upgrading"):
            debian_package.remove_and_purge(report, g, "good date, removing")
    finally:
        g.stop()


def scenarios(kernel, initrd, disk, out, first, second):
    """first and second: the versions of the two packages in the image (the second a rebuild)."""
    report = guest.Report("debian")
    guest.guarded_in_parallel(report, [machine_at_1980, machine_with_good_date], out, kernel, initrd, disk,
                              (first, second))
    return report.exit_code()


if __name__ == "__main__":
    guest.main_of(scenarios)
