// Accuracy checks of width-16 f32 exports of one-argument functions against
// MPFR: a sample through the real calling convention, and the sweep of all
// 2^32 inputs behind NEPA_EXHAUSTIVE=1 (NEPA_THREADS=n to choose the thread
// count, NEPA_EXHAUSTIVE_ONLY=exp,log1p to pick functions).
#pragma once

#include <mpfr.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "tests/support/direct.h"
#include "tests/support/support.h"

namespace nepa::test::acc32 {

using MpfrFn = int (*)(mpfr_t, const mpfr_t, mpfr_rnd_t);
using RefFn = double (*)(double);

struct Fn {
    const char* stem;
    MpfrFn mp;
    RefFn ref;
    std::vector<uint32_t> edges;      // dense runs on both sides of each
};

struct Param {
    const char* stem;
    Cls cls;
};
std::string param_name(const testing::TestParamInfo<Param>& p);

// The f32 width-16 export of stem in class c.
const abi::Export& export16(const char* stem, Cls c);

// The class's bound in ulps (tools/accuracy/bounds.h); a class without a
// bound in ulps (_native and _rm of most functions) gets infinity: measured
// only.
double bound_of(const Fn& fn, Cls c);

// Error in f32 ulps of got at x, measured with MPFR.
double mpfr_error(const Fn& fn, uint32_t x, uint32_t got);

// The sample: random patterns over every binade and both signs, more with
// |x| in [2^-15, 2^17), dense runs of 3000 on both sides of each edge.
std::vector<uint32_t> sample_inputs(const Fn& fn);

// Checks the sample through the export, reports the worst error and fails
// on every error above bound (the first ten shown).
void check_sample(const Fn& fn, const abi::Export& x16, double bound);

// Error in f32 ulps against an f64 reference (within about 2^-29 ulp).
double screen(float got, double ref);

// Which result of an export a sweep measures: the vector it returns, or the
// one it stores through its output pointer (the cosines of sincos).
enum class Result { returned, stored };

struct Sweep {
    double max = 0;
    uint32_t argmax = 0, got = 0;  // the worst input (the lowest of equal ones) and its result
    uint64_t over = 0;
    // Against a twin: the results whose bits differ from the twin's, the
    // lowest such input, and apart from them the NaNs beside a NaN of
    // another payload.
    uint64_t differ = 0, payloads = 0;
    uint32_t first_differ = 0;
};

// All 2^32 inputs of a width-16 export: the f64 reference screens every
// input, MPFR decides every input whose screened error comes near the bound,
// and the reported maximum is MPFR's measure at the screened worst input.
// With a twin (an export of another class that is to give the same results)
// every result's bits are compared with the twin's.
Sweep sweep(const Fn& fn, const abi::Export& x16, double bound, int threads, Result which = Result::returned,
            const abi::Export* twin = nullptr);

// Checks the sweep of one export, reports it and fails on any input above
// the bound.
void check_sweep(const Fn& fn, const abi::Export& x16, double bound, int threads);

// NEPA_EXHAUSTIVE set (and not 0).
bool exhaustive_on();
// NEPA_THREADS, else the hardware's thread count; at least 1.
int sweep_threads();
// Whether NEPA_EXHAUSTIVE_ONLY (a comma-separated list) is unset or names stem.
bool picked(const char* stem);

} // namespace nepa::test::acc32
