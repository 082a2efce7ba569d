"""calward's entries in a guest's journal, as a fleet reads them: each kind's MESSAGE_ID and the
CALWARD_* fields in `journalctl -o json`, the catalog's text in `journalctl -x`, and the same
entries on a collector fed by systemd-journal-upload through systemd-journal-remote."""

import json
import re

# The ids are a contract: calward's own tests hold them too.
MESSAGE_IDS = {
    "good date": "328c155516364cf8b10c5ee7376e8e96",
    "corrected": "36fada61a820445cae61567e6e2666b1",
    "left with Escape": "5655a6fe003e4068a8adaaa7eaf7d087",
    "clock set meanwhile": "0d473f83448a4e4c8b65dd5f347a9c0e",
}
# Where systemd-journal-remote writes what it gathers (its unit's --output=).
COLLECTOR = "/var/log/journal/remote"
LOWER_YEAR_LIMIT, UPPER_YEAR_LIMIT = 1999, 2030


def entries(g, where="-b"):
    """calward's entries as journalctl -o json gives them: this boot's, or those of the journal
    `where` names (all boots: "", a collector: "-D DIR")."""
    text = g.output(f"journalctl {where} -o json --no-pager SYSLOG_IDENTIFIER=calward 2>/dev/null", timeout=60)
    found = []
    for line in text.split("\n"):
        if line.startswith("{"):
            try:
                found.append(json.loads(line))
            except ValueError:
                pass
    return found


def limit_fields(limits, history):
    """The CALWARD_* fields of the limits a run found ("2026-2041") with the history it read."""
    lower, upper = limits.split("-")
    fields = {"CALWARD_LOWER_LIMIT": lower, "CALWARD_UPPER_LIMIT": upper,
              "CALWARD_LOWER_LIMIT_SOURCE": "history" if int(lower) != LOWER_YEAR_LIMIT else "defaults",
              "CALWARD_UPPER_LIMIT_SOURCE": "history" if int(upper) != UPPER_YEAR_LIMIT else "defaults"}
    if re.fullmatch(r"\d{4}-\d\d-\d\d", history or ""):
        fields["CALWARD_HISTORY_DATE"] = history
    return fields


def entry_holds(report, g, kind, fields, label):
    """This boot's last entry of the kind has its MESSAGE_ID and these fields with these values."""
    found = [e for e in entries(g) if e.get("MESSAGE_ID") == MESSAGE_IDS[kind]]
    entry = found[-1] if found else {}
    wrong = {name: entry.get(name) for name, value in fields.items() if entry.get(name) != value}
    shown = {name: value for name, value in entry.items() if name.startswith("CALWARD_") or name in ("MESSAGE_ID", "MESSAGE")}
    return report.check(f"{label}: journalctl -o json has the {kind} entry (MESSAGE_ID {MESSAGE_IDS[kind]}) "
                        f"with its CALWARD_* fields", bool(found) and not wrong,
                        f"wrong: {wrong}; entry: {shown}; ids this boot: {[e.get('MESSAGE_ID') for e in entries(g)]}")


def catalog_shown(report, g, subject, label):
    """journalctl -x shows the catalog's text beside this boot's entry, its fields filled in."""
    text = g.output("journalctl -b -x --no-pager SYSLOG_IDENTIFIER=calward", timeout=60)
    return report.check(f"{label}: journalctl -x shows the catalog's \"Subject: {subject}\"",
                        f"Subject: {subject}" in text and "Defined-By: calward" in text, text[-1500:])


# Plain HTTP between the two on the guest's own loopback, for the test: a fleet puts its
# certificates in journal-remote.conf and journal-upload.conf and keeps the units as they are.
REMOTE_OVER_HTTP = ("mkdir -p /etc/systemd/system/systemd-journal-remote.service.d && "
                    "printf '[Service]\\nExecStart=\\nExecStart=/lib/systemd/systemd-journal-remote "
                    "--listen-http=-3 --output=" + COLLECTOR + "/\\n' "
                    ">/etc/systemd/system/systemd-journal-remote.service.d/http.conf && "
                    "printf '[Upload]\\nURL=http://127.0.0.1:19532\\n' >/etc/systemd/journal-upload.conf && "
                    "systemctl daemon-reload && systemctl enable --now systemd-journal-remote.socket 2>&1 && "
                    "systemctl enable --now systemd-journal-upload.service 2>&1")


def comparable(entry):
    """What a query reads of an entry: its id, its text and calward's own fields."""
    return tuple(sorted((name, json.dumps(value)) for name, value in entry.items()
                        if name.startswith("CALWARD_") or name in ("MESSAGE_ID", "MESSAGE", "PRIORITY",
                                                                   "SYSLOG_IDENTIFIER")))


def forwarded(report, g, label):
    """systemd-journal-upload sends the guest's journal to systemd-journal-remote on the same
    guest, as a fleet's machines send theirs to a collector: calward's entries of every boot
    arrive there with the same MESSAGE_IDs and fields."""
    rc, out = g.run(REMOTE_OVER_HTTP, timeout=120)
    if not report.check(f"{label}: systemd-journal-remote and systemd-journal-upload started", rc == 0, out):
        return False
    local = entries(g, "")
    g.run(f"i=0; while [ $(journalctl -D {COLLECTOR} -o cat SYSLOG_IDENTIFIER=calward 2>/dev/null | wc -l) -lt "
          f"{len(local)} ] && [ $i -lt 180 ]; do sleep 1; i=$((i+1)); done", timeout=240)
    gathered = entries(g, f"-D {COLLECTOR}")
    missing = [dict(e) for e in map(comparable, local) if e not in set(map(comparable, gathered))]
    ids = sorted({e.get("MESSAGE_ID", "") for e in gathered})
    hosts = sorted({e.get("_HOSTNAME", "") for e in gathered})
    return report.check(f"{label}: the collector's journal ({COLLECTOR}) has calward's {len(local)} entries "
                        f"with the same MESSAGE_IDs and CALWARD_* fields", bool(local) and not missing,
                        f"missing: {missing}; gathered {len(gathered)} with ids {ids} from {hosts}; "
                        f"upload: {g.output('systemctl status --no-pager systemd-journal-upload.service | tail -5')}")
