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
    if [ "$shown" = yes ]; then
        kill -s RTMIN+20 1
    elif command -v dbus-send >/dev/null; then
        # Off before: quiet (errors only), systemd.show_status=0 or auto. Only the manager's own
        # configuration says which, so it is asked to go back to it. The message is sent without
        # waiting for a reply: PID 1 may read it only once the connection closes.
        dbus-send --peer=unix:path=/run/systemd/private --type=method_call \
            --dest=org.freedesktop.systemd1 /org/freedesktop/systemd1 \
            org.freedesktop.systemd1.Manager.SetShowStatus string: >/dev/null 2>&1
    fi
    # Without dbus-send status output stays off, as it was.
    ;;
*)
    echo "usage: $0 hold|release" >&2
    exit 2
    ;;
esac
exit 0
