#!/usr/bin/env bash
# Installs into a staging root and checks what a packager gets: the binary, a man page that
# renders cleanly, and a systemd unit that systemd itself accepts.
set -euo pipefail
build="$1"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
DESTDIR="$stage" cmake --install "$build" >/dev/null
root="$stage$prefix"

test -x "$root/bin/calward" || { echo "binary not installed"; exit 1; }
"$root/bin/calward" --version | grep -qx "calward 1.5" || { echo "installed binary does not run"; exit 1; }

page="$root/share/man/man1/calward.1"
test -f "$page" || { echo "man page not installed"; exit 1; }
warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
[ -z "$warnings" ] || { echo "man page warnings: $warnings"; exit 1; }
for word in /P /D /L: /U: --simulate-date --alarm-timeout "EXIT STATUS" systemctl; do
  MANWIDTH=200 man -l "$page" 2>/dev/null | grep -qF -- "$word" || { echo "man page lacks $word"; exit 1; }
done

unit="$root/lib/systemd/system/calward.service"
test -f "$unit" || { echo "unit not installed"; exit 1; }
grep -qx "ExecStart=$prefix/bin/calward" "$unit" || { echo "unit does not start the installed binary"; exit 1; }
for line in Type=oneshot StandardInput=tty StandardOutput=tty TTYPath=/dev/tty1 TTYReset=yes TTYVHangup=yes \
            DefaultDependencies=no Wants=time-set.target; do
  grep -qx "$line" "$unit" || { echo "unit lacks $line"; exit 1; }
done
if command -v systemd-analyze >/dev/null; then
  report="$(MANPATH="$root/share/man" systemd-analyze verify --root="$stage" "$unit" 2>&1)" \
    || { echo "systemd-analyze verify failed: $report"; exit 1; }
  [ -z "$report" ] || { echo "systemd-analyze verify complained: $report"; exit 1; }
else
  echo "systemd-analyze not installed; unit checked by its lines only"
fi
echo "install check passed"
