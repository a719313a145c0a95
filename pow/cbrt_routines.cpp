// Special-case routines of the cube root and reciprocal cube root.
//
// Scalar IEEE arithmetic (legacy SSE2), rounded to nearest, one operation per
// step in the order written; values move through memory and SSE registers
// only.  The kernels send zeros, subnormals, infinities and NaNs; normal
// arguments are computed to full accuracy as well.
//   f32 cbrt:  the kernels' method in single precision, on x scaled by 2^126
//              when subnormal (the result scaled back by 2^-42).
//   rcbrt:     in double precision (f32 widened exactly, narrowed once): an
//              8-bit seed t, the defect d = 1 - y t^3 in two parts and
//              t (1 - d)^(-1/3) = t (1 + d/3 + 2d^2/9 + ...).
//   f64 cbrt:  a seed t, the defect d = 1 - m t^3 in two parts and
//              m t^2 (1 - d)^(-2/3) in double length, times 2^(k/3) in two parts.
#include "pow/pow.h"

#include "cbrt_tables.h"  // generators/cbrt_tables.cpp
#include "frame/poly.h"
#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::powroot {

namespace {

// --- f32 cbrt ------------------------------------------------------------
struct cbrtf_consts {
    uint32_t RC[32] = {NEPA_CBRT_RC_F32};
    uint32_t T[192] = {NEPA_CBRT_PAIRS_F32};
    // (1 + u)^(1/3) ~ 1 + u p(u), |u| <= 1/65: 1/3, -1/9, 5/81, -10/243.
    float c[4] = {0x1.555556p-2f, -0x1.c71c72p-4f, 0x1.f9add4p-5f, -0x1.511e8ep-5f};
};
constexpr cbrtf_consts cf{};
constexpr auto cbrtf_poly = approx::f32("cbrt f32 routine", approx::Fn::pow1p, 1.0 / 65)
    .power(1, 3).relative("1.273622e-10")
    .x(0).vs(1, 1, cf.c[0], cf.c[1], cf.c[2], cf.c[3]);

// --- rcbrt ---------------------------------------------------------------
struct rcbrt_consts {
    uint64_t seed[97] = {NEPA_RCBRT_SEEDS_97};
    double s90 = 1.2379400392853803e+27;   // 2^90
    double r47 = 140737488355329.0;        // 2^47 + 1
    double s37 = 137438953472.0;           // 2^37
    double K = 0.33333587646484375;        // 43691/2^17
    // (1 - d)^(-1/3) ~ 1 + (K + c1) d + d^2 (c2 + ... + c8 d^6), |d| <= 0.0236 (the seed's defect).
    double c1 = -0x1.555555556eeb1p-19;  // 1/3 - K
    double c[7] = {0x1.c71c71c71c7c6p-3, 0x1.61f9add3d926ep-3, 0x1.26fabb82a92c1p-3, 0x1.ff4c2cad96dcp-4,
                   0x1.c67d1021abd48p-4, 0x1.9b8dcfa1cbb4bp-4, 0x1.76e1b29541c7ap-4};  // c2 .. c8
};
constexpr rcbrt_consts rc32{}, rc64{};
// Its record (frame/poly.h), in d for 1 - d: the d term from K and c1 (two stored values).
constexpr auto rcbrt_poly = approx::f64("rcbrt f32 and f64 routines", approx::Fn::pow1p, 0.0236)
    .arg(0, -1).power(-1, 3).relative("1.3075152939482e-17")
    .x(0).v(rc64.K, 1).v(rc64.c1, 1)
    .vs(2, 1, rc64.c[0], rc64.c[1], rc64.c[2], rc64.c[3], rc64.c[4], rc64.c[5], rc64.c[6]);

// y^(-1/3) with the sign of x, for finite non-zero x (|x| as a in double).
NEPA_INLINE double rcbrt_core(const rcbrt_consts& k, double a, bool neg) {
    int o = 0;
    if ((bits(a) >> 52) == 0) {
        a = a * k.s90;
        o = 30;
    }
    const int e = int(bits(a) >> 52) - 1023;
    int q = e / 3, kk = e - 3 * q;
    if (kk < 0) {
        q -= 1;
        kk += 3;
    }
    const double m = from_bits<double>((bits(a) & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
    double y = m;
    for (int i = 0; i < kk; ++i) y = y + y;
    const int n = int(bits(m + k.r47) & 0x3f);
    const double t = from_bits<double>(k.seed[32 * kk + n]);
    const double yh = (k.s37 * y) - ((k.s37 * y) - y);
    const double yl = y - yh;
    const double t3 = (t * t) * t;
    const double w = 1.0 - yh * t3;
    const double d = w - t3 * yl;
    const double wh = (k.s37 * w) - ((k.s37 * w) - w);
    const double wl = w - wh;
    const double gg = (wh * t) * k.K;
    const double s1 = t + gg;
    double P = k.c[6];
    for (int i = 5; i >= 0; --i) P = P * d + k.c[i];
    P = P * d;
    P = P * d;
    P = P + k.c1 * d;
    P = P - (t3 * yl) * k.K;
    P = P + wl * k.K;
    P = P * t;
    P = P + ((t - s1) + gg);
    const double sc = from_bits<double>(uint64_t(1023 + o - q) << 52 | (neg ? 0x8000000000000000ull : 0));
    return (s1 + P) * sc;
}

// --- f64 cbrt ------------------------------------------------------------
struct cbrt_consts {
    uint64_t seed[32] = {NEPA_CBRT_SEEDS_32};
    uint64_t c2t[6] = {NEPA_CBRT2_PAIRS};
    // (1 - d)^(-2/3) ~ 1 + d (2/3 + c2 d + ... + c12 d^11), the binomial series, -1/32 <= d <= 0.0138.
    uint64_t c[11] = {NEPA_CBRT_SERIES_23};  // c2 .. c12
    double sgn[2] = {1.0, -1.0};
    double s300 = 2.037035976334486e+90;  // 2^300
    double C27 = 134217729.0, C43 = 8796093022209.0;
    double h = 0x1.5555555555555p-1, l = 0x1.5555555555555p-55;  // 2/3 in two parts
};
constexpr cbrt_consts cd{};
// Its record (frame/poly.h), in d for 1 - d: 2/3 as its two parts h and l.
constexpr auto cbrt_poly = approx::f64("cbrt f64 routine", approx::Fn::pow1p, -1.0 / 32, 0.0138)
    .arg(0, -1).power(-2, 3).relative("3.380091895962008e-20")
    .x(0).v(cd.h, 1).v(cd.l, 1)
    .vs(2, 1, from_bits<double>(cd.c[0]), from_bits<double>(cd.c[1]), from_bits<double>(cd.c[2]), from_bits<double>(cd.c[3]), from_bits<double>(cd.c[4]), from_bits<double>(cd.c[5]),
        from_bits<double>(cd.c[6]), from_bits<double>(cd.c[7]), from_bits<double>(cd.c[8]), from_bits<double>(cd.c[9]), from_bits<double>(cd.c[10]));

NEPA_INLINE double split27(double a) { return split(cd.C27, a).h; }

} // namespace

int cbrtf_special(const float* px, float* r) {
    const float x = *px;
    float y = 1.0f * x;
    const uint32_t Y = bits(y);
    if ((Y >> 23 & 0xff) == 0xff) {
        put(r, x + x);
        return ok;
    }
    if (double(y) == 0.0) {
        put(r, y);
        return ok;
    }
    float post = 1.0f;
    if ((Y >> 23 & 0xff) == 0) {
        y = y * 0x1p+126f;
        post = 0x1p-42f;
    }
    const uint32_t X = bits(y);
    const uint32_t E = X >> 23 & 0xff, s8 = X >> 23 & 0x100, j4 = X >> 16 & 0x7c;
    const float M = from_bits<float>((X & 0x007fffff) | 0xbf800000), C = from_bits<float>((X & 0x007e0000) | 0xbf820000);
    const float u = (M - C) * from_bits<float>(cf.RC[j4 / 4]);
    const uint32_t q = (1365 * E) >> 12, rem = E - 1 - 3 * q;
    const float S = from_bits<float>(((q + 85) | s8) << 23);
    const uint32_t k = j4 + 128 * rem;
    const float H = from_bits<float>(cf.T[k / 2]) * S, L = S * from_bits<float>(cf.T[k / 2 + 1]);
    float p = u * cf.c[3];
    p = p + cf.c[2];
    p = u * p;
    p = p + cf.c[1];
    p = u * p;
    p = p + cf.c[0];
    const float w = u * H;
    const float res = H + ((p * w) + L);
    put(r, res * post);
    return ok;
}

int rcbrtf_special(const float* px, float* r) {
    const float x = *px;
    const uint32_t X = bits(x);
    if ((X >> 23 & 0xff) == 0xff) {
        if (X & 0x007fffff) put(r, x / x);
        else put(r, float(0.0 / double(x)));
        return ok;
    }
    const double a = double(from_bits<float>(X & 0x7fffffff));
    if (!(a > 0.0)) {
        put(r, float(1.0 / double(x)));
        return pole;
    }
    put(r, float(rcbrt_core(rc32, a, X >> 31)));
    return ok;
}

int rcbrt_special(const double* px, double* r) {
    const double x = *px;
    const uint64_t X = bits(x);
    if ((X >> 52 & 0x7ff) == 0x7ff) {
        if (X & 0x000fffffffffffffull) put(r, x / x);
        else put(r, 0.0 / x);
        return ok;
    }
    const double a = from_bits<double>(X & 0x7fffffffffffffffull);
    if (!(a > 0.0)) {
        put(r, 1.0 / x);
        return pole;
    }
    put(r, rcbrt_core(rc64, a, X >> 63));
    return ok;
}

int cbrt_special(const double* px, double* r) {
    const double x = *px;
    const uint64_t X = bits(x);
    if ((X >> 52 & 0x7ff) == 0x7ff) {
        put(r, x + x);
        return ok;
    }
    if (x == 0.0) {
        put(r, x * 1.0);
        return ok;
    }
    const double sgn = cd.sgn[X >> 63];
    double y = from_bits<double>(X & 0x7fffffffffffffffull);
    int c = 0;
    if ((X >> 52 & 0x7ff) == 0) {
        y = y * cd.s300;
        c = 100;
    }
    const uint32_t e = uint32_t(bits(y) >> 52);
    const uint32_t q = uint32_t((uint64_t(e) * 0x55555556ull) >> 32);
    const uint32_t k = e - 3 * q;
    const double S = from_bits<double>(uint64_t((int(q) - 341 - c + 1023) & 0x7ff) << 52);
    const double m = from_bits<double>((bits(y) & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
    const double t = from_bits<double>(cd.seed[bits(m) >> 47 & 31]);
    const auto [mh, ml] = split(cd.C43, m);
    const double a1 = mh * (t * t);
    const double a2 = (t * t) * ml;
    const double d1 = 1.0 - t * a1;
    const double dh = split27(d1);
    const double dl = (-(t * a2)) + (d1 - dh);
    const double d = dh + dl;
    double p = from_bits<double>(cd.c[10]);
    for (int i = 9; i >= 0; --i) p = p * d + from_bits<double>(cd.c[i]);
    p = p * d;
    const double h = cd.h, l = cd.l;
    const double s = h + p;
    const double sl0 = (p + (h - s)) + (h - (s + (h - s)));
    const double sh = split27(s);
    const double sl = (sl0 + l) + (s - sh);
    const double g0 = dh * sh;
    const double gh = split27(g0);
    const double w = (((dl * sl) + (dl * sh)) + dh * sl) + (g0 - gh);
    const double vv = ((w * a2) + (gh * a2)) + w * a1;
    const double z = gh * a1 + a1;
    const double zl0 = (gh * a1 + (a1 - z)) + (a1 - (z + (a1 - z)));
    const double zh = split27(z);
    const double zl = a2 + ((zl0 + (z - zh)) + vv);
    const double ch = from_bits<double>(cd.c2t[2 * k]), cl = from_bits<double>(cd.c2t[2 * k + 1]);
    put(r, sgn * ((zh * ch + (((cl * zl) + (cl * zh)) + zl * ch)) * S));
    return ok;
}

} // namespace nepa::powroot
