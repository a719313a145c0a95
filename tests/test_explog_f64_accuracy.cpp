// Accuracy of the f64 exponentials and logarithms against MPFR: at most 3 ulp
// (2 ulp for log1p) at full precision, over special arguments and random ones
// concentrated where the functions are delicate (near 1 for the logarithms,
// near 0 for expm1 and log1p, near the overflow and underflow bounds for the
// exponentials).  A long-double reference screens each result; MPFR decides
// every result that the screen cannot clear.  The native classes are held to
// the relative (exponentials) or absolute-plus-relative (logarithms) error of
// their short polynomials.
//
// CI runs 2 million random arguments per function and class; NEPA_LONG=1
// runs 10 million per full-precision function.
#include <math.h>
#include <mpfr.h>
#include <stdio.h>
#include <stdlib.h>

#include <functional>

#include "tests/explog_f64_eval.h"
#include "tests/support/accuracy_f64.h"
#include "tools/accuracy/ulp.h"

using namespace nepa;
using namespace nepa::test;
using namespace nepa::test::acc64;

namespace {

// exp10l is a GNU extension, unlike expl, exp2l and expm1l, which are standard C.
long double exp10l_(long double x) { return exp10l(x); }

// Besides fixed small values, 16 consecutive doubles are taken around each of the four bounds.
std::vector<double> exp_specials(double over, double under, double mask) {
    std::vector<double> v = {0.0, -0.0, f64(1), -f64(1), 1e-300, -1e-300, 0x1p-52, -0x1p-52, 0.5, -0.5, 1, -1, 2, 10, -10};
    for (double b : {over, under, mask, -mask}) {
        double y = b;
        // Eight steps down and then 16 pushes going up cover b - 8 steps to b + 7 steps, with b
        // itself as the ninth value.
        for (int i = 0; i < 8; ++i) y = nextafter(y, -kInf);
        for (int i = 0; i < 16; ++i) { v.push_back(y); y = nextafter(y, kInf); }
    }
    return v;
}
std::vector<double> log_specials() {
    std::vector<double> v = {f64(1), f64(0x000fffffffffffffull), f64(0x0010000000000000ull), f64(0x7fefffffffffffffull),
                             0.5, 2, 3, 10, 0.1, 1e300, 1e-300, M_SQRT2, M_SQRT1_2};
    // The same scheme around 1: 64 steps down, then 128 pushes, so 1.0 is the 65th. The steps are
    // 2^-53 below 1 and 2^-52 above it.
    double y = 1.0;
    for (int i = 0; i < 64; ++i) y = nextafter(y, 0);
    for (int i = 0; i < 128; ++i) { v.push_back(y); y = nextafter(y, 2); }
    // A step of 7 gives 293 exponents, up to 1022, so scaling by the square root of 2 cannot
    // overflow.
    for (int k = -1022; k <= 1023; k += 7) v.push_back(ldexp(1.0, k) * 1.4142135623730951);
    return v;
}

// Half of the draws cover the full range and an eighth goes to each delicate zone. The two end
// zones reach just past the overflow bound 709.78 and the underflow bound -745.13. The closing
// numbers bound the native error, 4e-9 relative and 0 absolute.
Fn fn_exp() {
    return {"exp", mpfr_exp, expl,
            [](Rng& r) {
                switch (r.next() % 8) {
                    case 0: return r.tiny(-60, 0);
                    case 1: return r.in(700.0, 709.8);
                    case 2: return r.in(-745.2, -700.0);
                    case 3: return r.in(-1.0, 1.0);
                    default: return r.in(-745.2, 709.8);
                }
            },
            exp_specials(709.78271289338397, -745.13321910194111, 708.39599609375), true, 4e-9, 0};
}
Fn fn_exp2() {
    return {"exp2", mpfr_exp2, exp2l,
            [](Rng& r) {
                switch (r.next() % 8) {
                    case 0: return r.tiny(-60, 0);
                    case 1: return r.in(1015.0, 1024.0);
                    // The lower end lies past -1075, where results become zero.
                    case 2: return r.in(-1076.0, -1015.0);
                    case 3: return r.in(-1.0, 1.0);
                    default: return r.in(-1076.0, 1024.0);
                }
            },
            exp_specials(1024.0, -1075.0, 1022.0), true, 2.2e-9, 0};
}
Fn fn_exp10() {
    return {"exp10", mpfr_exp10, exp10l_,
            [](Rng& r) {
                switch (r.next() % 8) {
                    case 0: return r.tiny(-60, 0);
                    case 1: return r.in(300.0, 308.3);
                    case 2: return r.in(-323.7, -300.0);
                    case 3: return r.in(-1.0, 1.0);
                    default: return r.in(-323.7, 308.3);
                }
            },
            exp_specials(308.25471555991669, -323.60724533877976, 307.652587890625), true, 2.2e-9, 0};
}
// Three eighths of the draws are tiny, where subtracting 1 from e^x would cancel. The draws from
// -40 to 0 follow the result towards -1. The lower bound given to exp_specials equals -mask, so
// that cluster is run twice.
Fn fn_expm1() {
    return {"expm1", mpfr_expm1, expm1l,
            [](Rng& r) {
                switch (r.next() % 8) {
                    case 0: case 1: case 2: return r.tiny(-80, 0);
                    case 3: return r.in(-1.0, 1.0);
                    case 4: return r.in(700.0, 709.8);
                    case 5: return r.in(-40.0, 0.0);
                    default: return r.in(-800.0, 709.8);
                }
            },
            exp_specials(709.78271289338397, -707.70327135170407, 707.70327135170407), true, 1e-9, 0};
}
// An offset smaller than 2^-54 in magnitude is lost in the addition and leaves exactly 1.0.
double near_one(Rng& r) { return 1.0 + r.tiny(-60, -1); }
// Drawing the bit pattern makes each normal binade equally likely. The remainder plus 1 lies
// between 1 and 0x7fefffffffffffff, so zero, infinity and NaN cannot occur.
double any_positive(Rng& r) { return f64(1 + r.next() % 0x7fefffffffffffffull); }
// Shared by log, log2 and log10. nabs is the absolute part of the native bound; the full-precision
// tests pass 0 for it.
Fn fn_log(const char* stem, int (*m)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), long double (*l)(long double), double nabs) {
    return {stem, m, l,
            [](Rng& r) {
                switch (r.next() % 8) {
                    case 0: case 1: case 2: return near_one(r);
                    case 3: return r.in(0.5, 2.0);
                    default: return any_positive(r);
                }
            },
            log_specials(), false, 1e-15, nabs};
}
Fn fn_log1p() {
    return {"log1p", mpfr_log1p, log1pl,
            [](Rng& r) {
                switch (r.next() % 8) {
                    case 0: case 1: case 2: return r.tiny(-80, 0);
                    // Here 1 + x goes through the binades from 2^-1 down to 2^-52, which brings x
                    // close to the pole at -1.
                    case 3: return -1.0 + ldexp(1.0 + r.unit(), -1 - int(r.next() % 52));
                    case 4: return r.in(-1.0, 1.0);
                    default: return any_positive(r);
                }
            },
            {0.0, -0.0, f64(1), -f64(1), 0x1p-31, -0x1p-31, 1e-5, 1, -0.5, 3, f64(0xbfefffffffffffffull),
             f64(0x7f3ffffffffff000ull), 1e300, M_SQRT2 - 1, M_SQRT1_2 - 1},
            false, 1e-15, 1.6e-12};
}


} // namespace

TEST(ExplogF64Accuracy, Exp) { full_precision(fn_exp(), count(2000000, 10000000), 1); }
TEST(ExplogF64Accuracy, Exp2) { full_precision(fn_exp2(), count(2000000, 10000000), 2); }
TEST(ExplogF64Accuracy, Exp10) { full_precision(fn_exp10(), count(2000000, 10000000), 3); }
TEST(ExplogF64Accuracy, Expm1) { full_precision(fn_expm1(), count(2000000, 10000000), 4); }
TEST(ExplogF64Accuracy, Log) { full_precision(fn_log("log", mpfr_log, logl, 0), count(2000000, 10000000), 5); }
TEST(ExplogF64Accuracy, Log2) { full_precision(fn_log("log2", mpfr_log2, log2l, 0), count(2000000, 10000000), 6); }
TEST(ExplogF64Accuracy, Log10) { full_precision(fn_log("log10", mpfr_log10, log10l, 0), count(2000000, 10000000), 7); }
TEST(ExplogF64Accuracy, Log1p) { full_precision(fn_log1p(), count(2000000, 10000000), 8); }

// Each function carries its own relative bound, from 1e-9 for expm1 to 4e-9 for exp. The counts
// are a tenth of the full-precision ones.
TEST(ExplogF64Accuracy, NativeExponentials) {
    for (const Fn& f : {fn_exp(), fn_exp2(), fn_exp10(), fn_expm1()}) native(f, count(200000, 1000000), 11);
}
TEST(ExplogF64Accuracy, NativeLogarithms) {
    // The absolute term is needed because the logarithm goes to zero near 1, where the relative
    // part, 1e-15, would allow almost nothing.
    native(fn_log("log", mpfr_log, logl, 1.2e-12), count(200000, 1000000), 12);
    native(fn_log("log2", mpfr_log2, log2l, 1.6e-12), count(200000, 1000000), 13);
    native(fn_log("log10", mpfr_log10, log10l, 5e-13), count(200000, 1000000), 14);
    native(fn_log1p(), count(200000, 1000000), 15);
}
