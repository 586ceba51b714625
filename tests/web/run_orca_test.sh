#!/bin/sh
# The screen reader test under CTest: Orca with speech (speech-dispatcher, espeak-ng into a
# null sound device) on an X server of its own, on a session bus and an accessibility bus of
# its own, with every file it writes in the folder given (its HOME and XDG folders), and
# every process it starts ended on the way out.
#   run_orca_test.sh SITE FOLDER K2_ASC CONVERT
set -eu
here=$(cd "$(dirname "$0")" && pwd)
site=$1
folder=$2
text_file=$3
convert=$4
if [ ! -x "${KAM_CHROMIUM:-/usr/bin/chromium}" ]; then
  echo "SKIP: chromium is not installed (apt-get install chromium)"
  exit 77
fi
status=0
sh "$here/../../tools/ensure-packages.sh" screen-reader || status=$?
if [ "$status" -ne 0 ]; then
  echo "SKIP: the screen reader's packages are not installed (sh tools/ensure-packages.sh screen-reader names them)"
  exit 77
fi
if [ ! -f "$site/convert.html" ]; then
  echo "screen reader test: no site in $site; build it with 'make web' ('make test' does)" >&2
  exit 1
fi
sh "$here/install_playwright.sh"

rm -rf "$folder"
mkdir -p "$folder/home/.config/speech-dispatcher" "$folder/run" "$folder/tmp"
folder=$(cd "$folder" && pwd)
chmod 700 "$folder/run"
export HOME="$folder/home" XDG_CONFIG_HOME="$folder/home/.config" XDG_DATA_HOME="$folder/home/.local/share" \
  XDG_CACHE_HOME="$folder/home/.cache" XDG_STATE_HOME="$folder/home/.local/state" XDG_RUNTIME_DIR="$folder/run" \
  TMPDIR="$folder/tmp"
# No settings daemon: settings in memory. The toolkits' accessibility on.
export GSETTINGS_BACKEND=memory GTK_MODULES=gail:atk-bridge GNOME_ACCESSIBILITY=1 ACCESSIBILITY_ENABLED=1
# Sound into nothing: speech-dispatcher hangs on its default sound output where no sound
# server runs.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
LogDir "$folder/run/speech-dispatcher-log"
CONF

xvfb=""
# shellcheck disable=SC2317 # run by the traps
cleanup() {
  # speech-dispatcher leaves its session as a daemon: ended by the pid it wrote.
  for pidfile in "$XDG_RUNTIME_DIR"/speech-dispatcher/pid/*.pid; do
    if [ -f "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null || true; fi
  done
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 1' INT TERM
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$folder/display" ] && break; sleep 0.1; done
[ -s "$folder/display" ] || { echo "screen reader test: the X server did not start" >&2; exit 1; }
DISPLAY=":$(cat "$folder/display")"
export DISPLAY

# Within a session bus of its own: the accessibility bus, Orca with its debug file (where its
# speech stands) written line by line, then the test. Orca and the bus are ended after it.
# Orca refuses to start beside any other Orca of the user, wherever it runs: this one, on
# its own X server and buses, is named apart and does not look.
export KAM_ORCA_DEBUG="$folder/orca.debug"
session() {
  # shellcheck disable=SC2016 # the inner shell expands its own variables
  dbus-run-session -- sh -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$0/at-spi.log" 2>&1 &
    bus=$!
    /usr/bin/python3 -c "import builtins, runpy, sys
debug, opened = sys.argv[1], builtins.open
builtins.open = lambda file, mode=\"r\", *rest, **named: (opened(file, mode, 1) if file == debug
                                                        else opened(file, mode, *rest, **named))
sys.argv = [\"orca\", \"--debug-file\", debug]
orca = runpy.run_path(\"/usr/bin/orca\", run_name=\"orca_launcher\")[\"main\"].__globals__
named = orca[\"setProcessName\"]
orca[\"setProcessName\"] = lambda name: named(\"kam-test-orca\")
orca[\"otherOrcas\"] = lambda: []
sys.exit(orca[\"main\"]())" "$KAM_ORCA_DEBUG" >"$0/orca.log" 2>&1 &
    orca=$!
    status=0
    node "$1/orca_test.js" "$2" "$3" "$4" || status=$?
    # An Orca that stopped taking events may not take a TERM either.
    kill $orca $bus 2>/dev/null
    sleep 1
    kill -KILL $orca 2>/dev/null
    wait $orca $bus 2>/dev/null
    exit $status
  ' "$folder" "$here" "$site" "$text_file" "$convert"
}
# Status 75: Orca itself stopped taking events (it does, now and then, on a busy machine),
# which says nothing of the page; the whole session once more.
status=0
session || status=$?
if [ "$status" -eq 75 ]; then
  echo "screen reader test: Orca stopped taking events; once more with a new Orca"
  status=0
  session || status=$?
fi
exit $status
