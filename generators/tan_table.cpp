// Writes the tangent breakpoint tables of f32 (N = 128 entries of 10 floats)
// and f64 (N = 256 entries of 13 doubles).
//
// Entry i describes theta = i pi/N and splits the tangent there into a pole
// term and a smooth rest:
//
//   tan(theta + y) = s/(D - y) + tau + c1 y + y (A0 + A1 y + A2 y^2 + ...)
//
// fields  0 D_hi   1 D_lo   2 s   3 tau_hi   4 tau_lo   5 c1   6.. A0, A1, ...
//
// D = pi/2 - theta in two parts, s = 1 for N/4 <= i < 3N/4, tau = tan(theta)
// - s/D (0 at the pole entry N/2), c1 the linear coefficient 1 + tan^2(theta)
// - s/D^2 (1/3 at the pole entry) rounded to one significant bit, all from
// MPFR at 256 bits and rounded once.  tau_lo and A0 onward are fitted: a
// weighted minimax (Remez exchange on a fine grid, in MPFR) of the rest
//
//   g(y) = tan(theta + y) - s/(D_hi + D_lo - y) - tau_hi - c1 y
//
// over |y| <= pi/(2N), with the error measured relative to tan(theta + y).
// The coefficients are then rounded to the element type one at a time, from
// the constant term up, each to whichever of its two neighbours leaves the
// smaller error with the later coefficients still unrounded (tau_lo within
// 2^-34 |tau| (f32) or 2^-62 |tau| (f64) of tau - tau_hi, A0 within 2^-25 or
// 2^-55 of a1 - c1, moved to the window's edge where needed); the stored
// fields themselves must meet the bound (5.3e-10 for f32, 4.7e-19 for f64;
// the generator fails if an entry misses it).  Entries 0 and N/2 are odd:
// only the odd powers are fitted there, over 0 < y <= pi/(2N), and entry 0
// keeps the exact linear term (A0 = 0).  Entries 0 to N/2 and 3N/4 are
// fitted; entry N - i of the others is the mirror of entry i (fields 0, 1,
// 3, 4 and the coefficients of y^2, y^4, y^6 negated), so that the table is
// odd about pi: tan(pi - theta + y) = -tan(theta - y).
//
// Usage: nepa_gen_tan_table <output header>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "gen_common.h"

namespace {

using namespace gen;
using namespace gen::to_text;

[[noreturn]] void die(const char* what, int n, int i) {
    fprintf(stderr, "nepa_gen_tan_table: %s (N = %d, entry %d)\n", what, n, i);
    exit(1);
}

// The element type's rounding of x, as an MPFR value.
void round_to(mpfr_t out, mpfr_srcptr x, bool f64) {
    if (f64) mpfr_set_d(out, mpfr_get_d(x, MPFR_RNDN), MPFR_RNDN);
    else mpfr_set_flt(out, mpfr_get_flt(x, MPFR_RNDN), MPFR_RNDN);
}

// The rest of one entry sampled on a grid: the points, the powers of each
// point, the rest g and the tangent t it is measured against.
struct Grid {
    int K = 0;
    std::vector<std::vector<M>> pw;  // pw[k][p] = y_k^p, p = 0 .. 8
    std::vector<M> g, t;
};

// Weighted minimax of sum_j c_j y^pows[j] against the rest r (already less
// any fixed terms) on the grid, relative to t.  Returns the coefficients.
std::vector<M> remez(const Grid& gr, const std::vector<M>& r, const std::vector<int>& pows, int i) {
    const int n = int(pows.size());
    std::vector<M> c(n);
    if (n == 0) return c;
    // Start from the Chebyshev extrema, snapped to the grid.
    std::vector<int> ref(n + 1);
    for (int k = 0; k <= n; ++k) {
        const double u = 0.5 - 0.5 * __builtin_cos(3.14159265358979323846 * k / n);
        ref[k] = int(u * (gr.K - 1) + 0.5);
    }
    std::vector<M> e(gr.K);
    M t, pv;
    for (int it = 0; it < 60; ++it) {
        std::vector<std::vector<M>> a(n + 1, std::vector<M>(n + 1));
        std::vector<M> b(n + 1);
        for (int k = 0; k <= n; ++k) {
            for (int j = 0; j < n; ++j) mpfr_set(a[k][j], gr.pw[ref[k]][pows[j]], MPFR_RNDN);
            mpfr_set(a[k][n], gr.t[ref[k]], MPFR_RNDN);
            if (k & 1) mpfr_neg(a[k][n], a[k][n], MPFR_RNDN);
            mpfr_set(b[k], r[ref[k]], MPFR_RNDN);
        }
        const std::vector<M> x = solve(a, b);
        if (x.empty()) die("singular exchange system", 0, i);
        for (int j = 0; j < n; ++j) c[j] = x[j];
        // The weighted error on the whole grid.
        double emax = 0;
        for (int k = 0; k < gr.K; ++k) {
            mpfr_set_zero(pv, 1);
            for (int j = 0; j < n; ++j) {
                mpfr_mul(t, c[j], gr.pw[k][pows[j]], MPFR_RNDN);
                mpfr_add(pv, pv, t, MPFR_RNDN);
            }
            mpfr_sub(e[k], r[k], pv, MPFR_RNDN);
            mpfr_div(e[k], e[k], gr.t[k], MPFR_RNDN);
            const double ad = __builtin_fabs(mpfr_get_d(e[k], MPFR_RNDN));
            if (ad > emax) emax = ad;
        }
        const double lev = __builtin_fabs(mpfr_get_d(x[n], MPFR_RNDN));
        if (emax == 0 || (emax - lev) <= 1e-4 * emax) break;
        // Exchange: the largest error of each run of one sign.
        std::vector<int> ext;
        int k = 0;
        while (k < gr.K) {
            const int sg = mpfr_sgn(e[k].v);
            int best = k;
            int q = k;
            while (q < gr.K && mpfr_sgn(e[q].v) == sg) {
                if (mpfr_cmpabs(e[q], e[best]) > 0) best = q;
                ++q;
            }
            ext.push_back(best);
            k = q;
        }
        if (int(ext.size()) < n + 1) break;
        while (int(ext.size()) > n + 1) {
            if (mpfr_cmpabs(e[ext.front()], e[ext.back()]) < 0) ext.erase(ext.begin());
            else ext.pop_back();
        }
        if (ext == ref) break;
        ref = ext;
    }
    return c;
}

// One table: N entries of F fields, the element type's values as MPFR numbers.
struct Table {
    int N, F;
    bool f64;
    double bound;
    double worst;
    std::vector<std::vector<M>> e;
};

void fit_entry(Table& tb, int i) {
    const int N = tb.N;
    const bool f64 = tb.f64;
    const int deg = f64 ? 7 : 4;  // highest power of y in the rest
    std::vector<M>& f = tb.e[i];
    M pi, th, D, t, u, tau, a1;
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_mul_si(th, pi, i, MPFR_RNDN);
    mpfr_div_si(th, th, N, MPFR_RNDN);
    const bool pole = 2 * i == N;
    const bool sel = 4 * i >= N && 4 * i < 3 * N;
    // Fields 0 and 1: the pole distance.
    mpfr_div_2ui(D, pi, 1, MPFR_RNDN);
    mpfr_sub(D, D, th, MPFR_RNDN);
    if (pole) mpfr_set_zero(D, 1);
    round_to(f[0], D, f64);
    mpfr_sub(t, D, f[0], MPFR_RNDN);
    round_to(f[1], t, f64);
    if (mpfr_zero_p(f[0])) mpfr_set_zero(f[0], 1);
    if (mpfr_zero_p(f[1])) mpfr_set_zero(f[1], 1);
    // Field 2: the selector.
    mpfr_set_si(f[2], sel ? 1 : 0, MPFR_RNDN);
    // Field 3: the offset; field 5: the linear coefficient to one bit.
    if (pole) {
        mpfr_set_zero(tau, 1);
        mpfr_set_si(a1, 1, MPFR_RNDN);
        mpfr_div_si(a1, a1, 3, MPFR_RNDN);
    } else {
        mpfr_tan(tau, th, MPFR_RNDN);
        mpfr_sqr(a1, tau, MPFR_RNDN);
        mpfr_add_si(a1, a1, 1, MPFR_RNDN);
        if (sel) {
            mpfr_si_div(t, 1, D, MPFR_RNDN);
            mpfr_sub(tau, tau, t, MPFR_RNDN);
            mpfr_sqr(t, t, MPFR_RNDN);
            mpfr_sub(a1, a1, t, MPFR_RNDN);
        }
    }
    round_to(f[3], tau, f64);
    if (mpfr_zero_p(f[3])) mpfr_set_zero(f[3], 1);
    if (mpfr_sgn(a1.v) <= 0) die("linear coefficient not positive", N, i);
    {
        // a1 = m 2^E with 1/2 <= m < 1: c1 = 2^(E-1) below m = 3/4, else 2^E.
        const mpfr_exp_t E = mpfr_get_exp(a1);
        mpfr_set_si_2exp(t, 3, E - 2, MPFR_RNDN);
        mpfr_set_si_2exp(f[5], 1, mpfr_cmp(a1, t) >= 0 ? E : E - 1, MPFR_RNDN);
    }

    // The rest on a grid over |y| <= pi/(2N) (odd entries: 0 < y <= pi/(2N)).
    const bool odd = i == 0 || pole;
    const int K = 1601;
    Grid gr;
    gr.K = K;
    gr.pw.assign(K, std::vector<M>(deg + 2));
    gr.g.resize(K);
    gr.t.resize(K);
    M h, y, Dst, x;
    mpfr_div_si(h, pi, 2 * N, MPFR_RNDN);
    mpfr_add(Dst, f[0], f[1], MPFR_RNDN);
    for (int k = 0; k < K; ++k) {
        if (odd) mpfr_mul_d(y, h, double(k + 1) / K, MPFR_RNDN);
        else mpfr_mul_d(y, h, -1.0 + 2.0 * k / (K - 1), MPFR_RNDN);
        mpfr_set_si(gr.pw[k][0], 1, MPFR_RNDN);
        for (int p = 1; p <= deg + 1; ++p) mpfr_mul(gr.pw[k][p], gr.pw[k][p - 1], y, MPFR_RNDN);
        mpfr_add(x, th, y, MPFR_RNDN);
        if (pole) {
            mpfr_cot(gr.t[k], y, MPFR_RNDN);
            mpfr_neg(gr.t[k], gr.t[k], MPFR_RNDN);
        } else {
            mpfr_tan(gr.t[k], x, MPFR_RNDN);
        }
        mpfr_set(gr.g[k], gr.t[k], MPFR_RNDN);
        if (sel) {
            mpfr_sub(u, Dst, y, MPFR_RNDN);
            mpfr_si_div(u, 1, u, MPFR_RNDN);
            mpfr_sub(gr.g[k], gr.g[k], u, MPFR_RNDN);
        }
        mpfr_sub(gr.g[k], gr.g[k], f[3], MPFR_RNDN);
        mpfr_mul(u, f[5], y, MPFR_RNDN);
        mpfr_sub(gr.g[k], gr.g[k], u, MPFR_RNDN);
    }

    // The fitted powers: 0 (tau_lo) and 1 (A0) to deg; odd entries only the
    // odd powers, entry 0 without the linear one.
    std::vector<int> pows;
    for (int p = 0; p <= deg; ++p) {
        if (odd && p % 2 == 0) continue;
        if (i == 0 && p == 1) continue;
        pows.push_back(p);
    }
    for (int p = 0; p <= deg; ++p) mpfr_set_zero(f[p == 0 ? 4 : 5 + p], 1);
    // The minimax fit, then each coefficient rounded in turn (constant term
    // first) to whichever of its two neighbours in the element type leaves
    // the smaller error with the coefficients after it still unrounded.
    std::vector<M> c = remez(gr, gr.g, pows, i);
    std::vector<M> r(K);
    auto err_with = [&](const std::vector<M>& cc) {
        double emax = 0;
        for (int k = 0; k < K; ++k) {
            mpfr_set(r[k], gr.g[k], MPFR_RNDN);
            for (size_t j = 0; j < pows.size(); ++j) {
                mpfr_mul(u, cc[j], gr.pw[k][pows[j]], MPFR_RNDN);
                mpfr_sub(r[k], r[k], u, MPFR_RNDN);
            }
            mpfr_div(u, r[k], gr.t[k], MPFR_RNDN);
            const double ad = __builtin_fabs(mpfr_get_d(u, MPFR_RNDN));
            if (ad > emax) emax = ad;
        }
        return emax;
    };
    for (size_t j = 0; j < pows.size(); ++j) {
        M lo, hi;
        if (f64) {
            mpfr_set_d(lo, mpfr_get_d(c[j], MPFR_RNDD), MPFR_RNDN);
            mpfr_set_d(hi, mpfr_get_d(c[j], MPFR_RNDU), MPFR_RNDN);
        } else {
            mpfr_set_flt(lo, mpfr_get_flt(c[j], MPFR_RNDD), MPFR_RNDN);
            mpfr_set_flt(hi, mpfr_get_flt(c[j], MPFR_RNDU), MPFR_RNDN);
        }
        // tau_lo and A0 stay near tau - tau_hi and a1 - c1.
        if (pows[j] <= 1) {
            M ctr, rad, edge;
            if (pows[j] == 0) {
                mpfr_sub(ctr, tau, f[3], MPFR_RNDN);
                mpfr_abs(rad, tau, MPFR_RNDN);
                mpfr_mul_2si(rad, rad, f64 ? -62 : -34, MPFR_RNDN);
            } else {
                mpfr_sub(ctr, a1, f[5], MPFR_RNDN);
                mpfr_set_si_2exp(rad, 1, f64 ? -55 : -25, MPFR_RNDN);
            }
            for (M* cand : {&lo, &hi}) {
                mpfr_sub(edge, *cand, ctr, MPFR_RNDN);
                if (mpfr_cmpabs(edge, rad) <= 0) continue;
                // The window's edge on that side, rounded inward.
                const bool above = mpfr_sgn(edge.v) > 0;
                if (above) mpfr_add(edge, ctr, rad, MPFR_RNDN);
                else mpfr_sub(edge, ctr, rad, MPFR_RNDN);
                const mpfr_rnd_t rd = above ? MPFR_RNDD : MPFR_RNDU;
                if (f64) mpfr_set_d(*cand, mpfr_get_d(edge, rd), MPFR_RNDN);
                else mpfr_set_flt(*cand, mpfr_get_flt(edge, rd), MPFR_RNDN);
            }
        }
        std::vector<M> cl = c, ch = c;
        cl[j] = lo;
        ch[j] = hi;
        c[j] = err_with(cl) <= err_with(ch) ? lo : hi;
    }
    for (size_t j = 0; j < pows.size(); ++j) {
        M& fld = f[pows[j] == 0 ? 4 : 5 + pows[j]];
        mpfr_set(fld, c[j], MPFR_RNDN);
        if (mpfr_zero_p(fld)) mpfr_set_zero(fld, 1);
    }
    const double emax = err_with(c);
    if (emax > tb.worst) tb.worst = emax;
    if (emax > tb.bound) {
        fprintf(stderr, "relative error %.3g\n", emax);
        die("fitted entry misses its bound", N, i);
    }
}

void build(Table& tb) {
    tb.e.assign(tb.N, std::vector<M>(tb.F));
    const int N = tb.N;
    for (int i = 0; i <= N / 2; ++i) fit_entry(tb, i);
    fit_entry(tb, 3 * N / 4);
    for (int i = N / 2 + 1; i < N; ++i) {
        if (i == 3 * N / 4) continue;
        const std::vector<M>& a = tb.e[N - i];
        std::vector<M>& b = tb.e[i];
        for (int k = 0; k < tb.F; ++k) {
            const bool neg = k == 0 || k == 1 || k == 3 || k == 4 || (k >= 7 && (k - 7) % 2 == 0);
            if (neg) mpfr_neg(b[k], a[k], MPFR_RNDN);
            else mpfr_set(b[k], a[k], MPFR_RNDN);
            if (mpfr_zero_p(b[k])) mpfr_set_zero(b[k], 1);
        }
    }
}

void emit(const char* name, const Table& tb) {
    out("// Largest relative error of a fitted entry on the fitting grid: %.3g\n", tb.worst);
    out("#define %s \\\n", name);
    int col = 0;
    const int per = tb.f64 ? 4 : 8;
    const int total = tb.N * tb.F;
    for (int i = 0; i < tb.N; ++i)
        for (int k = 0; k < tb.F; ++k) {
            const int idx = i * tb.F + k;
            const char* sep = idx + 1 == total ? "\n\n" : (col % per == per - 1 ? ", \\\n" : ",");
            if (tb.f64) {
                const uint64_t b = bits_of(mpfr_get_d(tb.e[i][k], MPFR_RNDN));
                out("%s0x%016llxull%s", col % per ? " " : "    ", (unsigned long long)b, sep);
            } else {
                const uint32_t b = bits_of(mpfr_get_flt(tb.e[i][k], MPFR_RNDN));
                out("%s0x%08xu%s", col % per ? " " : "    ", b, sep);
            }
            ++col;
        }
}

} // namespace

int main(int argc, char** argv) {
    if (const int rc = usage(argc, argv)) return rc;
    out("// Generated by generators/tan_table.cpp: do not edit.\n#pragma once\n\n");
    out("// Tangent breakpoint tables: N entries of (D_hi, D_lo, s, tau_hi, tau_lo,\n"
        "// c1, A0, A1, ...), f32 N = 128 x 10 fields, f64 N = 256 x 13 fields.\n");
    Table t32{128, 10, false, 5.3e-10, 0, {}};
    build(t32);
    emit("NEPA_TAN_TABLE_F32", t32);
    Table t64{256, 13, true, 4.7e-19, 0, {}};
    build(t64);
    emit("NEPA_TAN_TABLE_F64", t64);
    return write(argv[1]);
}
