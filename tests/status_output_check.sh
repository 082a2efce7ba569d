#!/usr/bin/env bash
# Runs the units' status output helper against a stand-in service manager: PID 1 of a new PID
# namespace records the on/off signals it is sent, and systemctl and dbus-send are stand-ins
# that answer as the test says. Checks that the status output is off while held and back
# after as it was, with quiet (status off before) left off.
set -euo pipefail
helper="$(cd "$(dirname "$0")/.." && pwd)/dist/status_output.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

namespace=(unshare --pid --fork)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --pid --fork)
if ! "${namespace[@]}" true 2>/dev/null; then
  echo "cannot make a PID namespace here (${namespace[*]}); helper not checked"
  exit 77
fi

mkdir "$work/bin"
cat >"$work/bin/systemctl" <<'EOF'
#!/bin/bash
[ "$*" = "show --property=ShowStatus --value" ] && [ -n "$SHOWN" ] || exit 1
echo "$SHOWN"
EOF
cat >"$work/bin/dbus-send" <<'EOF'
#!/bin/bash
printf '%s\n' "$*" >>"$WORK/bus"
exit "$BUS_EXIT"
EOF
chmod +x "$work/bin/systemctl" "$work/bin/dbus-send"
for tool in rm cat; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done

# PID 1 notes each signal, runs the steps given, and says what it saw.
manager() {
  "${namespace[@]}" env PATH="$1" SHOWN="$2" BUS_EXIT="$3" WORK="$work" RUNTIME_DIRECTORY="$work/run" \
    "$BASH" -c '
      trap "signals+=\" on\"" RTMIN+20
      trap "signals+=\" off\"" RTMIN+21
      signals=
      for step in '"$4"'; do
        "'"$helper"'" "$step" &
        child=$!
        while kill -0 "$child" 2>/dev/null; do wait "$child" || true; done
        signals+=" $step"
      done
      echo "${signals# }"'
}

failures=0
check() {
  local name="$1" path="$2" shown="$3" bus_exit="$4" steps="$5" expected="$6" expected_bus="$7"
  rm -rf "$work/run" "$work/bus" && mkdir "$work/run"
  local seen bus=""
  seen="$(manager "$path" "$shown" "$bus_exit" "$steps")"
  [ -f "$work/bus" ] && bus="$(cat "$work/bus")"
  if [ "$seen" != "$expected" ]; then
    echo "$name: signals '$seen', expected '$expected'"
    failures=$((failures + 1))
  fi
  if [ "$bus" != "$expected_bus" ]; then
    echo "$name: bus calls '$bus', expected '$expected_bus'"
    failures=$((failures + 1))
  fi
}

without_bus="$work/bin-nobus"
mkdir "$without_bus"
for tool in systemctl rm cat; do ln -s "$work/bin/$tool" "$without_bus/$tool"; done
reset_call="--peer=unix:path=/run/systemd/private --type=method_call"
reset_call+=" --dest=org.freedesktop.systemd1 /org/freedesktop/systemd1"
reset_call+=" org.freedesktop.systemd1.Manager.SetShowStatus string:"

#     name                                    PATH           shown bus  steps                signals (in order)            bus call
check "shown before: off, then on"            "$without_bus" yes  0 "hold release"         "off hold on release"         ""
check "shown before, bus there: on by signal" "$work/bin"    yes  0 "hold release"         "off hold on release"         ""
check "quiet, bus there: back to the config"  "$work/bin"    no   0 "hold release"         "off hold release"            "$reset_call"
check "quiet, bus refuses: stays off"         "$work/bin"    no   1 "hold release"         "off hold release"            "$reset_call"
check "quiet, no bus: stays off"              "$without_bus" no   0 "hold release"         "off hold release"            ""
check "no manager to ask: nothing touched"    "$without_bus" ""   0 "hold release"         "hold release"                ""
check "release without hold: nothing"         "$work/bin"    yes  0 "release"              "release"                     ""
check "a second release gives nothing more"   "$without_bus" yes  0 "hold release release" "off hold on release release" ""

[ "$failures" -eq 0 ] || exit 1
echo "status output helper check passed"
