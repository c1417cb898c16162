# Sourced by scripts that run Windows programs in a Wine prefix of their own:
#   wine_session PREFIX [ARCH]
# exports WINEPREFIX, WINEARCH (win32 unless ARCH says win64: Wine's own default depends on what
# is installed) and quiet Wine settings, starts an Xvfb display when $DISPLAY is not set, and at
# exit stops the prefix's Wine server and that display (VS_SCREEN: its size, 1024x768x24).
wine_session() {
  export WINEPREFIX="$1" WINEARCH="${2:-win32}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wine_session_xvfb=
  trap wine_session_end EXIT
  if [ -z "${DISPLAY:-}" ]; then
    local n=90
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "${VS_SCREEN:-1024x768x24}" -nolisten tcp >/dev/null 2>&1 &
    wine_session_xvfb=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
}

wine_session_end() {
  wineserver -k 2>/dev/null || true
  if [ -n "${wine_session_xvfb:-}" ]; then
    kill "$wine_session_xvfb" 2>/dev/null || true
    wait "$wine_session_xvfb" 2>/dev/null || true
  fi
}

# Creates the prefix once (a file .ready in it says it was made).
wine_prefix_ready() {
  if [ ! -f "$WINEPREFIX/.ready" ]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    touch "$WINEPREFIX/.ready"
  fi
}
