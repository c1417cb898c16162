#!/usr/bin/env bash
# The version block and icon the compiler writes into the setup program, read back by tools not
# written here (icoutils' wrestool, pev's peres) and by GetFileVersionInfo under Wine, before and
# after signing; a setup compiled with sign_tool: the single file, the multi-file setup.exe and
# the installed unins000.exe pass `osslsigncode verify`, the uninstaller still removes
# everything; a failing sign command is a compile error with its output.
#   version_signed.sh WINE_RUN PREFIX VSC SETUP.exe UNINS.exe LOADER.exe VERSION_PROBE.exe WORK_DIR
set -euo pipefail
if [ $# -ne 8 ]; then
  echo "usage: version_signed.sh WINE_RUN PREFIX VSC SETUP.exe UNINS.exe LOADER.exe VERSION_PROBE.exe WORK_DIR" >&2
  exit 2
fi
wine_run=$1 prefix=$2 vsc=$3 setup=$4 unins=$5 loader=$6 probe=$7 work=$8
. "$(dirname "$0")/../../scripts/test-report.sh"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

rm -rf "$work"
mkdir -p "$work/in" "$work/tmp"
echo "hello" >"$work/in/readme.txt"
# A red icon, so that it cannot be mistaken for ours.
convert -size 32x32 xc:'#FF0000' "$work/red32.png"
convert -size 16x16 xc:'#FF0000' "$work/red16.png"
convert "$work/red32.png" "$work/red16.png" "$work/app.ico"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Vell Setup version test" >/dev/null 2>&1
sign_tool="osslsigncode sign -certs $work/cert.pem -key $work/key.pem -n Test -h sha256 -in \$f -out \$f.signed && mv \$f.signed \$f"

project() { # SIGN_TOOL_LINE
  cat >"$work/project.toml" <<EOF
[setup]
app_name = "Version Test"
app_version = "2.5 beta"
app_publisher = "Exämple Ltd."
version_info_copyright = "Copyright (C) 2026 Example"
setup_icon_file = "app.ico"
default_dir_name = "C:\\\\vs-version-test"
$1
[[files]]
source = "in/*"
dest_dir = "{app}"
EOF
}
compile() { # OUT [vsc options]
  local out=$1
  shift
  "$vsc" "$work/project.toml" -o "$work/$out" --setup-exe "$setup" --uninstaller-exe "$unins" \
    --loader-exe "$loader" -q "$@"
}

# The version block as wrestool extracts it (UTF-16) and pev's product version.
check_tools() { # FILE DESCRIPTION
  local strings
  strings=$(wrestool -x --raw --type=16 "$1" | iconv -f UTF-16LE -t UTF-8 -c | tr -c '[:print:]\200-\377' '\n')
  for want in 'Exämple Ltd.' "$2" '2.5.0.0' 'Copyright (C) 2026 Example' 'Version Test' '2.5 beta'; do
    grep -qxF -- "$want" <<<"$strings" || fail "$1: wrestool does not find '$want' in the version block"
  done
  peres -v "$1" | grep -q 'Product Version: *2\.5\.0\.0' || fail "$1: peres reads no product version 2.5.0.0"
}
check_icon() { # FILE
  wrestool -x --type=14 "$1" >"$work/got.ico" || fail "$1: wrestool extracts no icon group"
  [ "$(icotool -l "$work/got.ico")" = "$(icotool -l "$work/app.ico")" ] ||
    fail "$1: its icon is not the project's: $(icotool -l "$work/got.ico")"
}
# What Windows reads: GetFileVersionInfo, VerQueryValue and the icon.
check_wine() { # FILE DESCRIPTION FILE_VERSION
  local got
  got=$("$wine_run" --prefix "$prefix" "$probe" "$(winpath "$1")" | tr -d '\r' | iconv -f CP1252 -t UTF-8)
  for want in "file=$3" 'product=2.5.0.0' 'CompanyName=Exämple Ltd.' "FileDescription=$2" 'ProductName=Version Test' \
    'ProductVersion=2.5 beta' 'LegalCopyright=Copyright (C) 2026 Example'; do
    grep -qxF -- "$want" <<<"$got" || fail "$1: GetFileVersionInfo does not give '$want': $got"
  done
}
check_setup() { # FILE
  check_tools "$1" 'Version Test Setup'
  check_icon "$1"
  check_wine "$1" 'Version Test Setup' 2.5.0.0
  grep -qx 'icon_centre=FF0000' <<<"$("$wine_run" --prefix "$prefix" "$probe" "$(winpath "$1")" | tr -d '\r')" ||
    fail "$1: Windows does not show the project's icon"
}
verify() { # FILE
  osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1 || {
    cat "$work/verify.log" >&2
    fail "osslsigncode verify $1 failed"
  }
}

step "unsigned: the single file and the multi-file setup.exe"
project ""
compile unsigned-single --single-file
compile unsigned-multi
check_setup "$work/unsigned-single/setup.exe"
check_setup "$work/unsigned-multi/setup.exe"

step "signed afterwards: the same block and icon"
osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -n Test -h sha256 \
  -in "$work/unsigned-single/setup.exe" -out "$work/after.exe" >/dev/null
verify "$work/after.exe"
check_setup "$work/after.exe"

step "compiled with sign_tool"
project "sign_tool = \"${sign_tool//\\/\\\\}\""
compile signed-single --single-file
compile signed-multi
verify "$work/signed-single/setup.exe"
verify "$work/signed-multi/setup.exe"
check_setup "$work/signed-single/setup.exe"

step "the signed setup installs a signed uninstaller, which removes everything"
app="$prefix/drive_c/vs-version-test"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Version Test_vs1'
rm -rf "$app"
tmp=$(winpath "$work/tmp")
in_tmp() { "$wine_run" --prefix "$prefix" cmd /c "set TMP=$tmp&& set TEMP=$tmp&& $*"; }
set +e
in_tmp "$(winpath "$work/signed-single/setup.exe") /VERYSILENT"
code=$?
set -e
[ "$code" = 0 ] || fail "setup's exit code $code"
[ -f "$app/unins000.exe" ] || fail "no uninstaller in $app"
verify "$app/unins000.exe"
check_wine "$app/unins000.exe" 'Version Test Uninstaller' \
  "$("$wine_run" --prefix "$prefix" "$probe" "$(winpath "$unins")" | tr -d '\r' | sed -n 's/^file=//p')"
[ -f "$app/unins000.msg" ] || fail "no messages file beside the uninstaller"
set +e
in_tmp 'C:\vs-version-test\unins000.exe /VERYSILENT'
code=$?
set -e
[ "$code" = 0 ] || fail "uninstaller's exit code $code"
for _ in $(seq 300); do [ -e "$app" ] || break; sleep 0.1; done
[ ! -e "$app" ] || fail "left behind: $(find "$app")"
if "$wine_run" --prefix "$prefix" reg query "$key" >/dev/null 2>&1; then fail "the uninstall key stayed"; fi
rm -rf "$app"

step "a failing sign command is a compile error with its output"
project 'sign_tool = "sh -c \"echo no such certificate >&2; exit 3\" $f"'
set +e
out=$(compile failing 2>&1)
code=$?
set -e
[ "$code" = 1 ] || fail "vsc's exit code $code, not 1: $out"
grep -q 'no such certificate' <<<"$out" || fail "vsc does not show the command's output: $out"
[ ! -e "$work/failing/setup.exe" ] || fail "a setup was written although signing failed"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
rm -rf "$work"
echo "all passed"
