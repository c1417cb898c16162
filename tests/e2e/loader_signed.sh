#!/usr/bin/env bash
# A single-file setup signed with Authenticode after it was built: osslsigncode signs it with a
# throw-away certificate made here, verifies it, and the signed file still runs under Wine (the
# setup program inside sees its data at the offsets, the exit code passes through, the loader's
# temporary folder goes; the setup program is the probe of LoaderTest.cpp), and the example
# project signed the same way installs silently and its uninstaller removes it again.
#   loader_signed.sh WINE_RUN PREFIX VSC LOADER.exe PROBE.exe SETUP.exe UNINS.exe PROJECT.toml WORK_DIR
set -euo pipefail
if [ $# -ne 9 ]; then
  echo "usage: loader_signed.sh WINE_RUN PREFIX VSC LOADER.exe PROBE.exe SETUP.exe UNINS.exe PROJECT.toml WORK_DIR" >&2
  exit 2
fi
wine_run=$1 prefix=$2 vsc=$3 loader=$4 probe=$5 setup=$6 unins=$7 project=$8 work=$9
. "$(dirname "$0")/../../scripts/test-report.sh"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

rm -rf "$work"
mkdir -p "$work/signed" "$work/tmp"

step "compile"
"$vsc" "$project" -o "$work/out" --single-file --loader-exe "$loader" --setup-exe "$probe" -q

step "sign with a throw-away certificate"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Vell Setup loader test" >/dev/null 2>&1
sign() { # IN OUT
  osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -n "Loader test" -h sha256 \
    -in "$1" -out "$2" >"$work/sign.log" 2>&1 || {
    cat "$work/sign.log" >&2
    fail "osslsigncode sign $1 failed"
  }
  osslsigncode verify -CAfile "$work/cert.pem" -in "$2" >"$work/verify.log" 2>&1 || {
    cat "$work/verify.log" >&2
    fail "osslsigncode verify $2 failed"
  }
}
sign "$work/out/setup.exe" "$work/signed/setup.exe"
[ "$(stat -c %s "$work/signed/setup.exe")" -gt "$(stat -c %s "$work/out/setup.exe")" ] ||
  fail "the signed file is not bigger than the unsigned one"

for kind in out signed; do
  step "run the $kind file"  # (quoted switches: LoaderTest.cpp; Wine would escape quotes for cmd)
  rm -f "$work/$kind/probe.txt"
  tmp=$(winpath "$work/tmp")
  set +e
  "$wine_run" --prefix "$prefix" cmd /c "set TMP=$tmp&& set TEMP=$tmp&& $(winpath "$work/$kind/setup.exe") /Silent /DIR=C:\\ab /EXIT=7"
  code=$?
  set -e
  [ "$code" = 7 ] || fail "$kind: exit code $code, not 7"
  if [ -f "$work/$kind/probe.txt" ]; then
    probe=$(tr -d '\r' <"$work/$kind/probe.txt")
    for want in 'data=ok' 'filedata=ok' 'window=ok' 'param6=/Silent' 'param7=/DIR=C:\ab' 'param8=/EXIT=7'; do
      grep -qxF -- "$want" <<<"$probe" || fail "$kind: the setup program did not see '$want': $probe"
    done
  else
    fail "$kind: the setup program did not run"
  fi
  left=$(ls -A "$work/tmp")
  [ -z "$left" ] || fail "$kind: left in the temporary folder: $left"
done

step "the example, signed, installs and is removed again"
"$vsc" "$project" -o "$work/example" --single-file --loader-exe "$loader" --setup-exe "$setup" \
  --uninstaller-exe "$unins" -q
mkdir -p "$work/example-signed"
sign "$work/example/setup.exe" "$work/example-signed/setup.exe"
app="$prefix/drive_c/vs-loader-signed/Hello"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hello_vs1'
rm -rf "$prefix/drive_c/vs-loader-signed"
in_tmp() { "$wine_run" --prefix "$prefix" cmd /c "set TMP=$tmp&& set TEMP=$tmp&& $*"; }
set +e
in_tmp "$(winpath "$work/example-signed/setup.exe") /VERYSILENT /DIR=C:\\vs-loader-signed\\Hello"
code=$?
set -e
[ "$code" = 0 ] || fail "the signed example: setup's exit code $code"
[ -f "$app/unins000.exe" ] || fail "the signed example: no uninstaller in $app"
"$wine_run" --prefix "$prefix" reg query "$key" >/dev/null 2>&1 || fail "the signed example: no uninstall key"
set +e
in_tmp 'C:\vs-loader-signed\Hello\unins000.exe /VERYSILENT'
code=$?
set -e
[ "$code" = 0 ] || fail "the signed example: uninstaller's exit code $code"
for _ in $(seq 300); do [ -e "$app" ] || break; sleep 0.1; done
[ ! -e "$app" ] || fail "the signed example: left behind: $(find "$app")"
if "$wine_run" --prefix "$prefix" reg query "$key" >/dev/null 2>&1; then fail "the signed example: the uninstall key stayed"; fi
rm -rf "$prefix/drive_c/vs-loader-signed"
for _ in $(seq 300); do [ -z "$(ls -A "$work/tmp")" ] && break; sleep 0.1; done
left=$(ls -A "$work/tmp")
[ -z "$left" ] || fail "the signed example: left in the temporary folder: $left"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "all passed"
