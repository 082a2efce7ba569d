#!/bin/bash
# Keeps systemd's status lines off the console while calward holds it and gives it back as it
# was: "hold" before calward starts, "release" as soon as it ends (whatever its exit code).
# Run by the calward units; quiet on success, and never fails the unit.
set -u
state="${RUNTIME_DIRECTORY:-/run/calward}/status-output"

# Whether the kernel command line asks for a quiet console (the last systemd.show_status= wins
# over quiet, as in systemd).
quiet_boot() {
    local word words=() quiet=no
    read -r -a words 2>/dev/null </proc/cmdline
    for word in "${words[@]}"; do
        case "$word" in
        quiet) [ "$quiet" = no ] && quiet=yes ;;
        systemd.show_status=0 | systemd.show_status=no | systemd.show_status=false | \
            systemd.show_status=error | systemd.show_status=auto) quiet=forced ;;
        systemd.show_status | systemd.show_status=1 | systemd.show_status=yes | systemd.show_status=true)
            quiet=shown ;;
        esac
    done
    [ "$quiet" = yes ] || [ "$quiet" = forced ]
}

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
    # On again only if it was on and the kernel command line does not ask for a quiet console: a
    # splash switches status on while it shows, which is not the user's choice. There is no
    # signal for quiet's errors-only mode, so with quiet errors too stay off the console (the
    # journal has them). PID 1's own way back to its configuration is a D-Bus call on its
    # private socket, which it may read only once the caller has gone, and then cannot answer.
    if [ "$shown" = yes ] && ! quiet_boot; then
        kill -s RTMIN+20 1
    fi
    # Otherwise status output stays off, as it was.
    ;;
*)
    echo "usage: $0 hold|release" >&2
    exit 2
    ;;
esac
exit 0
