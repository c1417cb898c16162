# Sourced by the scripts that run Wine in a prefix of their own: the prefix's environment, an
# Xvfb display when there is none (stopped, with that prefix's Wine server, on exit), and the
# reporting of test-report.sh.
#   . scripts/wine-private.sh PREFIX
. "$(dirname "${BASH_SOURCE[0]}")/lib/wine-session.sh"
wine_session "$1" win32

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
