#!/usr/bin/env bash
# Runs the units' status output helper against a stand-in service manager: PID 1 of a new PID
# namespace records the on/off signals it is sent, systemctl is a stand-in that reports the
# status output as the case says, and the case's kernel command line is bound over /proc/cmdline.
# Checks that status output is off while held and back after only where it was on and the boot
# is not a quiet one.
set -euo pipefail
helper="$(cd "$(dirname "$0")/.." && pwd)/dist/status_output.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

namespace=(unshare --pid --mount --fork)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --pid --mount --fork)
if ! "${namespace[@]}" true 2>/dev/null; then
  echo "cannot make a PID namespace here (${namespace[*]}); helper not checked"
  exit 77
fi

# Only what the helper may use: the stand-in systemctl and rm.
mkdir "$work/bin"
cat >"$work/bin/systemctl" <<'EOF'
#!/bin/bash
[ "$*" = "show --property=ShowStatus --value" ] && [ -n "$SHOWN" ] || exit 1
echo "$SHOWN"
EOF
chmod +x "$work/bin/systemctl"
ln -s "$(command -v rm)" "$work/bin/rm"
mount_tool="$(command -v mount)"

# PID 1 notes each signal, runs the steps given, and says what it saw.
manager() {
  local shown="$1" cmdline="$2" steps="$3"
  printf '%s\n' "$cmdline" >"$work/cmdline"
  "${namespace[@]}" env PATH="$work/bin" SHOWN="$shown" WORK="$work" RUNTIME_DIRECTORY="$work/run" \
    "$BASH" -c '
      "'"$mount_tool"'" --bind "$WORK/cmdline" /proc/cmdline || exit 1
      trap "signals+=\" on\"" RTMIN+20
      trap "signals+=\" off\"" RTMIN+21
      signals=
      for step in '"$steps"'; do
        "'"$helper"'" "$step" &
        child=$!
        while kill -0 "$child" 2>/dev/null; do wait "$child" || true; done
        signals+=" $step"
      done
      echo "${signals# }"'
}

failures=0
check() {
  local name="$1" shown="$2" cmdline="$3" steps="$4" expected="$5" seen
  rm -rf "$work/run" && mkdir "$work/run"
  seen="$(manager "$shown" "$cmdline" "$steps")"
  if [ "$seen" != "$expected" ]; then
    echo "$name: signals '$seen', expected '$expected'"
    failures=$((failures + 1))
  fi
}

plain="root=/dev/sda1 ro"
#     name                                   shown kernel command line                           steps                  signals (in order)
check "shown before: off, then on"           yes  "$plain"                                      "hold release"         "off hold on release"
check "off before: stays off"                no   "$plain"                                      "hold release"         "off hold release"
check "shown by a splash, quiet: stays off"  yes  "$plain quiet splash"                         "hold release"         "off hold release"
check "show_status=1 beats quiet: on"        yes  "quiet systemd.show_status=1"                 "hold release"         "off hold on release"
check "show_status=1 before quiet: still on" yes  "systemd.show_status=1 quiet"                 "hold release"         "off hold on release"
check "the last show_status= counts: on"     yes  "systemd.show_status=0 systemd.show_status"   "hold release"         "off hold on release"
check "show_status=error: stays off"         yes  "$plain systemd.show_status=error"            "hold release"         "off hold release"
check "no manager to ask: nothing touched"   ""   "$plain"                                      "hold release"         "hold release"
check "release without hold: nothing"        yes  "$plain"                                      "release"              "release"
check "a second release gives nothing more"  yes  "$plain"                                      "hold release release" "off hold on release release"

[ "$failures" -eq 0 ] || exit 1
echo "status output helper check passed"
