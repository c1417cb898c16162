#!/usr/bin/env bash
# The Linux and the Windows build of the compiler turn the same project into the same bytes.
#   same-output.sh HOST_VSC WINE_RUN WINE_PREFIX WINDOWS_VSC PROJECT WORKDIR
set -euo pipefail
host_vsc=$1 wine_run=$2 prefix=$3 win_vsc=$4 project=$5 work=$6
rm -rf "$work"
mkdir -p "$work"
# One time stamp for all files: Wine reports modification times in whole seconds where Linux
# has nanoseconds, which would be the only difference.
stamp=2024-01-01T00:00:00Z
"$host_vsc" -q --time-stamp "$stamp" "$project" -o "$work/linux"
# Windows names for the Windows program ("/..." would read as a switch there).
winpath() { WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all winepath -w "$1"; }
"$wine_run" --prefix "$prefix" "$win_vsc" -q --time-stamp "$stamp" "$(winpath "$project")" -o "$(winpath "$work/windows")"
ls "$work/linux" "$work/windows"
diff -r "$work/linux" "$work/windows"
echo "identical: $(cd "$work/linux" && ls | tr '\n' ' ')"
