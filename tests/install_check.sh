#!/usr/bin/env bash
# Installs into a staging root and checks what a packager gets: the binary, a man page that
# renders cleanly, and systemd units that systemd itself accepts, hardened.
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
heading_version="$(sed -n 's/^\.TH CALWARD 1 "[^"]*" "\([^"]*\)".*/\1/p' "$page")"
[ "$heading_version" = "$("$root/bin/calward" --version)" ] \
  || { echo "man page names '$heading_version', not what --version says"; exit 1; }
warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
[ -z "$warnings" ] || { echo "man page warnings: $warnings"; exit 1; }
for word in /P /D /L: /U: --simulate-date --alarm-timeout --history --boot --every-console /etc/default/calward "EXIT STATUS" systemctl \
            calward@ttyS0.service MESSAGE_ID=5655a6fe003e4068a8adaaa7eaf7d087 CALWARD_DATE_SET systemd-journal-remote; do
  MANWIDTH=200 man -l "$page" 2>/dev/null | grep -qF -- "$word" || { echo "man page lacks $word"; exit 1; }
done

units="$root/lib/systemd/system"
unit="$units/calward.service"
template="$units/calward@.service"
for file in "$unit" "$template"; do
  test -f "$file" || { echo "unit $(basename "$file") not installed"; exit 1; }
done
# The settings file where the units look for it.
defaults="$stage$(sed -n 's/^EnvironmentFile=-//p' "$unit")"
[ -e "$root/libexec/calward" ] && { echo "a helper is still installed beside calward"; exit 1; }
# The settings file: the history on, in the folder the units give calward for it.
test -f "$defaults" || { echo "the settings file $defaults is not installed"; exit 1; }
grep -qx 'CALWARD_OPTIONS="--history=/var/lib/calward/last-good-date"' "$defaults" ||
  { echo "the settings file does not keep the history in /var/lib/calward"; exit 1; }

# What the units must hold: calward alone, once per boot, on the console for output only (a
# login there is never waited for or hung up), with the settings file's options; the unit on
# tty1 raises a bad date's alarm on every console, the template on its own.
grep -qxF "ExecStart=$prefix/bin/calward --boot --every-console \$CALWARD_OPTIONS" "$unit" ||
  { echo "calward.service does not start calward for every console"; exit 1; }
grep -qxF "ExecStart=$prefix/bin/calward --boot \$CALWARD_OPTIONS" "$template" ||
  { echo "calward@.service does not start calward for its console"; exit 1; }
for line in "DeviceAllow=char-tty rw" "DeviceAllow=char-ttyS rw"; do
  grep -qxF -- "$line" "$unit" || { echo "calward.service cannot open the other consoles ($line)"; exit 1; }
done
for file in "$unit" "$template"; do
  name="$(basename "$file")"
  for line in "EnvironmentFile=-${defaults#"$stage"}" Type=oneshot RemainAfterExit=yes StandardOutput=tty \
              StandardError=tty StateDirectory=calward DefaultDependencies=no Wants=time-set.target \
              CapabilityBoundingSet=CAP_SYS_TIME DevicePolicy=closed "DeviceAllow=char-rtc rw"; do
    grep -qxF -- "$line" "$file" || { echo "$name lacks $line"; exit 1; }
  done
  # ProtectClock= and PrivateDevices= would take away the clocks the unit exists to set, and
  # PrivateNetwork= the splash's abstract socket, so that plymouth could not be told to quit.
  # No helper runs around calward, and nothing acquires, resets or hangs up the console.
  # The round of consoles keeps nothing under /run: no runtime folder for anyone to take over.
  for key in ProtectClock= PrivateDevices= PrivateNetwork= ExecStartPre= ExecStopPost= ExecStartPost= \
             StandardInput= TTYVHangup= TTYReset= TTYVTDisallocate= RuntimeDirectory=; do
    ! grep -q "^$key" "$file" || { echo "$name has $key"; exit 1; }
  done
  # Nothing that sets the clock from the network or a saved file may run first.
  for setter in time-set.target time-sync.target systemd-timesyncd.service chrony.service ntpsec.service \
                openntpd.service fake-hwclock.service systemd-time-wait-sync.service; do
    grep '^Before=' "$file" | tr ' =' '\n\n' | grep -qxF "$setter" || { echo "$name is not before $setter"; exit 1; }
  done
done
grep -qx "TTYPath=/dev/tty1" "$unit" || { echo "calward.service is not on tty1"; exit 1; }
grep -qx "TTYPath=/dev/%I" "$template" || { echo "calward@.service does not take its console from the instance"; exit 1; }
for line in "BindsTo=dev-%i.device" "After=dev-%i.device"; do
  grep -qx "$line" "$template" || { echo "calward@.service does not wait for its console's device ($line)"; exit 1; }
done
# The two units differ only where the console is named, so hardening cannot drift between them.
differences="$(diff <(grep -v '^#' "$unit" | sed 's|tty1|%i|g') <(grep -v '^#' "$template" | sed 's|%I|%i|g') \
  | grep '^[<>]' | grep -vE '^[<>] (Description|Before|BindsTo|ExecStart)=|^> After=dev-%i.device$|^< DeviceAllow=char-ttyS? rw$' || true)"
[ -z "$differences" ] || { echo "calward.service and calward@.service differ beyond the console: $differences"; exit 1; }

if command -v systemd-analyze >/dev/null; then
  for name in calward.service calward@.service calward@ttyS0.service; do
    report="$(MANPATH="$root/share/man" systemd-analyze verify --root="$stage" "$name" 2>&1)" \
      || { echo "systemd-analyze verify $name failed: $report"; exit 1; }
    [ -z "$report" ] || { echo "systemd-analyze verify $name complained: $report"; exit 1; }
  done
  # The sandbox rates 2.0 today; a lost protection shows here as a higher exposure.
  for name in calward.service calward@ttyS0.service; do
    rating="$(systemd-analyze security --offline=yes --root="$stage" "$name" 2>&1 \
      | sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\) .*/\1/p')"
    [ -n "$rating" ] || { echo "systemd-analyze security gave no rating for $name"; exit 1; }
    awk -v r="$rating" 'BEGIN { exit !(r <= 2.5) }' || { echo "$name rates $rating exposure, above 2.5"; exit 1; }
  done
else
  echo "systemd-analyze not installed; units checked by their lines only"
fi
# The journal's catalog, where journalctl looks, explaining each of calward's entries.
catalog="$root/lib/systemd/catalog/calward.catalog"
test -f "$catalog" || { echo "the journal's catalog is not installed"; exit 1; }
if command -v journalctl >/dev/null; then
  journalctl --root="$stage" --update-catalog || { echo "journalctl does not take the catalog"; exit 1; }
  listed="$(journalctl --root="$stage" --list-catalog | grep -c ' calward: ')"
  [ "$listed" = "$(grep -c '^-- [0-9a-f]\{32\}$' "$catalog")" ] ||
    { echo "journalctl lists $listed of the catalog's entries"; exit 1; }
else
  echo "journalctl not installed; the catalog checked by the tests only"
fi
echo "install check passed"
