// The fast paths that depend on the processor's reciprocal and reciprocal
// square-root approximations, as scalar models: the approximation is either
// the build machine's (the model must then give the kernels' bits, which
// shows it follows their steps) or the exact value off by the full relative
// error allowed, 1.5 * 2^-12, at either end.  At both ends every model stays
// within its class's bound (ulps for full precision, the relative error of
// native on normal results); the worst errors are printed.
#include <immintrin.h>
#include <math.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/invtrig_support.h"
#include "tools/accuracy/bounds.h"

using namespace nepa;
using namespace nepa::test;
using namespace nepa::test::invtrig;

namespace {

// The choice of approximation is handed down to rcp, rsqrt and seed, while the arithmetic around
// them is the same for the three values. With machine the result depends on the processor running
// the test; low and high are computed and give the same argument the same offset everywhere.
enum class Ap { machine, low, high };
// About 3.66e-4. One Newton step squares a reciprocal's relative error, giving about 1.34e-7, and
// a step that also keeps the square term cubes it, giving about 4.9e-11. The models' refinement
// steps are sized by these figures.
constexpr double kE = 1.5 * 0x1p-12;

// Constants are given as bit patterns and converted by these four helpers, so no decimal
// conversion can alter a coefficient the bit comparison depends on.
float fb(uint32_t b) { return __builtin_bit_cast(float, b); }
double db(uint64_t b) { return __builtin_bit_cast(double, b); }
uint32_t bf(float v) { return __builtin_bit_cast(uint32_t, v); }
uint64_t bd(double v) { return __builtin_bit_cast(uint64_t, v); }

// An approximation of 1/v or 1/sqrt(v) as an f32 (subnormal results flushed
// to zero, subnormal arguments read as zero, as the instructions do).
float approx(double exact, Ap a) {
    // The offset is applied in double and rounded to f32 once, so the result sits at the end of
    // the allowed error to within that one rounding.
    const double r = exact * (a == Ap::low ? 1 - kE : 1 + kE);
    const float f = float(r);
    return fabsf(f) < 0x1p-126f ? copysignf(0.0f, f) : f;
}
float rcp(float v, Ap a) {
    if (a == Ap::machine) return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(v)));
    // The test is needed just below the normal range: for 2^-127 the division would give a finite
    // value near 2^127, not the infinity that comes from reading the argument as zero.
    if (fabsf(v) < 0x1p-126f) return copysignf(INFINITY, v);
    return approx(1.0 / double(v), a);
}
float rsqrt(float v, Ap a) {
    if (a == Ap::machine) return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v)));
    // Zero also lands here and gives infinity, so the arcsine models replace the result themselves
    // when their argument vanishes.
    if (v < 0x1p-126f) return v < 0 ? NAN : INFINITY;
    return approx(1.0 / sqrt(double(v)), a);
}
// The f64 reciprocal seed: the f32 approximation of the leading 20 fraction
// bits, its exponent rebuilt on the high word.
double seed(double d, Ap a) {
    // Callers pass a positive d; a sign bit would run into the exponent arithmetic below. For d =
    // 8 the high word is 0x40200000, so m is 1. If rcp returned exactly 1, g >> 3 less 0x07f00000
    // would be 0, and 0x7fe00000 - 0x40200000 = 0x3fc00000 is the high word of 0.125.
    const uint32_t hd = uint32_t(bd(d) >> 32);
    const float m = fb(((hd << 3) & 0x007fffffu) | 0x3f800000u);
    const uint32_t g = bf(rcp(m, a));
    // For m above 1 the reciprocal lies below 1 and its exponent field is one lower, so the first
    // bracket wraps to a negative value in unsigned arithmetic. Adding the second bracket carries
    // that borrow into the rebuilt exponent, as intended.
    const uint32_t yh = ((g >> 3) - 0x07f00000u) + (0x7fe00000u - (hd & 0xfff00000u));
    // The low word stays zero, so the seed has at most 21 significant bits. The full-precision
    // correction steps rely on this to form an exact product.
    return db(uint64_t(yh) << 32);
}

// ---------------------------------------------------------------------------
// Models, one per function, element type and class.
float atanf_native(float x, Ap ap) {
    const float a = fabsf(x);
    const bool inner = a <= 1.0f;
    // Outside [-1, 1] the identity atan(x) = ±pi/2 - atan(1/x) applies: base holds the constant
    // part with the sign of x, and t becomes the negated reciprocal.
    const float base = copysignf(inner ? 0.0f : fb(0x3fc90fdb), x);
    // The reciprocal is computed for inner arguments too, and discarded. At x = 0 it is infinite
    // and y1 is NaN, which does no harm because t then takes x itself.
    const float y0 = rcp(x, ap), y1 = y0 * (2.0f - x * y0);
    const float t = inner ? x : -y1, s = t * t, q = s * s;
    // The polynomial in s is split into odd and even coefficients, each evaluated in q. Regrouping
    // it would be equal on paper but would change the roundings, and the test against the kernels
    // compares bits.
    const float O = q * fb(0xbd324820) + fb(0xbea6a8a3), E = q * fb(0x3e1e481b) + fb(0x3f7ff145);
    return t * (s * O + E) + base;
}
double atan_native(double x, Ap ap) {
    const double a = fabs(x);
    const bool inner = a <= 1.0;
    const double base = copysign(inner ? 0.0 : db(0x3ff921fb54442d18), x);
    // With y0 = (1 - e) / x, the factor 1 + e + e * e leaves a relative error of e^3, about
    // 4.9e-11 at the allowed limit. For finite x beyond the f32 range, say 2^200, float(x) is
    // infinite, y0 is 0 and so is y, and the result is base alone; 1/x is far too small to matter
    // there.
    const double y0 = double(rcp(float(x), ap)), e = 1.0 - x * y0, y = y0 + y0 * (e + e * e);
    const double t = inner ? x : -y, s = t * t, q = s * s;
    const uint64_t k[10] = {0x3feffffffeb5a845, 0xbfd55553391ce4c9, 0x3fc999069c08617c, 0xbfc2414862594647, 0x3fbc0236e7018ba7,
                            0xbfb56fcd7489159a, 0x3fad6ee2dace07af, 0xbf9f791909cb44c4, 0x3f85e36a8ced7474, 0xbf5c95b5ab286a02};
    const double O = (((db(k[9]) * q + db(k[7])) * q + db(k[5])) * q + db(k[3])) * q + db(k[1]);
    const double E = (((db(k[8]) * q + db(k[6])) * q + db(k[4])) * q + db(k[2])) * q + db(k[0]);
    return t * (s * O + E) + base;
}
// Divides the smaller magnitude by the larger, so t stays within about [-1, 1], then restores the
// quadrant from the sign of x and the half-plane from the sign of y.
float atan2f_native(float y, float x, Ap ap) {
    const float ay = fabsf(y), ax = fabsf(x);
    const bool lt = ay < ax;
    // A tie goes to the second case, with t near -1 and the constant in base. The atan2pi models
    // send ties the other way, so the comparisons are not interchangeable.
    const float n = lt ? ay : -ax, d = lt ? ax : ay, base = lt ? 0.0f : fb(0x3fc90fdb);
    const float r0 = rcp(d, ap), r1 = r0 * (2.0f - d * r0), t = n * r1, s = t * t, q = s * s;
    const float O = fb(0xbd324820) * q + fb(0xbea6a8a3), E = fb(0x3e1e481b) * q + fb(0x3f7ff145);
    float a = (O * s + E) * t + base;
    // Up to here the angle is that of (|x|, |y|). A negative x reflects it: negate first, then add
    // the half turn on the next line. The order matters, since negating afterwards would flip the
    // half turn as well.
    a = signbit(x) ? -a : a;
    a = a + (x <= 0.0f ? fb(0x40490fdb) : 0.0f);
    return copysignf(a, y);
}
double atan2_native(double y, double x, Ap ap) {
    const double ay = fabs(y), ax = fabs(x);
    const bool lt = ay < ax;
    const double n = lt ? ay : -ax, d = lt ? ax : ay, base = lt ? 0.0 : db(0x3ff921fb54442d18);
    // Here e has the opposite sign to the one in atan_native: r0 = (1 + e) / d, so the factor is 1
    // - e + e * e, and the error left is again of the order of e^3.
    const double r0 = seed(d, ap), e = d * r0 - 1.0, r1 = r0 * (e * e - e) + r0, t = n * r1, s = t * t, q = s * s;
    // The same ten coefficients as in atan_native, lowest power first.
    const uint64_t b[10] = {0x3feffffffeb5a845, 0xbfd55553391ce4c9, 0x3fc999069c08617c, 0xbfc2414862594647, 0x3fbc0236e7018ba7,
                            0xbfb56fcd7489159a, 0x3fad6ee2dace07af, 0xbf9f791909cb44c4, 0x3f85e36a8ced7474, 0xbf5c95b5ab286a02};
    const double O = (((db(b[9]) * q + db(b[7])) * q + db(b[5])) * q + db(b[3])) * q + db(b[1]);
    const double E = (((db(b[8]) * q + db(b[6])) * q + db(b[4])) * q + db(b[2])) * q + db(b[0]);
    double a = (O * s + E) * t + base;
    a = signbit(x) ? -a : a;
    a = a + (x <= 0.0 ? db(0x400921fb54442d18) : 0.0);
    return copysign(a, y);
}
// Works on |x| and puts the sign back at the end. The polynomial yields atan(t) / (pi t) directly,
// so no division by pi follows and the outer branch's constant is exactly 0.5. For x = 2, t is
// about -0.5 and the result 0.5 - 0.1476 = 0.3524.
float atanpif(float x, Ap ap, bool full) {
    const float a = fabsf(x);
    const bool inner = a <= 1.0f;
    // Inner arguments are divided by 1 through the same approximate reciprocal, so its error
    // reaches them too: at either end y1 is about 1 - 1.34e-7, not 1.
    const float num = inner ? a : -1.0f, den = inner ? 1.0f : a, base = inner ? 0.0f : 0.5f;
    const float y0 = rcp(den, ap), y1 = y0 * (2.0f - den * y0), t = num * y1, s = t * t;
    float P;
    if (full) {
        const uint32_t c[9] = {0x3ea2f983, 0xbdd94c33, 0x3d8253ba, 0xbd391b64, 0x3d0a6574, 0xbcc21ebe, 0x3c5ab246, 0xbba26eda, 0x3a62dbf5};
        // Horner's scheme from the highest power down, the first step joining the top two
        // coefficients, which is why the loop starts at 6.
        P = s * fb(c[8]) + fb(c[7]);
        for (int k = 6; k >= 0; --k) P = s * P + fb(c[k]);
    } else {
        const float u = s * s;
        P = (fb(0xbc62fed0) * u + fb(0xbdd4324d)) * s + (fb(0x3d4987cd) * u + fb(0x3ea2f023));
    }
    return copysignf(t * P + base, x);
}
// Coefficients in powers of s, lowest first, for the full-precision f64 models of both atanpi and
// atan2pi; the shorter table below serves their native forms.
const uint64_t kAtanpi22[22] = {0x3fd45f306dc9c883, 0xbfbb2995e7b7b5ed, 0x3fb04c26be3af8d5, 0xbfa7483758df91cf, 0x3fa21bb94433ed0a,
                               0xbf9da1baa68634ec, 0x3f9912af904b4dd1, 0xbf95bac83a460e3e, 0x3f932bc4f824f7c6, 0xbf9124120821ba9d,
                               0x3f8eea5306d0465f, 0xbf8be48c140df0c8, 0x3f88ca8ee19b9723, 0xbf85278cbef8b02e, 0x3f80bad5cf20a9ed,
                               0xbf778ac56b6fecf2, 0x3f6c3a72776ac84d, 0xbf5b8ddb0f1cd2c5, 0x3f44c3c0c907686f, 0xbf26798a20dc9977,
                               0x3efee969b7db1149, 0xbec435d571d7fb69};
const uint64_t kAtanpi10[10] = {0x3fd45f306cf77b05, 0xbfbb299337e33714, 0x3fb04bc92a8107f5, 0xbfa73e3559d3a6f6, 0x3fa1d4b346c946cd,
                               0xbf9b4b49880fa760, 0x3f92bcdb8589ee51, 0xbf84094eca14a044, 0x3f6bde7db93e8b55, 0xbf42329940f01541};
// The full form is one Horner chain; the native form runs odd and even chains in u = s * s and
// joins them. atan2pi writes the same polynomials out in its own operand order and does not call
// this.
double pi_poly(double s, bool full) {
    if (full) {
        double P = db(kAtanpi22[21]) * s + db(kAtanpi22[20]);
        for (int k = 19; k >= 0; --k) P = P * s + db(kAtanpi22[k]);
        return P;
    }
    const double u = s * s;
    const double Po = (((db(kAtanpi10[9]) * u + db(kAtanpi10[7])) * u + db(kAtanpi10[5])) * u + db(kAtanpi10[3])) * u + db(kAtanpi10[1]);
    const double Pe = (((db(kAtanpi10[8]) * u + db(kAtanpi10[6])) * u + db(kAtanpi10[4])) * u + db(kAtanpi10[2])) * u + db(kAtanpi10[0]);
    return Po * s + Pe;
}
// Refines the seed of 1/den. With y = (1 + e) / den, the full form multiplies by 1 - e + e^2 - e^3
// + e^4 and leaves an error near e^5, about 7e-18 and so below f64 rounding. The native form stops
// at e^2 and leaves about 5e-11.
double corrected(double den, Ap ap, bool full) {
    const double y = seed(den, ap);
    if (full) {
        // dhi has at most 21 significant bits, as does the seed, so dhi * y fits in 42 bits and is
        // exact, and so is subtracting 1 from a product this close to 1. Only the small dlo part
        // is rounded; a plain den * y - 1.0 could lose the low bits of e.
        const double dhi = db(bd(den) & 0xffffffff00000000ull), dlo = den - dhi;
        const double e = (dhi * y - 1.0) + dlo * y, w = (((e - 1.0) * e + 1.0) * e - 1.0) * e;
        return y + w * y;
    }
    const double e = den * y - 1.0;
    return y + y * ((e - 1.0) * e);
}
double atanpi(double x, Ap ap, bool full) {
    const double a = fabs(x);
    const bool inner = a <= 1.0;
    const double num = inner ? a : -1.0, den = inner ? 1.0 : a, base = inner ? 0.0 : 0.5;
    const double t = num * corrected(den, ap, full), s = t * t;
    return copysign(pi_poly(s, full) * t + base, x);
}
// Same folding as in atan2f_native, but in units of pi. For y = 1, x = -2: t is about 0.5 and v
// about 0.1476; the negative x makes it -0.1476, and adding 1 gives 0.8524.
float atan2pif(float y, float x, Ap ap, bool full) {
    const float ay = fabsf(y), ax = fabsf(x);
    const bool c = ay <= ax;
    const float n = c ? ay : -ax, d = c ? ax : ay, b = c ? 0.0f : 0.5f, add = x <= 0.0f ? 1.0f : 0.0f;
    const float g = rcp(d, ap), g1 = g * (2.0f - d * g), t = n * g1, s = t * t;
    float P;
    if (full) {
        // These are the nine coefficients of atanpif; the loop starts one index higher only
        // because P begins as the top coefficient alone.
        const uint32_t k[9] = {0x3ea2f983, 0xbdd94c33, 0x3d8253ba, 0xbd391b64, 0x3d0a6574, 0xbcc21ebe, 0x3c5ab246, 0xbba26eda, 0x3a62dbf5};
        P = fb(k[8]);
        for (int i = 7; i >= 0; --i) P = P * s + fb(k[i]);
    } else {
        const float s2 = s * s;
        P = s * (s2 * fb(0xbc62fed0) + fb(0xbdd4324d)) + (s2 * fb(0x3d4987cd) + fb(0x3ea2f023));
    }
    float v = t * P + b;
    v = signbit(x) ? -v : v;
    v = v + add;
    return copysignf(v, y);
}
// The f64 counterpart of atan2pif. It repeats the reciprocal steps of corrected inline, on the
// larger of the two magnitudes.
double atan2pi(double y, double x, Ap ap, bool full) {
    const double ay = fabs(y), ax = fabs(x);
    const bool c = ay <= ax;
    const double n = c ? ay : -ax, d = c ? ax : ay, b = c ? 0.0 : 0.5, add = x <= 0.0 ? 1.0 : 0.0;
    const double y0 = seed(d, ap);
    double w;
    if (full) {
        // The split again makes the leading product with the 21-bit seed exact, so e keeps its low
        // bits.
        const double dhi = db(bd(d) & 0xffffffff00000000ull), dlo = d - dhi;
        const double e = (dhi * y0 - 1.0) + dlo * y0;
        w = y0 + y0 * ((((e - 1.0) * e + 1.0) * e - 1.0) * e);
    } else {
        const double e = d * y0 - 1.0;
        w = y0 + y0 * ((e - 1.0) * e);
    }
    const double t = n * w, s = t * t;
    double P;
    if (full) {
        P = db(kAtanpi22[21]);
        for (int i = 20; i >= 0; --i) P = P * s + db(kAtanpi22[i]);
    } else {
        const double s2 = s * s;
        const double E = (((db(kAtanpi10[8]) * s2 + db(kAtanpi10[6])) * s2 + db(kAtanpi10[4])) * s2 + db(kAtanpi10[2])) * s2 + db(kAtanpi10[0]);
        const double O = (((db(kAtanpi10[9]) * s2 + db(kAtanpi10[7])) * s2 + db(kAtanpi10[5])) * s2 + db(kAtanpi10[3])) * s2 + db(kAtanpi10[1]);
        P = s * O + E;
    }
    double v = t * P + b;
    v = signbit(x) ? -v : v;
    v = v + add;
    return copysign(v, y);
}
// asin and acos f32: the outer branch through the reciprocal square root.
float asinacosf(float x, Ap ap, bool full, bool is_acos) {
    // For |x| >= 0.5 the model uses asin(a) = pi/2 - 2 asin(sqrt(y)) with y = (1 - a) / 2. The
    // minimum picks the right polynomial argument without a branch: a * a below 0.5, y above, both
    // 0.25 at 0.5, so z never exceeds 0.25 for |x| <= 1.
    const float a = fabsf(x), y = 0.5f - a * 0.5f, z = fminf(a * a, y);
    const bool U = !(a < 0.5f);
    // At |x| = 1, y is 0 and the approximation infinite; infinity times d = 0 would be NaN, so r0
    // is set to 0 and T vanishes. Within [-1, 1] only y = 0 is caught, as the next f32 below 1
    // already gives 2^-25.
    const float r0 = y < 0x1p-32f ? 0.0f : rsqrt(y, ap), d = y + y;
    float T;
    if (full) {
        // s0 approximates 2 sqrt(y) and h is about four times the relative error of r0, some
        // 1.46e-3 at the limit. Taking roughly h / 4 of s0 away cancels the error; the h term in g
        // adds the next order, which the native form omits. For a = 0.68, y is 0.16, r0 about 2.5,
        // d is 0.32 and s0 about 0.8.
        const float s0 = r0 * d, h = d * (r0 * r0) - 2.0f, g = h * fb(0xbdc00004) + fb(0x3e800001);
        T = is_acos ? s0 - g * (h * s0) : g * (h * s0) - s0;
    } else {
        const float s0 = d * r0, h = r0 * s0 - 2.0f;
        T = is_acos ? s0 - (s0 * h) * fb(0x3e800001) : (s0 * h) * fb(0x3e800001) - s0;
    }
    float w;
    if (full) {
        const float A = z * fb(0x3d3a9ab4) + fb(0x3d997c12), B = z * fb(0x3d2edc07) + fb(0x3cc32a6b);
        w = z * (z * (B * (z * z) + A) + fb(0x3e2aaaff));
    } else {
        w = z * (z * fb(0x3dc4c6ae) + fb(0x3e2876b2)) + fb(0x380561a3);
    }
    if (!is_acos) {
        // T already holds -2 sqrt(y), while w is evaluated at y, the square of half of T. So t + w
        // * t is 2 asin(t / 2) in the outer branch and asin(t) in the inner one.
        const float t = U ? T : a;
        return copysignf((t + w * t) + (U ? fb(0x3fc90fdb) : 0.0f), x);
    }
    const float t = U ? T : -a, tp = signbit(x) ? -t : t;
    // In the outer branch z is at most 0.25, so x < z holds just for negative x, where acos(x) =
    // pi - acos(|x|) needs the larger constant. For x = -0.68, tp is about -0.8 and the second
    // term about -0.823, giving pi - 0.823.
    const float base = (U ? 0.0f : fb(0x3fc90fdb)) + (U && x < z ? fb(0x40490fdb) : 0.0f);
    return base + (tp + w * tp);
}
// asin, acos, asinpi and acospi f64 on the approximation's branch.
double asinacos(double x, Ap ap, bool full, int fn) {  // fn: 0 asin, 1 acos, 2 asinpi, 3 acospi (native only)
    const double a = fabs(x), y = 0.5 - a * 0.5, q = a * a, z = fn >= 2 ? (q < y ? q : y) : fmin(q, y);
    const bool U = !(a < 0.5);
    const bool plus = fn == 1 || fn == 3;
    // The seed is taken in f32 from the rounded y. For |x| <= 1 in the outer branch y is either 0
    // or at least 2^-54, so rounding to f32 cannot make a nonzero y subnormal.
    double r0 = double(rsqrt(float(y), ap));
    if (fn < 2 && y < 0x1p-255) r0 = 0;
    const double d = y + y;
    double w;
    if (fn < 2 && full) {
        // Both forms measure e from the seed, but this one squares r0 first and the native one
        // multiplies r0 by s2. The roundings differ, so the two expressions must not be merged.
        const double s2 = r0 * d, e = d * (r0 * r0) - 2.0;
        const double Q = ((db(0xbf918000993b24c3) * e + db(0x3fa400006f70d42d)) * e + db(0xbfb7fffffffffe97)) * e + db(0x3fcfffffffffff9d);
        w = plus ? s2 - Q * (e * s2) : Q * (e * s2) - s2;
    } else if (fn < 2) {
        const double s2 = d * r0, e = r0 * s2 - 2.0, Q = db(0xbfb7fffffffffe97) * e + db(0x3fcfffffffffff9d);
        w = plus ? s2 - Q * (s2 * e) : Q * (s2 * e) - s2;
    } else {
        const double s0 = d * r0, e = r0 * s0 - 2.0, m = (db(0x3fcfffffffffff9d) + db(0xbfb7fffffffffe97) * e) * (s0 * e);
        w = plus ? s0 - m : m - s0;
    }
    const double z2 = z * z;
    double zP;
    // The polynomial for asinpi and acospi is already scaled by 1/pi. Its constant term is kept
    // apart as ip and added at the end, where asin and acos have a 1 and use t + t * zP.
    if (fn >= 2) {
        const double F = z2 * (z * db(0x3f88baffda4549f0) + db(0x3f7262b57524fb3b)) + (z * db(0x3f84cd955bdded9f) + db(0x3f8d02b66c2ad236));
        zP = z * (z2 * F + (z * db(0x3f9872bce76efa44) + db(0x3fab2994d916cb05)));
    } else if (full) {
        const double z4 = z2 * z2;
        const double A = z2 * (z * db(0x3fa07520c70eb909) + db(0xbf90fb17f7dbb0ed)) + (z * db(0x3f943f44bfbc3bae) + db(0x3f7a583395d45ed5));
        const double B = z2 * (z * db(0x3f88f8dc2afccad6) + db(0x3f8c6dbbcb88bd57)) + (z * db(0x3f91c6dcf538ad2e) + db(0x3f96e89cebdefadd));
        const double C = z4 * A + B, D = z2 * C + (z * db(0x3f9f1c72e13ad8be) + db(0x3fa6db6db3b445f8));
        zP = z * (z2 * D + (z * db(0x3fb333333337e0de) + db(0x3fc555555555529c)));
    } else {
        const double D = z2 * (z * db(0x3fa36c5af645a11e) + db(0x3f8ce147ea9e9282)) + (z * db(0x3fa056b4151fa155) + db(0x3fa6c8ed2a4cce54));
        zP = z * (z2 * D + (z * db(0x3fb33399ebf85b6a) + db(0x3fc5555480c83a45)));
    }
    const double ip = db(0x3fd45f306dc9c883);
    if (fn == 0) { const double t = U ? w : a; return copysign((t + t * zP) + (U ? db(0x3ff921fb54442d18) : 0.0), x); }
    if (fn == 2) { const double t = U ? w : a; return copysign((zP + ip) * t + (U ? 0.5 : 0.0), x); }
    const double t = U ? w : -a, tp = signbit(x) ? -t : t;
    if (fn == 1) return ((U ? 0.0 : db(0x3ff921fb54442d18)) + (U && x < z ? db(0x400921fb54442d18) : 0.0)) + (tp + tp * zP);
    // For acospi at x = -0.68 the first term is about -0.262 and the constants sum to 1, giving
    // 0.738.
    return (zP + ip) * tp + ((U ? 0.0 : 0.5) + (U && x < z ? 1.0 : 0.0));
}

// ---------------------------------------------------------------------------
struct Model {
    const char* stem;
    Elem e;
    Cls cls;
    // Arguments and result are raw bits, f32 values in the low half. One-argument models take
    // theirs in the first slot and ignore the second; two-argument models take y, then x.
    std::function<Bits(Bits, Bits, Ap)> f;
};

std::vector<Model> models() {
    std::vector<Model> m;
    // The wrappers adapt plain functions to the Model signature and hold g by value, because the
    // stored callables outlive this function's locals.
    auto F1 = [](auto g) { return [g](Bits x, Bits, Ap a) { return Bits(bf(g(fb(uint32_t(x)), a))); }; };
    auto D1 = [](auto g) { return [g](Bits x, Bits, Ap a) { return Bits(bd(g(db(x), a))); }; };
    auto F2 = [](auto g) { return [g](Bits y, Bits x, Ap a) { return Bits(bf(g(fb(uint32_t(y)), fb(uint32_t(x)), a))); }; };
    auto D2 = [](auto g) { return [g](Bits y, Bits x, Ap a) { return Bits(bd(g(db(y), db(x), a))); }; };
    m.push_back({"atan", Elem::f32, Cls::native, F1(atanf_native)});
    m.push_back({"atan", Elem::f64, Cls::native, D1(atan_native)});
    m.push_back({"atan2", Elem::f32, Cls::native, F2(atan2f_native)});
    m.push_back({"atan2", Elem::f64, Cls::native, D2(atan2_native)});
    // full is captured by value as well, since it changes with each pass. asinpi and acospi are
    // added after the loop for f64 native alone, the one case asinacos handles for them.
    for (bool full : {true, false}) {
        const Cls c = full ? Cls::full : Cls::native;
        m.push_back({"atanpi", Elem::f32, c, F1([full](float x, Ap a) { return atanpif(x, a, full); })});
        m.push_back({"atanpi", Elem::f64, c, D1([full](double x, Ap a) { return atanpi(x, a, full); })});
        m.push_back({"atan2pi", Elem::f32, c, F2([full](float y, float x, Ap a) { return atan2pif(y, x, a, full); })});
        m.push_back({"atan2pi", Elem::f64, c, D2([full](double y, double x, Ap a) { return atan2pi(y, x, a, full); })});
        m.push_back({"asin", Elem::f32, c, F1([full](float x, Ap a) { return asinacosf(x, a, full, false); })});
        m.push_back({"acos", Elem::f32, c, F1([full](float x, Ap a) { return asinacosf(x, a, full, true); })});
        m.push_back({"asin", Elem::f64, c, D1([full](double x, Ap a) { return asinacos(x, a, full, 0); })});
        m.push_back({"acos", Elem::f64, c, D1([full](double x, Ap a) { return asinacos(x, a, full, 1); })});
    }
    m.push_back({"asinpi", Elem::f64, Cls::native, D1([](double x, Ap a) { return asinacos(x, a, false, 2); })});
    m.push_back({"acospi", Elem::f64, Cls::native, D1([](double x, Ap a) { return asinacos(x, a, false, 3); })});
    return m;
}

// Fast-path arguments of the model's function: within [-1, 1] for the
// arcsine family, every magnitude of the fast range otherwise.
std::vector<std::vector<Bits>> args(const Model& m, int n) {
    // The seed depends on the stem alone, so the full and native models of one function and
    // element type get the same arguments. std::hash may differ between standard libraries, and
    // the sampled points with it.
    Rng g(99 + std::hash<std::string>{}(m.stem));
    const bool s = m.e == Elem::f32;
    std::vector<std::vector<Bits>> a(binary(m.stem) ? 2 : 1);
    auto mag = [&](int lo, int hi) {
        const double v = ldexp(1.0 + double(g.next() >> 11) * 0x1p-53, lo + int(g.below(uint32_t(hi - lo))));
        const double r = (g.next() & 1) ? -v : v;
        return s ? Bits(bf(float(r))) : bd(r);
    };
    for (int i = 0; i < n; ++i) {
        if (std::string(m.stem).find("atan") == 0) {
            // The limits keep reciprocals in the normal range: in f32, magnitudes near 2^122 have
            // reciprocals near 2^-122, above the 2^-126 below which approx flushes to zero.
            const int lo = s ? -124 : -1019, hi = s ? 122 : 992;
            // Odd indices stay near 1, where the branch changes, and even ones cover the fast
            // range. Both arguments of a pair use the same rule, so the odd pairs have moderate
            // ratios that exercise the polynomial.
            if (i % 2) a[0].push_back(mag(-4, 5));
            else a[0].push_back(mag(lo, hi));
            if (a.size() > 1) a[1].push_back(i % 2 ? mag(-4, 5) : mag(lo, hi));
        } else {
            // Every fourth value approaches 1 from below by a random power of two, with a random
            // sign. That makes y small and drives the reciprocal square root over many magnitudes,
            // which uniform values would seldom do.
            const double v = (i % 4 == 0) ? 1 - ldexp(double(g.next() >> 11) * 0x1p-53, -int(g.below(40))) : 2 * (double(g.next() >> 11) * 0x1p-53) - 1;
            const double r = (i % 4 == 0 && (g.next() & 1)) ? -v : v;
            a[0].push_back(s ? Bits(bf(float(r))) : bd(r));
        }
    }
    return a;
}

// The class's bound (tools/accuracy/bounds.h): ulps at full precision,
// relative on normal results in native.
double bound_of(const Model& m) {
    const acc::Bound b = acc::bound_of(m.stem, m.e, m.cls);
    return m.cls == Cls::full ? b.ulps : b.rel;
}

TEST(InvtrigModels, MachineApproximationGivesTheKernelsBits) {
    for (const Model& m : models()) {
        const auto a = args(m, 3000);
        const auto got = eval(m.stem, m.e, m.cls, a);
        int bad = 0;
        // Each model stops after five mismatches, so one wrong step does not flood the log. The
        // comparison is on bits, so even a zero of the wrong sign counts.
        for (size_t i = 0; i < got.size() && bad < 5; ++i) {
            const Bits want = m.f(a[0][i], a.size() > 1 ? a[1][i] : 0, Ap::machine);
            if (want != got[i]) {
                ++bad;
                ADD_FAILURE() << m.stem << (m.e == Elem::f32 ? "f" : "") << (m.cls == Cls::native ? "_native" : "") << "("
                              << show(m.e, a[0][i]) << "): model " << show(m.e, want) << ", kernel " << show(m.e, got[i]);
            }
        }
    }
}

TEST(InvtrigModels, BothEndsOfTheApproximationStayWithinBounds) {
    const double tiny = 0x1p-126;
    for (const Model& m : models()) {
        const auto a = args(m, 3000);
        const double lim = bound_of(m);
        for (Ap ap : {Ap::low, Ap::high}) {
            double worst = 0;
            Bits wy = 0, wx = 0;
            for (size_t i = 0; i < a[0].size(); ++i) {
                const Bits y = a[0][i], x = a.size() > 1 ? a[1][i] : 0;
                const Bits r = m.f(y, x, ap);
                double err;
                if (m.cls == Cls::full) {
                    err = ulps(m.stem, m.e, r, y, x);
                } else {
                    const double cv = value_of(m.e, correct(m.stem, m.e, y, x));
                    // Native bounds are relative, which means little for zero or subnormal
                    // results, so those arguments are skipped, as are infinite and NaN ones. The
                    // correct result decides this, not the model's, so a model that wrongly
                    // returns 0 is still measured.
                    if (!isfinite(cv) || fabs(cv) < (m.e == Elem::f32 ? tiny : 0x1p-1022)) continue;
                    err = rel_error(m.stem, m.e, r, y, x);
                }
                if (!(err <= worst)) worst = err, wy = y, wx = x;
            }
            printf("%-8s %s %-6s approximation %s: worst %.4g at %s%s (bound %.3g)\n", m.stem, m.e == Elem::f32 ? "f32" : "f64",
                   m.cls == Cls::full ? "full" : "native", ap == Ap::low ? "low " : "high", worst, show(m.e, wy).c_str(),
                   a.size() > 1 ? (", " + show(m.e, wx)).c_str() : "", lim);
            EXPECT_LE(worst, lim) << m.stem << (m.e == Elem::f32 ? "f" : "") << (m.cls == Cls::native ? "_native" : "")
                                  << (ap == Ap::low ? " low" : " high") << " at " << show(m.e, wy);
        }
    }
}

} // namespace
