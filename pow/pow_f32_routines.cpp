// Special-case routines of the f32 power functions: pow, powr, pown, rootn.
//
// Single precision only (legacy SSE, no double and no x87 arithmetic): each
// routine settles the special operands by its own ordered case analysis and
// computes every other lane by one general method: log2|x| in three table
// stages plus a degree-4 polynomial as a head and a tail, the product with
// the exponent from split heads, 2^z from a 128-step table and a cubic,
// scaled into the normal range or through 2^-64 below it.  Each operation is
// one rounded single operation in the order written.
#include "pow/pow.h"

#include "frame/poly.h"
#include "frame/scalar.h"
#include "frame/status.h"
#include "pow/pow_routine_common.h"
#include "pow_tables.h"  // generators/pow_tables.cpp

namespace nepa::powroot {

namespace {

// Reads the sign bit, so it is also true for -0 and for a NaN with its sign set, where v < 0 would
// be false.
NEPA_INLINE bool neg(float v) { return bits(v) >> 31; }

// The tables hold bit patterns. Stages 1 and 2 store 9 reciprocals, then 9 head and tail pairs of
// logarithms (9 + 18 = 27 words); stage 3 stores 17 and 17 pairs (51 words). The accessors below
// depend on these offsets.
struct consts {
    uint32_t s1[27] = {NEPA_POWF_STAGE1};
    uint32_t s2[27] = {NEPA_POWF_STAGE2};
    uint32_t s3[51] = {NEPA_POWF_STAGE3};
    uint32_t E[256] = {NEPA_POWF_EXP2_PAIRS_128};
    // sgn and zero are indexed by 1 for a negative result and 0 otherwise; early is indexed by 1
    // when the result underflows.
    float sgn[2] = {1.0f, -1.0f}, zero[2] = {0.0f, -0.0f}, early[2] = {0x1p+127f, 0x1p-126f};
    float p64 = 0x1p+64f, m64 = 0x1p-64f, p127 = 0x1p+127f, m126 = 0x1p-126f;
    // sh is 1.5 * 2^16, where floats are 1/128 apart, so adding z rounds it to a step of the
    // exponential table. C is 2^12 + 1, which cuts a 24-bit significand into two halves.
    float sh = 98304.0f, C = 4097.0f, R30 = 1.44140625f;
    // log2(1 + w/R30) ~ w + w (c1 + c2 w + c3 w^2 + c4 w^3), -0.00368 <= w <= 0.00282.
    float c1 = 0x1.d4c6d2p-11f, c2 = -0x1.6386bap-2f, c3 = 0x1.48ded2p-3f, c4 = -0x1.563d42p-4f;
    // 2^r ~ 1 + r (d1 + d2 r + d3 r^2), |r| <= 2^-8.
    float d1 = 0x1.62e43p-1f, d2 = 0x1.ebfbep-3f, d3 = 0x1.c6b08ep-5f;

    NEPA_INLINE float R1(int j) const { return from_bits<float>(s1[j]); }
    NEPA_INLINE float L1h(int j) const { return from_bits<float>(s1[9 + 2 * j]); }
    NEPA_INLINE float L1l(int j) const { return from_bits<float>(s1[10 + 2 * j]); }
    NEPA_INLINE float R2(int j) const { return from_bits<float>(s2[j]); }
    NEPA_INLINE float L2h(int j) const { return from_bits<float>(s2[9 + 2 * j]); }
    NEPA_INLINE float L2l(int j) const { return from_bits<float>(s2[10 + 2 * j]); }
    NEPA_INLINE float R3(int j) const { return from_bits<float>(s3[j]); }
    NEPA_INLINE float L3h(int j) const { return from_bits<float>(s3[17 + 2 * j]); }
    NEPA_INLINE float L3l(int j) const { return from_bits<float>(s3[18 + 2 * j]); }
    NEPA_INLINE float Eh(int j) const { return from_bits<float>(E[2 * j]); }
    NEPA_INLINE float El(int j) const { return from_bits<float>(E[2 * j + 1]); }
};
constexpr consts k_pow{}, k_powr{}, k_pown{}, k_rootn{};
// The polynomials' records (frame/poly.h).
constexpr auto log2_poly = approx::f32("pow f32 routines, log2", approx::Fn::log2_1p, -0.00368, 0.00282)
    .arg(0, 1.44140625).relative("3.37051e-11")
    .x(1).vs(1, 1, k_pow.c1, k_pow.c2, k_pow.c3, k_pow.c4);
constexpr auto exp2_poly = approx::f32("pow f32 routines, exp2", approx::Fn::exp2, 0x1p-8)
    .relative("9.7011e-12")
    .x(0).vs(1, 1, k_pow.d1, k_pow.d2, k_pow.d3);

enum class Fn { pow, powr, pown, rootn };

// The general method: |x|^y times sgn (pown: y = N, n the exact integer;
// rootn: y = 1/N; the final factor s of rootn is applied by the caller).
template <Fn F> NEPA_INLINE float general(const consts& k, float x, float y, int32_t n, float N, float sgn) {
    // A. log2 a.
    float a = from_bits<float>(bits(x) & 0x7fffffffu);
    int c = 0;
    // A subnormal has no implicit leading bit, so it is scaled up first and c takes the 64 back
    // out: 2^-149 becomes 2^-85, and ki is -85 - 64 = -149.
    if (exp_field(a) == 0) {
        a = a * k.p64;
        c = -64;
    }
    // The exponent steps up at fraction 0x380000 (1.4375), exactly where j1 goes from 3 to 4, so
    // each stage 1 row goes with one choice of exponent. For a = 1.5 this gives ki = 1 and j1 = 4;
    // for a just below 1 it gives ki = 0, which avoids cancellation against K. Changing this
    // constant or the rounding of j1 alone would break the pairing.
    const int ki = (int32_t(bits(a) - 0x3f380000u) >> 23) + c;
    const float m = from_bits<float>((bits(a) & 0x007fffffu) | 0x3f800000u);
    const float K = float(ki);
    const int j1 = int(((bits(m) & 0x780000u) + 0x80000u) >> 20);
    const float s1 = k.L1h(j1) + K;
    const float u1 = m * k.R1(j1);
    // What the sum s1 lost to rounding; e2, e3 and e4 do the same for the later sums. It relies on
    // K being zero or at least as large as the table head.
    const float e1 = k.L1h(j1) + (K - s1);
    // Four bits rounded to three give 0 to 8, matching the 9 rows; j3 below rounds five bits to
    // four and gives 0 to 16.
    const int j2 = int(((bits(u1) & 0x1e0000u) + 0x20000u) >> 18);
    const float s2 = s1 + k.L2h(j2);
    const float q2 = k.R1(j1) * k.R2(j2);
    const float u2 = u1 * k.R2(j2);
    const float e2 = (s1 - s2) + k.L2h(j2);
    const int j3 = int(((bits(u2) & 0x7c000u) + 0x4000u) >> 15);
    const float s3 = s2 + k.L3h(j3);
    const float e12 = e1 + e2;
    const float e3 = (s2 - s3) + k.L3h(j3);
    const float q3 = q2 * k.R3(j3);
    const float e123 = e12 + e3;
    const float u3 = u2 * k.R3(j3);
    const float lo = ((e123 + k.L1l(j1)) + k.L2l(j2)) + k.L3l(j3);
    // u3 is within about 0.004 of R30 here, so the subtraction is exact.
    const float v = u3 - k.R30;
    const Split<float> ms = split(k.C, m), qs = split(k.C, q3);
    // d is m * q3 - u3, built from split halves. It recovers together the roundings made in u1, u2
    // and u3, so u3 must stay the rounded value used for v.
    const float d = (ms.l * qs.l) + ((((ms.h * qs.h) - u3) + (qs.h * ms.l)) + (ms.h * qs.l));
    const float S = v + s3;
    const float e4 = (s3 - S) + v;
    // B. Results far outside the range, and results that round to +-1.
    const int es = exp_field(y) + exp_field(S);
    // The two biased exponents add to 254 plus the exponent of the product, so 265 means |y log2
    // a| >= 2^11, far past either end of the range. Anything that passes is below 2^12, which
    // keeps i within its 15-bit field. Opposite signs pick 2^-126, whose square underflows; equal
    // signs pick 2^127, whose square overflows.
    if (es >= 265) {
        const float gg = opaque(k.early[neg(y) != neg(S)]);
        if constexpr (F == Fn::powr) return 1.0f * (gg * gg);
        else if constexpr (F == Fn::rootn) return (gg * gg) * 1.0f;
        else return (gg * gg) * sgn;
    }
    // Here |y log2 a| is below about 2^-60, so the power differs from 1 by far less than half an
    // ulp.
    if (es <= 192) {
        if constexpr (F == Fn::rootn) return 1.0f * (1.0f + opaque(k.m126));
        else return sgn * (1.0f + opaque(k.m126));
    }
    // C. log2 a = h + el.
    const float w = v + d;
    const float lo2 = lo + (d + e4);
    // The term w itself is already carried by S and lo2 as v and d, so p holds only the remainder.
    // c1 is small, about 0.0009, because R30 is close to log2 e.
    const float p = ((((k.c4 * w) + k.c3) * w + k.c2) * w + k.c1) * w;
    const float h1 = S + p;
    const float e5 = (S - h1) + p;
    // The low parts join only now, and e5 and e6 catch what the two sums drop, so h + el keeps
    // more than single precision.
    const float h = lo2 + h1;
    const float e6 = (h1 - h) + lo2;
    const float el = e6 + e5;
    // D. z + tl = y log2 a.
    const Split<float> hs = split(k.C, h);
    float z, tl;
    if constexpr (F == Fn::pow) {
        const Split<float> ys = split(k.C, y);
        const float ty = el * y;
        const float z0 = ys.h * hs.h;
        const float cr = (ys.h * hs.l) + (hs.h * ys.l);
        // pow folds the cross terms into z and keeps the rounding error in pe; the other functions
        // leave z as the product of the heads and put the rest in tl.
        z = z0 + cr;
        const float pe = (((z0 - z) + cr) + (hs.l * ys.l));
        tl = ty + pe;
    } else if constexpr (F == Fn::pown || F == Fn::powr) {
        const Split<float> ys = split(k.C, y);
        float yl2 = ys.l;
        if constexpr (F == Fn::pown) {
            const int32_t T = N >= 2147483648.0f ? int32_t(0x80000000u) : int32_t(N);
            // N is rounded once |n| exceeds 2^24, so the difference is returned to the low half: n
            // = 16777217 gives N = 16777216 and adds 1. For n = 2147483647, N is 2^31, which does
            // not fit int32, so T is set by its bits and the unsigned subtraction wraps to the
            // right -1.
            yl2 = ys.l + float(int32_t(uint32_t(n) - uint32_t(T)));
        }
        const float ty = y * el;
        const float cr = ((hs.l * yl2) + (ys.h * hs.l)) + (hs.h * yl2);
        tl = ty + cr;
        z = ys.h * hs.h;
    } else {
        const float yh = split(k.C, y).h;
        const float e = 1.0f - (N * yh);
        // With e = 1 - N yh, 1/N is yh / (1 - e), so the low part is yh (e + e^2) up to a term in
        // e^3. This recovers the digits of 1/N that the head drops.
        const float ylo = ((e + 1.0f) * e) * yh;
        const float ty = el * y;
        const float cr = ((ylo * hs.l) + (yh * hs.l)) + (hs.h * ylo);
        tl = ty + cr;
        z = yh * hs.h;
    }
    // E. 2^z = 2^i 2^(j/128 + r).
    const float Nsh = k.sh + z;
    // The low 7 bits are the table step and the next 15, sign extended, the power of two. z = 2.5
    // is 320 steps, so i = 2 and j = 64; z = -0.25 is -32 steps, so i = -1 and j = 96.
    const int j = int(bits(Nsh) & 0x7f), i = int32_t(bits(Nsh) << 10) >> 17;
    // Subtracting the rounded step from z comes first, while both are close; adding tl to z
    // earlier would lose it.
    const float r = tl + (z - (Nsh - k.sh));
    const float qe = ((k.d3 * r + k.d2) * r + k.d1) * r;
    const float f1 = (qe * k.Eh(j)) + k.El(j);
    const float Fv = f1 + k.Eh(j);
    // F. Scaling.
    const int X = exp_field(Fv) + i - 127;
    // 2^-252 rounds to zero, so adding it below leaves the value unchanged.
    const float tiny = opaque(k.m126) * opaque(k.m126);
    if (X >= 128) {
        const float o = opaque(k.p127) * opaque(k.p127);
        if constexpr (F == Fn::powr) return 1.0f * o;
        else return sgn * o;
    }
    // X from -126 to 127 gives an exponent field from 1 to 254, so i can be added into the field
    // with no further rounding.
    if (X >= -126) {
        const float Fp = from_bits<float>((bits(Fv) & 0x807fffffu) | uint32_t((exp_field(Fv) + i) & 0xff) << 23);
        if constexpr (F == Fn::powr) return 1.0f * Fp;
        else if constexpr (F == Fn::rootn) return Fp * 1.0f;
        else return Fp * sgn;
    }
    // gi is 2^(i + 64), which keeps the product normal until the last factor 2^-64 takes it into
    // the subnormals. Its field is valid for the two branches that use it, where i is at least
    // -160.
    const float gi = from_bits<float>(uint32_t((i + 191) & 0xff) << 23);
    // For powr the 12-bit head stays a multiple of 2^-149 down to this limit (its last bit is
    // 2^-147 at X = -136), so only the tail is rounded when scaled. fe returns what the sum Fv
    // dropped.
    if (X >= -136) {
        const float fe = (k.Eh(j) - Fv) + f1;
        const Split<float> fs = split(k.C, Fv);
        if constexpr (F == Fn::powr) return (((fs.h * gi) * k.m64) + (((fe + fs.l) * gi) * k.m64)) + tiny;
        else return sgn * ((((fs.h * gi) + ((fe + fs.l) * gi)) * k.m64) + tiny);
    }
    // The sign goes on last, after `tiny`: a magnitude that rounds to zero
    // then keeps the sign of x (-0 + +0 would give +0).
    if (X >= -159) {
        if constexpr (F == Fn::powr) return ((Fv * gi) * k.m64) + tiny;
        else return sgn * (((Fv * gi) * k.m64) + tiny);
    }
    if constexpr (F == Fn::powr) return tiny * 1.0f;
    else return sgn * tiny;
}

NEPA_INLINE float inf_pos() { return 1.0f / opaque(0.0f); }

} // namespace

int powf_special(const float* px, const float* py, float* r) {
    float x, y;
    memcpy(&x, px, 4);
    memcpy(&y, py, 4);
    const consts& k = k_pow;
    // Tested before NaN because 1^y and x^0 are 1 even when the other operand is NaN.
    if (bits(x) == 0x3f800000u || y == 0.0f) {
        put(r, 1.0f);
        return ok;
    }
    if (is_nan(x) || is_nan(y)) {
        put(r, add_ord(x, y));
        return ok;
    }
    // cls is used as 1 for odd, 2 for even and 0 for a non-integer, so the AND gives 1 only for a
    // negative x with an odd y.
    const int cls = int_class(y);
    const int idx = cls & int(neg(x));
    const float sgn = k.sgn[idx];
    if (x == 0.0f) {
        if (y > 0) {
            put(r, sgn * 0.0f);
            return ok;
        }
        put(r, sgn / opaque(0.0f));
        return domain;
    }
    const bool xinf = exp_field(x) == 0xff, yinf = exp_field(y) == 0xff;
    // Must come before the infinity case, which takes |x| = 1 as large and would return infinity
    // for y = +inf.
    if (x == -1.0f && (cls != 0 || yinf)) {
        put(r, cls == 1 ? -1.0f : 1.0f);
        return ok;
    }
    if (xinf || yinf) {
        // An exponent field of 127 or more means |x| > 1 here, so y > 0 gives infinity and y < 0 a
        // signed zero; (-inf)^3 is -inf. Below 1 only y can be infinite, and y * y makes +inf of
        // -inf.
        if (exp_field(x) >= 127) put(r, y > 0 ? (y * (x * x)) * sgn : k.zero[idx]);
        else put(r, y > 0 ? 0.0f : y * y);
        return ok;
    }
    // Comes after the infinity case, so (-inf)^0.5 is still +inf and only a finite negative base
    // becomes NaN.
    if (neg(x) && cls == 0) {
        put(r, default_nan<float>());
        return domain;
    }
    // Both operands are now finite and nonzero, which general needs; it drops the sign of x and
    // uses sgn instead.
    put(r, general<Fn::pow>(k, x, y, 0, 0, sgn));
    return ok;
}

int pownf_special(const float* px, const int32_t* pn, float* r) {
    float x;
    int32_t n;
    memcpy(&x, px, 4);
    memcpy(&n, pn, 4);
    const consts& k = k_pown;
    const float N = float(n);
    // Parity comes from n, not N: 16777217 is odd but rounds to the even 16777216.
    const int cls = (n & 1) ? 1 : 2;
    const int idx = cls & int(neg(x));
    const float sgn = k.sgn[idx];
    if (bits(x) == 0x3f800000u || n == 0) {
        put(r, 1.0f);
        return ok;
    }
    if (is_nan(x)) {
        put(r, add_ord(x, N));
        return ok;
    }
    if (x == 0.0f) {
        if (n > 0) {
            put(r, sgn * 0.0f);
            return ok;
        }
        put(r, sgn / opaque(0.0f));
        return domain;
    }
    if (x == -1.0f) {
        put(r, cls == 1 ? -1.0f : 1.0f);
        return ok;
    }
    if (exp_field(x) == 0xff) {
        put(r, n > 0 ? (N * (x * x)) * sgn : k.zero[idx]);
        return ok;
    }
    put(r, general<Fn::pown>(k, x, N, n, N, sgn));
    return ok;
}

int powrf_special(const float* px, const float* py, float* r) {
    float x, y;
    memcpy(&x, px, 4);
    memcpy(&y, py, 4);
    const consts& k = k_powr;
    const bool xinf = exp_field(x) == 0xff && !is_nan(x), yinf = exp_field(y) == 0xff && !is_nan(y);
    if (is_nan(x)) {
        put(r, default_nan<float>());
        return ok;
    }
    if (xinf && neg(x)) {
        put(r, default_nan<float>());
        return domain;
    }
    if (xinf && y == 0.0f) {
        put(r, default_nan<float>());
        return ok;
    }
    // Stands before the test for a negative base, so -0 is treated as a zero rather than rejected.
    // Unlike pow, 0^0 is NaN.
    if (x == 0.0f) {
        if (y == 0.0f) put(r, default_nan<float>());
        else if (yinf) put(r, neg(y) ? inf_pos() : 0.0f);
        else if (is_nan(y)) {
            if (neg(x)) {
                put(r, default_nan<float>());
                return domain;
            }
            put(r, add_ord(x, y));
        } else put(r, y < 0 ? inf_pos() : 0.0f);
        return ok;
    }
    // powr gives NaN for 1 raised to an infinity or NaN, where pow gives 1.
    if (bits(x) == 0x3f800000u) {
        put(r, exp_field(y) != 0xff ? 1.0f : default_nan<float>());
        return ok;
    }
    if (neg(x)) {
        put(r, default_nan<float>());
        return domain;
    }
    if (y == 0.0f) {
        put(r, 1.0f);
        return ok;
    }
    if (is_nan(y)) {
        put(r, add_ord(x, y));
        return ok;
    }
    if (xinf || yinf) {
        if (exp_field(x) < 127) put(r, neg(y) ? inf_pos() : 0.0f);
        else put(r, y > 0 ? (y * (x * x)) * 1.0f : 0.0f);
        return ok;
    }
    put(r, general<Fn::powr>(k, x, y, 0, 0, 1.0f));
    return ok;
}

int rootnf_special(const float* px, const int32_t* pn, float* r) {
    float x;
    int32_t n;
    memcpy(&x, px, 4);
    memcpy(&n, pn, 4);
    const consts& k = k_rootn;
    const float N = float(n);
    const float y = 1.0f / opaque(N);
    const bool odd = n & 1;
    // y is already infinite for n = 0, but this return leaves it unused.
    if (n == 0) {
        put(r, default_nan<float>());
        return ok;
    }
    if (x == 0.0f) {
        // Even roots lose the sign of a zero, odd roots keep it: 1/x turns -0 into -inf for
        // negative n.
        if (!odd) put(r, n < 0 ? inf_pos() : 0.0f);
        else put(r, n < 0 ? 1.0f / x : x);
        return ok;
    }
    const bool xinf = exp_field(x) == 0xff && !is_nan(x);
    if (xinf && odd) {
        put(r, n < 0 ? 1.0f / x : x);
        return ok;
    }
    const float x0 = x;
    float s = 1.0f;
    // An odd root is taken of -x and the sign put back through s. x0 keeps the operand as given
    // for the NaN case, since x changes here.
    if (neg(x)) {
        if (!odd) {
            put(r, default_nan<float>());
            return ok;
        }
        x = -x;
        s = -1.0f;
    }
    if (bits(x) == 0x3f800000u) {
        put(r, 1.0f * s);
        return ok;
    }
    if (is_nan(x)) {
        put(r, add_ord(x0, N) * s);
        return ok;
    }
    // Only even n and x = +inf reach this point, as odd n and negative x have returned.
    if (xinf) {
        put(r, n > 0 ? x : 0.0f);
        return ok;
    }
    put(r, general<Fn::rootn>(k, x, y, n, N, 1.0f) * s);
    return ok;
}

} // namespace nepa::powroot
