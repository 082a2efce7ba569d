"""What calward shows on a guest's console and the keys a user types there: the alarm's lines
and colours, its tones, and the road from the alarm through the correction screen and out."""

import datetime
import time

import guest

# The program's default year limits, and the highest Upper Year Limit a history can raise.
LOWER_YEAR_LIMIT = 1999
UPPER_YEAR_LIMIT = 2030
LATEST_UPPER_YEAR_LIMIT = 2078
DEFAULT_LIMITS = f"{LOWER_YEAR_LIMIT}-{UPPER_YEAR_LIMIT}"

ALARM_WARNING = "  --[ WARNING: BIOS date NOT within acceptable parameters: January  1, 1980"
ALARM_RED = [
    f"  --[      A date other than the years {DEFAULT_LIMITS} was reported! ",
    "  --[      CALWARD program will now run unless [ESC] key is pressed to Exit...",
    " Press any key to run CALWARD to correct the date, or press [ESC] to Exit...",
]
PROMPT = ALARM_RED[-1]
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September",
          "October", "November", "December"]


def long_date(day):
    return f"{MONTHS[day.month - 1]} {day.day:>2}, {day.year}"


# The date a user types at the correction and the date of a good boot: chosen, never the
# host's today, so that no verdict moves with the calendar. A one-digit month and day, where
# the program's MM/DD/YYYY picture leaves the month's tens blank; within the default years and
# after the clock epoch of any Debian 12 systemd, which would move an earlier clock forward.
CORRECT_DATE = datetime.date(2030, 3, 4)


def banner_line(day):
    """The good date's banner: the line that gives the date."""
    return f"BIOS date within acceptable parameters: {long_date(day)}"


# The banner's last line: where it came, the whole box came (a console hung up as its
# program ends loses what its line has not sent yet).
BANNER_LAST_LINE = "For warnings, notes and the release notice see program info: CALWARD /?"


def typed_date(day):
    """The date as a user types it into the date field."""
    return f"{day.month:02}/{day.day:02}/{day.year}"


def shown_date(day):
    """The date as the program shows it in its messages: the month's tens blank when 0."""
    return f"{day.month:>2}/{day.day:02}/{day.year}"


def attribute_map(screen):
    return " ".join(f"{r}:" + ",".join(sorted(hex(a) for a in screen.attrs_of(r, 1, screen.cols)))
                    for r in range(1, screen.rows + 1))


def check_alarm(report, g, screen, label):
    """The five alarm lines: the first blinking light red, the others red, none blinking."""
    at = screen.find(ALARM_WARNING)
    report.check(f"{label}: the alarm's first line", at is not None, screen.text())
    if at is None:
        return
    row = at[0]
    attrs = screen.attrs_of(row, 1, len(ALARM_WARNING))
    report.check(f"{label}: the first line blinks light red (0x8C)", attrs == {0x8C},
                 f"{sorted(hex(a) for a in attrs)}; attributes by row: {attribute_map(screen)}\n{screen.text()}")
    rows = [row + 1, row + 2, row + 4]
    for line, r in zip(ALARM_RED, rows):
        text = screen.row(r)[: len(line)] if r <= screen.rows else ""
        attrs = screen.attrs_of(r, 1, len(line)) if r <= screen.rows else set()
        report.check(f"{label}: red line \"{line.strip()[:30]}...\" (0x0C)", text == line and attrs == {0x0C},
                     f"{text!r} {sorted(hex(a) for a in attrs)}")


# The tones and the emulation's slack: the first may wait for the driver (at most 5 s).
TONES_TIMEOUT = 30


def wait_for_two_tones(g, mark):
    """Until the recording since the mark holds a run of 800 Hz and one of 400 Hz after it, and
    then the second tone's end: the mark to read the alarm up to. The kernel ends a console's
    tone, so a calward that has ended may still be sounding its last one."""
    deadline = time.monotonic() + TONES_TIMEOUT
    while time.monotonic() < deadline:
        found = guest.tones_since(g.speaker_wav, mark)
        frequencies = [f for f, _ in found]
        high = next((i for i, f in enumerate(frequencies) if 750 <= f <= 850), None)
        if high is not None and any(350 <= f <= 450 for f in frequencies[high:]):
            break
        time.sleep(0.5)
    time.sleep(1)  # the second tone to its end
    return g.speaker_mark()


def check_two_tones(report, g, marks, label):
    """Between the two marks of the recording (read once QEMU has written it all)."""
    found = guest.tones_since(g.speaker_wav, *marks)
    print(f"figure: {report.guest_name}: {label}: the tones recorded (Hz, s): {found}", flush=True)
    # 800 Hz then 400 Hz, half a second each (the recording's own timing is loose under emulation).
    high = [t for f, t in found if 750 <= f <= 850]
    low = [t for f, t in found if 350 <= f <= 450]
    report.check(f"{label}: the speaker sounds 800 Hz then 400 Hz", high and low and sum(high) >= 0.3 and sum(low) >= 0.3
                 and found.index(next(x for x in found if 750 <= x[0] <= 850)) <
                 found.index(next(x for x in found if 350 <= x[0] <= 450)), found)


def to_correction_screen(report, g, label):
    """From the alarm waiting on tty1 through the two notes and the information question to the
    correction screen; True when each came."""
    g.press("ret")
    for title in ["Date Error:", "Navigation Note:"]:
        ok, screen = g.wait_for_screen(title)
        if not report.check(f"{label}: \"{title}\" note", ok, screen.text()):
            return False
        g.press("ret")
        g.wait_for_screen(title, gone=True, asleep=False)
    ok, screen = g.wait_for_screen("View Program Information Now?")
    if not report.check(f"{label}: information question", ok, screen.text()):
        return False
    g.press("esc")
    ok, screen = g.wait_for_screen("Enter correct date:")
    ok = ok and "Your Choice?" not in screen and screen.cursor[0] == 17
    return report.check(f"{label}: the correction screen waits in its date field", ok, screen.text())


def correct_through_keyboard(report, g, day, label):
    """From the waiting alarm down the correction road to the set date and out; True when each
    screen came."""
    typed = typed_date(day)
    if not to_correction_screen(report, g, label):
        return False
    g.type(typed)
    ok, screen = g.wait_for_screen(typed)
    if not report.check(f"{label}: the date typed shows in its field", ok, screen.text()):
        return False
    g.screendump("correction")
    g.press("ret")
    for title, key in [("Set Date?", "ret"), ("Date Set...", "ret")]:
        ok, screen = g.wait_for_screen(title)
        if not report.check(f"{label}: \"{title}\"", ok, screen.text()):
            return False
        if title == "Date Set...":
            wanted = f"Date has been set to: {shown_date(day)}"
            report.check(f"{label}: \"{wanted}\"", wanted in screen, screen.text())
        g.press(key)
        g.wait_for_screen(title, gone=True, asleep=False)
    ok, screen = g.wait_for_screen("Enter correct date:")
    g.press("alt", "x")
    for title, key in [("Change System Time?", "esc"), ("Quit Program?", "ret")]:
        ok, screen = g.wait_for_screen(title)
        if not report.check(f"{label}: \"{title}\"", ok, screen.text()):
            return False
        g.press(key)
    return True


LOGIN = "debian-guest login:"


def corrected_boot(report, g, day, label, alarm_label):
    """A reboot whose alarm is answered and the date corrected through the keyboard; the boot goes
    on to the login prompt and the RTC holds the day. True when each step came."""
    g.reboot(timeout=guest.BOOT_TIMEOUT)
    ok, screen = g.wait_for_screen(PROMPT, timeout=guest.BOOT_TIMEOUT)
    report.check(f"{label}: {alarm_label}", ok, screen.text())
    if not (ok and correct_through_keyboard(report, g, day, label)):
        return False
    ok, screen = g.wait_for_screen(LOGIN, timeout=guest.BOOT_TIMEOUT, asleep=False)
    report.check(f"{label}: after the correction the boot goes on to the login prompt", ok, screen.text())
    rtc = g.rtc()
    report.check(f"{label}: the RTC reads {day}", rtc.startswith(str(day)), rtc)
    return True
