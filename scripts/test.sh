#!/usr/bin/env bash
# Builds everything, both forms, and runs the whole test suite: the shared
# object's tests, then the DLL's under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --windows
all=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DNEPA_TESTS=ON)
cmake -S . -B build -G Ninja "${all[@]}" -DNEPA_TOOLS=ON >/dev/null
cmake --build build
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake \
      "${all[@]}" -DNEPA_HOST_BUILD="$PWD/build" >/dev/null
cmake --build build-win
ctest --test-dir build --output-on-failure -j "$(nproc)"
ctest --test-dir build-win --output-on-failure -j "$(nproc)"
