#!/bin/sh
# Makes sure the Debian packages the build and the tests need are installed: as root it
# installs what is missing, otherwise it prints the one line that would.
set -eu
packages="cmake ninja-build g++ clang libclang-rt-dev make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev ncurses-term tmux libfmt-dev libfast-float-dev python3 dpkg-dev lintian emscripten googletest nodejs chromium"
missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $package"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing:$missing" >&2
  apt-get update -q >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing >&2
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install$missing" >&2
  exit 1
fi
