// What the two fits of the f64 gamma-family rows share: x87 extended values
// as written in the tables (sign-and-exponent word, significand), Horner's
// rule, one step of the Remez exchange (the extrema of the error's sign
// runs), and the roots of a monic polynomial (Durand-Kerner in MPFR complex
// numbers) paired into real quadratics: complex roots with their
// conjugates, real roots side by side.
#pragma once

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "gen_common.h"

namespace gen::fit {

// x87 extended constants as written: sign-and-exponent word, significand.
inline void set_ext(M& out, uint16_t se, uint64_t sig) {
    mpfr_set_ui(out.v, 0, MPFR_RNDN);
    mpfr_set_uj(out.v, sig, MPFR_RNDN);
    mpfr_mul_2si(out.v, out.v, int(se & 0x7fff) - 16383 - 63, MPFR_RNDN);
    if (se & 0x8000) mpfr_neg(out.v, out.v, MPFR_RNDN);
}
// Rounds to x87 extended (64-bit significand) and returns the word and significand.
inline void to_ext(const M& x, uint16_t& se, uint64_t& sig) {
    mpfr_t r;
    mpfr_init2(r, 64);
    mpfr_set(r, x.v, MPFR_RNDN);
    if (mpfr_zero_p(r)) { se = 0; sig = 0; mpfr_clear(r); return; }
    const long e = mpfr_get_exp(r);  // r = m 2^e, 0.5 <= m < 1
    mpfr_t m;
    mpfr_init2(m, 64);
    mpfr_abs(m, r, MPFR_RNDN);
    mpfr_mul_2si(m, m, 64 - e, MPFR_RNDN);
    sig = mpfr_get_uj(m, MPFR_RNDN);
    se = uint16_t((e - 1 + 16383) | (mpfr_signbit(r) ? 0x8000 : 0));
    mpfr_clears(r, m, (mpfr_ptr)0);
}

// q(f) = sum q_i f^i
inline void horner(M& out, const std::vector<M>& q, const M& f) {
    mpfr_set(out.v, q.back().v, MPFR_RNDN);
    for (int i = int(q.size()) - 2; i >= 0; --i) {
        mpfr_mul(out.v, out.v, f.v, MPFR_RNDN);
        mpfr_add(out.v, out.v, q[size_t(i)].v, MPFR_RNDN);
    }
}

// The exchange: the largest error of each run of one sign on the grid es[0
// .. G] (a zero run adds none), the smaller end dropped while there are
// more than nref; mx and mn the largest and smallest of their magnitudes.
inline std::vector<int> extrema(const std::vector<M>& es, int G, int nref, double& mx, double& mn) {
    std::vector<int> ext;
    int i = 0;
    while (i <= G) {
        const int sg = mpfr_sgn(es[size_t(i)].v);
        int best = i;
        while (i <= G && mpfr_sgn(es[size_t(i)].v) == sg) {
            if (mpfr_cmpabs(es[size_t(i)].v, es[size_t(best)].v) > 0) best = i;
            ++i;
        }
        if (sg != 0) ext.push_back(best);
        else ++i;
    }
    while (int(ext.size()) > nref) {  // drop the smaller end
        if (mpfr_cmpabs(es[size_t(ext.front())].v, es[size_t(ext.back())].v) < 0) ext.erase(ext.begin());
        else ext.pop_back();
    }
    mx = 0;
    mn = 1e300;
    for (int k : ext) {
        const double a = fabs(es[size_t(k)].d());
        mx = std::max(mx, a);
        mn = std::min(mn, a);
    }
    return ext;
}

// Roots of the monic f^n + q(f), n the number of coefficients of q.
struct Cx { M re, im; };
inline void cmul(Cx& o, const Cx& a, const Cx& b) {
    M t1, t2, r, i;
    mpfr_mul(t1.v, a.re.v, b.re.v, MPFR_RNDN);
    mpfr_mul(t2.v, a.im.v, b.im.v, MPFR_RNDN);
    mpfr_sub(r.v, t1.v, t2.v, MPFR_RNDN);
    mpfr_mul(t1.v, a.re.v, b.im.v, MPFR_RNDN);
    mpfr_mul(t2.v, a.im.v, b.re.v, MPFR_RNDN);
    mpfr_add(i.v, t1.v, t2.v, MPFR_RNDN);
    o.re = r;
    o.im = i;
}
inline void cdiv(Cx& o, const Cx& a, const Cx& b) {
    M d, t1, t2, r, i;
    mpfr_sqr(t1.v, b.re.v, MPFR_RNDN);
    mpfr_sqr(t2.v, b.im.v, MPFR_RNDN);
    mpfr_add(d.v, t1.v, t2.v, MPFR_RNDN);
    mpfr_mul(t1.v, a.re.v, b.re.v, MPFR_RNDN);
    mpfr_mul(t2.v, a.im.v, b.im.v, MPFR_RNDN);
    mpfr_add(r.v, t1.v, t2.v, MPFR_RNDN);
    mpfr_div(r.v, r.v, d.v, MPFR_RNDN);
    mpfr_mul(t1.v, a.im.v, b.re.v, MPFR_RNDN);
    mpfr_mul(t2.v, a.re.v, b.im.v, MPFR_RNDN);
    mpfr_sub(i.v, t1.v, t2.v, MPFR_RNDN);
    mpfr_div(i.v, i.v, d.v, MPFR_RNDN);
    o.re = r;
    o.im = i;
}
inline std::vector<Cx> roots(const std::vector<M>& q) {
    const int DEG = int(q.size());
    std::vector<M> c(q);  // monic: c_0 .. c_(n-1), leading 1
    M one;
    mpfr_set_ui(one.v, 1, MPFR_RNDN);
    c.push_back(one);
    double R = 1;
    for (int i = 0; i < DEG; ++i) R = std::max(R, 2 * pow(fabs(c[size_t(i)].d()), 1.0 / (DEG - i)));
    std::vector<Cx> z(DEG);
    for (int i = 0; i < DEG; ++i) {
        const double ang = 2 * M_PI * i / DEG + 0.4;
        mpfr_set_d(z[size_t(i)].re.v, R * cos(ang), MPFR_RNDN);
        mpfr_set_d(z[size_t(i)].im.v, R * sin(ang), MPFR_RNDN);
    }
    for (int it = 0; it < 2000; ++it) {
        double step = 0;
        for (int i = 0; i < DEG; ++i) {
            Cx p, den, t;
            mpfr_set(p.re.v, c.back().v, MPFR_RNDN);
            for (int k = DEG - 1; k >= 0; --k) {
                cmul(p, p, z[size_t(i)]);
                mpfr_add(p.re.v, p.re.v, c[size_t(k)].v, MPFR_RNDN);
            }
            mpfr_set_ui(den.re.v, 1, MPFR_RNDN);
            for (int j = 0; j < DEG; ++j) {
                if (j == i) continue;
                mpfr_sub(t.re.v, z[size_t(i)].re.v, z[size_t(j)].re.v, MPFR_RNDN);
                mpfr_sub(t.im.v, z[size_t(i)].im.v, z[size_t(j)].im.v, MPFR_RNDN);
                cmul(den, den, t);
            }
            cdiv(t, p, den);
            mpfr_sub(z[size_t(i)].re.v, z[size_t(i)].re.v, t.re.v, MPFR_RNDN);
            mpfr_sub(z[size_t(i)].im.v, z[size_t(i)].im.v, t.im.v, MPFR_RNDN);
            step = std::max(step, fabs(t.re.d()) + fabs(t.im.d()));
        }
        if (step < 1e-70) break;
    }
    return z;
}

struct Quad { M a, b; };

inline std::vector<Quad> quadratics(const std::vector<Cx>& z) {
    std::vector<Quad> out;
    std::vector<const Cx*> real;
    for (const Cx& r : z) {
        if (fabs(r.im.d()) < 1e-40 * (1 + fabs(r.re.d()))) real.push_back(&r);
        else if (mpfr_sgn(r.im.v) > 0) {
            Quad Q;
            mpfr_mul_si(Q.a.v, r.re.v, -2, MPFR_RNDN);
            M t;
            mpfr_sqr(Q.b.v, r.re.v, MPFR_RNDN);
            mpfr_sqr(t.v, r.im.v, MPFR_RNDN);
            mpfr_add(Q.b.v, Q.b.v, t.v, MPFR_RNDN);
            out.push_back(Q);
        }
    }
    std::sort(real.begin(), real.end(), [](const Cx* x, const Cx* y) { return mpfr_cmp(x->re.v, y->re.v) < 0; });
    for (size_t i = 0; i + 1 < real.size(); i += 2) {
        Quad Q;
        mpfr_add(Q.a.v, real[i]->re.v, real[i + 1]->re.v, MPFR_RNDN);
        mpfr_neg(Q.a.v, Q.a.v, MPFR_RNDN);
        mpfr_mul(Q.b.v, real[i]->re.v, real[i + 1]->re.v, MPFR_RNDN);
        out.push_back(Q);
    }
    if (real.size() % 2) fprintf(stderr, "odd number of real roots\n"), exit(1);
    std::sort(out.begin(), out.end(), [](const Quad& x, const Quad& y) { return mpfr_cmp(x.a.v, y.a.v) > 0; });
    return out;
}


} // namespace gen::fit
