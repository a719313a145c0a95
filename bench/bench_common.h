// Shared by the benchmarks: the call helpers, the loops that call a peer from
// C, and the measurement by rounds, run by Google Benchmark, with its reporter.
//
// The measurement.  Every measured item is a function that runs passes over
// in-cache arrays.  Items are put in groups (an export and what it is set
// against); one round times every item of a group once, in an order shuffled
// afresh each round, each for a block of about 100 us (the passes per block
// calibrated once) after one untimed pass.  A ratio of two items is taken
// inside each round, from blocks a few hundred microseconds apart.
//
// The harness is Google Benchmark: each group is one benchmark, registered
// under the group's name, whose one iteration is one round (Iterations(1),
// Repetitions(rounds), manual time: the block of the group's first item, its
// export, with the elements it processed; a counter per item of the group
// with its ns per element in the round).  A group's first repetition also
// calibrates its items and runs one untimed round.  With
// --benchmark_enable_random_interleaving, on unless turned off, the rounds
// of all groups run in one shuffled order, so that every group's rounds are
// spread over the whole run.  The rounds' figures are kept as they are taken;
// the tables are made from them after the run.
//
// Three things of this machine (a virtual one, shared) would otherwise make
// one run's ratios differ from the next run's:
// - The CPUs are not alike, and change: at times a CPU is slowed by a
//   neighbour on its core, for seconds, and kernels lose unequally then (cbrt
//   f64 at width 4: ours 1.6 times slower, SLEEF's 1.25, glibc's not at all;
//   the ratio to SLEEF goes from 0.23 to 0.30-0.34).  So each round of a
//   group runs pinned to one CPU, the group's next round to the next CPU the
//   process may use (where the system allows it; unpinned where it does
//   not), and each
//   group's figures are taken over its quiet rounds: those in which its
//   items ran closest to their best.  A round's slowness is the median over
//   the group's items of the item's time in that round against its best
//   round; the quiet rounds are those within 10 % of the least slow one,
//   three at least.  --all-rounds takes every round instead.
// - The loader places the stack at random, and a kernel slows down at a few
//   stack positions modulo 4096 (SLEEF's atanhd4_u10avx 2.2 times, at about
//   one position in twenty: its loads taken to depend on spill stores to the
//   same address modulo 4096).  So every block runs on a private stack whose
//   position modulo 4096 is set by the round from a fixed sequence: the same
//   positions in every run, and an unlucky one is an outlier round.
// - The median over the rounds, with the quartiles, is the figure reported,
//   not a mean.
//
// Ratios are always ours / peer: below 1, ours is faster.
#pragma once

#include <benchmark/benchmark.h>
#include <ctype.h>
#include <immintrin.h>
#include <math.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

// A target that only returns: called in place of a kernel it measures the
// calling loop alone (it leaves the argument registers as the results).
extern "C" void nepa_bench_ret();
asm(".text\n.p2align 4\n.weak nepa_bench_ret\n.type nepa_bench_ret, @function\nnepa_bench_ret:\n ret\n.size nepa_bench_ret, .-nepa_bench_ret\n");

// Calls fn(arg) with the stack pointer moved to `top` (16-byte aligned): fn
// is entered with esp = top - 20, the usual i386 alignment.
extern "C" void nepa_bench_on_stack(void (*fn)(void*), void* arg, void* top);
asm(R"(
        .text
        .p2align 4
        .weak   nepa_bench_on_stack
        .type   nepa_bench_on_stack, @function
nepa_bench_on_stack:
        pushl   %ebp
        movl    %esp, %ebp
        movl    8(%ebp), %ecx
        movl    12(%ebp), %edx
        movl    16(%ebp), %esp
        subl    $12, %esp
        pushl   %edx
        call    *%ecx
        movl    %ebp, %esp
        popl    %ebp
        ret
        .size   nepa_bench_on_stack, .-nepa_bench_on_stack
)");

namespace nepa::bench {

// ---------------------------------------------------------------------------
// Call helpers: an export in its register convention, from C.

// Calls fn with ymm0..ymm(NIN-1) loaded from `in` (32 bytes each) and stores
// ymm0..ymm(NOUT-1) into `out`.  fn is entered with esp = 12 mod 16, the
// usual i386 alignment, whatever the caller's (SLEEF's kernels need it).
template <int NIN = 4, int NOUT = 4> inline void call_regs(const void* fn, const void* in, void* out) {
    static_assert(NIN >= 1 && NIN <= 4 && NOUT >= 1 && NOUT <= 4);
    asm volatile(
        "movl %2, %%ecx\n\t"
        "movl %%esp, %%eax\n\t"
        "andl $-16, %%esp\n\t"
        "subl $12, %%esp\n\t"
        "pushl %%eax\n\t"
        "vmovups (%0), %%ymm0\n\t"
        ".if %c3 > 1\n\tvmovups 32(%0), %%ymm1\n\t.endif\n\t"
        ".if %c3 > 2\n\tvmovups 64(%0), %%ymm2\n\t.endif\n\t"
        ".if %c3 > 3\n\tvmovups 96(%0), %%ymm3\n\t.endif\n\t"
        "call *%%ecx\n\t"
        "movl (%%esp), %%esp\n\t"
        "vmovups %%ymm0, (%1)\n\t"
        ".if %c4 > 1\n\tvmovups %%ymm1, 32(%1)\n\t.endif\n\t"
        ".if %c4 > 2\n\tvmovups %%ymm2, 64(%1)\n\t.endif\n\t"
        ".if %c4 > 3\n\tvmovups %%ymm3, 96(%1)\n\t.endif\n\t"
        "vzeroupper"
        :
        : "S"(in), "D"(out), "g"(fn), "i"(NIN), "i"(NOUT)
        : "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
}

// call_regs<4, 4> with a pointer as the one stack argument (sincos's cosval).
inline void call_regs_ptr(const void* fn, const void* in, void* out, void* ptr) {
    asm volatile(
        "movl %2, %%ecx\n\t"
        "movl %3, %%edx\n\t"
        "movl %%esp, %%eax\n\t"
        "andl $-16, %%esp\n\t"
        "subl $8, %%esp\n\t"
        "pushl %%eax\n\t"
        "pushl %%edx\n\t"
        "vmovups (%0), %%ymm0\n\tvmovups 32(%0), %%ymm1\n\tvmovups 64(%0), %%ymm2\n\tvmovups 96(%0), %%ymm3\n\t"
        "call *%%ecx\n\t"
        "movl 4(%%esp), %%esp\n\t"
        "vmovups %%ymm0, (%1)\n\tvmovups %%ymm1, 32(%1)\n\tvmovups %%ymm2, 64(%1)\n\tvmovups %%ymm3, 96(%1)\n\tvzeroupper"
        :
        : "S"(in), "D"(out), "g"(fn), "g"(ptr)
        : "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
}

// ---------------------------------------------------------------------------
// Peers called from C, one vector (AVX, 256 bits) or one element a call.

// n elements of NARGS arrays through a SLEEF-style kernel of 256-bit vectors
// (float: __m256, double: __m256d), unaligned loads and stores.
template <class E, int NARGS> void vec_loop(const void* fn, const E* const* a, E* out, int n) {
    constexpr int L = int(32 / sizeof(E));
    if constexpr (sizeof(E) == 4) {
        using V = __m256;
        for (int i = 0; i < n; i += L) {
            V r;
            if constexpr (NARGS == 1) r = ((V(*)(V))fn)(_mm256_loadu_ps(a[0] + i));
            else if constexpr (NARGS == 2) r = ((V(*)(V, V))fn)(_mm256_loadu_ps(a[0] + i), _mm256_loadu_ps(a[1] + i));
            else r = ((V(*)(V, V, V))fn)(_mm256_loadu_ps(a[0] + i), _mm256_loadu_ps(a[1] + i), _mm256_loadu_ps(a[2] + i));
            _mm256_storeu_ps(out + i, r);
        }
    } else {
        using V = __m256d;
        for (int i = 0; i < n; i += L) {
            V r;
            if constexpr (NARGS == 1) r = ((V(*)(V))fn)(_mm256_loadu_pd(a[0] + i));
            else if constexpr (NARGS == 2) r = ((V(*)(V, V))fn)(_mm256_loadu_pd(a[0] + i), _mm256_loadu_pd(a[1] + i));
            else r = ((V(*)(V, V, V))fn)(_mm256_loadu_pd(a[0] + i), _mm256_loadu_pd(a[1] + i), _mm256_loadu_pd(a[2] + i));
            _mm256_storeu_pd(out + i, r);
        }
    }
    asm volatile("" : : "r"(out) : "memory");
}
inline void vec_loop(const void* fn, bool f64, int nargs, const void* const* a, void* out, int n) {
    if (!f64) {
        auto p = reinterpret_cast<const float* const*>(a);
        auto o = static_cast<float*>(out);
        nargs == 1 ? vec_loop<float, 1>(fn, p, o, n) : nargs == 2 ? vec_loop<float, 2>(fn, p, o, n) : vec_loop<float, 3>(fn, p, o, n);
    } else {
        auto p = reinterpret_cast<const double* const*>(a);
        auto o = static_cast<double*>(out);
        nargs == 1 ? vec_loop<double, 1>(fn, p, o, n) : nargs == 2 ? vec_loop<double, 2>(fn, p, o, n) : vec_loop<double, 3>(fn, p, o, n);
    }
}

// n elements through a scalar function (glibc's libm), one call each.
template <class E, int NARGS> void scalar_loop(const void* fn, const E* const* a, E* out, int n) {
    for (int i = 0; i < n; ++i) {
        if constexpr (NARGS == 1) out[i] = ((E(*)(E))fn)(a[0][i]);
        else if constexpr (NARGS == 2) out[i] = ((E(*)(E, E))fn)(a[0][i], a[1][i]);
        else out[i] = ((E(*)(E, E, E))fn)(a[0][i], a[1][i], a[2][i]);
    }
    asm volatile("" : : "r"(out) : "memory");
}
inline void scalar_loop(const void* fn, bool f64, int nargs, const void* const* a, void* out, int n) {
    if (!f64) {
        auto p = reinterpret_cast<const float* const*>(a);
        auto o = static_cast<float*>(out);
        nargs == 1 ? scalar_loop<float, 1>(fn, p, o, n) : nargs == 2 ? scalar_loop<float, 2>(fn, p, o, n) : scalar_loop<float, 3>(fn, p, o, n);
    } else {
        auto p = reinterpret_cast<const double* const*>(a);
        auto o = static_cast<double*>(out);
        nargs == 1 ? scalar_loop<double, 1>(fn, p, o, n) : nargs == 2 ? scalar_loop<double, 2>(fn, p, o, n) : scalar_loop<double, 3>(fn, p, o, n);
    }
}

// ---------------------------------------------------------------------------
// Statistics.

struct Stats {
    double med = NAN, q1 = NAN, q3 = NAN;
    int n = 0;
    bool ok() const { return n > 0 && med == med; }
};

// Median and quartiles (linear between order statistics); NaNs are left out.
inline Stats stats_of(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x != x; }), v.end());
    Stats s;
    s.n = int(v.size());
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    auto q = [&](double p) {
        const double at = p * double(v.size() - 1);
        const size_t i = size_t(at);
        return i + 1 < v.size() ? v[i] + (v[i + 1] - v[i]) * (at - double(i)) : v[i];
    };
    s.med = q(0.5), s.q1 = q(0.25), s.q3 = q(0.75);
    return s;
}

// ---------------------------------------------------------------------------
// Options shared by the programs.  Google Benchmark's own flags are taken
// too; --rounds and --filter are its --benchmark_repetitions and
// --benchmark_filter (a regular expression, applied here to the names the
// programs choose their cases by, before anything is registered: Google
// Benchmark would match the benchmark's name with "/iterations:1/..." added).

struct Options {
    int rounds = 60;         // timed rounds of every group (after one untimed)
    bool all_rounds = false; // figures over all rounds, not only the quiet ones
    double block_us = 100;   // length of one item's block in a round
    enum class Pin { rotate, one, none } pin = Pin::rotate;  // each round on one CPU, the next on the next
    uint32_t seed = 1;       // of the items' shuffled order in the rounds
    std::string filter;      // a regular expression (POSIX extended) searched in the names; empty: all
    std::string markdown;    // --markdown=FILE: the summary table(s) also go there
    bool progress = true;    // a progress line on stderr
    bool interleave = true;  // the groups' rounds in one shuffled order
    bool shown = false;      // --benchmark_format given: Google Benchmark shows every round
    bool list_only = false;  // --benchmark_list_tests: the groups' names only
    std::vector<std::string> rest;  // arguments the program reads itself
    std::shared_ptr<const std::regex> re;  // the filter, compiled

    // Whether `name` passes the filter (a leading '-' negates it, as in
    // Google Benchmark's).
    bool wanted(const std::string& name) const {
        if (!re) return true;
        return std::regex_search(name, *re) != (filter[0] == '-');
    }
};

inline const char* options_help() {
    return "  --rounds=N      timed rounds of every group (default 60); = --benchmark_repetitions=N\n"
           "  --all-rounds    figures over all rounds (default: over each group's quiet rounds)\n"
           "  --block-us=X    length of one measurement block in a round, in us (default 100)\n"
           "  --filter=A,B    only the cases whose name contains A or B ...; = --benchmark_filter=A|B\n"
           "                  (--benchmark_filter=REGEX: the names a regular expression finds; a\n"
           "                  leading - takes the others)\n"
           "  --markdown=FILE write the summary tables to FILE\n"
           "  --pin=MODE      rotate (default: each round pinned to one CPU, the next round to the\n"
           "                  next CPU), one (the whole run on the CPU it starts on), none\n"
           "  --seed=N        seed of the items' shuffled order in the rounds\n"
           "  --quiet         no progress line\n"
           "  Google Benchmark's flags are taken too: the rounds of all groups run interleaved at\n"
           "  random unless --benchmark_enable_random_interleaving=false; --benchmark_format=console\n"
           "  (json, csv) shows every round, --benchmark_out=FILE writes them; --benchmark_list_tests.\n";
}

// The value of a boolean flag as Google Benchmark reads it: the flag alone is
// true, and so is any value but 0, f, n, false, no, off.
inline bool flag_value(const char* v) {
    if (*v == 0) return true;
    if (*v != '=') return false;
    std::string s = v + 1;
    for (char& c : s) c = char(tolower(c));
    return !(s == "0" || s == "f" || s == "n" || s == "false" || s == "no" || s == "off");
}

// Reads the shared options and hands Google Benchmark its own; with `own`
// set, other arguments are left in o.rest for the program, otherwise they end
// the program with a message.
inline Options parse_options(int argc, char** argv, bool own = false) {
    Options o;
    static std::vector<std::string> gb;  // Google Benchmark's arguments, kept for it
    gb = {argv[0], "--benchmark_enable_random_interleaving=true"};
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        auto val = [&](const char* k) -> const char* {
            const size_t n = strlen(k);
            return strncmp(a, k, n) == 0 ? a + n : nullptr;
        };
        // A boolean flag: "--k" or "--k=value".
        auto flag = [&](const char* k) -> const char* {
            const char* v = val(k);
            return v && (*v == 0 || *v == '=') ? v : nullptr;
        };
        if (const char* v = val("--rounds=")) o.rounds = std::max(1, atoi(v));
        else if (const char* v = val("--benchmark_repetitions=")) o.rounds = std::max(1, atoi(v));
        else if (const char* v = val("--block-us=")) o.block_us = std::max(1.0, atof(v));
        else if (strcmp(a, "--all-rounds") == 0) o.all_rounds = true;
        else if (const char* v = val("--seed=")) o.seed = uint32_t(strtoul(v, nullptr, 0));
        else if (const char* v = val("--markdown=")) o.markdown = v;
        else if (const char* v = val("--filter=")) {
            // The names, each as itself in a regular expression, as alternatives.
            std::string s = v, re;
            for (size_t at = 0; at <= s.size();) {
                const size_t e = std::min(s.find(',', at), s.size());
                if (e > at) {
                    if (!re.empty()) re += '|';
                    for (size_t k = at; k < e; ++k) {
                        if (strchr("\\^$.|?*+()[]{}", s[k])) re += '\\';
                        re += s[k];
                    }
                }
                at = e + 1;
            }
            o.filter = re;
        } else if (const char* v = val("--benchmark_filter=")) o.filter = v;
        else if (const char* v = val("--pin=")) {
            if (strcmp(v, "rotate") == 0) o.pin = Options::Pin::rotate;
            else if (strcmp(v, "one") == 0) o.pin = Options::Pin::one;
            else if (strcmp(v, "none") == 0) o.pin = Options::Pin::none;
            else { fprintf(stderr, "%s: --pin=rotate, one or none\n", argv[0]); exit(2); }
        }
        else if (strcmp(a, "--quiet") == 0) o.progress = false;
        else if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
            printf("%s [options]\noptions:\n%s\nGoogle Benchmark's flags:\n", argv[0], options_help());
            benchmark::PrintDefaultHelp();
            exit(0);
        } else if (strncmp(a, "--benchmark_", 12) == 0 || strncmp(a, "--v=", 4) == 0) {
            if (const char* v = flag("--benchmark_enable_random_interleaving")) o.interleave = flag_value(v);
            else if (const char* v = flag("--benchmark_list_tests")) o.list_only = flag_value(v);
            else if (val("--benchmark_format=")) o.shown = true;
            gb.push_back(a);
        } else if (own) o.rest.push_back(a);
        else {
            fprintf(stderr, "%s: unknown option %s\noptions:\n%s", argv[0], a, options_help());
            exit(2);
        }
    }
    if (!o.filter.empty() && o.filter != "all") {
        try {
            o.re = std::make_shared<const std::regex>(o.filter[0] == '-' ? o.filter.substr(1) : o.filter, std::regex::extended);
        } catch (const std::regex_error& e) {
            fprintf(stderr, "%s: the filter %s: %s\n", argv[0], o.filter.c_str(), e.what());
            exit(2);
        }
    }
    static std::vector<char*> av;
    av.clear();
    for (auto& s : gb) av.push_back(s.data());
    av.push_back(nullptr);
    int n = int(gb.size());
    benchmark::Initialize(&n, av.data());
    if (n > 1) {
        fprintf(stderr, "%s: unknown option %s\noptions:\n%s", argv[0], av[1], options_help());
        exit(2);
    }
    return o;
}

// The CPUs the process may run on.
inline std::vector<int> allowed_cpus() {
    std::vector<int> v;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) v.push_back(c);
    return v;
}

// Pins the process to one CPU; false where that is not allowed.
inline bool pin_to_cpu(int cpu) {
    if (cpu < 0) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

inline double now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// ---------------------------------------------------------------------------
// The measurement by rounds.

class Rounds {
public:
    // A pass runs `n` passes over `elems` elements.
    using Pass = std::function<void(size_t n)>;

    // Opens a group, the benchmark `name`: the items added until the next
    // group() share its rounds.  Its first item is its export.
    void group(std::string name) {
        groups_.emplace_back();
        groups_.back().name = std::move(name);
    }

    // Adds an item to the open group (opening one of its name if none is);
    // returns its id.
    int add(std::string name, double elems, Pass pass) {
        if (groups_.empty()) group(name);
        Group& g = groups_.back();
        for (int id : g.ids)
            if (items_[size_t(id)].name == name) {
                fprintf(stderr, "%s: two items %s\n", g.name.c_str(), name.c_str());
                abort();
            }
        items_.push_back({std::move(name), elems, std::move(pass), 1, {}, 0, int(groups_.size()) - 1});
        g.ids.push_back(int(items_.size()) - 1);
        return int(items_.size()) - 1;
    }

    // Registers every group with Google Benchmark and runs them.
    void run(const Options& o) {
        opt_ = o;
        // The CPUs of the rounds: all allowed ones in turn, or the first.
        if (o.pin == Options::Pin::rotate) cpus_ = allowed_cpus();
        else if (o.pin == Options::Pin::one) cpus_ = {sched_getcpu()};
        ncpus_ = int(cpus_.size());
        const std::vector<int> all = allowed_cpus();
        stack_.assign(kStack + 4096, 0);
        for (size_t gi = 0; gi < groups_.size(); ++gi) {
            Group& g = groups_[gi];
            g.order = g.ids;
            std::seed_seq seq{o.seed, uint32_t(gi)};
            g.rng.seed(seq);
            benchmark::RegisterBenchmark(g.name.c_str(), [this, gi](benchmark::State& st) { round(st, gi); })
                ->Iterations(1)
                ->Repetitions(o.rounds)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
        total_ = groups_.size() * size_t(o.rounds);
        Quiet quiet;
        benchmark::BenchmarkReporter* shown = o.shown ? benchmark::CreateDefaultDisplayReporter() : &quiet;
        const double t0 = now_ns();
        // The filter chose the groups (Options::wanted, on the cases' own
        // names): every group registered runs.
        benchmark::RunSpecifiedBenchmarks(shown, ".");
        seconds_ = (now_ns() - t0) * 1e-9;
        benchmark::Shutdown();
        if (o.list_only) exit(0);
        keep_rounds();
        if (pinned_) {  // free again
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int c : all) CPU_SET(c, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        if (progress()) fprintf(stderr, "\r%*s\r", 40, "");
    }

    // Per round: ns per element of an item (NaN for id < 0 or a round not run).
    double ns(int id, int round) const {
        if (id < 0) return NAN;
        const std::vector<double>& v = items_[size_t(id)].ns;
        return size_t(round) < v.size() ? v[size_t(round)] : NAN;
    }
    int rounds() const { return opt_.rounds; }
    bool all_rounds() const { return opt_.all_rounds; }

    // ns per element over the kept rounds of the item's group.
    Stats ns(int id) const {
        return over(id, [&](int r) { return ns(id, r); });
    }
    // a / b inside each round, over the kept rounds; a and b of one group.
    Stats ratio(int a, int b) const {
        if (a < 0 || b < 0) return {};
        if (items_[size_t(a)].group != items_[size_t(b)].group) {
            fprintf(stderr, "ratio of %s and %s: not in one group\n", items_[size_t(a)].name.c_str(), items_[size_t(b)].name.c_str());
            abort();
        }
        return over(a, [&](int r) { return ns(a, r) / ns(b, r); });
    }
    // Any figure f(round) of the items of id's group, over its kept rounds.
    template <class F> Stats over(int id, F f) const {
        if (id < 0) return {};
        std::vector<double> v;
        for (int r : kept_[size_t(items_[size_t(id)].group)]) v.push_back(f(r));
        return stats_of(v);
    }

    // One line on how the figures were taken, for the text and the tables.
    std::string conditions() const {
        const std::string pin = !pinned_ ? "not pinned"
                                : ncpus_ == 1 ? "pinned to one CPU"
                                              : "each round pinned to one CPU, the rounds in turn on " + std::to_string(ncpus_) + " CPUs";
        size_t groups = 0, items = 0;
        for (const Group& g : groups_)
            if (g.done > 0) ++groups, items += g.ids.size();
        char s[400];
        snprintf(s, sizeof s, "%s of %d rounds of %zu items in %zu groups, blocks of %.0f us, %s; run by Google Benchmark%s; %.1f s",
                 opt_.all_rounds ? "all" : "the quiet ones", opt_.rounds, items, groups, opt_.block_us, pin.c_str(),
                 opt_.interleave ? ", the rounds of all groups interleaved at random" : "", seconds_);
        return s;
    }

private:
    static constexpr size_t kStack = size_t(1) << 20;

    struct Item {
        std::string name;
        double elems;
        Pass pass;
        size_t reps;
        std::vector<double> ns;  // per round, ns per element
        double block = 0;        // ns of the last timed block
        int group;
    };
    struct Group {
        std::string name;
        std::vector<int> ids;    // the items, the export first
        std::vector<int> order;  // the items in the order of the last round
        int done = 0;            // timed rounds run
        std::mt19937 rng;        // of the order
    };

    // Shows nothing of the rounds, only their errors: the tables come after the run.
    struct Quiet : benchmark::BenchmarkReporter {
        bool ReportContext(const Context&) override { return true; }
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& r : runs)
                if (r.error_occurred) fprintf(stderr, "%s: %s\n", r.benchmark_name().c_str(), r.error_message.c_str());
        }
    };

    bool progress() const { return opt_.progress && !opt_.shown; }

    // Pins the process for round r (r = -1: calibration and the untimed
    // round) of a group: to the (r + 1)-th CPU in turn.  Unpinned from the
    // first refusal on.
    void pin_round(int r) {
        if (cpus_.empty()) return;
        const int cpu = cpus_[size_t(r + 1) % cpus_.size()];
        if (pinned_ && cpu == cpu_) return;
        if (!pin_to_cpu(cpu)) cpus_.clear();
        pinned_ = !cpus_.empty();
        cpu_ = cpu;
    }

    // The passes per block of each item of the group: about block_us.
    void calibrate(Group& g) {
        const double block = opt_.block_us * 1e3;
        for (int id : g.ids) {
            Item& it = items_[size_t(id)];
            timed(it, 1, 0);
            size_t n = 1;
            double t = 0;
            for (;;) {
                t = timed(it, n, 0);
                if (t >= block / 4 || n >= (size_t(1) << 26)) break;
                n *= 2;
            }
            it.reps = std::max<size_t>(1, size_t(llround(double(n) * block / std::max(t, 1.0))));
            it.ns.assign(size_t(opt_.rounds), NAN);
        }
    }

    // Round r of the group (untimed for r < 0): each item once, for a block
    // after one pass, in a shuffled order, on the stack position of the
    // round (mod 4096), the same in every run.
    void run_round(Group& g, int r) {
        const int pos = 16 * int((uint32_t(r + 1) * 97u + 13u) % 256u);
        std::shuffle(g.order.begin(), g.order.end(), g.rng);
        for (int id : g.order) {
            Item& it = items_[size_t(id)];
            timed(it, 1, pos);
            const double t = timed(it, it.reps, pos);
            if (r < 0) continue;
            if (size_t(r) >= it.ns.size()) it.ns.resize(size_t(r) + 1, NAN);
            it.ns[size_t(r)] = t / (double(it.reps) * it.elems);
            it.block = t;
        }
    }

    // One repetition of the group's benchmark: its next round (the first
    // also calibrates and runs the untimed round).
    void round(benchmark::State& st, size_t gi) {
        Group& g = groups_[gi];
        const int r = g.done;
        for (auto _ : st) {
            if (r == 0) {
                pin_round(-1);
                calibrate(g);
                run_round(g, -1);
            }
            pin_round(r);
            run_round(g, r);
            st.SetIterationTime(items_[size_t(g.ids[0])].block * 1e-9);
        }
        const Item& lead = items_[size_t(g.ids[0])];
        st.SetItemsProcessed(int64_t(double(lead.reps) * lead.elems));
        for (int id : g.ids) {
            const Item& it = items_[size_t(id)];
            const bool sub = it.name.size() > g.name.size() && it.name.compare(0, g.name.size() + 1, g.name + "/") == 0;
            st.counters[sub ? it.name.substr(g.name.size() + 1) : it.name] = it.ns[size_t(r)];
        }
        ++g.done;
        ++runs_;
        if (progress() && (runs_ * 100 / total_ != (runs_ - 1) * 100 / total_ || runs_ == total_))
            fprintf(stderr, "\rround %zu of %zu (all groups)", runs_, total_);
    }

    // The rounds each group's figures are taken over: all of them, or its
    // quiet ones.  A round's slowness is the median over the group's items of
    // the item's time in that round against its best round; the quiet rounds
    // are those within 10 % of the least slow, three at least.
    void keep_rounds() {
        kept_.assign(groups_.size(), {});
        for (size_t gi = 0; gi < groups_.size(); ++gi) {
            const int R = groups_[gi].done;
            if (R == 0) continue;
            std::vector<int>& k = kept_[gi];
            for (int r = 0; r < R; ++r) k.push_back(r);
            if (opt_.all_rounds) continue;
            std::vector<double> slow(static_cast<size_t>(R), 0.0);
            std::vector<std::vector<double>> rel(static_cast<size_t>(R));
            for (int id : groups_[gi].ids) {
                const std::vector<double>& v = items_[size_t(id)].ns;
                const double best = *std::min_element(v.begin(), v.begin() + R);
                for (int r = 0; r < R; ++r) rel[size_t(r)].push_back(v[size_t(r)] / best);
            }
            for (int r = 0; r < R; ++r) slow[size_t(r)] = stats_of(rel[size_t(r)]).med;
            std::stable_sort(k.begin(), k.end(), [&](int a, int b) { return slow[size_t(a)] < slow[size_t(b)]; });
            const double least = slow[size_t(k[0])];
            size_t n = size_t(std::min(R, 3));
            while (n < k.size() && slow[size_t(k[n])] <= least * 1.10) ++n;
            k.resize(n);
            std::sort(k.begin(), k.end());
        }
    }

    struct Job {
        Item* it;
        size_t n;
    };
    static void thunk(void* j) { static_cast<Job*>(j)->it->pass(static_cast<Job*>(j)->n); }
    // ns for n passes of it, run on the private stack with its top at `pos`
    // bytes below a 4096-byte boundary.
    double timed(Item& it, size_t n, int pos) {
        Job j{&it, n};
        uint8_t* top = reinterpret_cast<uint8_t*>((uintptr_t(stack_.data()) + kStack) & ~uintptr_t(4095)) + 4096 - pos - 64;
        const double a = now_ns();
        nepa_bench_on_stack(thunk, &j, top);
        return now_ns() - a;
    }

    std::vector<Item> items_;
    std::vector<Group> groups_;
    std::vector<std::vector<int>> kept_;  // per group: the rounds its figures are taken over
    std::vector<uint8_t> stack_;
    std::vector<int> cpus_;               // of the rounds, in turn
    Options opt_;
    bool pinned_ = false;
    int cpu_ = -1;                        // pinned to
    int ncpus_ = 0;
    size_t runs_ = 0, total_ = 0;         // group rounds run, and in all
    double seconds_ = 0;
};
// ---------------------------------------------------------------------------
// The reporter.

// The sentence that opens every table of ratios.
inline std::string ratio_note(const Rounds& r) {
    return "ratio = ours / peer (below 1: ours is faster): the ratio is taken inside each round, and the figure is its median over "
           "the rounds with the first and third quartiles in brackets; ns per element are medians over the same rounds. " +
           std::string(r.all_rounds() ? ""
                                      : "The rounds are each group's quiet ones, those in which its items ran closest to their best "
                                        "(within 10 % of the least slow round, three rounds at least): on a shared machine a CPU is "
                                        "at times slowed by a neighbour, and kernels lose unequally then. ") +
           "(" + r.conditions() + ").";
}

inline std::string fmt_ns(const Stats& s) {
    if (!s.ok()) return "-";
    char b[32];
    snprintf(b, sizeof b, "%.3f", s.med);
    return b;
}
inline std::string fmt_ratio(const Stats& s) {
    if (!s.ok()) return "-";
    char b[64];
    snprintf(b, sizeof b, "%.3g [%.3g, %.3g]", s.med, s.q1, s.q3);
    return b;
}

// A figure in ns that may be negative (a difference), with its quartiles.
inline std::string fmt_spread(const Stats& s) {
    if (!s.ok()) return "-";
    char b[64];
    snprintf(b, sizeof b, "%.3f [%.3f, %.3f]", s.med, s.q1, s.q3);
    return b;
}

// A markdown table.
struct Table {
    std::vector<std::string> head;
    std::vector<std::vector<std::string>> rows;
    std::string md() const {
        std::string s = "|";
        for (const auto& h : head) s += " " + h + " |";
        s += "\n|";
        for (size_t i = 0; i < head.size(); ++i) s += "---|";
        s += "\n";
        for (const auto& r : rows) {
            s += "|";
            for (const auto& c : r) s += " " + c + " |";
            s += "\n";
        }
        return s;
    }
};

// Prints `text` and, with --markdown, writes it to the file; false when the
// file cannot be written.
inline bool emit(const Options& o, const std::string& text) {
    fputs(text.c_str(), stdout);
    if (o.markdown.empty()) return true;
    FILE* f = fopen(o.markdown.c_str(), "w");
    if (!f) { perror(o.markdown.c_str()); return false; }
    fputs(text.c_str(), f);
    fclose(f);
    return true;
}

}  // namespace nepa::bench
