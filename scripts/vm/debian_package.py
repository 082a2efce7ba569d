"""calward's Debian package in the Debian guest, handled as an administrator would: installed with
dpkg under systemd (its maintainer scripts run for real), its unit opted into, upgraded by a
rebuild, removed and purged. The image holds the two packages under /root/packages."""

import shlex

FIRST = "/root/packages/first.deb"
SECOND = "/root/packages/second.deb"
FILE_LIST = "/root/calward-files"

# The guest's image leaves out documentation and man pages: calward's own (and the folders they
# need) are let in, so that the files checked after a purge are all the package's.
DPKG_INCLUDE = ("/etc/dpkg/dpkg.cfg.d/zz-calward-documentation",
                ["path-include=/usr/share/doc/calward", "path-include=/usr/share/doc/calward/*",
                 "path-include=/usr/share/man/man1", "path-include=/usr/share/man/man1/calward.1.gz"])


def unit_state(g):
    """What systemctl says of the two units, and every calward link under /etc/systemd."""
    enabled = g.output("systemctl is-enabled calward.service calward@ttyS0.service 2>&1 | tr '\\n' ' '")
    links = g.output("find /etc/systemd -name '*calward*' | sort")
    return enabled, links


def calward_runs(g):
    """When calward.service last started in this boot (0: never) and its lines in the journal."""
    return g.output("systemctl show -p ExecMainStartTimestampMonotonic --value calward.service; "
                    "journalctl -b -o cat SYSLOG_IDENTIFIER=calward | wc -l").split()


def dpkg_install(report, g, path, version, label):
    rc, out = g.run(f"dpkg -i {path}", timeout=180)
    status = g.output("dpkg-query -W -f='${Version} ${db:Status-Abbrev}' calward")
    return report.check(f"{label}: dpkg -i installs {version}", rc == 0 and status.split() == [version, "ii"],
                        f"exit {rc}: {out}; status {status!r}")


def fresh_install(report, g, version, label):
    """The first install: files where Debian keeps them, no unit enabled, calward not run."""
    path, lines = DPKG_INCLUDE
    g.run(f"printf '%s\\n' {' '.join(shlex.quote(line) for line in lines)} >{path}")
    # The shell answers before the boot is over; systemd busy starting units can leave
    # `systemctl show` unanswered, and the reading before the install would then be short.
    g.run("systemctl is-system-running --wait", timeout=180)
    runs = calward_runs(g)
    if not dpkg_install(report, g, FIRST, version, label):
        return False
    files = g.output("calward --version; ls /usr/bin/calward /lib/systemd/system/calward.service "
                     "/lib/systemd/system/calward@.service /etc/default/calward "
                     "/usr/share/man/man1/calward.1.gz /usr/share/doc/calward/copyright 2>&1; "
                     "systemctl show -p ExecStart --value calward.service")
    report.check(f"{label}: /usr/bin/calward, the units in /lib/systemd/system, /etc/default/calward, the man page",
                 "calward 1.5" in files and "No such file" not in files and "path=/usr/bin/calward" in files,
                 files)
    enabled, links = unit_state(g)
    report.check(f"{label}: after a fresh install no calward unit is enabled",
                 enabled == "disabled disabled" and links == "", f"{enabled!r}; links {links!r}")
    after = calward_runs(g)
    report.check(f"{label}: installing runs no calward", after == runs == ["0", "0"], f"{runs} then {after}")
    return True


def upgrade(report, g, version, label):
    """A rebuilt package over the installed one keeps the unit as it was, the administrator's
    settings as they were set, and runs no calward."""
    settings = 'CALWARD_OPTIONS="/U:2040"'
    g.run(f"cp /etc/default/calward /root/calward.default && echo '{settings}' >>/etc/default/calward")
    before, runs = unit_state(g), calward_runs(g)
    if not dpkg_install(report, g, SECOND, version, label):
        return False
    kept = g.output("tail -1 /etc/default/calward")
    report.check(f"{label}: the upgrade keeps the settings in /etc/default/calward", kept == settings, kept)
    g.run("cp /root/calward.default /etc/default/calward")
    after = unit_state(g)
    report.check(f"{label}: {version} over it keeps calward.service {before[0].split()[0]}", after == before,
                 f"before {before!r}, after {after!r}")
    report.check(f"{label}: the upgrade runs no calward", calward_runs(g) == runs, f"{runs} then {calward_runs(g)}")
    return True


# The package's paths still there: any file or link, and an empty folder that no other package
# has (a folder with something else in it, or another package's, is not calward's to take; /lib
# is a link to such a folder).
LEFT_BEHIND = (f"while read -r p; do if [ -L \"$p\" ] || [ -e \"$p\" ]; then "
               f"if [ -d \"$p\" ]; then "
               f"[ -n \"$(ls -A \"$p\")\" ] || dpkg-query -S \"$p\" >/dev/null 2>&1 || echo \"$p\"; "
               f"else echo \"$p\"; fi; fi; done <{FILE_LIST}")


def remove_and_purge(report, g, label):
    """Remove, then purge: no file of the package stays (against dpkg -L taken before), and after
    the purge no calward unit is enabled, an instance of the template included."""
    g.run("systemctl enable calward@ttyS0.service >/dev/null 2>&1")
    enabled, links = unit_state(g)
    if not report.check(f"{label}: calward.service and calward@ttyS0.service enabled before the removal",
                        enabled == "enabled enabled", f"{enabled!r}; links {links!r}"):
        return
    g.run(f"dpkg -L calward >{FILE_LIST}")
    count = g.output(f"wc -l <{FILE_LIST}")
    conffiles = g.output("dpkg-query -W -f='${Conffiles}' calward | awk '{print $1}'")
    rc, out = g.run("apt-get remove -y calward", timeout=180)
    left = g.output(LEFT_BEHIND)
    status = g.output("dpkg-query -W -f='${db:Status-Abbrev}' calward")
    # The settings file is a conffile: a removal keeps it for a reinstall, a purge takes it.
    report.check(f"{label}: apt-get remove leaves none of the package's {count} paths but its conffiles",
                 rc == 0 and "/etc/default/calward" in conffiles.split() and sorted(left.split()) == sorted(conffiles.split())
                 and status.strip() == "rc",
                 f"exit {rc}: {out}; status {status!r}; conffiles {conffiles!r}; left {left!r}")
    after_remove = unit_state(g)[1]
    report.check(f"{label}: after the removal the links wait for a purge or a reinstall", after_remove == links,
                 f"{after_remove!r}, before {links!r}")
    rc, out = g.run("dpkg --purge calward", timeout=180)
    left = g.output(LEFT_BEHIND)
    status = g.output("dpkg-query -W -f='${db:Status-Abbrev}' calward 2>&1")
    report.check(f"{label}: dpkg --purge leaves none of the package's paths",
                 rc == 0 and left == "" and "no packages found" in status, f"exit {rc}: {out}; status {status!r}; left {left!r}")
    state = g.output("find /etc/systemd /var/lib/systemd /var/lib/calward -name '*calward*' 2>/dev/null; "
                     "systemctl list-unit-files --no-legend 'calward*'")
    report.check(f"{label}: after the purge no calward unit, link, record of one or history", state == "", state)
