#!/usr/bin/env bash
# Builds the library alone (build/__ocl_nepa_w5.so, no tests, no tools) and
# runs the main job: a program that loads it and calls some exports through
# their convention.  The build trees it configures keep BUILD_TESTING and
# NEPA_TOOLS off until configured otherwise (scripts/test.sh does).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --library
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DNEPA_TOOLS=OFF >/dev/null
cmake --build build --target nepa_w5 nepa_demo
build/tools/nepa_demo
# The Windows form, build-win/__ocl_nepa_w5.dll, when the cross compiler is here.
if command -v i686-w64-mingw32-g++-posix >/dev/null; then
  cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DNEPA_HOST_BUILD="$PWD/build" >/dev/null
  cmake --build build-win --target nepa_w5
else
  echo "not building the DLL: no i686 mingw-w64 cross compiler (scripts/setup.sh --library --windows installs it)"
fi
