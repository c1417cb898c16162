#!/usr/bin/env bash
# A single-file setup signed with Authenticode after it was built: osslsigncode signs it with a
# throw-away certificate made here, verifies it, and the signed file still runs under Wine (the
# setup program inside sees its data at the offsets, the exit code passes through, the loader's
# temporary folder goes). The setup program is the probe of LoaderTest.cpp.
#   loader_signed.sh WINE_RUN PREFIX VSC LOADER.exe PROBE.exe PROJECT.toml WORK_DIR
set -euo pipefail
if [ $# -ne 7 ]; then
  echo "usage: loader_signed.sh WINE_RUN PREFIX VSC LOADER.exe PROBE.exe PROJECT.toml WORK_DIR" >&2
  exit 2
fi
wine_run=$1 prefix=$2 vsc=$3 loader=$4 probe=$5 project=$6 work=$7
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
step() { echo "== $*"; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }

rm -rf "$work"
mkdir -p "$work/signed" "$work/tmp"

step "compile"
"$vsc" "$project" -o "$work/out" --single-file --loader-exe "$loader" --setup-exe "$probe" -q

step "sign with a throw-away certificate"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Vell Setup loader test" >/dev/null 2>&1
osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -n "Loader test" -h sha256 \
  -in "$work/out/setup.exe" -out "$work/signed/setup.exe" >"$work/sign.log" 2>&1 || {
  cat "$work/sign.log" >&2
  fail "osslsigncode sign failed"
}
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed/setup.exe" >"$work/verify.log" 2>&1 || {
  cat "$work/verify.log" >&2
  fail "osslsigncode verify failed"
}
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

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "all passed"
