#!/usr/bin/env bash
# End to end: a reinstallation whose file is in use leaves the new contents for the next restart,
# reports that Windows must restart, and the file is replaced when Wine restarts; on Windows NT
# (MoveFileEx) and on Windows 98 (WININIT.INI). "wineboot --restart" must run from here, outside
# any Wine process, in a prefix of the test's own.
#   install_restart_test.sh INSTALL_RUNNER.exe HOLD_FILE.exe VSC.exe WORK_DIR
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: install_restart_test.sh INSTALL_RUNNER.exe HOLD_FILE.exe VSC.exe WORK_DIR" >&2
  exit 2
fi
runner=$1 holder=$2 vsc=$3 work=$4

. "$(dirname "$0")/../../scripts/lib/wine-session.sh"
wine_session "$work/prefix"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
step() { echo "== $*"; }

step "fresh prefix"
if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
rm -rf "$work"
mkdir -p "$work"
wineboot -i >/dev/null 2>&1 || true
wineserver -w
drive_c=$WINEPREFIX/drive_c
cp "$holder" "$drive_c/hold_file.exe"
cp "$vsc" "$drive_c/vsc.exe"

step "two releases"
for rel in 1 2; do
  src=$drive_c/src$rel
  mkdir -p "$src"
  printf 'in use, release %s' "$rel" >"$src/inuse.txt"
  printf 'plain, release %s' "$rel" >"$src/plain.txt"
  cat >"$src/project.toml" <<TOML
[setup]
app_name = "Restart Test"
app_version = "$rel"
default_dir_name = "{pf}\\\\Restart Test"
[[languages]]
name = "english"
[[files]]
source = "inuse.txt"
dest_dir = "{app}"
options = ["restart-replace"]
[[files]]
source = "plain.txt"
dest_dir = "{app}"
TOML
  wine 'C:\vsc.exe' "C:\\src$rel\\project.toml" -o "C:\\rel$rel" >"$work/vsc$rel.log" 2>&1 ||
    { cat "$work/vsc$rel.log"; fail "release $rel does not compile"; exit 1; }
  cp "$runner" "$drive_c/rel$rel/install_runner.exe"
done

install() { # RELEASE FAMILY
  VS_TEST_REPORT="C:\\report-$2.txt" wine "C:\\rel$1\\install_runner.exe" /VERYSILENT "/DIR=C:\\app-$2"
}
report() { tr -d '\r' <"$drive_c/report-$1.txt" | sed -n "s/^$2=//p"; }

for pair in nt:winxp 9x:win98; do
  fam=${pair%%:*} version=${pair#*:}
  step "$fam: install, then install again while the file is in use"
  wine reg add 'HKCU\Software\Wine\AppDefaults\install_runner.exe' /v Version /d "$version" /f >/dev/null 2>&1
  app=$drive_c/app-$fam
  install 1 "$fam" || fail "$fam: the first installation failed"
  [ "$(report "$fam" NeedsRestart)" = 0 ] || fail "$fam: the first installation asks for a restart"
  wine 'C:\hold_file.exe' "C:\\app-$fam\\inuse.txt" &
  holder_pid=$!
  for _ in $(seq 100); do [ -e "$app/inuse.txt.held" ] && break; sleep 0.1; done
  [ -e "$app/inuse.txt.held" ] || fail "$fam: the file is not held"
  install 2 "$fam" || fail "$fam: the second installation failed"
  touch "$app/inuse.txt.release"
  wait "$holder_pid" || true
  rm -f "$app/inuse.txt.held" "$app/inuse.txt.release"
  [ "$(report "$fam" NeedsRestart)" = 1 ] || fail "$fam: NeedsRestart is not reported"
  [ "$(cat "$app/inuse.txt")" = "in use, release 1" ] || fail "$fam: the file in use changed before the restart"
  [ "$(cat "$app/plain.txt")" = "plain, release 2" ] || fail "$fam: the file not in use was not replaced"
  ls "$app"/vs-*.tmp >/dev/null 2>&1 || fail "$fam: no temporary file waits for the restart"
done
wininit=$(find "$drive_c/windows" -maxdepth 1 -iname wininit.ini | head -n 1)
[ -n "$wininit" ] && grep -qi '^\[rename\]' "$wininit" || fail "9x: no [rename] section in WININIT.INI"

step "restart"
wineserver -w
wineboot --restart >/dev/null 2>&1 || fail "wineboot --restart failed"
wineserver -w

step "check"
for fam in nt 9x; do
  app=$drive_c/app-$fam
  [ "$(cat "$app/inuse.txt")" = "in use, release 2" ] || fail "$fam: not replaced at the restart: $(cat "$app/inuse.txt")"
  if ls "$app"/vs-*.tmp >/dev/null 2>&1; then fail "$fam: temporary files left: $(ls "$app")"; fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
