#!/usr/bin/env bash
# Installs what the build and the tests need (Debian, i386 multiarch), and
# nothing when it is all present.  Runs apt as root, or through sudo.
set -euo pipefail

packages=(g++-multilib cmake ninja-build binutils pkgconf
          libgtest-dev:i386 libgmock-dev:i386 libmpfr-dev:i386 libgmp-dev:i386
          libbenchmark-dev:i386 libsleef-dev:i386
          # the unwind check's disassembler and readers of ELF, DWARF and PE
          python3-capstone python3-pyelftools python3-pefile)
for opt in "$@"; do
  case "$opt" in
    --report) packages+=(gnuplot-nox) ;;
    # The Windows form: the i686 cross compiler, wine to run its tests, and
    # GoogleTest's sources to cross-build it.
    --windows) packages+=(g++-mingw-w64-i686-posix wine wine32:i386 googletest) ;;
  esac
done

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
