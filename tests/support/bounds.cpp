#include "tests/support/bounds.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "tests/support/bound_rows.h"
#include "tests/support/support.h"
#include "tools/accuracy/edges.h"
#include "tools/accuracy/registry.h"

namespace nepa::test {

namespace {

constexpr int kUlps = 4;  // neighbours on either side of each point

// --- the table ------------------------------------------------------------------------

using bound_rows::Bound;
using bound_rows::Entry;
using bound_rows::Point;
using bound_rows::Shape;

// The parts as they register (before main), by number.
std::map<int, std::pair<const char*, std::vector<Bound>>>& parts() {
    static std::map<int, std::pair<const char*, std::vector<Bound>>> m;
    return m;
}
int twice = 0;  // parts registered under a number already taken

} // namespace

bound_rows::Part::Part(int number, const char* source, std::vector<Bound> entries) {
    if (!parts().emplace(number, std::make_pair(source, std::move(entries))).second) {
        fprintf(stderr, "bound table: part %d (%s) registered twice\n", number, source);
        ++twice;
    }
}

const std::vector<Entry>& bound_rows::table() {
    static const std::vector<Entry> t = [] {
        std::vector<Entry> all;
        for (const auto& [number, part] : parts())
            for (const Bound& b : part.second) all.push_back({part.first, b});
        return all;
    }();
    return t;
}

int bound_rows::missing_parts(int count) {
    int bad = twice;
    for (int k = 1; k <= count; ++k)
        if (!parts().count(k)) fprintf(stderr, "bound table: part %d of %d is not in the program\n", k, count), ++bad;
    for (const auto& [number, part] : parts())
        if (number < 1 || number > count)
            fprintf(stderr, "bound table: part %d (%s) beyond the %d parts\n", number, part.first, count), ++bad;
    return bad;
}

namespace {
// --- matching ------------------------------------------------------------------------

bool glob(const char* p, const char* s) {
    if (!*p) return !*s;
    if (*p == '*') return glob(p + 1, s) || (*s && glob(p, s + 1));
    return *s && (*p == '?' || *p == *s) && glob(p + 1, s + 1);
}
// The stem patterns of b (its space-separated list), in order.
std::vector<std::string> patterns(const Bound& b) {
    const std::string all = b.stems;
    std::vector<std::string> out;
    for (size_t at = 0; at < all.size();) {
        const size_t end = std::min(all.find(' ', at), all.size());
        out.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return out;
}
bool names(const Bound& b, const std::string& stem) {
    for (const std::string& pat : patterns(b))
        if (glob(pat.c_str(), stem.c_str())) return true;
    return false;
}
bool applies(const Bound& b, const abi::Export& x) {
    return b.elem == x.elem && (b.cls & 1u << int(x.cls)) && names(b, x.stem);
}

// --- arguments -------------------------------------------------------------------------

bool is_float(Elem e) { return e == Elem::f32 || e == Elem::f64; }
Bits sign_of(Elem e) { return e == Elem::f32 ? Bits(0x80000000u) : Bits(0x8000000000000000ull); }
Bits mask_of(Elem e) { return size_of(e) == 4 ? Bits(0xffffffffu) : ~Bits(0); }

double as_double(Elem e, Bits b) { return e == Elem::f32 ? double(f32(uint32_t(b))) : f64(b); }
// A double as an element of e (rounded once); false where that is not finite.
bool of_double(Elem e, double v, Bits& b) {
    if (e == Elem::f32) {
        const float f = float(v);
        b = bits_of(f);
        return __builtin_isfinite(f);
    }
    b = bits_of(v);
    return __builtin_isfinite(v);
}

// c and its neighbours, kUlps on either side, with both signs for floating
// point (wrapping at the ends of the patterns).
void around(Elem e, Bits c, std::vector<Bits>& out) {
    for (int k = -kUlps; k < kUlps; ++k) {
        const Bits b = (c + Bits(int64_t(k))) & mask_of(e);
        out.push_back(b);
        if (is_float(e)) out.push_back(b ^ sign_of(e));
    }
}

// The centres of a point: the point, and for a high-word test the middle
// and the far end of the step on either side.
std::vector<Bits> centres(const Point& p) {
    if (p.step <= 1) return {p.at};
    std::vector<Bits> c;
    for (int j = -2; j <= 2; ++j) c.push_back(p.at + Bits(int64_t(j)) * (p.step / 2));
    return c;
}
double point_value(const Point& p, Bits c) { return as_double(p.wide ? Elem::f64 : Elem::f32, c); }

// An argument beside the tested one: a moderate floating-point value (2^-8
// to 2^8, either sign) or a small integer.
Bits partner(Elem e, Rng& r) {
    if (is_float(e)) {
        const bool f32 = e == Elem::f32;
        const int mant = f32 ? 23 : 52;
        const uint64_t ex = uint64_t((f32 ? 127 : 1023) - 8 + int(r.below(17)));
        return (r.below(2) ? sign_of(e) : 0) | ex << mant | (r.next() >> (64 - mant));
    }
    return Bits(int64_t(r.below(21)) - 5) & mask_of(e);
}

// An argument of the tested one's magnitude or up to 2^30 below it (either
// sign): where both arguments are large or small together (atan2 near its
// window's ends).
Bits beside(Elem e, Bits v, Rng& r) {
    const int mant = e == Elem::f32 ? 23 : 52, top = e == Elem::f32 ? 255 : 2047;
    const int E = int((v & ~sign_of(e)) >> mant);
    if (E == 0 || E == top) return partner(e, r);
    const Bits ex = Bits(std::max(1, E - int(r.below(31))));
    return (r.below(2) ? sign_of(e) : 0) | ex << mant | (r.next() >> (64 - mant));
}

// e^a in double arithmetic alone (every platform the same bits): a = k ln 2
// + r, |r| <= ln 2 / 2, and the series of e^r to r^24 (a few ulps; the
// arguments are sampled around it).
double exp_plain(double a) {
    const double k = __builtin_rint(a * 1.4426950408889634);
    const double r = (a - k * 0x1.62e42feep-1) - k * 0x1.a39ef35793c76p-33;
    double s = 1;
    for (int i = 24; i >= 1; --i) s = 1 + s * r / i;
    return __builtin_ldexp(s, int(k));
}

struct Maker {
    const abi::Export& x;
    Rng r;
    std::vector<Args> out;

    int nin() const { return x.sig.nin; }
    Elem in(int i) const { return x.sig.in[i]; }

    // v in argument i, the others moderate (two tuples) or, where of v's
    // type, beside v (four).
    void with_partners(int i, Bits v) {
        for (int rep = 0; rep < (nin() > 1 ? 6 : 1); ++rep) {
            Args a(static_cast<size_t>(nin()));
            for (int j = 0; j < nin(); ++j)
                a[size_t(j)] = j == i ? v : rep >= 2 && in(j) == in(i) ? beside(in(j), v, r) : partner(in(j), r);
            out.push_back(std::move(a));
        }
    }
    void tuple(std::initializer_list<Bits> v) { out.emplace_back(v); }
    // Each value around the double v in argument i (nothing where v is not
    // a finite element), the others given.
    template <class F> void around_value(int i, double v, F make) {
        Bits c;
        if (!of_double(in(i), v, c)) return;
        std::vector<Bits> vs;
        around(in(i), c, vs);
        for (Bits b : vs) make(b);
    }

    void plain(const Bound& b, int i) {
        for (const Point& p : b.at.p) {
            if (!p.step) continue;
            std::vector<Bits> vs;
            for (Bits c : centres(p)) around(in(i), c, vs);
            for (Bits v : vs) with_partners(i, v);
        }
    }

    void shaped(const Bound& b) {
        const Elem e = in(0);
        const double ln2 = 0.6931471805599453;
        switch (b.shape) {
        case Shape::exp_diff: {
            // x at y's binade times 2^(n - 1), 2^n and 2^(n + 1).
            const int mant = e == Elem::f32 ? 23 : 52;
            const Bits expo = e == Elem::f32 ? Bits(0x7f800000u) : Bits(0x7ff0000000000000ull);
            for (double y : {1.0, 1.75, 0x1.8p-60, 0x1.4p+40}) {
                Bits yb;
                of_double(e, y, yb);
                for (int j = b.n; j <= b.n + 2; ++j) {
                    std::vector<Bits> vs;
                    around(e, (yb & expo) + (Bits(j) << mant), vs);
                    for (Bits v : vs) tuple({v, yb}), tuple({v, yb ^ sign_of(e)});
                }
            }
            return;
        }
        case Shape::ldexp_field: {
            // The new field at 0 and at the all-ones field.
            const int shift = e == Elem::f32 ? 23 : 52;
            for (double v : {1.5, 0x1.8p-100, 0x1.4p+100}) {
                Bits xb;
                of_double(e, v, xb);
                const int E = int((xb & ~sign_of(e)) >> shift);
                for (int target : {0, b.n})
                    for (int k = -kUlps; k < kUlps; ++k) {
                        const Bits n = Bits(uint32_t(target - E + k));
                        tuple({xb, n}), tuple({xb ^ sign_of(e), n});
                    }
            }
            return;
        }
        default: break;
        }
        for (const Point& p : b.at.p) {
            if (!p.step) continue;
            for (Bits c : centres(p)) {
                const double t = point_value(p, c);
                if (!(t > 0) || !__builtin_isfinite(t)) continue;
                switch (b.shape) {
                case Shape::sum_squares: {
                    Bits x0;
                    if (!of_double(e, sqrt(t / 2), x0)) break;
                    around_value(0, sqrt(t / 2), [&](Bits v) { tuple({v, x0}), tuple({v, v}); });
                    around_value(0, sqrt(t), [&](Bits v) {
                        Bits small;
                        of_double(e, as_double(e, v) * 0x1p-30, small);
                        tuple({v, small});
                    });
                    break;
                }
                case Shape::product: {
                    Bits a0;
                    if (!of_double(e, sqrt(t), a0)) break;
                    around_value(0, sqrt(t), [&](Bits v) { with_partners_third(v, a0); });
                    break;
                }
                case Shape::fma_sum: {
                    Bits one, zero = 0;
                    of_double(e, 1.0, one);
                    around_value(0, t, [&](Bits v) { tuple({v, one, zero}), tuple({one, v, zero}); });
                    break;
                }
                case Shape::y_log:
                    // x = 2^k: log x exact (k, or k ln 2).
                    for (int k : {1, -1, 4, -8}) {
                        Bits xb;
                        of_double(in(0), __builtin_ldexp(1.0, k), xb);
                        around_value(1, t / (k * (b.ln ? ln2 : 1.0)), [&](Bits v) { tuple({xb, v}); });
                    }
                    break;
                case Shape::n_log:
                case Shape::log_over_n:
                    for (int n : {1, 2, 3, 7, -1, -2, -3}) {
                        const double lx = b.shape == Shape::n_log ? t / n : t * n;
                        const double xv = exp_plain(b.ln ? lx : lx * ln2);
                        if (!(xv > 0x1p-1020) || !__builtin_isfinite(xv)) continue;
                        around_value(0, xv, [&](Bits v) { tuple({v, Bits(uint32_t(n))}); });
                    }
                    break;
                default: break;
                }
            }
        }
    }
    // fma: a and b at a0 and around it, c moderate.
    void with_partners_third(Bits a, Bits a0) {
        for (int rep = 0; rep < 2; ++rep) tuple({a, a0, partner(in(2), r)});
    }

    void bound(const Bound& b) {
        if (b.shape != Shape::plain) return shaped(b);
        for (int i = 0; i < nin(); ++i)
            if (i == b.arg || (b.arg < 0 && is_float(in(i)))) plain(b, i);
    }

    // The registry's hard points of the stem, in each floating-point argument.
    void hard_points(const std::vector<double>& edges) {
        for (int i = 0; i < nin(); ++i) {
            if (!is_float(in(i))) continue;
            for (double v : edges) around_value(i, v, [&](Bits b) { with_partners(i, b); });
        }
    }
};

using namespace nepa::acc::edges;

const std::map<std::string, std::vector<double>>& registry_edges() {
#define NEPA_EDGES(stem, reference, full32, full64, native32, native64, half, edges, bench, pad, sleef, libm) {#stem, edges},
    static const std::map<std::string, std::vector<double>> m = {NEPA_REGISTRY(NEPA_EDGES)};
#undef NEPA_EDGES
    return m;
}

} // namespace

std::vector<Args> bound_cases(const abi::Export& x, uint64_t seed) {
    Maker m{x, Rng(seed), {}};
    for (const Entry& e : bound_rows::table())
        if (applies(e.bound, x)) m.bound(e.bound);
    const auto it = registry_edges().find(x.stem);
    if (it != registry_edges().end()) m.hard_points(it->second);
    // Each tuple once, in the order made.
    std::vector<Args> out;
    std::set<Args> seen;
    for (Args& a : m.out)
        if (seen.insert(a).second) out.push_back(std::move(a));
    return out;
}

int unmatched_bounds(const std::vector<abi::Export>& xs) {
    int bad = bound_rows::missing_parts(NEPA_BOUND_PARTS);
    for (const Entry& e : bound_rows::table()) {
        const Bound& b = e.bound;
        for (const std::string& pat : patterns(b)) {
            bool found = false;
            for (const auto& x : xs) {
                if (x.elem != b.elem || !(b.cls & 1u << int(x.cls)) || !glob(pat.c_str(), x.stem.c_str())) continue;
                found = true;
                // A plain point is a pattern of its argument's width.
                for (int i = 0; i < x.sig.nin; ++i)
                    if (b.shape == Shape::plain && (i == b.arg || (b.arg < 0 && is_float(x.sig.in[i]))))
                        for (const Point& p : b.at.p)
                            if (p.step && p.wide != (size_of(x.sig.in[i]) == 8)) found = false;
                break;
            }
            if (!found) {
                fprintf(stderr, "bound table (%s): \"%s\" (%s) names no export of that element type and class, or its "
                                "point is not of its argument's width\n", e.source, pat.c_str(),
                        b.elem == Elem::f32 ? "f32" : "f64");
                ++bad;
            }
        }
    }
    return bad;
}

} // namespace nepa::test
