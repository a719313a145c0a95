#!/usr/bin/env bash
# Installs what the chosen build needs (Debian, i386 multiarch), and nothing
# when it is all present.  Runs apt as root, or through sudo.
#
#   scripts/setup.sh [--library] [--windows] [--report]
#
# By default: the library, its tests (GoogleTest, pkg-config for the install
# tests) and its tools (Google Benchmark, SLEEF).  --library: the library
# alone (the compilers, CMake, Ninja and MPFR/GMP for the table generators),
# for a build configured with -DBUILD_TESTING=OFF -DNEPA_TOOLS=OFF.
# --windows: also the i686 mingw-w64 cross compiler, and unless --library,
# wine to run the DLL's tests and GoogleTest's sources to cross-build it.
# --report: also gnuplot, for tools/report.sh's plots.
set -euo pipefail

library_only=0 windows=0 report=0
for opt in "$@"; do
  case "$opt" in
    --library) library_only=1 ;;
    --windows) windows=1 ;;
    --report) report=1 ;;
    *) echo "scripts/setup.sh: unknown option $opt" >&2; exit 2 ;;
  esac
done
packages=(g++-multilib cmake ninja-build binutils libmpfr-dev:i386 libgmp-dev:i386)
# The tests and tools: GoogleTest, pkg-config for the install tests, Google
# Benchmark and SLEEF; the unwind check's disassembler and readers of ELF,
# DWARF and PE; a compiler other than GCC, which the configuration must turn
# away (the test pcbase.clang).
[ "$library_only" = 1 ] || packages+=(pkgconf libgtest-dev:i386 libgmock-dev:i386 libbenchmark-dev:i386 libsleef-dev:i386
                                      python3-capstone python3-pyelftools python3-pefile clang)
if [ "$windows" = 1 ]; then
  packages+=(g++-mingw-w64-i686-posix)
  [ "$library_only" = 1 ] || packages+=(wine wine32:i386 googletest)
fi
[ "$report" = 0 ] || packages+=(gnuplot-nox)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
