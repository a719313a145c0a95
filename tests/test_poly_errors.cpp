// The stated errors of the polynomials of the constant blocks and routines,
// recomputed.
//
// Every record of frame/poly.h is evaluated in MPFR at 192 bits from the
// coefficient values it took from its rows, against its function in MPFR
// (a breakpoint expansion through the exact f(x_j + d) = f(x_j) + f'(x_j) d W
// of erf and erfc), and its largest errors are found deterministically: the
// error at 2048 equally spaced points (16 per breakpoint of an expansion),
// then the local maxima of its magnitude refined by golden-section search down
// to the spacing of doubles (in an expansion, those within 3/4 of the largest
// sample).  Each stated figure must match the measured one to within half a
// unit in its last digit; and for every stored coefficient and either
// neighbour of its value in its element type, the errors the polynomial would
// then have (at the maxima within 1% of the top) must miss some stated figure
// by more than its margin, so that a last-bit change of any coefficient fails
// the test.
//
// NEPA_POLY_PRINT=1 prints each record's measured figures with the digits
// they need (the figures to put in the record after a deliberate change).
#include <gtest/gtest.h>
#include <mpfr.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/exp_core.h"
#include "tests/poly_errors.h"

namespace nepa::test::polys {

std::vector<File>& files() {
    static std::vector<File> f;
    return f;
}

namespace {

using approx::Fn;
using approx::Poly;

constexpr mpfr_prec_t prec = 192;

// An MPFR number of the working precision.
struct Mp {
    mpfr_t v;
    Mp() { mpfr_init2(v, prec); }
    explicit Mp(double d) : Mp() { mpfr_set_d(v, d, MPFR_RNDN); }
    Mp(const Mp& o) : Mp() { mpfr_set(v, o.v, MPFR_RNDN); }
    Mp& operator=(const Mp& o) { mpfr_set(v, o.v, MPFR_RNDN); return *this; }
    ~Mp() { mpfr_clear(v); }
    operator mpfr_ptr() { return v; }
    operator mpfr_srcptr() const { return v; }
};

// A non-negative error magnitude to 106 bits, for ordering and thresholds.
struct DD {
    double hi = 0, lo = 0;
    static DD of(mpfr_srcptr x) {
        DD d;
        d.hi = mpfr_get_d(x, MPFR_RNDN);
        Mp r;
        mpfr_sub_d(r, x, d.hi, MPFR_RNDN);
        d.lo = mpfr_get_d(r, MPFR_RNDN);
        return d;
    }
    bool operator<(const DD& o) const { return hi < o.hi || (hi == o.hi && lo < o.lo); }
    void to(mpfr_ptr x) const { mpfr_set_d(x, hi, MPFR_RNDN); mpfr_add_d(x, x, lo, MPFR_RNDN); }
};

// The two kinds of figure.
enum Kind { rel_kind, abs_kind };
const char* kind_name(Kind k) { return k == rel_kind ? "relative" : "absolute"; }

// The smallest positive double: arguments closer to 0 than this are taken
// there (a relative error whose function vanishes at 0 has its limit); in a
// record whose argument is shifted (z = x + s), x stays far enough from 0
// that z keeps it at the working precision.
constexpr double tiny = 0x1p-600, tiny_shifted = 0x1p-100;

// One record's error at a point, in MPFR.
class Eval {
public:
    explicit Eval(const Poly& p) : p_(p), coef_(size_t(p.n)), pw_(size_t(maxk(p) + 1)), dw_(size_t(maxm(p) + 1)) {
        for (int i = 0; i < p.n; ++i) set_coef(i, p.t[i].v);
        mpfr_const_pi(pi_, MPFR_RNDN);
        mpfr_const_log2(ln2_, MPFR_RNDN);
        mpfr_set_ui(ln10_, 10, MPFR_RNDN);
        mpfr_log(ln10_, ln10_, MPFR_RNDN);
        mpfr_sqrt(s_, pi_, MPFR_RNDN);
        mpfr_ui_div(s_, 2, s_, MPFR_RNDN);  // 2/sqrt(pi)
        mpfr_set_si(q_, p.pn, MPFR_RNDN);
        mpfr_div_si(q_, q_, p.pd, MPFR_RNDN);
        mpfr_set_ld(shift_, p.shift, MPFR_RNDN);
        if (p.step > 0) init_w();
    }
    // Coefficient i takes the value v (times its term's multiplier).
    void set_coef(int i, long double v) {
        mpfr_set_ld(coef_[size_t(i)], v, MPFR_RNDN);
        mpfr_mul_d(coef_[size_t(i)], coef_[size_t(i)], p_.t[i].mul, MPFR_RNDN);
    }
    // The relative and absolute error at x (a plain polynomial) or at x_j + d
    // (a breakpoint expansion, node j).
    void at(int node, double x, mpfr_ptr rel, mpfr_ptr abs) {
        if (p_.step > 0) return at_node(node, x, rel, abs);
        const double t0 = p_.shift == 0 ? tiny : tiny_shifted;
        if (std::fabs(x) < t0) x = std::copysign(t0, x == 0 ? 1.0 : x);
        mpfr_set_d(x_, x, MPFR_RNDN);
        powers(pw_, x_);
        sum(num_, false, pw_, nullptr);
        bool rational = false;
        for (int i = 0; i < p_.n; ++i) rational |= p_.t[i].den;
        if (rational) {
            sum(den_, true, pw_, nullptr);
            mpfr_div(num_, num_, den_, MPFR_RNDN);
        }
        mpfr_add(z_, x_, shift_, MPFR_RNDN);
        mpfr_div_d(z_, z_, p_.div, MPFR_RNDN);
        fn(f_, z_);
        if (p_.scale != 1) mpfr_mul_d(f_, f_, p_.scale, MPFR_RNDN);
        mpfr_sub(abs, num_, f_, MPFR_RNDN);
        mpfr_div(rel, abs, f_, MPFR_RNDN);
        mpfr_abs(abs, abs, MPFR_RNDN);
        mpfr_abs(rel, rel, MPFR_RNDN);
    }

private:
    static int maxk(const Poly& p) {
        int k = 0;
        for (int i = 0; i < p.n; ++i) k = std::max(k, int(p.t[i].k));
        return k;
    }
    static int maxm(const Poly& p) {
        int m = 0;
        for (int i = 0; i < p.n; ++i) m = std::max(m, int(p.t[i].m));
        return m;
    }
    static void powers(std::vector<Mp>& w, mpfr_srcptr x) {
        mpfr_set_ui(w[0], 1, MPFR_RNDN);
        for (size_t k = 1; k < w.size(); ++k) mpfr_mul(w[k], w[k - 1], x, MPFR_RNDN);
    }
    // The numerator's or the denominator's terms at the powers given: the
    // sum of group 0 plus the product of the sums of the groups 1, 2, ...
    void sum(mpfr_ptr out, bool den, std::vector<Mp>& pw, std::vector<Mp>* dw) {
        int groups = 0;
        for (int i = 0; i < p_.n; ++i) groups = std::max(groups, int(p_.t[i].grp));
        mpfr_set_ui(prod_, 1, MPFR_RNDN);
        for (int g = 0; g <= groups; ++g) {
            mpfr_set_ui(gsum_, 0, MPFR_RNDN);
            for (int i = 0; i < p_.n; ++i) {
                if (p_.t[i].den != den || p_.t[i].grp != g) continue;
                mpfr_mul(tmp_, coef_[size_t(i)], pw[size_t(p_.t[i].k)], MPFR_RNDN);
                if (dw) mpfr_mul(tmp_, tmp_, (*dw)[size_t(p_.t[i].m)], MPFR_RNDN);
                mpfr_add(gsum_, gsum_, tmp_, MPFR_RNDN);
            }
            if (g == 0) mpfr_set(out, gsum_, MPFR_RNDN);
            else mpfr_mul(prod_, prod_, gsum_, MPFR_RNDN);
        }
        if (groups) mpfr_add(out, out, prod_, MPFR_RNDN);
    }
    void fn(mpfr_ptr f, mpfr_srcptr z) {
        switch (p_.fn) {
        case Fn::exp: mpfr_exp(f, z, MPFR_RNDN); break;
        case Fn::exp2: mpfr_exp2(f, z, MPFR_RNDN); break;
        case Fn::exp10: mpfr_exp10(f, z, MPFR_RNDN); break;
        case Fn::expm1: mpfr_expm1(f, z, MPFR_RNDN); break;
        case Fn::ln1p: mpfr_log1p(f, z, MPFR_RNDN); break;
        case Fn::log2_1p: mpfr_log1p(f, z, MPFR_RNDN), mpfr_div(f, f, ln2_, MPFR_RNDN); break;
        case Fn::log10_1p: mpfr_log1p(f, z, MPFR_RNDN), mpfr_div(f, f, ln10_, MPFR_RNDN); break;
        case Fn::sin: mpfr_sin(f, z, MPFR_RNDN); break;
        case Fn::cos: mpfr_cos(f, z, MPFR_RNDN); break;
        case Fn::tan: mpfr_tan(f, z, MPFR_RNDN); break;
        case Fn::sinh: mpfr_sinh(f, z, MPFR_RNDN); break;
        case Fn::cosh: mpfr_cosh(f, z, MPFR_RNDN); break;
        case Fn::atan: mpfr_atan(f, z, MPFR_RNDN); break;
        case Fn::atanpi: mpfr_atan(f, z, MPFR_RNDN), mpfr_div(f, f, pi_, MPFR_RNDN); break;
        case Fn::asin: mpfr_asin(f, z, MPFR_RNDN); break;
        case Fn::asinpi: mpfr_asin(f, z, MPFR_RNDN), mpfr_div(f, f, pi_, MPFR_RNDN); break;
        case Fn::pow1p:
            mpfr_log1p(f, z, MPFR_RNDN), mpfr_mul(f, f, q_, MPFR_RNDN), mpfr_exp(f, f, MPFR_RNDN);
            break;
        case Fn::pow1pm1:
            mpfr_log1p(f, z, MPFR_RNDN), mpfr_mul(f, f, q_, MPFR_RNDN), mpfr_expm1(f, f, MPFR_RNDN);
            break;
        case Fn::erf: mpfr_erf(f, z, MPFR_RNDN); break;
        case Fn::erfc: mpfr_erfc(f, z, MPFR_RNDN); break;
        case Fn::erfcx:
            mpfr_erfc(f, z, MPFR_RNDN), mpfr_sqr(tmp_, z, MPFR_RNDN), mpfr_exp(tmp_, tmp_, MPFR_RNDN);
            mpfr_mul(f, f, tmp_, MPFR_RNDN);
            break;
        case Fn::gamma: mpfr_gamma(f, z, MPFR_RNDN); break;
        case Fn::lgamma: {
            int sign;
            mpfr_lgamma(f, &sign, z, MPFR_RNDN);
            break;
        }
        case Fn::sin_pi: mpfr_sinpi(f, z, MPFR_RNDN), mpfr_div(f, f, pi_, MPFR_RNDN); break;
        case Fn::ln_sinc:
            mpfr_sinpi(f, z, MPFR_RNDN), mpfr_div(f, f, pi_, MPFR_RNDN), mpfr_div(f, f, z, MPFR_RNDN);
            mpfr_log(f, f, MPFR_RNDN);
            break;
        case Fn::stirling: {
            // ln Gamma(y) - ((y - 1/2) ln y - y), y = 1/z
            int sign;
            mpfr_ui_div(y_, 1, z, MPFR_RNDN);
            mpfr_lgamma(f, &sign, y_, MPFR_RNDN);
            mpfr_log(u_, y_, MPFR_RNDN);
            mpfr_sub_d(tmp_, y_, 0.5, MPFR_RNDN);
            mpfr_mul(u_, u_, tmp_, MPFR_RNDN);
            mpfr_sub(u_, u_, y_, MPFR_RNDN);
            mpfr_sub(f, f, u_, MPFR_RNDN);
            break;
        }
        }
    }

    // A breakpoint expansion: f(x_j + d) = f(x_j) + f'(x_j) d W(t, d) exactly,
    // with W the integral of exp(-2 t u - d^2 u^2) over 0 <= u <= 1 (f = erf
    // or erfc, f' = +-(2/sqrt(pi)) exp(-x^2)); the expansion's error is
    // f'(x_j) d (1 + P(t, d) - W(t, d)).
    //   W = sum over a, b of (-2t)^a (-d^2)^b / (a! b! (a + 2b + 1)).
    static constexpr int wa = 64, wb = 24;
    void init_w() {
        kw_.resize(size_t(wa * wb));
        Mp fa, fb;
        mpfr_set_ui(fa, 1, MPFR_RNDN);
        for (int a = 0; a < wa; ++a) {
            if (a) mpfr_mul_ui(fa, fa, unsigned(a), MPFR_RNDN);
            mpfr_set_ui(fb, 1, MPFR_RNDN);
            for (int b = 0; b < wb; ++b) {
                if (b) mpfr_mul_ui(fb, fb, unsigned(b), MPFR_RNDN);
                Mp& k = kw_[size_t(a * wb + b)];
                mpfr_mul(k, fa, fb, MPFR_RNDN);
                mpfr_mul_ui(k, k, unsigned(a + 2 * b + 1), MPFR_RNDN);
                mpfr_ui_div(k, 1, k, MPFR_RNDN);
            }
        }
    }
    void w_of(mpfr_ptr w, double t, double d2) {
        // Enough terms for 2^-220: |2t|^a/a! and (d^2)^b/b! below it.
        int na = 1, nb = 1;
        for (double s = 1; na < wa && s > 0x1p-230; ++na) s *= 2 * std::fabs(t) / na;
        for (double s = 1; nb < wb && s > 0x1p-230; ++nb) s *= d2 / nb;
        mpfr_set_ui(w, 0, MPFR_RNDN);
        for (int b = nb - 1; b >= 0; --b) {
            mpfr_set_ui(acc_, 0, MPFR_RNDN);
            for (int a = na - 1; a >= 0; --a) {
                mpfr_mul(acc_, acc_, m2t_, MPFR_RNDN);
                mpfr_add(acc_, acc_, kw_[size_t(a * wb + b)], MPFR_RNDN);
            }
            mpfr_mul(w, w, md2_, MPFR_RNDN);
            mpfr_add(w, w, acc_, MPFR_RNDN);
        }
    }
    void at_node(int j, double d, mpfr_ptr rel, mpfr_ptr abs) {
        if (j != node_) {
            node_ = j;
            mpfr_set_d(xj_, j * p_.step, MPFR_RNDN);
            fn(fj_, xj_);
            mpfr_sqr(dj_, xj_, MPFR_RNDN);
            mpfr_neg(dj_, dj_, MPFR_RNDN);
            mpfr_exp(dj_, dj_, MPFR_RNDN);
            mpfr_mul(dj_, dj_, s_, MPFR_RNDN);
            if (p_.fn == Fn::erfc) mpfr_neg(dj_, dj_, MPFR_RNDN);
        }
        if (j == 0 && std::fabs(d) < tiny) d = std::copysign(tiny, d == 0 ? 1.0 : d);
        mpfr_set_d(x_, d, MPFR_RNDN);
        mpfr_mul(z_, xj_, x_, MPFR_RNDN);  // t
        mpfr_mul_si(m2t_, z_, -2, MPFR_RNDN);
        mpfr_sqr(md2_, x_, MPFR_RNDN);
        mpfr_neg(md2_, md2_, MPFR_RNDN);
        powers(pw_, z_);
        powers(dw_, x_);
        sum(num_, false, pw_, &dw_);  // P(t, d)
        w_of(den_, mpfr_get_d(z_, MPFR_RNDN), d * d);
        // F = f(x_j) + f'(x_j) d W; error = f'(x_j) d (1 + P - W).
        mpfr_mul(tmp_, dj_, x_, MPFR_RNDN);
        mpfr_mul(f_, tmp_, den_, MPFR_RNDN);
        mpfr_add(f_, f_, fj_, MPFR_RNDN);
        mpfr_sub(num_, num_, den_, MPFR_RNDN);
        mpfr_add_ui(num_, num_, 1, MPFR_RNDN);
        mpfr_mul(abs, num_, tmp_, MPFR_RNDN);
        mpfr_div(rel, abs, f_, MPFR_RNDN);
        mpfr_abs(abs, abs, MPFR_RNDN);
        mpfr_abs(rel, rel, MPFR_RNDN);
    }

    const Poly& p_;
    std::vector<Mp> coef_, pw_, dw_, kw_;
    Mp pi_, ln2_, ln10_, s_, q_, shift_;
    Mp x_, z_, f_, num_, den_, tmp_, acc_, gsum_, prod_, y_, u_, m2t_, md2_, xj_, fj_, dj_;
    int node_ = -1;
};

// A point of the search: node j (breakpoint expansions) and x or d.
struct Point {
    int node;
    double x;
};

// The largest error of one kind and the points where it may lie: the
// refined local maxima and the interval's ends, each with its error.
struct Search {
    std::vector<Point> at;
    std::vector<DD> err;
    DD max;
};

DD error_at(Eval& e, Kind k, const Point& pt) {
    Mp rel, abs;
    e.at(pt.node, pt.x, rel, abs);
    return DD::of(k == rel_kind ? rel : abs);
}

// The maximum of the error's magnitude on [a, b] around a sampled local
// maximum, by golden-section search to the spacing of doubles.
std::pair<double, DD> refine(Eval& e, Kind k, int node, double a, double b, double x0, DD e0) {
    const double g = 0.6180339887498949;
    double c = b - g * (b - a), d = a + g * (b - a);
    DD fc = error_at(e, k, {node, c}), fd = error_at(e, k, {node, d});
    for (int i = 0; i < 200 && b - a > 4 * std::fabs(std::nextafter(a, b) - a); ++i) {
        if (fd < fc) {
            b = d, d = c, fd = fc;
            c = b - g * (b - a);
            fc = error_at(e, k, {node, c});
        } else {
            a = c, c = d, fc = fd;
            d = a + g * (b - a);
            fd = error_at(e, k, {node, d});
        }
    }
    std::pair<double, DD> best{x0, e0};
    if (best.second < fc) best = {c, fc};
    if (best.second < fd) best = {d, fd};
    return best;
}

// The sampled errors of one stretch (the interval, or one breakpoint's
// offsets): its local maxima refined where they may matter.
void scan(Eval& e, Kind k, int node, double lo, double hi, int n, Search& s,
          std::vector<std::pair<Point, DD>>* later) {
    std::vector<double> xs(size_t(n) + 1);
    std::vector<DD> es(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        xs[size_t(i)] = i == n ? hi : lo + (hi - lo) * i / n;
        es[size_t(i)] = error_at(e, k, {node, xs[size_t(i)]});
        if (s.max < es[size_t(i)]) s.max = es[size_t(i)];
    }
    for (int i = 0; i <= n; ++i) {
        const DD& v = es[size_t(i)];
        const bool left = i == 0 || !(v < es[size_t(i - 1)]), right = i == n || !(v < es[size_t(i + 1)]);
        if (!left || !right) continue;
        if (i == 0 || i == n) {
            s.at.push_back({node, xs[size_t(i)]});
            s.err.push_back(v);
        } else if (later) {
            later->push_back({{node, xs[size_t(i)]}, v});
        } else {
            const auto r = refine(e, k, node, xs[size_t(i - 1)], xs[size_t(i + 1)], xs[size_t(i)], v);
            s.at.push_back({node, r.first});
            s.err.push_back(r.second);
            if (s.max < r.second) s.max = r.second;
        }
    }
}

// The largest error of kind k: every sampled local maximum refined (plain
// polynomials), or, for a breakpoint expansion, the maxima within 3/4 of the
// largest sample (on 16 points per breakpoint a smooth error lies within a
// few percent of its sampled peak).
Search search(const Poly& p, Kind k, double lo, double hi) {
    Search s;
    lo = std::max(lo, p.lo), hi = std::min(hi, p.hi);
    if (p.step == 0) {
        Eval e(p);
        scan(e, k, 0, lo, hi, 2048, s, nullptr);
        return s;
    }
    const int j0 = int(std::ceil((lo - p.step / 2) / p.step)), j1 = int(std::floor((hi + p.step / 2) / p.step));
    const int nj = j1 - j0 + 1;
    const int threads = std::max(1, std::min(4, int(std::thread::hardware_concurrency())));
    std::vector<Search> part(static_cast<size_t>(threads));
    std::vector<std::vector<std::pair<Point, DD>>> cand(static_cast<size_t>(threads));
    auto range = [&](int t) { return std::pair<int, int>{j0 + nj * t / threads, j0 + nj * (t + 1) / threads}; };
    auto stretch = [&](int j, double& a, double& b) {
        a = std::max(lo - j * p.step, -p.step / 2), b = std::min(hi - j * p.step, p.step / 2);
        return a < b;
    };
    {
        std::vector<std::thread> th;
        for (int t = 0; t < threads; ++t)
            th.emplace_back([&, t] {
                Eval e(p);
                for (int j = range(t).first; j < range(t).second; ++j) {
                    double a, b;
                    if (stretch(j, a, b)) scan(e, k, j, a, b, 16, part[size_t(t)], &cand[size_t(t)]);
                }
            });
        for (auto& x : th) x.join();
    }
    DD top;
    for (auto& q : part) top = std::max(top, q.max);
    DD floor = top;
    floor.hi *= 0.75, floor.lo *= 0.75;
    {
        std::vector<std::thread> th;
        for (int t = 0; t < threads; ++t)
            th.emplace_back([&, t] {
                Eval e(p);
                for (auto& [pt, v] : cand[size_t(t)]) {
                    if (v < floor) continue;
                    double a, b;
                    stretch(pt.node, a, b);
                    const double h = (b - a) / 16;
                    const auto r = refine(e, k, pt.node, std::max(a, pt.x - h), std::min(b, pt.x + h), pt.x, v);
                    part[size_t(t)].at.push_back({pt.node, r.first});
                    part[size_t(t)].err.push_back(r.second);
                    if (part[size_t(t)].max < r.second) part[size_t(t)].max = r.second;
                }
            });
        for (auto& x : th) x.join();
    }
    for (auto& q : part) {
        s.at.insert(s.at.end(), q.at.begin(), q.at.end());
        s.err.insert(s.err.end(), q.err.begin(), q.err.end());
        s.max = std::max(s.max, q.max);
    }
    return s;
}

// A stated figure: its value and half a unit in its last digit.
struct Figure {
    Mp value, margin;
    int digits = 0;
};
Figure parse(const char* s) {
    Figure f;
    mpfr_set_str(f.value, s, 10, MPFR_RNDN);
    const char* e = strpbrk(s, "eE");
    const int ex = e ? atoi(e + 1) : 0;
    int digits = 0, after = 0;
    bool point = false, lead = true;
    for (const char* c = s; *c && c != e; ++c) {
        if (*c == '.') { point = true; continue; }
        if (*c < '0' || *c > '9') continue;
        if (point) ++after;
        if (*c != '0') lead = false;
        if (!lead) ++digits;
    }
    f.digits = digits;
    mpfr_set_ui(f.margin, 10, MPFR_RNDN);
    Mp t;
    mpfr_set_si(t, ex - after, MPFR_RNDN);
    mpfr_pow(f.margin, f.margin, t, MPFR_RNDN);
    mpfr_div_ui(f.margin, f.margin, 2, MPFR_RNDN);
    return f;
}

// Whether the error e misses the figure by more than its margin.
bool misses(const DD& e, const Figure& f) {
    Mp d;
    e.to(d);
    mpfr_sub(d, d, f.value, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    return mpfr_cmp(d, f.margin) > 0;
}

std::string print(const DD& e, int digits) {
    Mp d;
    e.to(d);
    char buf[80];
    mpfr_snprintf(buf, sizeof buf, "%.*Re", digits - 1, (mpfr_srcptr)d);
    return buf;
}

// The neighbours of a coefficient's value in its element type.
long double neighbour(long double v, int bytes, int dir) {
    const double inf = dir > 0 ? INFINITY : -INFINITY;
    if (bytes == 4) return std::nextafter(float(v), float(inf));
    if (bytes == 10) return std::nextafter(v, (long double)inf);
    return std::nextafter(double(v), inf);
}

std::string name_of(const Poly& p) {
    std::string n;
    for (const char* c = p.what; *c; ++c) n += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
}

std::vector<const Poly*> all_records() {
    std::vector<const Poly*> r;
    for (const File& f : files()) r.insert(r.end(), f.records.begin(), f.records.end());
    return r;
}

class PolyError : public ::testing::TestWithParam<const Poly*> {};

TEST_P(PolyError, MatchesItsStatedFigureToItsLastDigit) {
    const Poly& p = *GetParam();
    ASSERT_GT(p.nfig, 0) << p.what << ": no figure stated";
    ASSERT_LT(p.lo, p.hi) << p.what;
    const bool show = getenv("NEPA_POLY_PRINT") != nullptr;
    // The stated figures; to show, both kinds over the whole interval too.
    std::vector<Poly::Stated> figs(p.fig, p.fig + p.nfig);
    const size_t stated = figs.size();
    if (show)
        for (bool r : {true, false})
            if (std::none_of(figs.begin(), figs.end(), [&](const Poly::Stated& f) { return f.relative == r && f.a == p.lo && f.b == p.hi; }))
                figs.push_back({r, p.lo, p.hi, nullptr});
    struct Result {
        DD max;
        std::vector<DD> plants;  // per stored coefficient, its value moved down and up
    };
    std::vector<Result> res;
    for (const Poly::Stated& f : figs) {
        const Kind k = f.relative ? rel_kind : abs_kind;
        const Search s = search(p, k, f.a, f.b);
        // The points near the top, where a coefficient's change of one ulp
        // (a relative change below 2^-23) can make the largest error.
        std::vector<Point> top;
        for (size_t i = 0; i < s.at.size(); ++i)
            if (!(s.err[i].hi < s.max.hi * 0.99)) top.push_back(s.at[i]);
        Result r{s.max, {}};
        for (int i = 0; i < p.n; ++i) {
            if (!p.t[i].stored) continue;
            for (int dir : {-1, 1}) {
                Eval e(p);
                e.set_coef(i, neighbour(p.t[i].v, p.t[i].bytes ? p.t[i].bytes : p.bytes, dir));
                DD m;
                for (const Point& pt : top) m = std::max(m, error_at(e, k, pt));
                r.plants.push_back(m);
            }
        }
        res.push_back(std::move(r));
    }
    auto label = [&](const Poly::Stated& f) {
        std::string l = kind_name(f.relative ? rel_kind : abs_kind);
        if (f.a != p.lo || f.b != p.hi) {
            char buf[64];
            snprintf(buf, sizeof buf, " on [%.17g, %.17g]", f.a, f.b);
            l += buf;
        }
        return l;
    };
    if (show) {
        for (size_t q = 0; q < figs.size(); ++q) {
            const Result& r = res[q];
            // The fewest digits (three at least) with which this figure alone
            // catches every plant; beyond 17 (21 where a coefficient is x87
            // extended, whose ulp is 2^-64 of it), six, and another figure of
            // the record must catch what this one misses.
            const int most = std::any_of(p.t, p.t + p.n, [](const approx::Term& t) { return t.bytes == 10; }) ? 21 : 17;
            int n = 3;
            for (; n <= most; ++n) {
                const Figure f = parse(print(r.max, n).c_str());
                if (std::all_of(r.plants.begin(), r.plants.end(), [&](const DD& m) { return misses(m, f); })) break;
            }
            printf("%-52s %s %s%s\n", p.what, label(figs[q]).c_str(), print(r.max, n <= most ? n : 6).c_str(),
                   n <= most ? "" : "  (not every plant alone)");
        }
    }
    std::vector<Figure> parsed;
    for (size_t q = 0; q < stated; ++q) {
        parsed.push_back(parse(figs[q].value));
        EXPECT_FALSE(misses(res[q].max, parsed[q])) << p.what << ": largest " << label(figs[q]) << " error "
                                                    << print(res[q].max, parsed[q].digits + 3) << ", stated "
                                                    << figs[q].value;
    }
    // Every plant must fail some stated figure.
    int i = 0;
    for (int t = 0; t < p.n; ++t) {
        if (!p.t[t].stored) continue;
        for (int dir : {-1, 1}) {
            bool caught = false;
            std::string got;
            for (size_t q = 0; q < stated; ++q) {
                caught |= misses(res[q].plants[size_t(i)], parsed[q]);
                got += " " + label(figs[q]) + " " + print(res[q].plants[size_t(i)], parsed[q].digits + 3);
            }
            ++i;
            EXPECT_TRUE(caught) << p.what << ": term " << t << " moved one ulp " << (dir > 0 ? "up" : "down")
                                << " gives" << got << ", within the margins of the stated figures";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Records, PolyError, ::testing::ValuesIn(all_records()),
                         [](const ::testing::TestParamInfo<const Poly*>& i) { return name_of(*i.param); });

// Every file of the library's folders (NEPA_DIRS of the top-level
// CMakeLists.txt, passed in by the build) that defines records has all of
// them registered (tests/poly_rows.cpp), and no record twice.
TEST(PolyRecords, EveryRecordOfTheTreeIsRegistered) {
    std::map<std::string, size_t> listed;
    for (const File& f : files()) listed[f.path] += f.records.size();
    std::map<std::string, size_t> defined;
    // A record is a constant named *_poly: `auto name_poly =` or `approx::Poly name_poly =`; an array of
    // them `approx::Poly name_poly[N] =`.
    const std::regex def("(auto|approx::Poly) \\w+_poly(\\[(\\d+)\\])? =");
    std::istringstream dirs(NEPA_DIRS);
    for (std::string dir; dirs >> dir;) {
        for (const auto& ent : std::filesystem::directory_iterator(std::filesystem::path(NEPA_SOURCE_DIR) / dir)) {
            std::ifstream in(ent.path());
            std::stringstream ss;
            ss << in.rdbuf();
            const std::string text = ss.str();
            size_t n = 0;
            for (auto m = std::sregex_iterator(text.begin(), text.end(), def); m != std::sregex_iterator(); ++m)
                n += (*m)[3].matched ? size_t(std::stoul((*m)[3].str())) : 1;
            if (n) defined[dir + "/" + ent.path().filename().string()] = n;
        }
    }
    EXPECT_EQ(listed, defined);
    std::vector<std::string> names;
    for (const Poly* p : all_records()) names.push_back(name_of(*p));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "two records named alike";
}

// The exponential cores' reduction constants (frame/exp_core.h), copied as
// given, against the rules they follow: for the unit u = log_b(2)/64 of the
// reduction (b = e, 10), C is u^-1 rounded to f64, L1 is u rounded to 37
// significant bits (its low 16 bits zero, so that n L1 is exact for |n| <=
// 2^16) and L2 is u - L1 rounded to f64; the shifters are 1.5 * 2^52 and (for
// exp2) 1.5 * 2^46.
TEST(ExpCores, ReductionConstantsFollowTheirRules) {
    auto rounded = [](mpfr_srcptr v, mpfr_prec_t p) {
        mpfr_t t;
        mpfr_init2(t, p);
        mpfr_set(t, v, MPFR_RNDN);
        const double d = mpfr_get_d(t, MPFR_RNDN);
        mpfr_clear(t);
        return d;
    };
    struct Case {
        const char* name;
        unsigned base;  // 0 for e
        double C, S, L1, L2;
    };
    const ExpCore e{};
    const Exp10Core t{};
    for (const Case& c : {Case{"exp", 0, e.C, e.S, e.L1, e.L2}, Case{"exp10", 10, t.C, t.S, t.L1, t.L2}}) {
        Mp u, lnb, rest;
        mpfr_const_log2(u, MPFR_RNDN);
        if (c.base) {
            mpfr_set_ui(lnb, c.base, MPFR_RNDN);
            mpfr_log(lnb, lnb, MPFR_RNDN);
            mpfr_div(u, u, lnb, MPFR_RNDN);
        }
        mpfr_div_ui(u, u, 64, MPFR_RNDN);
        Mp inv;
        mpfr_ui_div(inv, 1, u, MPFR_RNDN);
        EXPECT_EQ(bits(c.C), bits(rounded(inv, 53))) << c.name << ": C is not 1/u rounded";
        EXPECT_EQ(bits(c.L1), bits(rounded(u, 37))) << c.name << ": L1 is not u to 37 bits";
        EXPECT_EQ(bits(c.L1) & 0xffff, 0u) << c.name;
        mpfr_sub_d(rest, u, c.L1, MPFR_RNDN);
        EXPECT_EQ(bits(c.L2), bits(rounded(rest, 53))) << c.name << ": L2 is not u - L1 rounded";
        EXPECT_EQ(c.S, 0x1.8p+52) << c.name;
    }
    EXPECT_EQ(Exp2Core{}.S, 0x1.8p+46);
}

} // namespace

} // namespace nepa::test::polys
