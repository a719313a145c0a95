// Fits the block rows of f64 tgamma: for row j, Gamma(beta_j + f) on
// 0 <= f < 1 (row 11: Gamma(176 + f) K) as
//     c_j * prod_{i=0..10} (f^2 + a_i f + b_i)
// with the constant c_j given (it is the leading coefficient), by an MPFR
// Remez exchange at 256 bits on the relative error of the monic degree-22
// polynomial, whose roots (Durand-Kerner) are then paired into real
// quadratics: complex roots with their conjugates, real roots side by side.
// The coefficients are rounded to x87 extended and the rounded row is
// measured against MPFR.  Its output is committed (the test fit.tgamma_f64
// reruns it and compares):
//
//   build/nepa_fit_tgamma_f64 [row ...] > special/tgamma_f64_rows.inc
//
// Row 0 is given; fitting it too shows how close the procedure comes.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "fit_common.h"

namespace {

using namespace gen;
using namespace gen::fit;

constexpr int DEG = 22;        // degree of the monic polynomial
constexpr int NQ = DEG;        // free coefficients q_0 .. q_21
constexpr int NREF = NQ + 1;   // reference points

struct Row {
    int beta;
    uint16_t cse;
    uint64_t csig;
    bool scaled;  // times K
};
const Row ROWS[12] = {
    {2, 0x3fe1, 0x810e496a1afec895, false},   {16, 0x4005, 0xd97f0f87ec791954, false},
    {32, 0x4054, 0xaacd45931c3ff634, false},  {48, 0x40ac, 0xbd6c0e2477ec12cb, false},
    {64, 0x410b, 0xb7fcae86e6e10d5a, false},  {80, 0x416f, 0xd9f4b012edafef2f, false},
    {96, 0x41d8, 0xa090530d79e32d2e, false},  {112, 0x4244, 0xb8a297a2dc0630db, false},
    {128, 0x42b3, 0xeba1a43d34ee61ee, false}, {144, 0x4326, 0x80a0260dcb3ec9ac, false},
    {160, 0x439a, 0xc3b693f344b0e6fe, false}, {176, 0x3fff, 0x8000000000000000, true},
};

// g(f) = Gamma(beta + f) [K] / c
void target(M& out, const Row& r, const M& f) {
    M x, c, K;
    mpfr_add_ui(x.v, f.v, unsigned(r.beta), MPFR_RNDN);
    mpfr_gamma(out.v, x.v, MPFR_RNDN);
    if (r.scaled) {
        set_ext(K, 0x3bec, 0xba5d5869211696ffull);
        mpfr_mul(out.v, out.v, K.v, MPFR_RNDN);
    }
    set_ext(c, r.cse, r.csig);
    mpfr_div(out.v, out.v, c.v, MPFR_RNDN);
}

// Relative error of f^22 + q(f) against g(f).
void rel_err(M& e, const Row& r, const std::vector<M>& q, const M& f) {
    M g, p, t;
    target(g, r, f);
    horner(p, q, f);
    mpfr_pow_ui(t.v, f.v, DEG, MPFR_RNDN);
    mpfr_add(p.v, p.v, t.v, MPFR_RNDN);
    mpfr_sub(e.v, p.v, g.v, MPFR_RNDN);
    mpfr_div(e.v, e.v, g.v, MPFR_RNDN);
}

// One Remez step: q and E from the reference points.
std::vector<M> level(const Row& r, const std::vector<M>& ref, M& E) {
    std::vector<std::vector<M>> A(NREF, std::vector<M>(NREF));
    std::vector<M> b(NREF);
    M g, t;
    for (int k = 0; k < NREF; ++k) {
        const M& f = ref[size_t(k)];
        mpfr_set_ui(A[size_t(k)][0].v, 1, MPFR_RNDN);
        for (int i = 1; i < NQ; ++i) mpfr_mul(A[size_t(k)][size_t(i)].v, A[size_t(k)][size_t(i - 1)].v, f.v, MPFR_RNDN);
        target(g, r, f);
        // q(f) + (-1)^k E g(f) = g(f) - f^22
        mpfr_set(A[size_t(k)][NQ].v, g.v, MPFR_RNDN);
        if (k & 1) mpfr_neg(A[size_t(k)][NQ].v, g.v, MPFR_RNDN);
        mpfr_pow_ui(t.v, f.v, DEG, MPFR_RNDN);
        mpfr_sub(b[size_t(k)].v, g.v, t.v, MPFR_RNDN);
    }
    auto x = solve(A, b);
    if (x.empty()) fprintf(stderr, "row beta=%d: singular exchange system\n", r.beta), exit(1);
    E = x.back();
    x.pop_back();
    return x;
}

std::vector<M> remez(const Row& r, double& maxerr) {
    std::vector<M> ref(NREF);
    for (int k = 0; k < NREF; ++k) {  // Chebyshev extrema on [0, 1]
        mpfr_const_pi(ref[size_t(k)].v, MPFR_RNDN);
        mpfr_mul_si(ref[size_t(k)].v, ref[size_t(k)].v, k, MPFR_RNDN);
        mpfr_div_si(ref[size_t(k)].v, ref[size_t(k)].v, NREF - 1, MPFR_RNDN);
        mpfr_cos(ref[size_t(k)].v, ref[size_t(k)].v, MPFR_RNDN);
        mpfr_ui_sub(ref[size_t(k)].v, 1, ref[size_t(k)].v, MPFR_RNDN);
        mpfr_div_2ui(ref[size_t(k)].v, ref[size_t(k)].v, 1, MPFR_RNDN);
    }
    std::vector<M> q;
    const int G = 1500;
    for (int it = 0; it < 12; ++it) {
        M E;
        q = level(r, ref, E);
        // error on a grid, then the extrema of each sign run
        std::vector<M> fs(G + 1), es(G + 1);
        for (int i = 0; i <= G; ++i) {
            mpfr_set_si(fs[size_t(i)].v, i, MPFR_RNDN);
            mpfr_div_si(fs[size_t(i)].v, fs[size_t(i)].v, G, MPFR_RNDN);
            // denser near the ends, like the Chebyshev nodes
            M c;
            mpfr_const_pi(c.v, MPFR_RNDN);
            mpfr_mul(c.v, c.v, fs[size_t(i)].v, MPFR_RNDN);
            mpfr_cos(c.v, c.v, MPFR_RNDN);
            mpfr_ui_sub(fs[size_t(i)].v, 1, c.v, MPFR_RNDN);
            mpfr_div_2ui(fs[size_t(i)].v, fs[size_t(i)].v, 1, MPFR_RNDN);
            rel_err(es[size_t(i)], r, q, fs[size_t(i)]);
        }
        double mx, mn;
        const std::vector<int> ext = extrema(es, G, NREF, mx, mn);
        maxerr = mx;
        fprintf(stderr, "row beta=%d iteration %d: |E| = %.3e, extrema %zu, max %.3e min %.3e\n", r.beta, it, fabs(E.d()),
                ext.size(), mx, mn);
        if (int(ext.size()) < NREF) break;
        for (int k = 0; k < NREF; ++k) ref[size_t(k)] = fs[size_t(ext[size_t(k)])];
        if (mx < mn * 1.0001) break;
    }
    return q;
}

// Max relative error of the rounded row c * prod (f^2 + a f + b) on a grid.
double measure(const Row& r, const std::vector<uint16_t>& se, const std::vector<uint64_t>& sig) {
    double worst = 0;
    M c;
    set_ext(c, r.cse, r.csig);
    for (int i = 0; i <= 4000; ++i) {
        M f, g, p, t, a, b;
        mpfr_set_si(f.v, i, MPFR_RNDN);
        mpfr_div_si(f.v, f.v, 4000, MPFR_RNDN);
        if (i == 4000) mpfr_nextbelow(f.v);
        target(g, r, f);
        mpfr_mul(g.v, g.v, c.v, MPFR_RNDN);
        mpfr_set(p.v, c.v, MPFR_RNDN);
        for (int k = 0; k < 11; ++k) {
            set_ext(a, se[size_t(2 * k)], sig[size_t(2 * k)]);
            set_ext(b, se[size_t(2 * k + 1)], sig[size_t(2 * k + 1)]);
            mpfr_sqr(t.v, f.v, MPFR_RNDN);
            M u;
            mpfr_mul(u.v, a.v, f.v, MPFR_RNDN);
            mpfr_add(t.v, t.v, u.v, MPFR_RNDN);
            mpfr_add(t.v, t.v, b.v, MPFR_RNDN);
            mpfr_mul(p.v, p.v, t.v, MPFR_RNDN);
        }
        mpfr_sub(t.v, p.v, g.v, MPFR_RNDN);
        mpfr_div(t.v, t.v, g.v, MPFR_RNDN);
        worst = std::max(worst, fabs(t.d()));
    }
    return worst;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> rows;
    for (int i = 1; i < argc; ++i) rows.push_back(atoi(argv[i]));
    if (rows.empty())
        for (int j = 1; j <= 11; ++j) rows.push_back(j);
    printf("// Block rows of f64 tgamma: {a_i, b_i} for i = 0..10 as x87 extended\n"
           "// (sign-and-exponent word, significand), written by generators/fit_tgamma_f64.cpp.\n");
    for (int j : rows) {
        const Row& r = ROWS[j];
        double e = 0;
        const auto q = remez(r, e);
        const auto Q = quadratics(roots(q));
        if (Q.size() != 11) { fprintf(stderr, "row %d: %zu factors\n", j, Q.size()); return 1; }
        std::vector<uint16_t> se;
        std::vector<uint64_t> sig;
        for (const Quad& x : Q) {
            uint16_t s1, s2;
            uint64_t g1, g2;
            to_ext(x.a, s1, g1);
            to_ext(x.b, s2, g2);
            se.push_back(s1), sig.push_back(g1), se.push_back(s2), sig.push_back(g2);
        }
        const double m = measure(r, se, sig);
        printf("// row %d (beta = %d): minimax relative error %.3e (2^%.1f), rounded row %.3e (2^%.1f)\n", j, r.beta, e,
               log2(e), m, log2(m));
        printf("#define NEPA_TGAMMA_F64_ROW%d \\\n", j);
        for (int k = 0; k < 11; ++k)
            printf("    {0x%04x, 0x%016llxull, 0x%04x, 0x%016llxull}%s\n", se[size_t(2 * k)], (unsigned long long)sig[size_t(2 * k)],
                   se[size_t(2 * k + 1)], (unsigned long long)sig[size_t(2 * k + 1)], k == 10 ? "" : ", \\");
        fflush(stdout);
    }
    return 0;
}
