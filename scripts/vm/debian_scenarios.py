"""The Debian 12 guest: systemd as init, calward's package installed in it with dpkg and
calward.service enabled with systemctl, as an administrator would. With the RTC at 1980 (systemd
moves the system clock forward to its build date) the alarm must hold the boot on tty1; Escape
lets the boot go on, a correction reaches the RTC and the next boot shows the banner. With a good
date the unit finishes, status output is back on, the journal has calward's line; the unit's
time in systemd-analyze blame beside twins that run /bin/true in its place (each without a part
of the sandbox), over three boots, and systemd's rating of each are printed as figures; a second
run comes only from a restart, never from an isolated target, and hangs up no login; a slip in
/etc/default/calward is told and the date judged all the same, and a /L: value there is one line
on tty1 and in the journal, never a dialog that holds the boot. With a boot splash (plymouth,
`quiet splash`): a bad date's alarm shows where the splash was, a good date leaves the splash
and status output alone. Around them, the package: no unit enabled by installing it, an
upgrade keeping a disabled unit disabled, an enabled one enabled and the settings file as the
administrator left it, nothing left after remove and purge but the settings file, which a purge
takes. The journal's entries of the boots at 1980 (left with Escape, the clock set meanwhile,
corrected, then good) carry their MESSAGE_IDs and CALWARD_* fields, journalctl -x shows the
catalog's text, and systemd-journal-upload takes them to systemd-journal-remote unchanged."""

import datetime
import os
import re
import shlex

import debian_package
import guest
import journal_entries
from calward_roads import (DEFAULT_LIMITS, LATEST_UPPER_YEAR_LIMIT, LOWER_YEAR_LIMIT, PROMPT, UPPER_YEAR_LIMIT,
                           LOGIN, correct_through_keyboard, corrected_boot, banner_line, CORRECT_DATE)
from guest import BOOT_TIMEOUT

APPEND = guest.kernel_command_line("console=ttyS0 console=tty1", guest.DEBIAN_APPEND, guest.NO_AUTO_GETTY)


def system_state(g):
    return g.output("systemctl is-system-running; systemctl is-active getty@tty1.service; date -u '+%F %T'")


# tty1 as calward leaves it, before the status lines that follow and the login prompt cover it.
# The unit's device policy keeps /dev/vcsa1 from its own processes: a watcher outside copies the
# screen while the unit's last step waits for it.
SCREEN_AT_EXIT = {
    "/etc/systemd/system/calward.service.d/vm-screen.conf": [
        "[Service]",
        "ExecStartPost=-+/bin/sh -c 'touch /run/vm-calward-ended; i=0; "
        "while [ ! -e /run/vm-tty1.done ] && [ $$i -lt 100 ]; do sleep 0.1; i=$$((i+1)); done'",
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
    wanted = banner_line(day)
    g.run("i=0; while [ ! -e /run/vm-tty1.done ] && [ $i -lt 300 ]; do sleep 0.2; i=$((i+1)); done",
          timeout=BOOT_TIMEOUT)
    screen = g.screen("/run/vm-tty1.vcsa", "/run/vm-tty1.vcsu")
    report.check(f"{label}: the banner on tty1", wanted in screen, screen.text())


def journal_holds(report, g, wanted, label):
    """calward's line of this boot in the journal says what it should."""
    journal = g.output("journalctl -b -o cat SYSLOG_IDENTIFIER=calward")
    report.check(f"{label}: the journal holds \"{wanted}\"", wanted in journal, journal or "no line")


HISTORY = "/var/lib/calward/last-good-date"


def limits_of_history(text):
    """The limits that a run finds with this history, by the program's own rules: the Lower at
    least its year, the Upper at least its year + 15 (at most LATEST_UPPER_YEAR_LIMIT)."""
    if not re.fullmatch(r"\d{4}-\d\d-\d\d", text):
        return DEFAULT_LIMITS
    year = int(text[:4])
    return f"{max(LOWER_YEAR_LIMIT, year)}-{min(LATEST_UPPER_YEAR_LIMIT, max(UPPER_YEAR_LIMIT, year + 15))}"


def history_limits(g):
    """The limits that the next run will find from the guest's history as it is now."""
    return limits_of_history(g.output(f"cat {HISTORY} 2>/dev/null"))


def set_rtc(report, g, day, label, hour=9):
    """The hardware clock set to the day (UTC), with RTC_SET_TIME from perl (minbase has no
    hwclock): as after a reset, the system clock is left as it is until the next boot."""
    fields = f"0,0,{hour},{day.day},{day.month - 1},{day.year - 1900},0,0,0"
    rc, out = g.run(f"perl -e 'open(my $r, \"+<\", \"/dev/rtc0\") or die \"open: $!\"; "
                    f"my $t = pack(\"i9\", {fields}); ioctl($r, 0x4024700a, $t) or die \"RTC_SET_TIME: $!\"' 2>&1")
    rtc = g.rtc()
    return report.check(f"{label}: the RTC set to {day} for the test", rc == 0 and rtc.startswith(str(day)),
                        f"exit {rc} {out}; RTC {rtc}")


def good_date_boot(report, g, day, label, limits):
    """After a boot with a good date: the unit, status output, the journal, and the figures."""
    g.run("systemctl is-system-running --wait >/dev/null", timeout=BOOT_TIMEOUT)
    unit = g.output("systemctl show -p ActiveState -p Result -p ExecMainStatus calward.service")
    fields = dict(line.split("=", 1) for line in unit.split("\n") if "=" in line)
    report.check(f"{label}: calward.service finished, exit code 0",
                 fields.get("ActiveState") in ("active", "inactive") and fields.get("Result") == "success"
                 and fields.get("ExecMainStatus") == "0", unit)
    status = g.output("systemctl show -p ShowStatus")
    report.check(f"{label}: status output on after the boot", status == "ShowStatus=yes", status)
    journal_holds(report, g, f"{day} within {limits}", label)


# Twins of calward.service with /bin/true in calward's place, started in the same boots: what
# the unit costs beyond its own program, and what each part of its sandbox costs.
MOUNT_NAMESPACE = ["ProtectSystem", "ProtectHome", "PrivateTmp", "PrivateMounts", "ProtectKernelTunables",
                   "ProtectKernelModules", "ProtectKernelLogs", "ProtectControlGroups", "ProtectProc"]
TWINS = {
    "vm-twin": [],
    "vm-twin-without-mount-namespace": MOUNT_NAMESPACE,
    "vm-twin-without-ip-filter": ["IPAddressDeny"],
    "vm-twin-without-syscall-filter": ["SystemCallFilter", "SystemCallArchitectures", "SystemCallErrorNumber"],
    "vm-twin-without-device-policy": ["DevicePolicy", "DeviceAllow"],
    "vm-twin-unsandboxed": None,  # nothing from the sandbox's heading on
}
FIGURED = ["calward.service"] + [f"{name}.service" for name in TWINS] + ["vm-trivial.service"]
COST_BOOTS = 3  # one emulated boot is noisy: the median of three


def install_twins(g):
    for name, dropped in TWINS.items():
        if dropped is None:
            drop = "-e '/^# Sandbox/,/^\\[Install\\]/{/^\\[Install\\]/!d}'"
        else:
            drop = " ".join(f"-e '/^{key}=/d'" for key in dropped)
        g.run(f"sed -e 's|^ExecStart=.*|ExecStart=/bin/true|' -e '/^EnvironmentFile=/d' "
              f"-e 's|^Description=.*|Description=calward.service with /bin/true|' {drop} "
              f"/lib/systemd/system/calward.service >/etc/systemd/system/{name}.service")
    g.run("systemctl daemon-reload; systemctl enable " + " ".join(f"{name}.service" for name in TWINS) + " 2>/dev/null")


def seconds_of(text):
    """A time as systemd-analyze writes it: 1min 2.345s, 1.234s, 123ms, 900us."""
    total = 0.0
    for number, unit in re.findall(r"([0-9.]+)(min|ms|us|s)", text):
        total += float(number) * {"min": 60, "s": 1, "ms": 0.001, "us": 0.000001}[unit]
    return total


def blame(g):
    lines = g.output("systemd-analyze blame --no-pager")
    times = {}
    for line in lines.split("\n"):
        parts = line.strip().rsplit(" ", 1)
        if len(parts) == 2 and parts[1] in FIGURED:
            times[parts[1]] = seconds_of(parts[0])
    return times


def print_boot_figures(g, label, times):
    print(f"figure: {label}: systemd-analyze blame: "
          + ", ".join(f"{n} {times[n] * 1000:.0f}ms" if n in times else f"{n} absent" for n in FIGURED), flush=True)
    chain = g.output("systemd-analyze critical-chain --no-pager 2>&1 | sed -n '3,$p'")
    places = [line.strip() for line in chain.split("\n") if "calward" in line]
    print(f"figure: {label}: calward in systemd-analyze critical-chain: "
          + ("; ".join(places) if places else "not on the chain"), flush=True)


def print_median_figures(g, label, boots):
    median = {}
    for name in FIGURED:
        seen = sorted(times[name] for times in boots if name in times)
        if seen:
            median[name] = seen[len(seen) // 2]
    twin = median.get("vm-twin.service")
    for name in FIGURED:
        if name not in median:
            continue
        ratio = f" ({median[name] / twin:.2f} x vm-twin)" if twin else ""
        security = g.output(f"systemd-analyze security --no-pager {name} 2>/dev/null | tail -1")
        print(f"figure: {label}: median of {len(boots)} boots: {name} {median[name] * 1000:.0f}ms{ratio}; "
              f"{security}", flush=True)


def boot_costs(report, g, label):
    """The figures of COST_BOOTS boots with a good date; the guest has just booted the first."""
    boots = []
    for boot in range(COST_BOOTS):
        if boot > 0:
            g.reboot(timeout=BOOT_TIMEOUT)
        g.run("systemctl is-system-running --wait >/dev/null", timeout=BOOT_TIMEOUT)
        times = blame(g)
        boots.append(times)
        print_boot_figures(g, f"{label}, boot {boot + 1}", times)
    print_median_figures(g, label, boots)
    steps = g.output("systemctl show -p ExecStartPre -p ExecStartPost -p ExecStopPost -p ExecStart calward.service")
    fields = dict(line.split("=", 1) for line in steps.split("\n") if "=" in line)
    report.check(f"{label}: calward alone runs for the unit, no helper before or after it",
                 all(fields.get(key, "") == "" for key in ("ExecStartPre", "ExecStartPost", "ExecStopPost"))
                 and "path=/usr/bin/calward" in fields.get("ExecStart", ""), steps)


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


def machine_at_1980(report, out, kernel, initrd, disk, splash_disk, versions):
    g = guest.Guest("debian-1980", out, kernel, initrd, APPEND, "1980-01-01T09:00:00", disk=disk,
                    snapshot=True, smp="2")
    try:
        day = CORRECT_DATE
        g.wait_for_shell(timeout=BOOT_TIMEOUT)
        if not install_and_enable(report, g, versions, "1980, installing", upgrade_disabled=True):
            return
        # Installed under systemd's clock epoch: the history starts at that date.
        limits = history_limits(g)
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
        # The kernel writes to ttyS0 too (a file here): the alarm went there as well, and the
        # journal names the console that answered.
        journal_holds(report, g, f"1980-01-01 outside {limits}: on tty1, left with Escape at the alarm", "1980")
        at_1980 = {"CALWARD_CLOCK": "hardware", "CALWARD_DATE": "1980-01-01",
                   **journal_entries.limit_fields(limits, g.output(f"cat {HISTORY}"))}
        journal_entries.entry_holds(report, g, "left with Escape",
                                    {**at_1980, "CALWARD_END": "escape", "CALWARD_CONSOLE": "tty1"}, "1980")
        journal_entries.catalog_shown(report, g, "A bad date was left as it was: 1980-01-01", "1980")

        # Somebody sets the clock by hand while the alarm waits: it is judged, kept, and the
        # boot goes on with exit code 0.
        g.reboot(timeout=BOOT_TIMEOUT)
        ok, screen = g.wait_for_screen(PROMPT, timeout=BOOT_TIMEOUT)
        if report.check("1980, date -s: the alarm again", ok, screen.text()):
            g.run(f"date -s '{CORRECT_DATE} 09:30:00' >/dev/null")
            ok, screen = g.wait_for_screen(LOGIN, timeout=BOOT_TIMEOUT, asleep=False)
            unit = g.output("systemctl show -p ExecMainStatus --value calward.service")
            rtc = g.rtc()
            report.check("1980, date -s while the alarm waits: it ends with exit code 0, the RTC written from it",
                         ok and unit == "0" and rtc.startswith(str(CORRECT_DATE)), f"exit {unit}, RTC {rtc}\n{screen.text()}")
            journal_holds(report, g, f"the system clock set to {CORRECT_DATE} while the alarm waited, kept",
                          "1980, date -s")
            # The clock judged at the start: the hardware clock, whatever was set since.
            journal_entries.entry_holds(report, g, "clock set meanwhile",
                                        {**at_1980, "CALWARD_END": "clock-set-at-alarm",
                                         "CALWARD_DATE_SET": str(CORRECT_DATE)}, "1980, date -s")
        set_rtc(report, g, datetime.date(1980, 1, 1), "1980, after date -s")
        limits = history_limits(g)  # the clock set by hand is the history now
        read = journal_entries.limit_fields(limits, g.output(f"cat {HISTORY}"))

        if not corrected_boot(report, g, day, "1980, second boot", "the alarm again (Escape left the RTC)"):
            return
        journal_holds(report, g, f"1980-01-01 outside {limits}: on tty1, corrected to {day}", "1980, second boot")
        journal_entries.entry_holds(report, g, "corrected",
                                    {"CALWARD_CLOCK": "hardware", "CALWARD_DATE": "1980-01-01", **read,
                                     "CALWARD_END": "correction-screen", "CALWARD_CONSOLE": "tty1",
                                     "CALWARD_DATE_SET": str(day)}, "1980, second boot")
        journal_entries.catalog_shown(report, g, f"A bad date was corrected: 1980-01-01 set to {day}",
                                      "1980, second boot")
        history = g.output(f"cat {HISTORY}")
        report.check(f"1980, second boot: the correction is the history ({day})", history == str(day), history)

        keep_screen_at_exit(g)
        g.reboot(timeout=BOOT_TIMEOUT)
        check_banner(report, g, day, "1980, third boot")
        good_date_boot(report, g, day, "1980, third boot", limits_of_history(str(day)))
        journal_entries.entry_holds(report, g, "good date",
                                    {"CALWARD_CLOCK": "hardware", "CALWARD_DATE": str(day),
                                     **journal_entries.limit_fields(limits_of_history(str(day)), str(day))},
                                    "1980, third boot")
        journal_entries.forwarded(report, g, "1980, forwarded")
    finally:
        g.stop()


def log_in_on_tty1(report, g, label):
    """root at tty1's login prompt (no password in the guest); the PID of its shell."""
    ok, screen = g.wait_for_screen(LOGIN, timeout=BOOT_TIMEOUT, asleep=False)
    if not report.check(f"{label}: the login prompt on tty1", ok, screen.text()):
        return ""
    g.type("root")
    g.press("ret")
    ok, screen = g.wait_for_screen("root@debian-guest", asleep=False)
    shell = g.output("pgrep -t tty1 -x bash")
    report.check(f"{label}: root logged in on tty1", ok and shell.isdigit(), f"shell {shell!r}\n{screen.text()}")
    return shell


def once_per_boot(report, g, label):
    """A target isolated, sysinit.target started again: no second run, the login on tty1 kept.
    A restart by the administrator runs calward again, and still hangs up nobody."""
    shell = log_in_on_tty1(report, g, label)
    if not shell:
        return
    runs = debian_package.calward_runs(g)
    for command in ("systemctl isolate multi-user.target", "systemctl start sysinit.target"):
        rc, out = g.run(f"{command} 2>&1", timeout=120)
        after = debian_package.calward_runs(g)
        still = g.output(f"kill -0 {shell} && echo alive")
        report.check(f"{label}: {command} runs no calward and the login's shell is still there",
                     rc == 0 and after == runs and still == "alive", f"exit {rc} {out}; runs {runs} then {after}; "
                     f"shell {still!r}")
    rc, out = g.run("systemctl restart calward.service 2>&1", timeout=120)
    after = debian_package.calward_runs(g)
    still = g.output(f"kill -0 {shell} && echo alive")
    report.check(f"{label}: systemctl restart runs calward again and hangs up no login",
                 rc == 0 and after[0] != runs[0] and int(after[1]) == int(runs[1]) + 1 and still == "alive",
                 f"exit {rc} {out}; runs {runs} then {after}; shell {still!r}")


def settings_file(report, g, label):
    """An option calward cannot use in /etc/default/calward: one line on the console and in the
    log, and the clock judged all the same."""
    limits = history_limits(g)
    g.run("cp /etc/default/calward /root/calward.default && "
          "sed -i 's/^CALWARD_OPTIONS=\"/&--alarm-timout=5 /' /etc/default/calward")
    rc, out = g.run("systemctl restart calward.service 2>&1", timeout=120)
    wanted = "unknown option '--alarm-timout' (calward --help lists the options); ignored, the clock is judged"
    screen = g.screen()
    journal = g.output("journalctl -b -o cat SYSLOG_IDENTIFIER=calward | tail -2")
    report.check(f"{label}: a misspelt option in /etc/default/calward is told on tty1 and in the log, "
                 "and the date judged with the rest", rc == 0 and "calward: unknown option '--alarm-timout'" in screen and wanted in journal
                 and f"{CORRECT_DATE} within {limits}" in journal, f"exit {rc} {out}; journal {journal!r}\n{screen.text()}")
    g.run("cp /root/calward.default /etc/default/calward")
    override_notices(report, g, label)


def override_notices(report, g, label):
    """A /L: value in /etc/default/calward never holds a good boot: its notice is no dialog and no
    pause but one line on tty1 and in the log, with the limits that hold, the history's raise
    included. The unit's run time is printed as a figure."""
    history = g.output(f"cat {HISTORY}")
    limits = history_limits(g)
    year = int(history[:4])
    cases = [
        ("/L:20x6", f"the Lower Year Limit override /L:20x6 is unusable since it is non-numeric: ignored; "
                    f"limits in effect {limits} (limits from the history of {history})"),
        (f"/L:{year - 1}", f"the Lower Year Limit override /L:{year - 1} is accepted, and the history of {history} "
                           f"raises the limit to {year}; limits in effect {limits} (limits from the history of {history})"),
    ]
    for value, wanted in cases:
        g.run(f"cp /etc/default/calward /root/calward.default && "
              f"sed -i 's|^CALWARD_OPTIONS=\"|&{value} |' /etc/default/calward")
        rc, out = g.run("systemctl restart calward.service 2>&1", timeout=120)
        screen = g.screen()
        journal = g.output("journalctl -b -o cat SYSLOG_IDENTIFIER=calward | tail -2")
        times = g.output("systemctl show -p ExecMainStartTimestampMonotonic -p ExecMainExitTimestampMonotonic "
                         "--value calward.service").split()
        if len(times) == 2 and all(t.isdigit() for t in times):
            print(f"figure: {label}, {value} in /etc/default/calward: calward.service ran "
                  f"{(int(times[1]) - int(times[0])) / 1e6:.2f} s (restarted)", flush=True)
        shown = f"calward: {wanted[:60]}" in screen and "Year Limit Error" not in screen and "Override =" not in screen
        report.check(f"{label}: {value} in /etc/default/calward is one line on tty1 and in the log, no dialog, "
                     "and the unit ends", rc == 0 and shown and wanted in journal,
                     f"exit {rc} {out}; journal {journal!r}\n{screen.text()}")
        g.run("cp /root/calward.default /etc/default/calward")


def machine_with_good_date(report, out, kernel, initrd, disk, splash_disk, versions):
    g = guest.Guest("debian-good", out, kernel, initrd, APPEND, f"{CORRECT_DATE}T09:00:00", disk=disk,
                    snapshot=True, smp="2")
    try:
        g.wait_for_shell(timeout=BOOT_TIMEOUT)
        if not install_and_enable(report, g, versions, "good date, installing"):
            return
        history, today = g.output(f"cat {HISTORY}"), g.output("date +%F")
        report.check(f"good date, installing: the package seeds the history with the day ({today})",
                     history == today, history)
        install_twins(g)
        g.reboot(timeout=BOOT_TIMEOUT)
        good_date_boot(report, g, CORRECT_DATE, "good date", limits_of_history(str(CORRECT_DATE)))
        boot_costs(report, g, "good date")
        once_per_boot(report, g, "good date")
        settings_file(report, g, "good date")
        if debian_package.upgrade(report, g, versions[1], "good date, upgrading"):
            debian_package.remove_and_purge(report, g, "good date, removing")
    finally:
        g.stop()


# A machine with a boot splash: right after calward.service, before plymouth's own quit at the
# end of the boot, whether the splash still answers and what status output is.
SPLASH_WATCH = {
    "/etc/systemd/system/vm-splash-before.service": [
        "[Unit]", "DefaultDependencies=no", "After=plymouth-start.service", "Before=calward.service",
        "[Service]", "Type=oneshot",
        "ExecStart=/bin/sh -c 'for i in 1 2 3 4 5; do s=$$(systemctl show -p ShowStatus 2>&1) && break; "
        "sleep 1; done; echo \"$$s\" >/run/vm-splash-before'",
        "[Install]", "WantedBy=sysinit.target",
    ],
    "/etc/systemd/system/vm-splash-after.service": [
        "[Unit]", "DefaultDependencies=no", "After=calward.service",
        "Before=plymouth-quit.service plymouth-quit-wait.service getty@tty1.service",
        "[Service]", "Type=oneshot",
        # systemd busy starting units may leave a question unanswered for a moment: asked again
        # ($$ is a dollar sign that systemd passes on to the shell). The file appears whole, so
        # that the test never reads half of it.
        "ExecStart=/bin/sh -c '{ plymouth --ping && echo answers || echo gone; for i in 1 2 3 4 5; do "
        "s=$$(systemctl show -p ShowStatus 2>&1) && break; sleep 1; done; echo \"$$s\"; } >/run/vm-splash.part; "
        "mv /run/vm-splash.part /run/vm-splash-after'",
        "[Install]", "WantedBy=sysinit.target",
    ],
}
APPEND_SPLASH = guest.kernel_command_line(APPEND, "quiet splash")


def reset_inside_the_years(report, g):
    """The history says 2026 and the RTC reads 2000-01-01, inside the default years: the alarm
    all the same; a correction writes the RTC and the history. Then the RTC at 2031-06-01 with a
    history of 2030: a good date, past the default years."""
    g.run(f"echo 2026-01-15 >{HISTORY}")
    if not set_rtc(report, g, datetime.date(2000, 1, 1), "history 2026"):
        return
    g.reboot(timeout=BOOT_TIMEOUT)
    ok, screen = g.wait_for_screen(PROMPT, timeout=BOOT_TIMEOUT)
    report.check("history 2026, RTC at 2000-01-01: the alarm, naming the years 2026-2041",
                 ok and "A date other than the years 2026-2041 was reported!" in screen, screen.text())
    if not (ok and correct_through_keyboard(report, g, CORRECT_DATE, "history 2026, RTC at 2000-01-01")):
        return
    g.wait_for_screen(LOGIN, timeout=BOOT_TIMEOUT, asleep=False)
    rtc, history = g.rtc(), g.output(f"cat {HISTORY}")
    report.check(f"history 2026, RTC at 2000-01-01: the correction writes the RTC and the history ({CORRECT_DATE})",
                 rtc.startswith(str(CORRECT_DATE)) and history == str(CORRECT_DATE), f"RTC {rtc}, history {history}")
    journal_holds(report, g, "2000-01-01 outside 2026-2041", "history 2026, RTC at 2000-01-01")

    g.run(f"echo 2030-06-01 >{HISTORY}")
    if not set_rtc(report, g, datetime.date(2031, 6, 1), "history 2030"):
        return
    g.reboot(timeout=BOOT_TIMEOUT)
    ok, screen = g.wait_for_screen((PROMPT, LOGIN), timeout=BOOT_TIMEOUT, asleep=False)
    report.check("history 2030, RTC at 2031-06-01: no alarm, the boot goes on to the login prompt",
                 ok and LOGIN in screen, screen.text())
    journal_holds(report, g, "2031-06-01 within 2030-2045", "history 2030, RTC at 2031-06-01")


def splash_state(g):
    g.run("i=0; while [ ! -e /run/vm-splash-after ] && [ $i -lt 300 ]; do sleep 0.2; i=$((i+1)); done",
          timeout=BOOT_TIMEOUT)
    return g.output("cat /run/vm-splash-before"), g.output("cat /run/vm-splash-after").split("\n")


def machine_with_splash(report, out, kernel, initrd, disk, splash_disk, versions):
    """plymouth and `quiet splash`: the RTC at 1980 first (the alarm over the splash, corrected),
    then a good date (the splash and status output untouched)."""
    g = guest.Guest("debian-splash", out, kernel, initrd, APPEND_SPLASH, "1980-01-01T09:00:00", disk=splash_disk,
                    snapshot=True, smp="2")
    try:
        g.wait_for_shell(timeout=BOOT_TIMEOUT)
        if not install_and_enable(report, g, versions, "splash, installing"):
            return
        for path, lines in SPLASH_WATCH.items():
            quoted = " ".join(shlex.quote(line) for line in lines)
            g.run(f"printf '%s\\n' {quoted} >{path}")
        g.run("systemctl enable vm-splash-before.service vm-splash-after.service >/dev/null 2>&1")

        g.reboot(timeout=BOOT_TIMEOUT)
        ok, screen = g.wait_for_screen(PROMPT, timeout=BOOT_TIMEOUT)
        report.check("splash, 1980: the alarm shows on tty1 where the splash was", ok, screen.text())
        g.screendump("alarm-after-splash")
        if not (ok and correct_through_keyboard(report, g, CORRECT_DATE, "splash, 1980")):
            return
        ok, screen = g.wait_for_screen(LOGIN, timeout=BOOT_TIMEOUT, asleep=False)
        report.check("splash, 1980: after the correction the boot goes on to the login prompt", ok, screen.text())
        before, after = splash_state(g)
        report.check("splash, 1980: calward told the splash to quit before its alarm", after[:1] == ["gone"],
                     f"before {before!r}, after {after!r}")
        # While a job waits long, systemd shows status lines for a while whatever quiet says;
        # once the boot is over they are off again, as quiet asks and calward left them.
        g.run("systemctl is-system-running --wait >/dev/null", timeout=BOOT_TIMEOUT)
        status = g.output("systemctl show -p ShowStatus")
        report.check("splash, 1980 (quiet): status output off once the boot is over", status == "ShowStatus=no", status)

        g.reboot(timeout=BOOT_TIMEOUT)
        before, after = splash_state(g)
        report.check("splash, good date: the splash still answers after calward.service",
                     after[:1] == ["answers"], f"before {before!r}, after {after!r}")
        report.check("splash, good date: status output as it was before calward.service",
                     after[1:] == [before], f"before {before!r}, after {after!r}")
        journal_holds(report, g, f"{CORRECT_DATE} within {limits_of_history(str(CORRECT_DATE))}", "splash, good date")
        reset_inside_the_years(report, g)
    finally:
        g.stop()


def scenarios(kernel, initrd, disk, splash_disk, out, first, second):
    """first and second: the versions of the two packages in the images (the second a rebuild)."""
    report = guest.Report("debian")
    guest.guarded_in_parallel(report, [machine_at_1980, machine_with_good_date, machine_with_splash], out, kernel,
                              initrd, disk, splash_disk, (first, second))
    return report.exit_code()


if __name__ == "__main__":
    guest.main_of(scenarios)
