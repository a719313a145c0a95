# The compiler driver runs its subprograms through this script (g++ -wrapper
# /bin/sh,cmake/pcbase.sh).  The compiler proper (cc1plus) is made to write
# its assembly into a file of this script's own; pcbase.awk rewrites the PC
# base there and the result goes where the driver asked for the assembly: the
# file that the assembler reads next (kept, with -save-temps), or standard
# output, the pipe to the assembler (-pipe).  The driver runs only the first
# program of a pipe through the wrapper, so the rewrite is done here, at the
# compiler, and not at the assembler.  Everything else runs as the driver
# asked.
case ${1##*/} in
  cc1plus | cc1) ;;
  *) exec "$@" ;;
esac

# The assembly's destination (the argument of -o; "-" for the pipe) and, for
# messages, the source (or its preprocessed copy, with -save-temps).
# Preprocessing alone (-E, as -save-temps runs it first) has no assembly.
out=
name=
prev=
for a; do
  case $prev in
    -o) out=$a ;;
    -dumpbase | -dumpbase-ext | -dumpdir | -M[DFTQ] | -MMD | -include | -imacros) ;;
    *) case $a in *.cpp | *.cc | *.cxx | *.c | *.ii | *.i) name=$a ;; esac ;;
  esac
  case $a in
    -E | -fsyntax-only) exec "$@" ;;
  esac
  prev=$a
done
if [ -z "$out" ]; then
  echo "pcbase: no output of the compiler to rewrite in: $*" >&2
  exit 1
fi

raw=$(mktemp) || exit 1
new=
trap 'rm -f "$raw" ${new:+"$new"}' EXIT

# The same command, writing into $raw.
n=$#
prev=
for a; do
  if [ "$prev" = -o ]; then set -- "$@" "$raw"; else set -- "$@" "$a"; fi
  prev=$a
done
shift "$n"
"$@" || exit $?

# Rewritten in full before any of it reaches the assembler.
script=$(dirname "$0")/pcbase.awk
if [ "$out" = - ]; then
  new=$(mktemp) || exit 1
  awk -v name="${name:-$out}" -f "$script" "$raw" > "$new" || exit 1
  cat "$new"
else
  awk -v name="${name:-$out}" -f "$script" "$raw" > "$out" || exit 1
fi
