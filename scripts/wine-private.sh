# Sourced by the scripts that run Wine in a prefix of their own: the prefix's environment, an
# Xvfb display when there is none (stopped, with that prefix's Wine server, on exit), and the
# reporting of test-report.sh.
#   . scripts/wine-private.sh PREFIX
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=
vs_wine_cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap vs_wine_cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
fi

# Empties the work folder DIR (the prefix lies inside it) and makes a new prefix there.
vs_fresh_prefix() {
  step "fresh prefix"
  if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
  rm -rf "$1"
  mkdir -p "$1"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
}

. "$(dirname "${BASH_SOURCE[0]}")/test-report.sh"
