#!/usr/bin/env bash
# A small drive for the tests of a full disk: a 2 MiB tmpfs mounted in the build tree and mapped
# as drive S: of the tests' Wine prefix.
#   small_drive.sh mount WINE_RUN PREFIX MOUNTPOINT  |  small_drive.sh unmount PREFIX MOUNTPOINT
# Mounting needs root; without it the drive is missing and the tests that need it say so.
set -euo pipefail
case "${1:-}" in
mount)
  wine_run=$2 prefix=$3 mountpoint=$4
  # The prefix exists from here on. No output of ours is handed on: a Wine server started here
  # would hold it open for as long as it runs.
  "$wine_run" --prefix "$prefix" cmd.exe /c exit 0 </dev/null >/dev/null 2>&1
  mkdir -p "$mountpoint"
  mountpoint -q "$mountpoint" || mount -t tmpfs -o size=2m vs-small-drive "$mountpoint" ||
    { echo "no small drive: cannot mount a tmpfs here"; exit 0; }
  ln -sfn "$mountpoint" "$prefix/dosdevices/s:"
  ;;
unmount)
  prefix=$2 mountpoint=$3
  rm -f "$prefix/dosdevices/s:"
  if mountpoint -q "$mountpoint"; then umount "$mountpoint"; fi
  ;;
*)
  echo "usage: small_drive.sh mount WINE_RUN PREFIX MOUNTPOINT | unmount PREFIX MOUNTPOINT" >&2
  exit 2
  ;;
esac
