#!/usr/bin/env bash
# Compares `vsc script` with Free Pascal (Delphi mode, range and overflow checks off) on one
# program. Exit 77 (skipped) without fpc.
#   fpc-compare.sh output VSC PROGRAM.pas WORKDIR   both print the same
#   fpc-compare.sh error VSC PROGRAM.pas WORKDIR    both report their first error on the same
#                                                   line, and vsc exits 1
set -uo pipefail
mode=$1 vsc=$2 program=$3 work=$4
command -v fpc >/dev/null 2>&1 || { echo "fpc is not installed"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$program" .pas)
dir="$work/$mode/$name"
mkdir -p "$dir"
fpc -Mdelphi -Cr- -Co- -O1 -v0e -Fu"$here" -FU"$dir" -FE"$dir" "$program" >"$dir/fpc.log" 2>&1
fpc_rc=$?
"$vsc" script "$program" >"$dir/vsc.txt" 2>&1
rc=$?
if [ "$mode" = output ]; then
  if [ $fpc_rc -ne 0 ]; then echo "fpc could not compile $program:"; cat "$dir/fpc.log"; exit 1; fi
  "$dir/$name" >"$dir/fpc.txt" 2>&1
  if [ $rc -ne 0 ]; then echo "vsc script exited with $rc:"; cat "$dir/vsc.txt"; exit 1; fi
  diff -u "$dir/fpc.txt" "$dir/vsc.txt"
  exit
fi
theirs=$(sed -n 's/^[^(]*(\([0-9]*\),[0-9]*) \(Error\|Fatal\):.*/\1/p' "$dir/fpc.log" | head -1)
ours=$(sed -n 's/^.*\.pas:\([0-9]*\):[0-9]*: error:.*/\1/p' "$dir/vsc.txt" | head -1)
if [ $rc -ne 1 ]; then echo "vsc script exited with $rc, not 1"; cat "$dir/vsc.txt"; exit 1; fi
if [ -z "$theirs" ]; then echo "fpc reported no error:"; cat "$dir/fpc.log"; exit 1; fi
if [ "$theirs" != "$ours" ]; then
  echo "first error on line $ours, fpc reports line $theirs"
  echo "--- vsc"; cat "$dir/vsc.txt"; echo "--- fpc"; cat "$dir/fpc.log"
  exit 1
fi
