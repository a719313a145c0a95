// Accuracy of the f64 hyperbolic functions against MPFR: sinh, cosh, asinh
// and acosh within 4 ulp, tanh and atanh within 5 at full precision, over
// special arguments and random ones concentrated where the functions are
// delicate (near 0, at the series switches and the 2^30 switch, in
// 1e-4 .. 4e-3, near 1 for acosh and +-1 for atanh, at 700 .. 710.5 for sinh
// and cosh, at the tanh piece joins).  A long-double reference screens each
// result; MPFR decides every result that the screen cannot clear.  The
// native classes are held to the relative error their steps allow.
//
// CI runs 2 million random arguments per function and class; NEPA_LONG=1 runs
// 10 million per full-precision function.
#include <math.h>
#include <mpfr.h>
#include <stdio.h>
#include <stdlib.h>

#include <functional>

#include "tests/explog_f64_eval.h"
#include "tests/support/accuracy_f64.h"
#include "tests/support/support.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

using namespace nepa;
using namespace nepa::test;
using namespace nepa::test::acc64;

namespace {

// Arguments around b on both sides.
void around(std::vector<double>& v, double b, int n = 8) {
    double y = b;
    for (int i = 0; i < n; ++i) y = nextafter(y, -kInf);
    for (int i = 0; i < 2 * n; ++i) { v.push_back(y); v.push_back(-y); y = nextafter(y, kInf); }
}
std::vector<double> exp_like_specials() {
    std::vector<double> v = {0.0, -0.0, f64(1), -f64(1), 1e-300, 0x1p-26, 0x1p-25, 0.5, 1, 2, 10, 22, 700, 710.4705};
    around(v, 707.7001953125);
    around(v, 710.47586007394398);
    return v;
}
double hyp_arg(Rng& r) {
    switch (r.next() % 10) {
        case 0: return r.tiny(-60, 0);
        case 1: return r.in(700.0, 710.5) * ((r.next() & 1) ? 1 : -1);
        case 2: return r.in(-1.0, 1.0);
        case 3: return r.in(1e-4, 4e-3) * ((r.next() & 1) ? 1 : -1);
        default: return r.in(-710.5, 710.5);
    }
}
Fn fn_sinh() { return {"sinh", mpfr_sinh, sinhl, hyp_arg, exp_like_specials(), true, 0, 0}; }
Fn fn_cosh() { return {"cosh", mpfr_cosh, coshl, hyp_arg, exp_like_specials(), true, 0, 0}; }

// tanh: near 0, at the piece joins and over [0, 22].
Fn fn_tanh() {
    std::vector<double> sp = {0.0, -0.0, f64(1), 1e-300, 1.2e-8, 1e-6, 0.25, 0.5, 1, 2, 18, 19, 20, 1e308};
    for (uint64_t j = 1; j <= 59; ++j) around(sp, f64((0x3fbe0000ull + j * 0x20000ull) << 32), 4);
    return {"tanh", mpfr_tanh, tanhl,
            [](Rng& r) {
                switch (r.next() % 8) {
                    case 0: return r.tiny(-60, 0);
                    case 1: {  // a join
                        const uint64_t j = 1 + r.next() % 59;
                        const double b = f64((0x3fbe0000ull + j * 0x20000ull) << 32);
                        return b * (1 + r.in(-1e-12, 1e-12)) * ((r.next() & 1) ? 1 : -1);
                    }
                    default: return r.in(-22.0, 22.0);
                }
            },
            sp, true, 0, 0};
}

// The inverse functions: near 0, at the series switch (2^-9) and the
// large-argument switch (2^30), in 1e-4 .. 4e-3, near 1 (acosh) and +-1
// (atanh), over the whole range.
double inv_arg(Rng& r) {
    switch (r.next() % 10) {
        case 0: return r.tiny(-60, 0);
        case 1: return r.in(1e-4, 4e-3) * ((r.next() & 1) ? 1 : -1);
        case 2: return 0x1p-9 * (1 + r.in(-1e-3, 1e-3)) * ((r.next() & 1) ? 1 : -1);
        case 3: return 0x1p30 * (1 + r.in(-1e-6, 1e-6)) * ((r.next() & 1) ? 1 : -1);
        case 4: return r.in(-2.0, 2.0);
        default: return f64(r.next() & 0x7fefffffffffffffull) * ((r.next() & 1) ? 1 : -1);
    }
}
std::vector<double> inv_specials() {
    std::vector<double> v = {0.0, -0.0, f64(1), 1e-300, 0x1p-31, 1e-5, 0.5, 0.75, 0.9, 1.25, 2.0, 0x1p30, 1.7976931348623157e308};
    around(v, 0x1p-9);
    around(v, 0x1p30);
    around(v, 1.0, 32);
    return v;
}
// The native inverse functions are held to their relative bounds.
double native_rel(const char* stem) { return nepa::acc::bound_of(stem, Elem::f64, Cls::native).rel; }
Fn fn_asinh() { return {"asinh", mpfr_asinh, asinhl, inv_arg, inv_specials(), false, native_rel("asinh"), 0}; }
Fn fn_acosh() {
    return {"acosh", mpfr_acosh, acoshl,
            [](Rng& r) {
                switch (r.next() % 6) {
                    case 0: return 1 + fabs(r.tiny(-52, -1));
                    case 1: return 0x1p30 * (1 + r.in(-1e-6, 1e-6));
                    case 2: return r.in(1.0, 4.0);
                    default: return 1 + f64(r.next() & 0x7fefffffffffffffull);
                }
            },
            inv_specials(), false, native_rel("acosh"), 0};
}
Fn fn_atanh() {
    return {"atanh", mpfr_atanh, atanhl,
            [](Rng& r) {
                switch (r.next() % 8) {
                    case 0: return r.tiny(-80, 0);
                    case 1: return r.in(1e-4, 4e-3) * ((r.next() & 1) ? 1 : -1);
                    case 2: return (1 - fabs(r.tiny(-53, -1))) * ((r.next() & 1) ? 1 : -1);
                    case 3: return f64(r.next() & 0x3fefffffffffffffull) * ((r.next() & 1) ? 1 : -1);
                    default: return r.in(-1.0, 1.0);
                }
            },
            inv_specials(), false, native_rel("atanh"), 0};
}

// acosh just above 1, where the result is about sqrt(2 (x - 1)) and passes
// on the relative error of the square root's binomial correction almost
// unreduced: x = 1 + 2^-k u with k uniform in 1 .. 52 and u uniform in
// [1, 2), then arguments above 2, uniform in their bit patterns and uniform
// in [2, 2^31).  The long-double reference screens; MPFR measures every
// result that might be the worst so far or near the bound, so the maximum
// printed is exact.
double acosh_near_one(Rng& r) { return 1 + ldexp(1 + r.unit(), -int(1 + r.next() % 52)); }
double acosh_above(Rng& r) {
    return (r.next() & 1) ? f64(0x4000000000000000ull + r.next() % (0x7fefffffffffffffull - 0x4000000000000000ull + 1))
                          : r.in(2.0, 0x1p31);
}
struct Worst { double ulp = 0, x = 0; long n = 0; };
void acosh_sweep(double (*gen)(Rng&), long n, uint64_t seed, Worst& w) {
    const Fn f = fn_acosh();
    const double bound = nepa::acc::bound_of("acosh", Elem::f64, Cls::full).ulps;
    Rng rng{seed};
    std::vector<double> xs;
    for (long done = 0; done < n; done += 1 << 14) {
        xs.clear();
        for (long i = 0; i < (1 << 14) && done + i < n; ++i) xs.push_back(gen(rng));
        const auto got = eval_width("acosh", Cls::full, 16, xs);
        for (size_t i = 0; i < xs.size(); ++i) {
            const long double ref = acoshl((long double)xs[i]);
            double e = double(fabsl((long double)got[i] - ref) / ulp_near(ref));
            if (e > w.ulp - 0.05 || e > bound - 0.1) e = exact_error(f, xs[i], got[i]);
            if (e > w.ulp) w.ulp = e, w.x = xs[i];
        }
        w.n += long(xs.size());
    }
}

bool built(const char* stem) { return family(stem, Elem::f64).size() == 6; }

} // namespace

TEST(HyperbolicF64Accuracy, Sinh) { full_precision(fn_sinh(), count(2000000, 10000000), 1); }
TEST(HyperbolicF64Accuracy, Tanh) { full_precision(fn_tanh(), count(2000000, 10000000), 3); }
TEST(HyperbolicF64Accuracy, Asinh) { full_precision(fn_asinh(), count(2000000, 10000000), 4); }
TEST(HyperbolicF64Accuracy, Acosh) { full_precision(fn_acosh(), count(2000000, 10000000), 5); }
TEST(HyperbolicF64Accuracy, Atanh) { full_precision(fn_atanh(), count(2000000, 10000000), 6); }
// Native: the relative errors of their steps.
TEST(HyperbolicF64Accuracy, NativeInverse) {
    native(fn_asinh(), count(100000, 1000000), 7);
    native(fn_acosh(), count(100000, 1000000), 8);
    native(fn_atanh(), count(100000, 1000000), 9);
}
// Native sinh, cosh and tanh are the full-precision steps: identical bits.
TEST(HyperbolicF64Accuracy, NativeEqualsFull) {
    Rng r{10};
    std::vector<double> xs;
    for (int i = 0; i < 100000; ++i) xs.push_back(hyp_arg(r));
    for (const char* s : {"sinh", "cosh", "tanh"}) {
        const auto a = eval_width(s, Cls::full, 16, xs), b = eval_width(s, Cls::native, 16, xs);
        for (size_t i = 0; i < xs.size(); ++i) ASSERT_EQ(bits_of(a[i]), bits_of(b[i])) << s << " " << xs[i];
    }
}
TEST(HyperbolicF64Accuracy, Cosh) { full_precision(fn_cosh(), count(2000000, 10000000), 2); }

// The argument where a four-term square-root correction reaches 4.085 ulp,
// in every width; then the sweep just above 1 and above 2, within the bound
// (4 ulp).
// CI: 200,000 arguments near 1 and 20,000 above; NEPA_LONG=1: 10 million
// near 1 and 2 million above.
TEST(HyperbolicF64Accuracy, AcoshJustAboveOne) {
    const Fn f = fn_acosh();
    const double bound = nepa::acc::bound_of("acosh", Elem::f64, Cls::full).ulps;
    const double x0 = 1.0000075046626569;
    for (int w : {1, 2, 3, 4, 8, 16}) {
        const double g = eval_width("acosh", Cls::full, w, std::vector<double>(size_t(w), x0))[0];
        const double e = exact_error(f, x0, g);
        EXPECT_LE(e, bound) << "acosh" << w << "(" << x0 << ") = " << std::hex << bits_of(g);
        if (w == 16) printf("acosh(%.17g) = 0x%016llx, %.3f ulp\n", x0, (unsigned long long)bits_of(g), e);
    }
    Worst near, above;
    acosh_sweep(acosh_near_one, count(200000, 10000000), 11, near);
    acosh_sweep(acosh_above, count(20000, 2000000), 12, above);
    printf("acosh near 1: %ld arguments, max %.3f ulp at %.17g (0x%016llx)\n", near.n, near.ulp, near.x,
           (unsigned long long)bits_of(near.x));
    printf("acosh above 2: %ld arguments, max %.3f ulp at %.17g (0x%016llx)\n", above.n, above.ulp, above.x,
           (unsigned long long)bits_of(above.x));
    EXPECT_LE(near.ulp, bound) << "at " << near.x;
    EXPECT_LE(above.ulp, bound) << "at " << above.x;
}
