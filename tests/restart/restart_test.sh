#!/usr/bin/env bash
# End to end: files queued for replacement and deletion at the next restart are replaced and
# deleted when Wine restarts, on Windows NT (MoveFileEx, PendingFileRenameOperations) and on
# Windows 98 (WININIT.INI). Wine processes both queues on "wineboot --restart", which must run
# from here, outside any Wine process. With the uninstaller's tool and program given too, a file
# in use when an application is removed goes at the same restart, and its folder with it.
#   restart_test.sh RESTART_TOOL.exe WORK_DIR [UNINSTALL_TOOL.exe UNINSTALLER.exe]
# WORK_DIR receives a Wine prefix of its own, so nothing else shares the restarted Wine. The test
# uses $DISPLAY, or starts Xvfb when there is none.
set -euo pipefail
if [ $# -ne 2 ] && [ $# -ne 4 ]; then
  echo "usage: restart_test.sh RESTART_TOOL.exe WORK_DIR [UNINSTALL_TOOL.exe UNINSTALLER.exe]" >&2
  exit 2
fi
tool=$1
work=$2
uninstall_tool=${3:-}
uninstaller=${4:-}

. "$(dirname "$0")/../../scripts/wine-private.sh" "$work/prefix"

vs_fresh_prefix "$work"

drive_c="$WINEPREFIX/drive_c"
dir="$drive_c/vs restart"
mkdir -p "$dir"
cp "$tool" "$drive_c/restart_tool.exe"
win() { echo "C:\\vs restart\\$1"; }

tool_run() { wine 'C:\restart_tool.exe' "$@" | tr -d '\r'; }
set_version() {
  wine reg add 'HKCU\Software\Wine\AppDefaults\restart_tool.exe' /v Version /d "$1" /f >/dev/null 2>&1
}

# For each family: a file replaced at the restart, its replacement, and a file deleted at the restart.
# Long names with blanks: Windows 98 queues them by their short names.
queue() { # FAMILY VERSION
  local fam=$1 version=$2
  printf 'old %s' "$fam" >"$dir/$fam destination file.txt"
  printf 'new %s' "$fam" >"$dir/$fam replacement source.txt"
  printf 'doomed' >"$dir/$fam deleted at restart.txt"
  set_version "$version"
  local platform
  platform=$(tool_run platform)
  [ "$platform" = "$fam" ] || fail "under $version the tool runs as '$platform', not $fam"
  local before after
  before=$(tool_run snapshot)
  tool_run schedule-replace "$(win "$fam replacement source.txt")" "$(win "$fam destination file.txt")" ||
    fail "$fam: schedule-replace failed"
  tool_run schedule-delete "$(win "$fam deleted at restart.txt")" || fail "$fam: schedule-delete failed"
  after=$(tool_run snapshot)
  [ "$before" != "$after" ] || fail "$fam: the snapshot did not change ($before)"
  tool_run list >"$work/$fam-list.txt" || fail "$fam: list failed"
  local n
  n=$(grep -c . "$work/$fam-list.txt" || true)
  [ "$n" -ge 3 ] || fail "$fam: list reports $n names: $(cat "$work/$fam-list.txt")"
  # Nothing happens before the restart.
  [ "$(cat "$dir/$fam destination file.txt")" = "old $fam" ] || fail "$fam: destination changed before the restart"
}

check() { # FAMILY
  local fam=$1
  [ -f "$dir/$fam destination file.txt" ] && [ "$(cat "$dir/$fam destination file.txt")" = "new $fam" ] ||
    fail "$fam: destination not replaced: $(cat "$dir/$fam destination file.txt" 2>&1)"
  [ ! -e "$dir/$fam replacement source.txt" ] || fail "$fam: replacement source still there"
  [ ! -e "$dir/$fam deleted at restart.txt" ] || fail "$fam: file to delete still there"
}

step "queue on Windows NT"
queue nt winxp
grep -qxF "$(win "nt destination file.txt")" "$work/nt-list.txt" ||
  fail "nt: list lacks the destination: $(cat "$work/nt-list.txt")"
step "queue on Windows 98"
queue 9x win98
# Unix file names keep the letter case in which Windows programs created them.
wininit=$(find "$drive_c/windows" -maxdepth 1 -iname wininit.ini | head -n 1)
if [ -z "$wininit" ]; then
  fail "9x: no WININIT.INI"
  : >"$work/wininit.ini.queued"
else
  cp "$wininit" "$work/wininit.ini.queued"
fi
grep -qi '^\[rename\]' "$work/wininit.ini.queued" || fail "9x: no [rename] section in WININIT.INI"
# Windows 98 lists WININIT.INI only, not the queue that the NT run left in the registry.
if grep -q '^C:\\vs restart\\nt ' "$work/9x-list.txt"; then fail "9x: list reports the NT queue"; fi
grep -c NUL= "$work/wininit.ini.queued" | grep -qx 1 ||
  fail "9x: WININIT.INI lacks the deletion: $(cat "$work/wininit.ini.queued")"

if [ -n "$uninstall_tool" ]; then
  step "remove an application while one of its files is in use"
  cp "$uninstall_tool" "$drive_c/uninstall_restart_tool.exe"
  cp "$uninstaller" "$drive_c/unins.exe"
  app="$drive_c/vs restart/app"
  wine 'C:\uninstall_restart_tool.exe' install 'C:\vs restart\app' 'C:\unins.exe' || fail "uninstall: install failed"
  wine 'C:\uninstall_restart_tool.exe' remove-holding 'C:\vs restart\app' | tr -d '\r' ||
    fail "uninstall: the removal failed"
  [ -f "$app/busy.dll" ] || fail "uninstall: the file in use went before the restart"
  [ ! -e "$app/other.txt" ] || fail "uninstall: a file not in use is still there"
  [ ! -e "$app/unins000.exe" ] && [ ! -e "$app/unins000.dat" ] || fail "uninstall: the uninstaller's files stayed"
fi

step "restart"
wineserver -w
wineboot --restart >/dev/null 2>&1 || fail "wineboot --restart failed"
wineserver -w

step "check"
check nt
check 9x
if [ -n "$uninstall_tool" ]; then
  [ ! -e "$drive_c/vs restart/app" ] || fail "uninstall: after the restart there is still: $(ls -A "$drive_c/vs restart/app")"
fi
set_version winxp
[ -z "$(tool_run list)" ] || fail "nt: operations still queued after the restart"
set_version win98
[ -z "$(tool_run list)" ] || fail "9x: operations still queued after the restart"
if [ "$failures" -ne 0 ]; then
  echo "WININIT.INI as queued:"; cat "$work/wininit.ini.queued" 2>/dev/null || true
  exit 1
fi
# A passed run needs its prefix no more; a failed one keeps it for a look.
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
echo "restart replace and restart delete: both families passed"
if [ -n "$uninstall_tool" ]; then echo "a file in use when its application was removed went at the restart"; fi
