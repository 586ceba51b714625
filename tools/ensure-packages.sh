#!/bin/sh
# Makes sure the Debian packages of the named groups are installed, all in one go: as root it
# installs what is missing, otherwise it prints the one line that would and ends with status
# 77, which a caller that can do without the group takes as "skip".
#   sh tools/ensure-packages.sh GROUP... [-- GROUP...]
# The groups after -- are those a caller can do without: their packages are on the same line,
# but only a missing package of the groups before it ends with 77. With KAM_PACKAGES_CHECKED
# set, a caller has printed the line already: a missing package ends with 77 in silence.
set -eu

# The groups, named after what needs them; a make target names every group it uses (make
# warnings: build test bench warnings). A new group is one line here. The sanitizers come
# with g++, so make sanitize needs no group of its own.
group() {
  case "$1" in
    # the programs
    build) echo "cmake ninja-build g++ make pkg-config libncurses-dev libfmt-dev libfast-float-dev" ;;
    # the native tests
    test) echo "libgtest-dev libgmock-dev tmux python3 ncurses-term" ;;
    # the Debian package and its test
    package) echo "dpkg-dev lintian" ;;
    # the WebAssembly build, its tests under node and the site
    web) echo "emscripten googletest nodejs" ;;
    # the browser test and the browser edition's figures; Debian's nodejs has no npm, which
    # installs the browsers' drivers; the hidden tab test's X server
    browser) echo "chromium firefox-esr nodejs npm xvfb xauth" ;;
    # the screen reader test: Orca with speech, under an X server of its own, keys typed to it,
    # and a terminal it reads (VTE's)
    screen-reader) echo "orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng xvfb xdotool at-spi2-core dbus sakura" ;;
    warnings) echo "clang" ;;
    bench) echo "libbenchmark-dev" ;;
    # make bench's side by side: the peers, the terminal model, the 16-colour terminal entry
    compare) echo "dialog whiptail python3-pyte ncurses-term" ;;
    fuzz) echo "clang libclang-rt-dev" ;;
    # make verify-terminals: the X server, its screenshots and the emulators Debian has for X
    verify) echo "xvfb x11-apps xterm rxvt-unicode stterm mlterm sakura kitty alacritty tmux screen" ;;
    # the Windows edition's cross build and its tests under wine
    windows) echo "g++-mingw-w64-x86-64-posix wine64 googletest" ;;
    *) echo "ensure-packages.sh: no package group '$1'" >&2; exit 2 ;;
  esac
}

[ $# -gt 0 ] || { echo "usage: sh tools/ensure-packages.sh GROUP... [-- GROUP...]" >&2; exit 2; }
# What is installed, and what the installed packages provide (a nodejs with npm in it).
installed=$(dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Provides}\n' 2>/dev/null |
  awk -F'|' '$1 ~ /^ii/ { print $2; n = split($3, names, ", "); for (i = 1; i <= n; i++) { sub(/ .*/, "", names[i]); print names[i] } }')
missing="" needed_missing="" groups="" optional=no
for name in "$@"; do
  [ "$name" = -- ] && optional=yes && continue
  groups="$groups $name"
  packages=$(group "$name")
  for package in $packages; do
    printf '%s\n' "$installed" | grep -qx "$package" && continue
    [ $optional = yes ] || needed_missing=yes
    case " $missing " in *" $package "*) continue ;; esac
    missing="$missing $package"
  done
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing (${groups# }):$missing" >&2
  apt-get update -q >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing >&2
  exit 0
fi
if [ -z "${KAM_PACKAGES_CHECKED:-}" ]; then
  echo "Missing packages (${groups# }). Install them with:" >&2
  echo "  sudo apt-get install$missing" >&2
fi
[ -z "$needed_missing" ] || exit 77
