"""The busybox guest: a kernel and a shell, the RTC at 1980, calward on tty1 as an init script
would start it. Shows the alarm with its colours and tones on the real console, a correction
typed on the keyboard reaching both clocks and surviving a reboot, the RTC kept in local time when
/etc/adjtime says so, and Escape leaving both clocks alone."""


import guest
from calward_roads import (PROMPT, banner_line, check_alarm, check_two_tones, correct_through_keyboard, CORRECT_DATE,
                           wait_for_two_tones)

RTC_START = "1980-01-01T09:00:00"
APPEND = "console=ttyS0 loglevel=4"


def start_calward(g, name, environment="", controlling_terminal=True):
    """Starts calward on tty1, its exit code to go to /tmp/rc.NAME. With a controlling terminal as
    a getty gives one; without, as an init script runs it."""
    g.run("printf '\\033[H\\033[2J' >/dev/tty1; rm -f /tmp/rc.%s" % name)
    program = f"{environment} calward </dev/tty1 >/dev/tty1 2>&1; echo $? >/tmp/rc.{name}"
    if controlling_terminal:
        g.run(f"setsid -c sh -c '{program}' </dev/tty1 >/dev/tty1 2>&1 &")
    else:
        # A session leader that opens a terminal takes it as its controlling one: the shell that
        # opens tty1 here is the leader's child, as in an init script.
        g.run(f"setsid sh -c '({program}); :' </dev/null >/dev/null 2>&1 &")


def exit_code(g, name, timeout=20):
    """calward's exit code once it has ended, or None."""
    g.run(f"i=0; while [ ! -s /tmp/rc.{name} ] && [ $i -lt {timeout * 5} ]; do sleep 0.2; i=$((i+1)); done")
    rc = g.output(f"cat /tmp/rc.{name} 2>/dev/null")
    return int(rc) if rc.isdigit() else None


# How far apart the RTC's second and the system clock's may turn. Right after a correction:
# calward writes a PC's RTC half a second into a second (it ticks half a second later), so the two
# turn together but for the few milliseconds the write and the shell take here; a write on the
# whole second turns it 0.5 s early, a wrong second 1 s off, so the bound lies halfway. After a
# boot: the kernel sets the system clock to the RTC's second and a half, so they may turn up to
# 0.5 s apart, and 0.1 s is left for the reading.
AFTER_CORRECTION = 0.25
AFTER_BOOT = 0.6


def utc_clocks(report, g, day, label, tolerance):
    """The system clock and the RTC (in UTC) both on the day, their seconds turning together."""
    system, rtc = g.output("date -u '+%F %T'"), g.rtc()
    report.check(f"{label}: the system clock reads {day}", system.startswith(str(day)), system)
    report.check(f"{label}: the RTC reads {day}", rtc.startswith(str(day)), rtc)
    ahead, seen = g.rtc_ahead()
    if ahead is not None:
        print(f"figure: busybox: {label}: the RTC's second turns {ahead:+.3f} s ahead of the system clock's",
              flush=True)
    report.check(f"{label}: the RTC's second turns within {tolerance} s of the system clock's",
                 ahead is not None and abs(ahead) <= tolerance,
                 f"RTC ahead by {ahead:+.3f} s" if ahead is not None else f"no turn of the RTC's second: {seen}")


def machine_in_utc(report, out, kernel, initrd):
    """Escape, the init-script road, then a correction, kept over a reboot."""
    g = guest.Guest("busybox-utc", out, kernel, initrd, APPEND, RTC_START)
    try:
        g.wait_for_shell()
        day = CORRECT_DATE

        alarm_sound = [g.speaker_mark()]
        start_calward(g, "escape")
        ok, screen = g.wait_for_screen(PROMPT)
        report.check("alarm waits on tty1", ok, screen.text())
        check_alarm(report, g, screen, "alarm")
        g.screendump("alarm")
        g.press("esc")
        rc = exit_code(g, "escape")
        report.check("Escape ends with exit code 1", rc == 1, rc)
        system, rtc = g.output("date -u +%F"), g.rtc()
        report.check("Escape leaves the system clock and the RTC at 1980",
                     system == "1980-01-01" and rtc.startswith("1980-01-01"), f"system {system}, RTC {rtc}")

        # Escape may come while the second tone sounds: it plays out after calward has ended.
        alarm_sound.append(wait_for_two_tones(g, alarm_sound[0]))
        start_calward(g, "init", controlling_terminal=False)
        ok, screen = g.wait_for_screen(PROMPT, asleep=False)
        terminal = g.output("for p in $(pidof calward); do cut -d' ' -f7 /proc/$p/stat; done")
        report.check("init-script road: calward runs with no controlling terminal", terminal in ("0", ""), terminal)
        ok = ok and g.asleep()
        alive = g.output("cat /tmp/rc.init 2>/dev/null") == ""
        report.check("init-script road (no controlling terminal): the alarm waits on tty1", ok and alive,
                     f"exit code {g.output('cat /tmp/rc.init 2>/dev/null')}; screen:\n{screen.text()}")
        if alive:
            g.press("esc")
            rc = exit_code(g, "init")
            report.check("init-script road: Escape ends with exit code 1", rc == 1, rc)

        start_calward(g, "correction")
        ok, screen = g.wait_for_screen(PROMPT)
        report.check("second alarm waits", ok, screen.text())
        if ok and correct_through_keyboard(report, g, day, "correction"):
            rc = exit_code(g, "correction")
            report.check("the correction ends with exit code 0", rc == 0, rc)
            utc_clocks(report, g, day, "after the correction", AFTER_CORRECTION)

        g.reboot()
        utc_clocks(report, g, day, "after reboot -f", AFTER_BOOT)
        start_calward(g, "banner")
        rc = exit_code(g, "banner")
        screen = g.screen()
        wanted = banner_line(day)
        report.check("after reboot -f: the banner, exit code 0", rc == 0 and wanted in screen,
                     f"exit code {rc}; screen:\n{screen.text()}")
    finally:
        g.stop()
    check_two_tones(report, g, alarm_sound, "alarm")


def machine_in_local_time(report, out, kernel, initrd):
    """/etc/adjtime says LOCAL and the zone is five hours west of UTC: the corrected RTC holds
    local time."""
    g = guest.Guest("busybox-local", out, kernel, initrd, APPEND, RTC_START)
    try:
        g.wait_for_shell()
        day = CORRECT_DATE
        g.run("printf '0.0 0 0.0\\n0\\nLOCAL\\n' >/etc/adjtime")
        start_calward(g, "local", environment="TZ=EST5")
        ok, screen = g.wait_for_screen(PROMPT)
        report.check("local time: alarm waits", ok, screen.text())
        if ok and correct_through_keyboard(report, g, day, "local time"):
            rc = exit_code(g, "local")
            report.check("local time: the correction ends with exit code 0", rc == 0, rc)
            local, rtc = g.output("TZ=EST5 date '+%F %T'"), g.rtc()
            report.check("local time: the system clock reads the day", local.startswith(str(day)), local)
            # EST5 is five hours behind UTC: so are the RTC's fields, read as UTC.
            ahead, seen = g.rtc_ahead()
            behind = -ahead if ahead is not None else None
            if behind is not None:
                print(f"figure: busybox: local time: the RTC's fields {behind:.3f} s behind UTC", flush=True)
            report.check("local time: the RTC holds local time, its second turning with the system clock's",
                         behind is not None and abs(behind - 5 * 3600) <= AFTER_CORRECTION,
                         f"RTC {rtc}, local {local}; RTC behind UTC by {behind:.3f} s" if behind is not None
                         else f"no turn of the RTC's second: {seen}")
    finally:
        g.stop()


def scenarios(kernel, initrd, out):
    report = guest.Report("busybox")
    guest.guarded_in_parallel(report, [machine_in_utc, machine_in_local_time], out, kernel, initrd)
    return report.exit_code()


if __name__ == "__main__":
    guest.main_of(scenarios)
