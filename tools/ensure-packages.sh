#!/bin/sh
# Makes sure the Debian packages of the named groups are installed: as root it installs what
# is missing, otherwise it prints the one line that would and ends with status 77, which a
# caller that can do without the group takes as "skip".
#   sh tools/ensure-packages.sh GROUP...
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
    # the browser test and the browser edition's figures
    browser) echo "chromium firefox-esr nodejs" ;;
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

[ $# -gt 0 ] || { echo "usage: sh tools/ensure-packages.sh GROUP..." >&2; exit 2; }
missing=""
for name in "$@"; do
  packages=$(group "$name")
  for package in $packages; do
    case " $missing " in *" $package "*) continue ;; esac
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing="$missing $package"
  done
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing ($*):$missing" >&2
  apt-get update -q >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing >&2
else
  echo "Missing packages ($*). Install them with:" >&2
  echo "  sudo apt-get install$missing" >&2
  exit 77
fi
