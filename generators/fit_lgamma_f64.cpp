// Fits the tables of f64 lgamma and lgammar that are left to a fit, by an
// MPFR Remez exchange at 256 bits on the relative error:
//
//  - binade rows 1 to 6 of the log-gamma core: ln Gamma(A_k (1 + t)) on
//    0 <= t < 1 as c_k * prod_{i=0..10} (t^2 + a_i t + b_i), c_k given (the
//    leading coefficient) and, in rows 1 and 6, the first pair (b_0, a_0)
//    given; the monic remainder is fitted, its roots (Durand-Kerner) paired
//    into real quadratics and the coefficients rounded to x87 extended;
//  - root-window rows 1 to 12 of tables A and B: about the centre c,
//    t^0 = ln|Gamma(c)| rounded to extended and (ln|Gamma(c + t)| - t^0)/t
//    by a polynomial of degree 14 over the window, the coefficients of t^1 ..
//    t^4 (A) or t^1 .. t^3 (B) rounded to extended and the rest to f64.
//
// Every rounded row is measured against MPFR.  Its output is committed (the
// long-run test fit.lgamma_f64 reruns it, in about two minutes, and
// compares):
//
//   build/nepa_fit_lgamma_f64 > special/lgamma_f64_rows.inc
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "fit_common.h"

namespace {

using namespace gen;
using namespace gen::fit;

using Fn = std::function<void(M&, const M&)>;  // target g(t)

// Minimax of the error of lead(t) + t^shift q(t) against g(t) relative to
// den(t) on [L, R], q of nq coefficients; lead = t^lead_deg (or none when
// lead_deg < 0).
std::vector<M> remez(const Fn& g, const Fn& den, int nq, int shift, int lead_deg, double L, double R, double& maxerr,
                     const char* what) {
    const int nref = nq + 1;
    auto at = [&](M& t, double u) {  // L + (R - L) u
        mpfr_set_d(t.v, R - L, MPFR_RNDN);
        mpfr_mul_d(t.v, t.v, u, MPFR_RNDN);
        mpfr_add_d(t.v, t.v, L, MPFR_RNDN);
    };
    auto err = [&](M& e, const std::vector<M>& q, const M& t) {
        M gv, p, l, dv, sh;
        g(gv, t);
        den(dv, t);
        horner(p, q, t);
        mpfr_pow_ui(sh.v, t.v, unsigned(shift), MPFR_RNDN);
        mpfr_mul(p.v, p.v, sh.v, MPFR_RNDN);
        if (lead_deg >= 0) {
            mpfr_pow_ui(l.v, t.v, unsigned(lead_deg), MPFR_RNDN);
            mpfr_add(p.v, p.v, l.v, MPFR_RNDN);
        }
        mpfr_sub(e.v, p.v, gv.v, MPFR_RNDN);
        mpfr_div(e.v, e.v, dv.v, MPFR_RNDN);
    };
    std::vector<M> ref(static_cast<size_t>(nref));
    for (int k = 0; k < nref; ++k) at(ref[size_t(k)], (1 - cos(M_PI * k / (nref - 1))) / 2);
    std::vector<M> q;
    const int G = 1500;
    for (int it = 0; it < 15; ++it) {
        std::vector<std::vector<M>> A(static_cast<size_t>(nref), std::vector<M>(static_cast<size_t>(nref)));
        std::vector<M> b(static_cast<size_t>(nref));
        for (int k = 0; k < nref; ++k) {
            const M& t = ref[size_t(k)];
            M gv, l, dv;
            g(gv, t);
            den(dv, t);
            mpfr_pow_ui(A[size_t(k)][0].v, t.v, unsigned(shift), MPFR_RNDN);
            for (int i = 1; i < nq; ++i) mpfr_mul(A[size_t(k)][size_t(i)].v, A[size_t(k)][size_t(i - 1)].v, t.v, MPFR_RNDN);
            mpfr_set(A[size_t(k)][size_t(nq)].v, dv.v, MPFR_RNDN);
            if (k & 1) mpfr_neg(A[size_t(k)][size_t(nq)].v, dv.v, MPFR_RNDN);
            mpfr_set(b[size_t(k)].v, gv.v, MPFR_RNDN);
            if (lead_deg >= 0) {
                mpfr_pow_ui(l.v, t.v, unsigned(lead_deg), MPFR_RNDN);
                mpfr_sub(b[size_t(k)].v, b[size_t(k)].v, l.v, MPFR_RNDN);
            }
        }
        q = solve(A, b);
        if (q.empty()) fprintf(stderr, "%s: singular exchange system\n", what), exit(1);
        const double E = fabs(q.back().d());
        q.pop_back();
        std::vector<M> ts(G + 1), es(G + 1);
        for (int i = 0; i <= G; ++i) {
            at(ts[size_t(i)], (1 - cos(M_PI * i / G)) / 2);
            err(es[size_t(i)], q, ts[size_t(i)]);
        }
        double mx, mn;
        const std::vector<int> ext = extrema(es, G, nref, mx, mn);
        maxerr = mx;
        fprintf(stderr, "%s: iteration %d |E| %.3e, %zu extrema, max %.3e min %.3e\n", what, it, E, ext.size(), mx, mn);
        if (int(ext.size()) < nref) break;
        for (int k = 0; k < nref; ++k) ref[size_t(k)] = ts[size_t(ext[size_t(k)])];
        if (mx < mn * 1.0001) break;
    }
    return q;
}

void print_ext(const M& x) {
    uint16_t se;
    uint64_t sig;
    to_ext(x, se, sig);
    printf("{0x%04x, 0x%016llxull}", se, (unsigned long long)sig);
}
double ext_value(const M& x, M& out) {
    uint16_t se;
    uint64_t sig;
    to_ext(x, se, sig);
    set_ext(out, se, sig);
    return out.d();
}
double f64_value(const M& x, M& out) {
    const double d = mpfr_get_d(x.v, MPFR_RNDN);
    mpfr_set_d(out.v, d, MPFR_RNDN);
    return d;
}

// ln Gamma(z) on the binades.
const uint16_t CK_SE[7] = {0x3fee, 0x3fef, 0x3fef, 0x3ff0, 0x3ff0, 0x3ff1, 0x3ff2};
const uint64_t CK_SIG[7] = {0xcc2a7f930856177b, 0x81fa4d2b7bd7a82d, 0xb27b65560df7ada7, 0x85a9e11dddde67c8,
                            0xef889f489d88fd31, 0xe2627460064d918d, 0xdbff93ecebcef1f3};
struct Pair0 { uint16_t bse; uint64_t bsig; uint16_t ase; uint64_t asig; };
const Pair0 FIRST1 = {0x3ffe, 0xaa1989737d6ba66d, 0x3fff, 0xd16ab33aec220df6};
const Pair0 FIRST6 = {0x3fff, 0x94a9c37a42e43ba7, 0x4000, 0x8aaa7ce4ed5c1efd};

void binade_row(int k) {
    M c, b0, a0;
    set_ext(c, CK_SE[k], CK_SIG[k]);
    const bool first = k == 1 || k == 6;
    if (first) {
        const Pair0& p = k == 1 ? FIRST1 : FIRST6;
        set_ext(b0, p.bse, p.bsig);
        set_ext(a0, p.ase, p.asig);
    }
    const double A = ldexp(1.0, k + 2);
    auto lng = [&](M& out, const M& t) {
        M z;
        mpfr_add_ui(z.v, t.v, 1, MPFR_RNDN);
        mpfr_mul_d(z.v, z.v, A, MPFR_RNDN);
        mpfr_lngamma(out.v, z.v, MPFR_RNDN);
    };
    auto target = [&](M& out, const M& t) {
        lng(out, t);
        mpfr_div(out.v, out.v, c.v, MPFR_RNDN);
        if (first) {
            M qd, u;
            mpfr_sqr(qd.v, t.v, MPFR_RNDN);
            mpfr_mul(u.v, a0.v, t.v, MPFR_RNDN);
            mpfr_add(qd.v, qd.v, u.v, MPFR_RNDN);
            mpfr_add(qd.v, qd.v, b0.v, MPFR_RNDN);
            mpfr_div(out.v, out.v, qd.v, MPFR_RNDN);
        }
    };
    const int deg = first ? 20 : 22;
    double e = 0;
    char what[64];
    snprintf(what, sizeof what, "binade row %d", k);
    const auto q = remez(target, target, deg, 0, deg, 0.0, 1.0, e, what);
    auto Q = quadratics(roots(q));
    // factors: the given first pair, then by a ascending
    std::sort(Q.begin(), Q.end(), [](const Quad& x, const Quad& y) { return mpfr_cmp(x.a.v, y.a.v) < 0; });
    std::vector<M> bs, as;
    if (first) bs.push_back(b0), as.push_back(a0);
    for (const Quad& x : Q) bs.push_back(x.b), as.push_back(x.a);
    // measure the rounded row
    double worst = 0;
    for (int i = 0; i <= 3000; ++i) {
        M t, p, u, v, g, w, rb, ra;
        mpfr_set_d(t.v, i / 3000.0, MPFR_RNDN);
        if (i == 3000) mpfr_nextbelow(t.v);
        mpfr_set(p.v, c.v, MPFR_RNDN);
        for (size_t m = 0; m < 11; ++m) {
            ext_value(bs[m], rb);
            ext_value(as[m], ra);
            mpfr_sqr(u.v, t.v, MPFR_RNDN);
            mpfr_mul(v.v, ra.v, t.v, MPFR_RNDN);
            mpfr_add(u.v, u.v, v.v, MPFR_RNDN);
            mpfr_add(u.v, u.v, rb.v, MPFR_RNDN);
            mpfr_mul(p.v, p.v, u.v, MPFR_RNDN);
        }
        lng(g, t);
        mpfr_sub(w.v, p.v, g.v, MPFR_RNDN);
        mpfr_div(w.v, w.v, g.v, MPFR_RNDN);
        worst = std::max(worst, fabs(w.d()));
    }
    printf("// binade row %d: minimax relative error %.3e (2^%.1f), rounded row %.3e (2^%.1f)\n", k, e, log2(e), worst, log2(worst));
    printf("#define NEPA_LGAMMA_F64_BINADE%d \\\n", k);
    for (size_t m = 0; m < 11; ++m) {
        printf("    {");
        print_ext(bs[m]);
        printf(", ");
        print_ext(as[m]);
        printf("}%s\n", m == 10 ? "" : ", \\");
    }
    fflush(stdout);
}

// Root windows: centre, half-width.
struct Win { uint64_t c; double w; };
const Win WA[13] = {{0xc005fb410a1bd901, 0.041}, {0xc00fa471547c2fe5, 0.006}, {0xc013f7577a6eeafd, 0.00125},
                    {0xc017fe92f591f40d, 0.0002}, {0xc01bffcbf76b86f0, 2.75e-05}, {0xc01ffff97f8159cf, 3e-06},
                    {0xc021ffffa3884bd0, 4e-07}, {0xc023fffff6c0d7c0, 3e-08}, {0xc025ffffff28cdd4, 3.5e-09},
                    {0xc027ffffffee1127, 2.25e-10}, {0xc029fffffffe9edc, 2e-11}, {0xc02bffffffffe6c7, 7.5e-13},
                    {0xc02dfffffffffe52, 5e-14}};
const Win WB[13] = {{0xc003a7fc9600f86c, 0.05}, {0xc009260dbc9e59af, 0.02}, {0xc010284e78599581, 0.005},
                    {0xc014086a57f0b6d9, 0.001}, {0xc018016b25897c8d, 0.0002}, {0xc01c0033fdedfe1f, 2.75e-05},
                    {0xc02000034028b3f9, 3.5e-06}, {0xc02200005c7768fb, 3.75e-07}, {0xc0240000093f2777, 3.7e-08},
                    {0xc026000000d7322a, 3.5e-09}, {0xc02800000011eed9, 2.75e-10}, {0xc02a000000016124, 2e-11},
                    {0xc02c000000001939, 1e-12}};

void window_row(bool tableA, int k) {
    const Win& W = tableA ? WA[k] : WB[k];
    double c;
    memcpy(&c, &W.c, 8);
    const double lo = c - W.w, hi = c + W.w;  // in f64, as the routine compares
    M cm, t0, t0r;
    mpfr_set_d(cm.v, c, MPFR_RNDN);
    int sg;
    mpfr_lgamma(t0.v, &sg, cm.v, MPFR_RNDN);
    ext_value(t0, t0r);
    auto lng = [&](M& out, const M& t) {
        M x;
        mpfr_add(x.v, cm.v, t.v, MPFR_RNDN);
        int s;
        mpfr_lgamma(out.v, &s, x.v, MPFR_RNDN);
    };
    // ln|Gamma(c + t)| - t^0 by t (t^1 .. t^15), relative to the row's value
    // (the quotient by t alone has a pole at 0 of residue ln|Gamma(c)| - t^0,
    // the rounding of t^0).
    auto target = [&](M& out, const M& t) {
        lng(out, t);
        mpfr_sub(out.v, out.v, t0r.v, MPFR_RNDN);
    };
    double e = 0;
    char what[64];
    snprintf(what, sizeof what, "window %c%d", tableA ? 'A' : 'B', k);
    // the window, open at both ends: t from lo - c to hi - c (never 0 at a node)
    const double L = lo - c, R = hi - c;
    // relative to ln|Gamma(c + t)|: the relative error of the whole row
    auto den = lng;
    auto q = remez(target, den, 15, 1, -1, L, R, e, what);
    // round: t^1 .. t^4 (A) or t^1 .. t^3 (B) extended, the rest f64
    const int next = tableA ? 4 : 3;
    std::vector<M> qr(q.size());
    for (size_t i = 0; i < q.size(); ++i) {
        if (int(i) + 1 <= next) ext_value(q[i], qr[i]);
        else f64_value(q[i], qr[i]);
    }
    double worst = 0;
    for (int i = 0; i <= 2000; ++i) {
        M t, p, g, w, full;
        mpfr_set_d(t.v, L + (R - L) * i / 2000.0, MPFR_RNDN);
        if (mpfr_zero_p(t.v)) continue;
        horner(p, qr, t);
        mpfr_mul(p.v, p.v, t.v, MPFR_RNDN);
        mpfr_add(p.v, p.v, t0r.v, MPFR_RNDN);
        lng(g, t);
        mpfr_sub(w.v, p.v, g.v, MPFR_RNDN);
        M dv;
        den(dv, t);
        mpfr_div(w.v, w.v, dv.v, MPFR_RNDN);
        worst = std::max(worst, fabs(w.d()));
    }
    printf("// window %c%d (c = %.17g, w = %g): minimax relative error %.3e (2^%.1f), rounded row "
           "%.3e (2^%.1f)\n", tableA ? 'A' : 'B', k, c, W.w, e, log2(e), worst, log2(worst));
    printf("#define NEPA_LGAMMA_F64_WIN%c%d \\\n    ", tableA ? 'A' : 'B', k);
    print_ext(t0r);
    for (size_t i = 0; i < q.size(); ++i) {
        printf(", \\\n    ");
        if (int(i) + 1 <= next) print_ext(q[i]);
        else printf("{0, 0x%016llxull}", (unsigned long long)__builtin_bit_cast(uint64_t, mpfr_get_d(q[i].v, MPFR_RNDN)));
    }
    printf("\n");
    fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    printf("// Fitted rows of f64 lgamma and lgammar, written by generators/fit_lgamma_f64.cpp.\n"
           "// Extended values as {sign-and-exponent word, significand}; f64 values as {0, bits}.\n");
    const bool only_bin = argc > 1 && strcmp(argv[1], "binade") == 0, only_win = argc > 1 && strcmp(argv[1], "window") == 0;
    if (!only_win)
        for (int k = 1; k <= 6; ++k) binade_row(k);
    if (!only_bin)
        for (int k = 1; k <= 12; ++k) {
            window_row(true, k);
            window_row(false, k);
        }
    return 0;
}
