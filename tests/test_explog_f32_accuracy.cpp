// Accuracy of the f32 exponentials and logarithms against MPFR.
//
// In CI: a sample per export (random patterns over every binade and both
// signs, dense runs around each range edge, near 1 for the logarithms and
// near 0 for expm1 and log1p), through the real calling convention.  Full
// precision must stay within the OpenCL C bounds (3 ulp; log1p 2 ulp) and
// _half within 8192 ulp; _native and _rm are measured and printed.
//
// With NEPA_EXHAUSTIVE=1 (NEPA_THREADS=n to choose the thread count) every
// one of the 2^32 inputs of each full-precision and _half export is checked:
// a glibc f64 reference screens every input (to about 2^-29 ulp), MPFR
// decides every input whose screened error comes near the bound, and the
// reported maximum is MPFR's measure at the worst screened input.
#include <math.h>
#include <mpfr.h>
#include <stdlib.h>

#include <string>

#include "tests/support/accuracy_f32.h"
#include "tools/accuracy/bounds.h"

namespace {

using namespace nepa;
using namespace nepa::test::acc32;

const Fn kFns[] = {
    {"exp", mpfr_exp, ::exp, {0x42aeac4f, 0xc2aeac4f, 0x42b17217, 0xc2cff1b4, 0x00000000, 0x80000000}},
    {"exp2", mpfr_exp2, ::exp2, {0x42fc0000, 0xc2fc0000, 0x43000000, 0xc3160000, 0x00000000, 0x80000000}},
    {"exp10", mpfr_exp10, ::exp10, {0x4217b818, 0xc217b818, 0x421a209b, 0xc2349e35, 0x00000000, 0x80000000}},
    {"expm1", mpfr_expm1, ::expm1, {0x42ad496b, 0xc2ad496b, 0x42b17217, 0x00000000, 0x80000000, 0x33800000, 0xb3800000, 0x3c000000, 0xbc000000}},
    {"log", mpfr_log, ::log, {0x3f800000, 0x00800000, 0x7f7fffff, 0x3f2aaaab, 0x3faaaaab}},
    {"log2", mpfr_log2, ::log2, {0x3f800000, 0x00800000, 0x7f7fffff, 0x3f2aaaab, 0x3faaaaab}},
    {"log10", mpfr_log10, ::log10, {0x3f800000, 0x00800000, 0x7f7fffff, 0x41200000}},
    {"log1p", mpfr_log1p, ::log1p, {0x00000000, 0x80000000, 0xbf800000, 0x7a800000, 0x7f000000, 0x39800000, 0xb9800000}},
};
const Fn& fn_of(const std::string& stem) {
    for (const auto& f : kFns)
        if (stem == f.stem) return f;
    abort();
}

const Param kParams[] = {
    {"exp", Cls::full}, {"exp", Cls::native}, {"exp", Cls::half}, {"exp", Cls::rm},
    {"exp2", Cls::full}, {"exp2", Cls::native}, {"exp2", Cls::half}, {"exp2", Cls::rm},
    {"exp10", Cls::full}, {"exp10", Cls::native}, {"exp10", Cls::half}, {"exp10", Cls::rm},
    {"expm1", Cls::full}, {"expm1", Cls::native},
    {"log", Cls::full}, {"log", Cls::native}, {"log", Cls::half}, {"log", Cls::rm},
    {"log2", Cls::full}, {"log2", Cls::native}, {"log2", Cls::half}, {"log2", Cls::rm},
    {"log10", Cls::full}, {"log10", Cls::native}, {"log10", Cls::half},
    {"log1p", Cls::full}, {"log1p", Cls::native},
};

class ExplogF32Accuracy : public testing::TestWithParam<Param> {};

TEST_P(ExplogF32Accuracy, SampleWithinBound) {
    const Param p = GetParam();
    const Fn& fn = fn_of(p.stem);
    check_sample(fn, export16(p.stem, p.cls), bound_of(fn, p.cls));
}

INSTANTIATE_TEST_SUITE_P(All, ExplogF32Accuracy, testing::ValuesIn(kParams), param_name);

// The exhaustive sweep of the full-precision and _half exports.
TEST(ExplogF32Exhaustive, EveryInputWithinBound) {
    if (!exhaustive_on()) GTEST_SKIP() << "set NEPA_EXHAUSTIVE=1 to sweep all 2^32 inputs";
    const int threads = sweep_threads();
    for (const Param& p : kParams) {
        if (p.cls != Cls::full && p.cls != Cls::half) continue;
        if (!picked(p.stem)) continue;
        const Fn& fn = fn_of(p.stem);
        check_sweep(fn, export16(p.stem, p.cls), bound_of(fn, p.cls), threads);
    }
}

} // namespace
