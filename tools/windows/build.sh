#!/bin/sh
# Cross-builds the Windows console edition into build-windows/, beside the native build in
# NATIVE_BUILD, whose module packer packs its main menu module.
#   sh tools/windows/build.sh [NATIVE_BUILD]
set -eu
native=${1:-build}
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-w64.cmake \
  -DKAM_NATIVE_BUILD="$(pwd)/$native" >/dev/null
cmake --build build-windows -j "${JOBS:-6}"
