# shellcheck shell=bash
# Sourced, not run: a private X display (Xvfb) with a window manager (openbox),
# for running the program where there is no desktop.
#
#   xsession_start [--atspi]  start Xvfb on a free display and openbox on it;
#                             exports DISPLAY. With --atspi also a D-Bus session
#                             bus and the accessibility bus, as a screen reader
#                             would need them.
#   xsession_stop             stop all of it (safe to call twice, or after a
#                             failed start). Call it from an EXIT trap.
#   xsession_find_window TITLE SECONDS
#                             print the id of the visible window titled exactly
#                             TITLE, waiting up to SECONDS; fails after that.
#   xsession_wait_exit PID SECONDS
#                             wait for a child process; returns its exit status,
#                             or 124 after killing it when it outlives SECONDS.
#   xsession_regex TEXT       TEXT as an anchored regular expression.
#   xsession_private_user DIR a fresh user for the program: its settings and
#                             runtime folders inside DIR (DIR/config,
#                             DIR/runtime), Japanese regional settings when the
#                             locale is there, and Qt on the X display.
#   xsession_program NAME ARGS...
#                             for a test script given the program's path as
#                             its one argument: sets VORN to that path made
#                             absolute; exits 2 on a wrong call, 1 when there
#                             is no executable there.
#   xsession_test_begin NAME  for a test script: a scratch folder $TMP and
#                             VORN_PID (the program, killed at exit when set);
#                             at exit the X session stops and $TMP goes.
#                             `fail MESSAGE` then shows the program's output
#                             ($TMP/vorn.log) and leaves it and a screenshot
#                             in the current folder as NAME-fail.log/.png.

XS_DIR=
XS_XVFB_PID=
XS_WM_PID=
XS_DBUS_PID=
XS_ATSPI_PID=

xsession_start() {
  local atspi=0 i
  [ "${1:-}" = --atspi ] && atspi=1
  for tool in Xvfb openbox wmctrl xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "xsession: $tool is missing (run scripts/setup.sh)" >&2
      return 1
    fi
  done
  XS_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vorn-x.XXXXXX")

  # -displayfd: the server picks a free display number and writes it once it
  # accepts connections, so there is neither a race for a number nor a guess.
  # -noreset: a client that connects and leaves early (the accessibility bus
  # launcher does) would otherwise reset the server under the next one.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$XS_DIR/display" >"$XS_DIR/xvfb.log" 2>&1 </dev/null &
  XS_XVFB_PID=$!
  for ((i = 0; i < 200; i++)); do
    [ -s "$XS_DIR/display" ] && break
    if ! kill -0 "$XS_XVFB_PID" 2>/dev/null; then
      echo "xsession: Xvfb did not start:" >&2
      cat "$XS_DIR/xvfb.log" >&2
      return 1
    fi
    sleep 0.05
  done
  if [ ! -s "$XS_DIR/display" ]; then
    echo "xsession: Xvfb gave no display number within 10 s" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$XS_DIR/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY

  if [ "$atspi" = 1 ]; then
    local launcher=/usr/libexec/at-spi-bus-launcher
    if ! command -v dbus-daemon >/dev/null 2>&1 || [ ! -x "$launcher" ]; then
      echo "xsession: dbus-daemon or $launcher is missing (run scripts/setup.sh)" >&2
      return 1
    fi
    { read -r DBUS_SESSION_BUS_ADDRESS; read -r XS_DBUS_PID; } < <(
      dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 </dev/null)
    export DBUS_SESSION_BUS_ADDRESS
    "$launcher" --launch-immediately >"$XS_DIR/atspi.log" 2>&1 </dev/null &
    XS_ATSPI_PID=$!
    # What a screen reader does on start: programs started after this expose
    # their widgets on the accessibility bus.
    for ((i = 0; i < 50; i++)); do
      dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
        variant:boolean:true >/dev/null 2>&1 && break
      sleep 0.1
    done
  else
    # Keep the program off any session bus of the caller's desktop.
    unset DBUS_SESSION_BUS_ADDRESS
  fi

  # openbox claims the screen early in its start and loses a window that maps
  # before its start is over; --startup runs only once openbox is ready.
  openbox --startup "touch '$XS_DIR/wm-ready'" >"$XS_DIR/openbox.log" 2>&1 </dev/null &
  XS_WM_PID=$!
  for ((i = 0; i < 200; i++)); do
    [ -e "$XS_DIR/wm-ready" ] && wmctrl -m >/dev/null 2>&1 && return 0
    if ! kill -0 "$XS_WM_PID" 2>/dev/null; then break; fi
    sleep 0.05
  done
  echo "xsession: openbox did not come up on $DISPLAY:" >&2
  cat "$XS_DIR/openbox.log" >&2
  return 1
}

# Every process below PID, deepest last; by id, nothing by name.
_xs_descendants() {
  local child
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null ||
                 ps -o pid= --ppid "$1" 2>/dev/null); do
    echo "$child"
    _xs_descendants "$child"
  done
}

# Alive and not a zombie (a dead process that no one has reaped yet).
_xs_alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

_xs_kill_tree() {
  local pid=$1 p i alive tree
  [ -n "$pid" ] || return 0
  tree="$(_xs_descendants "$pid") $pid"
  for p in $tree; do kill -TERM "$p" 2>/dev/null || true; done
  for ((i = 0; i < 40; i++)); do
    alive=0
    for p in $tree; do _xs_alive "$p" && alive=1; done
    [ "$alive" = 0 ] && break
    sleep 0.05
  done
  for p in $tree; do kill -KILL "$p" 2>/dev/null || true; done
  wait "$pid" 2>/dev/null || true
}

xsession_stop() {
  _xs_kill_tree "$XS_WM_PID"
  _xs_kill_tree "$XS_ATSPI_PID"
  _xs_kill_tree "$XS_DBUS_PID"
  _xs_kill_tree "$XS_XVFB_PID"
  XS_WM_PID='' XS_ATSPI_PID='' XS_DBUS_PID='' XS_XVFB_PID=''
  if [ -n "$XS_DIR" ]; then rm -rf "$XS_DIR"; fi
  XS_DIR=
  return 0
}

xsession_regex() {
  printf '^%s$' "$(printf '%s' "$1" | sed -e 's/[]\/$*.^|+?(){}[]/\\&/g')"
}

xsession_find_window() {
  local id
  id=$(timeout "$2" xdotool search --sync --onlyvisible --name "$(xsession_regex "$1")" 2>/dev/null |
    head -n1) || true
  [ -n "$id" ] || return 1
  echo "$id"
}

xsession_wait_exit() {
  local pid=$1 secs=$2 flag status=0
  flag=$(mktemp "${TMPDIR:-/tmp}/vorn-wait.XXXXXX")
  rm -f "$flag"
  ( sleep "$secs"; if kill -0 "$pid" 2>/dev/null; then : >"$flag"; kill -KILL "$pid"; fi ) \
    >/dev/null 2>&1 </dev/null &
  local watchdog=$!
  wait "$pid" || status=$?
  _xs_kill_tree "$watchdog"
  if [ -e "$flag" ]; then
    rm -f "$flag"
    return 124
  fi
  return "$status"
}

xsession_private_user() {
  mkdir -p "$1/config"
  # The runtime folder must be the user's alone, even if it already exists.
  mkdir -p "$1/runtime"
  chmod 700 "$1/runtime"
  export XDG_CONFIG_HOME=$1/config XDG_RUNTIME_DIR=$1/runtime
  if locale -a 2>/dev/null | grep -qiE '^ja_JP\.utf-?8$'; then
    export LANG=ja_JP.UTF-8
    unset LC_ALL LANGUAGE
  fi
  unset QT_QPA_PLATFORM
}

xsession_program() {
  local name=$1
  shift
  if [ $# -ne 1 ]; then
    echo "usage: $0 <path of vorn>" >&2
    exit 2
  fi
  VORN=$(readlink -f "$1" || true)
  if [ -z "$VORN" ] || [ ! -x "$VORN" ]; then
    echo "$name: FAIL: no executable program at '$1'" >&2
    exit 1
  fi
}

xsession_test_begin() {
  XS_TEST_NAME=$1
  XS_RESULTS_DIR=$PWD
  TMP=$(mktemp -d "${TMPDIR:-/tmp}/vorn-$1.XXXXXX")
  VORN_PID=
  trap _xs_test_cleanup EXIT
  trap 'exit 130' INT TERM HUP
}

_xs_test_cleanup() {
  if [ -n "$VORN_PID" ]; then
    kill -KILL "$VORN_PID" 2>/dev/null || true
    wait "$VORN_PID" 2>/dev/null || true
  fi
  xsession_stop
  rm -rf "$TMP"
}

fail() {
  local out=$XS_RESULTS_DIR/$XS_TEST_NAME-fail
  echo "$XS_TEST_NAME: FAIL: $*" >&2
  if [ -s "$TMP/vorn.log" ]; then
    echo "--- program output ---" >&2
    tail -n 40 "$TMP/vorn.log" >&2
    cp "$TMP/vorn.log" "$out.log" 2>/dev/null || true
  fi
  if [ -n "${DISPLAY:-}" ] && import -window root "$out.png" 2>/dev/null; then
    echo "screen at the failure: $out.png" >&2
  fi
  exit 1
}
