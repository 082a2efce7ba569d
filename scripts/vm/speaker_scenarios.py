"""The alarm's two tones where the PC speaker's driver comes late: a Debian 12 guest and a
Debian 13 guest built the same way, each installing calward's package, enabling its unit and
booting with the RTC at 1980, with the driver (pcspkr) loaded by udev from the guest's own
modules as on an installed Debian, not by the initramfs, and after calward's first tone was
asked for. Both tones must be recorded, the journal must not say the speaker was missing, and
Escape must let the boot go on."""

import shlex

import debian_package
import guest
from calward_roads import PROMPT, LOGIN, check_two_tones, wait_for_two_tones
from guest import BOOT_TIMEOUT

APPEND = guest.kernel_command_line("console=ttyS0 console=tty1", guest.DEBIAN_APPEND, guest.NO_AUTO_GETTY,
                                   "calward_vm_udev_loads=pcspkr")
# On the machines where the tones were lost, udev loaded the driver 0.2-0.7 s after calward took
# the console; under emulation it comes sooner or later than the alarm from boot to boot. Here a
# rule ahead of udev's own holds the device's event (and so the driver's loading) until a
# second after the alarm shows on tty1, its first tone asked for by then; 30 s at most.
LATE_DRIVER = ("/etc/udev/rules.d/79-vm-late-pcspkr.rules",
               "ACTION==\"add\", SUBSYSTEM==\"platform\", KERNEL==\"pcspkr\", PROGRAM=\"/bin/sh -c '"
               "i=0; until grep -aqs BIOS.date.NOT /dev/vcs1 || [ $$i -ge 300 ]; do sleep 0.1; i=$$((i+1)); done; "
               "sleep 1'\"")


def tones_at_1980(report, label, out, kernel, initrd, disk, first):
    g = guest.Guest(label, out, kernel, initrd, APPEND, "1980-01-01T09:00:00", disk=disk, snapshot=True, smp="2")
    try:
        g.wait_for_shell(timeout=BOOT_TIMEOUT)
        release = g.output("grep -m1 PRETTY_NAME /etc/os-release")
        if not debian_package.fresh_install(report, g, first, f"{label} ({release})"):
            return
        rc, said = g.run("systemctl enable calward.service 2>&1")
        if not report.check(f"{label}: systemctl enable calward.service", rc == 0, said):
            return
        path, line = LATE_DRIVER
        g.run(f"printf '%s\\n' {shlex.quote(line)} >{path}; sync")
        mark = g.speaker_mark()
        g.reboot(timeout=BOOT_TIMEOUT)
        ok, screen = g.wait_for_screen(PROMPT, timeout=BOOT_TIMEOUT)
        if not report.check(f"{label}, 1980: the alarm on tty1", ok, screen.text()):
            return
        check_two_tones(report, g, [mark, wait_for_two_tones(g, mark)], f"{label}, 1980: the alarm")
        g.press("esc")
        ok, screen = g.wait_for_screen(LOGIN, timeout=BOOT_TIMEOUT, asleep=False)
        report.check(f"{label}, 1980: Escape lets the boot go on to the login prompt", ok, screen.text())
        order = g.output("journalctl -b -o short-monotonic | grep -E 'input: PC Speaker|calward\\.service|calward\\[' | head -6")
        late = g.output("journalctl -b -o cat SYSLOG_IDENTIFIER=calward | grep -E 'driver|speaker' || true")
        report.check(f"{label}, 1980: the journal says nothing of a missing speaker", late == "", f"{late}\n{order}")
        print(f"figure: {label}: the speaker's driver and calward in the journal:\n{order}", flush=True)
    finally:
        g.stop()


def debian_12(report, out, kernel, initrd, disk, trixie_disk, first):
    tones_at_1980(report, "bookworm", out, kernel, initrd, disk, first)


def debian_13(report, out, kernel, initrd, disk, trixie_disk, first):
    tones_at_1980(report, "trixie", out, kernel, initrd, trixie_disk, first)


def scenarios(kernel, initrd, disk, trixie_disk, out, first):
    report = guest.Report("speaker")
    guest.guarded_in_parallel(report, [debian_12, debian_13], out, kernel, initrd, disk, trixie_disk, first)
    return report.exit_code()


if __name__ == "__main__":
    guest.main_of(scenarios)
