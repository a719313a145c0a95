#!/usr/bin/env bash
# Measures everything built and writes docs/report.md: a summary (one row per
# function and element type, and a plot of the speed ratios into
# docs/plots/speed_ratios.png), then the accuracy table (nepa_accuracy against
# MPFR) and the speed table (nepa_bench against SLEEF and libm), and, for each
# --plot, a PNG of the error in ulps across the domain of one export or
# combination (gnuplot).
#
#   tools/report.sh [--quick] [--no-bench] [--filter=TEXT] [--scale=X] [--rounds=N] [--plot=NAME[:LO:HI]] ...
#
#   --quick        smoke-sized accuracy samples
#   --no-bench     accuracy only (keeps the speed section and the speed plot out)
#   --filter=TEXT  only combinations whose name contains TEXT (expf, sin)
#   --scale=X      X times the default accuracy samples
#   --rounds=N     benchmark rounds (default 60; see bench/bench_common.h)
#   --plot=NAME    plot NAME (an export such as expf8 or a combination such as
#                  expf, of which its first export) over its binades; with
#                  :LO:HI, uniformly over [LO, HI]; the title names the export
set -euo pipefail
cd "$(dirname "$0")/.."

acc_opts=()
bench_opts=()
bench=1
rounds=60
plots=()
for a in "$@"; do
  case "$a" in
    --quick) acc_opts+=(--smoke) ;;
    --no-bench) bench=0 ;;
    --filter=*) acc_opts+=("$a"); bench_opts+=("$a") ;;
    --scale=*) acc_opts+=("$a") ;;
    --rounds=*) rounds="${a#--rounds=}" ;;
    --plot=*) plots+=("${a#--plot=}") ;;
    *) echo "unknown option $a" >&2; exit 2 ;;
  esac
done

if [ ${#plots[@]} -gt 0 ] || [ "$bench" = 1 ]; then scripts/setup.sh --report; else scripts/setup.sh; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DNEPA_TOOLS=ON >/dev/null
cmake --build build --target nepa_w5 nepa_accuracy_tool nepa_bench >/dev/null

out=build/report
mkdir -p "$out" docs

# The peers' versions and the compiler, for the report's header.
pkg_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo "(version unknown)"; }
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/CMakeCache.txt)
cxx_version=$("$cxx" --version | head -n 1)
# (the largest errors recorded by the exhaustive sweeps and long runs count
# with the sample's: tools/accuracy/records.h)
status=0
build/tools/nepa_accuracy "${acc_opts[@]}" --records=docs/sweeps --markdown="$out/accuracy.md" --summary="$out/summary.tsv" \
  > "$out/accuracy.txt" || status=$?
if [ "$status" -gt 1 ]; then echo "report.sh: the accuracy tool failed (status $status)" >&2; exit 1; fi
tail -n 1 "$out/accuracy.txt"
if [ "$bench" = 1 ]; then
  build/bench/nepa_bench "${bench_opts[@]}" --markdown="$out/speed.md" --rounds="$rounds" --quiet > "$out/speed.txt" 2>&1
fi

# The summary: a row per function and element type from the accuracy tool's
# summary (the largest known error, what found it and where, the bound), with
# the speed of the full-precision combination against SLEEF's u10 form, in
# SLEEF's C loop and in our calling loop, and against glibc (f32 at width 8,
# f64 at width 4), and whether that export is at the call floor: the speed
# table's columns (ratios: medians of the ratios taken inside each round, with
# their quartiles), found by their headers.  Also writes the plot's data.
speed_md=""
[ "$bench" = 1 ] && speed_md="$out/speed.md"
awk -F'\t' -v speed="$speed_md" -v dat="$out/speed_ratios.dat" '
function cell(s) { gsub(/^ +| +$/, "", s); gsub(/`/, "", s); return s }
function median(s) { return (s ~ /^[0-9.e+-]+/) ? s : "-" }
BEGIN {
  while (speed != "" && (getline line < speed) > 0) {
    if (line !~ /^\|/) { if (header) break; continue }
    n = split(line, c, "|")
    for (i = 2; i < n; i++) c[i] = cell(c[i])
    if (!header) {
      header = 1
      for (i = 2; i < n; i++) {
        h = c[i]
        if (h ~ /^combination/) ic = i
        else if (h == "width") iw = i
        else if (h == "ours / u10") iu = i
        else if (h == "ours / u10 in our loop") ib = i
        else if (h == "ours / libm") il = i
        else if (h == "call floor") ifl = i
      }
      if (!(ic && iw && iu && ib && il && ifl)) { print "report.sh: the speed table has no columns for the summary" > "/dev/stderr"; exit 1 }
      continue
    }
    if (c[2] ~ /^-+$/) continue
    k = c[ic] "|" c[iw]
    u10[k] = c[iu]; batch[k] = c[ib]; lm[k] = c[il]; flr[k] = c[ifl]
  }
  printf "" > dat
}
# summary.tsv: combination, stem, type, classes, largest known error, found by,
# at, the largest error of the sample, bound, all within their bounds
{
  w = $3 == "f32" ? 8 : $3 == "f64" ? 4 : 0
  k = $1 "|" w
  ru = (w && (k in u10)) ? u10[k] : "-"
  rb = (w && (k in batch)) ? batch[k] : "-"
  rl = (w && (k in lm)) ? lm[k] : "-"
  fl = (w && (k in flr)) ? flr[k] : "-"
  by = $6
  if ($7 != "-") by = by " at " $7
  if ($6 != "sample" && $6 != "-") by = by "; sample " $8
  gsub(/\|/, "\\|", by)
  row = "| `" $2 "` | " $3 " | " $4 " | " $5 " | " by " | " $9 " | " $10 " |"
  if (speed != "") row = row " " ru " | " rb " | " rl " | " fl " |"
  print row
  pu = ru; sub(/ .*/, "", pu); pb = rb; sub(/ .*/, "", pb); pl = rl; sub(/ .*/, "", pl)
  label = $2 " " $3 (fl == "yes" ? " (call floor)" : "")
  if (pu != "-" || pb != "-" || pl != "-") printf "\"%s\" %s %s %s\n", label, pu, pb, pl >> dat
}' "$out/summary.tsv" > "$out/summary.md"

if [ "$bench" = 1 ] && [ -s "$out/speed_ratios.dat" ]; then
  mkdir -p docs/plots
  gnuplot <<GP
set terminal pngcairo size 1800,650 noenhanced
set output "docs/plots/speed_ratios.png"
set title "Time per element of ours against SLEEF's AVX u10 form (in its C loop and in our calling loop) and glibc's libm (f32 at width 8, f64 at width 4; call floor: ours indistinguishable from the bare call)"
set xlabel "function and element type"
set ylabel "time of ours / time of the peer (log scale; below 1: ours is faster)"
set logscale y
set datafile missing "-"
set xtics rotate by 90 right font ",8"
set offsets 0.5, 0.5, graph 0.05, graph 0.05
set grid ytics
set key above
plot "$out/speed_ratios.dat" using 0:2:xtic(1) with points pt 7 ps 1.2 title "ours / SLEEF u10, C loops", \
     "" using 0:3 with points pt 6 ps 1.2 title "ours / SLEEF u10, both in our calling loop", \
     "" using 0:4 with points pt 5 ps 1.0 title "ours / glibc", \
     1 with lines dt 2 lc rgb "black" notitle
GP
fi

plot_md=""
if [ ${#plots[@]} -gt 0 ]; then
  mkdir -p docs/plots
  for p in "${plots[@]}"; do
    name="${p%%:*}"
    range=""
    [ "$name" != "$p" ] && range="${p#*:}"
    dat="$out/$name.dat"
    if [ -n "$range" ]; then
      build/tools/nepa_accuracy --range="$range" --plot="$dat" "$name" > /dev/null || true
      xexpr='($1)'; xlabel='argument x'; xrange="set xrange [$range]"
    else
      build/tools/nepa_accuracy --plot="$dat" "$name" > /dev/null || true
      xexpr='(sgn($1)*(log(abs($1))/log(2) - lmin + 1))'; xrange=""
      xlabel='binade of the argument x, by sign: sign(x) (log2|x| - log2 of the smallest |x| sampled + 1)'
    fi
    # (the accuracy tool names the export it plotted in the data's first line)
    what=$(sed -n '1s/^# //p' "$dat" 2>/dev/null || true)
    [ -n "$what" ] || { echo "report.sh: nothing plotted for $name" >&2; exit 1; }
    gnuplot <<GP
set terminal pngcairo size 1000,500 noenhanced
set output "docs/plots/$name.png"
set title "$what: error in ulps against MPFR"
set xlabel "$xlabel"
set ylabel "error in ulps against MPFR"
set grid
lmin = 0
stats "$dat" using (\$1 != 0 ? log(abs(\$1))/log(2) : 1/0) nooutput
lmin = STATS_min
$xrange
plot "$dat" using $xexpr:(\$2 < 1e30 ? \$2 : 1/0) with points pt 7 ps 0.3 notitle
GP
    plot_md+=$'\n'"![$what](plots/$name.png)"$'\n'
  done
fi

{
  echo "# Accuracy and speed report"
  echo
  echo "Generated by \`tools/report.sh\` on $(date -u +%Y-%m-%d) at commit $(git rev-parse --short HEAD)"
  echo "on $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//') ($(nproc) cores)."
  echo
  echo "Peers: SLEEF $(pkg_version libsleef3:i386) (the Debian package \`libsleef3:i386\`), glibc $(pkg_version libc6:i386)"
  echo "(\`libc6:i386\`); the library, the accuracy tool and the benchmarks built by \`$cxx\` ($cxx_version)."
  echo
  echo "## Summary"
  echo
  echo "One row per function and element type (for conversions, the floating-point side): the classes built;"
  echo "the largest known error in ulps against MPFR of the full-precision exports over all their widths, and what"
  echo "found it: this run's sample (the accuracy section below), or an exhaustive sweep (every input) or long run"
  echo "(millions of arguments) recorded in \`docs/sweeps/\` (the last section) where that found more, with the input"
  echo "as it gives it and this run's sample beside it; their bound (\`cr\`: correctly rounded or exact); whether every"
  echo "export of the function and type, every class and width, is within its bound in this run with its widths agreeing."
  if [ "$bench" = 1 ]; then
    echo "Speed, f32 at width 8 and f64 at width 4, below 1 is faster: the time per element of the full-precision export"
    echo "over that of SLEEF's AVX u10 form (or its exact or 0.5-ulp form where SLEEF has only that), each in its own"
    echo "calling loop (\`C loops\`: ours through the batch loop of \`tools/abi\`, SLEEF's from a C loop), which compares"
    echo "the kernels together with the two loops; the same with SLEEF's kernel called by our batch loop on the same"
    echo "register images (\`our loop\`: the kernels alone, where the convention lets SLEEF's kernel be called so; \`-\`"
    echo "elsewhere); and over glibc's scalar libm in a C loop. \`call floor\`: \`yes\` where our kernel is"
    echo "indistinguishable from the bare call, its own time (ours less our calling loop calling a bare return, in"
    echo "each round) no more than that loop's round-to-round spread (interquartile range): such a kernel takes the"
    echo "calling loop's time, and its ratios measure the loops, not the kernel. The per-export tables follow."
  fi
  echo
  if [ "$bench" = 1 ]; then
    echo "| function | type | classes | largest known error, full precision (ulps) | found by | bound | all within their bounds | ours / SLEEF u10, C loops | ours / SLEEF u10, our loop | ours / glibc | call floor |"
    echo "|---|---|---|---|---|---|---|---|---|---|---|"
  else
    echo "| function | type | classes | largest known error, full precision (ulps) | found by | bound | all within their bounds |"
    echo "|---|---|---|---|---|---|---|"
  fi
  cat "$out/summary.md"
  if [ "$bench" = 1 ] && [ -s "$out/speed_ratios.dat" ]; then
    echo
    echo "![Time per element of ours against SLEEF u10 and glibc](plots/speed_ratios.png)"
  fi
  echo
  echo "## Accuracy"
  echo
  echo "Error in ulps against MPFR over the special and hard values and random samples per binade"
  echo "(per pair or triple of binade bands for several arguments); \`bits off\` counts results that differ"
  echo "from the correctly rounded or exact bits (NaN rules included) where the bound asks for them;"
  echo "\`widths differ\` counts lanes whose bits differ from the combination's first width."
  echo "Bounds: the OpenCL C full-profile bound of the function, \`cr\` for correctly rounded or exact results,"
  echo "8192 for \`_half\`; for \`_native\` and \`_rm\` the library's own where it states one (\`r\` and a number:"
  echo "the relative error of normal results), none (\`-\`) elsewhere."
  echo
  echo "$(tail -n 1 "$out/accuracy.txt")"
  echo
  cat "$out/accuracy.md"
  if [ "$bench" = 1 ]; then
    echo
    echo "## Speed"
    echo
    echo "From \`build/bench/nepa_bench --rounds=$rounds\`, measured by rounds (\`bench/bench_common.h\`):"
    echo "every ratio is taken inside a round and reported as its median over the rounds, with the quartiles."
    echo
    cat "$out/speed.md"
  fi
  # Exhaustive sweeps and long runs are not repeated here: each subsystem
  # records its own in docs/sweeps/<subsystem>.md when it runs them.
  if compgen -G "docs/sweeps/*.md" >/dev/null; then
    echo
    echo "## Exhaustive sweeps and long runs"
    for f in docs/sweeps/*.md; do
      echo
      cat "$f"
    done
  fi
  if [ -n "$plot_md" ]; then
    echo
    echo "## Error plots"
    echo "$plot_md"
  fi
} > docs/report.md
echo "wrote docs/report.md"
