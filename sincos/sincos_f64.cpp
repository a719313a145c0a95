// f64 sine and cosine at full precision, every width (sincos/sincos_f64.h).
// Only sin16 has a frame above one page; it probes the stack before its slow
// path first touches it.
#include "sincos/sincos_f64.h"

#include "sincos_bp_f64_cos.h"
#include "sincos_bp_f64_sin.h"
#include "sincos_redbits_f64.h"

namespace nepa::fam {

namespace sincos_f64 {

// Reduction-bit table, breakpoint table, exponent mask, the breakpoint
// evaluation's rows, then the fast path's.
struct sin_full_block {
    alignas(64) uint64_t RB[6144] = {NEPA_SINCOS_REDBITS_F64};
    alignas(64) uint64_t BP[2048] = {NEPA_SINCOS_BP_F64_SIN};
    Row emask = rb(0x7ff0000000000000);
    NEPA_SINCOS_F64_BREAKPOINT_ROWS
    Row mag = rb(0x7fffffffffffffff), bound = rb(0x4170000000000000), inv_pi = rb(0x3fd45f306dc9c883), shifter = rb(0x4338000000000000);
    Row P1 = rb(0x400921fb40000000), P2 = rb(0x3e84442d00000000), P3 = rb(0x3d08469880000000), P4 = rb(0x3b88cc51701b839a);
    Row A3 = rb(0xbfc55555555554a8), A5 = rb(0x3f8111111110a573), A7 = rb(0xbf2a01a019a659dd), A9 = rb(0x3ec71de3806add1a);
    Row A11 = rb(0xbe5ae6355aaa4a53), A13 = rb(0x3de60e6bee01d83e), A15 = rb(0xbd69f1517e9f65f0);
};
struct cos_full_block {
    alignas(64) uint64_t RB[6144] = {NEPA_SINCOS_REDBITS_F64};
    alignas(64) uint64_t BP[2048] = {NEPA_SINCOS_BP_F64_COS};
    Row emask = rb(0x7ff0000000000000);
    NEPA_SINCOS_F64_BREAKPOINT_ROWS
    Row mag = rb(0x7fffffffffffffff), bound = rb(0x4160000000000000), pio2 = rb(0x3ff921fb54442d18), inv_pi = rb(0x3fd45f306dc9c883);
    Row shifter = rb(0x4338000000000000), half = rb(0x3fe0000000000000);
    Row P1 = rb(0x400921fb40000000), P2 = rb(0x3e84442d00000000), P3 = rb(0x3d08469880000000), P4 = rb(0x3b88cc51701b839a);
    Row A3 = rb(0xbfc55555555554a7), A5 = rb(0x3f8111111110a4a8), A7 = rb(0xbf2a01a019a5b87b), A9 = rb(0x3ec71de38030fea0);
    Row A11 = rb(0xbe5ae63546002231), A13 = rb(0x3de60e6857a2f220), A15 = rb(0xbd69f0d60811aac8);
    Row one = rb(0x3ff0000000000000);
};
inline constexpr sin_full_block sin_full{};
inline constexpr cos_full_block cos_full{};

template <class R, class Blk> NEPA_INLINE R poly15(R r2, const Blk& c) {
    R p = f<R>(c.A15) * r2 + f<R>(c.A13);
    p = p * r2 + f<R>(c.A11);
    p = p * r2 + f<R>(c.A9);
    p = p * r2 + f<R>(c.A7);
    p = p * r2 + f<R>(c.A5);
    p = p * r2 + f<R>(c.A3);
    return p;
}

} // namespace sincos_f64

template <> struct sin<double, Cls::full> {
    template <class R> NEPA_INLINE static R fast(R x) {
        using namespace sincos_f64;
        const auto& c = sin_full;
        const R a = v::band(x, f<R>(c.mag));
        const R sx = v::andn(f<R>(c.mag), x);
        const R t = a * f<R>(c.inv_pi);
        const R s = t + f<R>(c.shifter);
        const R N = s - f<R>(c.shifter);
        R r = a - N * f<R>(c.P1);
        r = r - N * f<R>(c.P2);
        r = r - N * f<R>(c.P3);
        r = r - N * f<R>(c.P4);
        const R r2 = r * r;
        const R rs = v::bxor(r, parity(s));
        const R p = poly15(r2, c);
        const R u = (p * r2) * rs;
        return v::bxor(u + rs, sx);
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = sincos_f64::sin_full;
        return trig::cmp_rel<_CMP_NLE_UQ>(v::band(x, sincos_f64::f<R>(c.mag)), sincos_f64::f<R>(c.bound));
    }
    // |x| through the large path, the sign of x put back.
    template <class R> NEPA_INLINE static R settle(R fl, R& r, R x) {
        using namespace sincos_f64;
        const auto& c = sin_full;
        const R a = v::band(x, f<R>(c.mag));
        const R rest = all_ones_exp(a, c.emask);
        const R y = v::bxor(large_value(a, c), v::andn(f<R>(c.mag), x));
        r = v::sel(fl, r, y);
        return rest;
    }
    // The width-16 slow path's frame is larger than a page.
    template <int W> static constexpr int probe_bytes() { return W == 16 ? 4208 : 0; }
    static constexpr auto routine = &sincos::sin_special;
};

template <> struct cos<double, Cls::full> {
    template <class R> NEPA_INLINE static R fast(R x) {
        using namespace sincos_f64;
        const auto& c = cos_full;
        const R a = v::band(x, f<R>(c.mag));
        const R y = f<R>(c.pio2) - a;
        const R unit = v::cmp<_CMP_EQ_OQ>(y, f<R>(c.pio2));
        const R t = y * f<R>(c.inv_pi);
        const R s = t + f<R>(c.shifter);
        const R N = s - f<R>(c.shifter);
        const R M = f<R>(c.half) - N;
        R r = M * f<R>(c.P1) - a;
        r = M * f<R>(c.P2) + r;
        r = M * f<R>(c.P3) + r;
        r = M * f<R>(c.P4) + r;
        const R r2 = r * r;
        const R rs = v::bxor(r, parity(s));
        const R p = poly15(r2, c);
        const R w = r2 * rs;
        // |x| <= 2^-53: pi/2 - |x| rounds to pi/2 and the result is exactly 1.
        return v::sel(unit, p * w + rs, f<R>(c.one));
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        using namespace sincos_f64;
        const auto& c = cos_full;
        const R y = f<R>(c.pio2) - v::band(x, f<R>(c.mag));
        return trig::cmp_rel<_CMP_NLE_UQ>(v::band(y, f<R>(c.mag)), f<R>(c.bound));
    }
    // The signed x through the large path with the quarter-turned table.
    template <class R> NEPA_INLINE static R settle(R fl, R& r, R x) {
        using namespace sincos_f64;
        const auto& c = cos_full;
        const R y = f<R>(c.pio2) - v::band(x, f<R>(c.mag));
        const R rest = all_ones_exp(v::band(y, f<R>(c.mag)), c.emask);
        r = v::sel(fl, r, large_value(x, c));
        return rest;
    }
    static constexpr auto routine = &sincos::cos_special;
};

} // namespace nepa::fam

NEPA_EXPORTS_SINCOS_F64(NEPA_DEFINE_KERNELS)
