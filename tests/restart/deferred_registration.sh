#!/usr/bin/env bash
# End to end: a setup whose COM server is in use replaces it at the restart and leaves the
# registration to the helper it installs ("/REG" in RunOnce); after "wineboot --restart" the
# server is registered, and the helper and its list are gone. In a Wine prefix of its own.
#   deferred_registration.sh VSC LOADER SETUP.exe VSREG.exe SERVER.dll HOLD_TOOL.exe WORK_DIR
set -euo pipefail
if [ $# -ne 7 ]; then
  echo "usage: deferred_registration.sh VSC LOADER SETUP.exe VSREG.exe SERVER.dll HOLD_TOOL.exe WORK_DIR" >&2
  exit 2
fi
vsc=$1 loader=$2 setup=$3 vsreg=$4 server=$5 hold=$6 work=$7
clsid='{5B4C1B1E-9E53-4A5B-8B1D-6C2A9A0D1F20}'

. "$(dirname "$0")/../../scripts/wine-private.sh" "$work/prefix"
registered() { wine reg query "HKCR\\CLSID\\$clsid\\InprocServer32" /ve 2>/dev/null | tr -d '\r' | grep -i 'REG_SZ'; }

vs_fresh_prefix "$work"
mkdir -p "$work/project"
# A Wine server that stays: a new one would start with a boot, which runs RunOnce at once.
wineserver -p
drive_c="$WINEPREFIX/drive_c"

step "compile"
cp "$server" "$work/project/server.dll"
cat >"$work/project/project.toml" <<'TOML'
[setup]
app_name = "Deferred Registration"
default_dir_name = "C:\\vs deferred"
options = ["no-uninstallable"]
[[languages]]
name = "english"
[[files]]
source = "server.dll"
dest_dir = "{app}"
options = ["register-server", "restart-replace", "ignore-version"]
TOML
"$vsc" "$work/project/project.toml" -o "$work/out" --single-file --loader-exe "$loader" --setup-exe "$setup" \
  --reghelper-exe "$vsreg" -q
cp "$work/out/setup.exe" "$drive_c/deferred-setup.exe"
cp "$hold" "$drive_c/hold_tool.exe"

step "install while the old server is in use"
mkdir -p "$drive_c/vs deferred"
# The old server: the same library with a few bytes more, so that it is told apart.
cp "$server" "$work/old-server.dll"
printf 'old' >>"$work/old-server.dll"
cp "$work/old-server.dll" "$drive_c/vs deferred/server.dll"
touch -d '2001-01-01' "$drive_c/vs deferred/server.dll" # older than the new one, so it is replaced
set +e
wine 'C:\hold_tool.exe' 'C:\vs deferred\server.dll' 'C:\deferred-setup.exe' /VERYSILENT /NORESTART | tr -d '\r'
code=${PIPESTATUS[0]}
set -e
[ "$code" = 0 ] || fail "setup's exit code $code"
cmp -s "$work/old-server.dll" "$drive_c/vs deferred/server.dll" || fail "the server in use was replaced at once"
runonce=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce' 2>/dev/null | tr -d '\r' |
  grep 'VellSetupRegFile.0000000001' || true)
[ -n "$runonce" ] || fail "no RunOnce value VellSetupRegFile.0000000001"
# The helper's name, quoted when it holds a blank.
helper=$(sed -n 's/.*REG_SZ *"\{0,1\}\([^"]*\)"\{0,1\} \/REG$/\1/p' <<<"$runonce")
[ -n "$helper" ] || fail "the RunOnce value does not start the helper with /REG: $runonce"
helper_unix=$(winepath -u "$helper" 2>/dev/null || true)
list_unix="${helper_unix%.*}.lst"
[ -f "$helper_unix" ] || fail "the helper $helper is not there"
[ -f "$list_unix" ] || fail "the list beside the helper is not there"
if [ -f "$list_unix" ]; then
  grep -q '^\[s\]C:\\vs deferred\\server.dll' "$list_unix" || fail "the list does not name the server: $(cat "$list_unix")"
fi
[ -z "$(registered)" ] || fail "registered before the restart: $(registered)"

step "restart"
wineboot --restart >/dev/null 2>&1 || fail "wineboot --restart failed"
# The helper is deleted by a copy of itself once it has ended.
for _ in $(seq 300); do [ -e "$helper_unix" ] || [ -e "$list_unix" ] || break; sleep 0.1; done

step "check"
cmp -s "$server" "$drive_c/vs deferred/server.dll" || fail "the new server did not replace the old one"
reg=$(registered)
grep -qi 'vs deferred\\server.dll' <<<"$reg" || fail "the server is not registered: '$reg'"
[ ! -e "$list_unix" ] || fail "the list is still there"
[ ! -e "$helper_unix" ] || fail "the helper is still there"
if wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce' /v VellSetupRegFile.0000000001 >/dev/null 2>&1; then
  fail "the RunOnce value is still there"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
echo "deferred registration passed"
