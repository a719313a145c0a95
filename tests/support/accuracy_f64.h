// Accuracy runs of the f64 one-argument functions against MPFR through the
// width-16 exports: random arguments from a per-function generator plus
// special ones, a long-double reference screening each result and MPFR
// deciding every result that the screen cannot clear.  NEPA_LONG=1 asks for
// the long runs.
#pragma once

#include <math.h>
#include <mpfr.h>
#include <stdint.h>

#include <functional>
#include <vector>

#include "tests/support/support.h"
#include "tools/accuracy/splitmix.h"

namespace nepa::test::acc64 {

inline constexpr double kInf = INFINITY;

// NEPA_LONG set (and not 0).
bool long_run();
// ci arguments in CI, full with NEPA_LONG=1.
long count(long ci, long full);

struct Rng {
    uint64_t s;
    uint64_t next() { return nepa::acc::splitmix64(s); }
    double unit() { return double(next() >> 11) * 0x1p-53; }           // [0, 1)
    double in(double a, double b) { return a + (b - a) * unit(); }
    double bits_in(uint64_t lo, uint64_t hi) { return f64(lo + next() % (hi - lo + 1)); }
    double tiny(int emin, int emax) {  // random magnitude 2^[emin, emax), random sign
        const double m = 1.0 + unit();
        const double v = ldexp(m, emin + int(next() % uint64_t(emax - emin)));
        return (next() & 1) ? -v : v;
    }
};

struct Fn {
    const char* stem;
    int (*mpfr_fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    long double (*ld_fn)(long double);
    std::function<double(Rng&)> gen;          // random arguments
    std::vector<double> special;
    bool expo;                                // exponential (relative) or logarithm (absolute) for native
    double native_rel, native_abs;
};

// ulp of the double nearest v, as the accuracy tool counts it (without the
// rounding-up at a binade's edge, which only makes the screen stricter).
long double ulp_near(long double v);

// Error in ulps of got at x, measured with MPFR.
double exact_error(const Fn& f, double x, double got);

// Full precision: the specials and n random arguments (from seed) within
// the class's bound (tools/accuracy/bounds.h).
void full_precision(const Fn& f, long n, uint64_t seed);

// Native classes: |got - exact| <= rel |exact| + abs over n random arguments.
void native(const Fn& f, long n, uint64_t seed);

} // namespace nepa::test::acc64
