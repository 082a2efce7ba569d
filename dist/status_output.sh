#!/bin/bash
# Keeps systemd's status lines off the console while calward holds it and gives it back as it
# was: "hold" before calward starts, "release" as soon as it ends (whatever its exit code).
# Run by the calward units; quiet on success, and never fails the unit.
set -u
state="${RUNTIME_DIRECTORY:-/run/calward}/status-output"

case "${1:-}" in
hold)
    # "yes" or "no": whether status lines reach the console now (quiet or
    # systemd.show_status=0 on the kernel command line make it "no").
    shown="$(systemctl show --property=ShowStatus --value 2>/dev/null)"
    case "$shown" in
    yes | no) printf '%s\n' "$shown" >"$state" || exit 0 ;;
    *) exit 0 ;;  # no service manager to ask: leave its status output alone
    esac
    kill -s RTMIN+21 1
    ;;
release)
    [ -r "$state" ] || exit 0  # never held
    read -r shown <"$state"
    rm -f "$state"
    # Hand the choice back to the manager's own configuration (kernel command line and
    # system.conf), which keeps "quiet" as it was meant: errors only.
    if command -v dbus-send >/dev/null &&
        dbus-send --peer=unix:path=/run/systemd/private --type=method_call --print-reply --reply-timeout=5000 \
            --dest=org.freedesktop.systemd1 /org/freedesktop/systemd1 \
            org.freedesktop.systemd1.Manager.SetShowStatus string: >/dev/null 2>&1; then
        exit 0
    fi
    # Without a way to ask for that, put back what was seen before the hold.
    if [ "$shown" = yes ]; then
        kill -s RTMIN+20 1
    fi
    ;;
*)
    echo "usage: $0 hold|release" >&2
    exit 2
    ;;
esac
exit 0
