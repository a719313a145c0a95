#include "tests/support/accuracy_f64.h"

#include <stdio.h>
#include <stdlib.h>

#include "tests/explog_f64_eval.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

namespace nepa::test::acc64 {

bool long_run() {
    const char* e = getenv("NEPA_LONG");
    return e && *e && *e != '0';
}

long count(long ci, long full) { return long_run() ? full : ci; }

// ulp of the double nearest v, as the accuracy tool counts it (without the
// rounding-up at a binade's edge, which only makes the screen stricter).
long double ulp_near(long double v) {
    v = fabsl(v);
    if (v < 0x1p-1022L) return 0x1p-1074L;
    int e;
    frexpl(v, &e);
    if (e > 1024) e = 1024;
    return ldexpl(1.0L, e - 53);
}

namespace {

struct Stats {
    double max_ulp = 0;
    double worst_x = 0;
    long mpfr_calls = 0;
    long n = 0;
};

} // namespace

double exact_error(const Fn& f, double x, double got) {
    mpfr_t t;
    mpfr_init2(t, 160);
    mpfr_set_d(t, x, MPFR_RNDN);
    f.mpfr_fn(t, t, MPFR_RNDN);
    const double e = acc::ulp_error(got, t);
    mpfr_clear(t);
    return e;
}

void full_precision(const Fn& f, long n, uint64_t seed) {
    const double bound = acc::bound_of(f.stem, Elem::f64, Cls::full).ulps;
    Rng rng{seed};
    Stats st;
    std::vector<double> xs = f.special;
    const size_t batch = 1 << 14;
    auto run = [&](const std::vector<double>& v) {
        const auto got = eval_width(f.stem, Cls::full, 16, v);
        for (size_t i = 0; i < v.size(); ++i) {
            const double x = v[i], g = got[i];
            double err;
            const long double ref = f.ld_fn((long double)x);
            const bool screen = isfinite(g) && isfinite(ref) && fabsl(ref) <= 0x1.fffffffffffffp1023L;
            if (screen) err = double(fabsl((long double)g - ref) / ulp_near(ref));
            if (!screen || err > bound - 0.05) {
                err = exact_error(f, x, g);
                ++st.mpfr_calls;
            }
            if (err > st.max_ulp || isnan(err)) {
                st.max_ulp = err;
                st.worst_x = x;
            }
            ++st.n;
        }
    };
    run(xs);
    for (long done = 0; done < n; done += long(batch)) {
        xs.clear();
        for (size_t i = 0; i < batch; ++i) xs.push_back(f.gen(rng));
        run(xs);
    }
    printf("%-6s full: %ld arguments, max %.3f ulp at %.17g (0x%016llx), %ld MPFR checks\n", f.stem, st.n, st.max_ulp,
           st.worst_x, (unsigned long long)bits_of(st.worst_x), st.mpfr_calls);
    EXPECT_LE(st.max_ulp, bound) << f.stem << " at " << st.worst_x;
}

// Native classes: |got - exact| <= rel |exact| + abs.
void native(const Fn& f, long n, uint64_t seed) {
    Rng rng{seed};
    double worst = 0, worst_x = 0;
    std::vector<double> xs;
    mpfr_t t;
    mpfr_init2(t, 160);
    for (long done = 0; done < n; done += 4096) {
        xs.clear();
        for (int i = 0; i < 4096; ++i) xs.push_back(f.gen(rng));
        const auto got = eval_width(f.stem, Cls::native, 16, xs);
        for (size_t i = 0; i < xs.size(); ++i) {
            mpfr_set_d(t, xs[i], MPFR_RNDN);
            f.mpfr_fn(t, t, MPFR_RNDN);
            const double ex = acc::round_f64(t);
            if (!isfinite(ex) || fabs(ex) < 0x1p-1022) {  // results of the special-case routines
                EXPECT_LE(acc::ulp_error(got[i], t), 1.0) << f.stem << "_native(" << xs[i] << ")";
                continue;
            }
            const double e = fabs(got[i] - ex);
            const double allowed = f.native_rel * fabs(ex) + f.native_abs;
            const double ratio = e / allowed;
            if (!(ratio <= worst)) { worst = ratio; worst_x = xs[i]; }
        }
    }
    mpfr_clear(t);
    printf("%-6s native: %ld arguments, worst error %.3f of the allowed at %.17g\n", f.stem, n, worst, worst_x);
    EXPECT_LE(worst, 1.0) << f.stem << "_native at " << worst_x;
}

} // namespace nepa::test::acc64
