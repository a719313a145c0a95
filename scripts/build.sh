#!/usr/bin/env bash
# Builds the library (build/__ocl_nepa_w5.so) and runs the main job: a
# program that loads it and calls some exports through their convention.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target nepa_w5 nepa_demo
build/tools/nepa_demo
