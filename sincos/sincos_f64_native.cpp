// f64 sine and cosine of the _native class, every width
// (sincos/sincos_f64.h): no large path, every flagged lane goes to the
// routine.
#include "sincos/sincos_f64.h"

namespace nepa::fam {

namespace sincos_f64 {

struct sin_native_block {
    Row mag = rb(0x7fffffffffffffff), bound = rb(0x4170000000000000), inv_pi = rb(0x3fd45f306dc9c883), shifter = rb(0x4338000000000000);
    Row P1 = rb(0x400921fb40000000), P2 = rb(0x3e84442d00000000), P3 = rb(0x3d08469898cc5170);
    Row A3 = rb(0xbfc55554ad3eaf1f), A5 = rb(0x3f8110ea968a0185), A7 = rb(0xbf29f67d9395d587), A9 = rb(0x3ec5d4567512bbd5);
};
struct cos_native_block {
    Row mag = rb(0x7fffffffffffffff), bound = rb(0x4160000000000000), pio2 = rb(0x3ff921fb54442d18), inv_pi = rb(0x3fd45f306dc9c883);
    Row shifter = rb(0x4338000000000000), half = rb(0x3fe0000000000000);
    Row P1 = rb(0x400921fb40000000), P2 = rb(0x3e84442d00000000), P3 = rb(0x3d08469898cc5170);
    Row A3 = rb(0xbfc55554ad3eaf1f), A5 = rb(0x3f8110ea968a0185), A7 = rb(0xbf29f67d9395d587), A9 = rb(0x3ec5d4567512bbd5);
    Row one = rb(0x3ff0000000000000);
};
inline constexpr sin_native_block sin_native{};
inline constexpr cos_native_block cos_native{};

template <class R, class Blk> NEPA_INLINE R poly9(R r2, const Blk& c) {
    return ((f<R>(c.A9) * r2 + f<R>(c.A7)) * r2 + f<R>(c.A5)) * r2 + f<R>(c.A3);
}

} // namespace sincos_f64

template <> struct sin<double, Cls::native> {
    template <class R> NEPA_INLINE static R fast(R x) {
        using namespace sincos_f64;
        const auto& c = sin_native;
        const R a = v::band(x, f<R>(c.mag));
        const R sx = v::andn(f<R>(c.mag), x);
        const R t = a * f<R>(c.inv_pi) + f<R>(c.shifter);
        const R N = t - f<R>(c.shifter);
        const R r = ((a - N * f<R>(c.P1)) - N * f<R>(c.P2)) - N * f<R>(c.P3);
        const R rs = v::bxor(r, parity(t));
        const R r2 = r * r;
        const R q = poly9(r2, c);
        return v::bxor(rs + (r2 * q) * rs, sx);
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = sincos_f64::sin_native;
        return trig::cmp_rel<_CMP_NLE_UQ>(v::band(x, sincos_f64::f<R>(c.mag)), sincos_f64::f<R>(c.bound));
    }
    static constexpr auto routine = &sincos::sin_special;
};

template <> struct cos<double, Cls::native> {
    template <class R> NEPA_INLINE static R fast(R x) {
        using namespace sincos_f64;
        const auto& c = cos_native;
        const R a = v::band(x, f<R>(c.mag));
        const R y = f<R>(c.pio2) - a;
        const R unit = v::cmp<_CMP_EQ_OQ>(y, f<R>(c.pio2));
        const R t = y * f<R>(c.inv_pi) + f<R>(c.shifter);
        const R N = t - f<R>(c.shifter);
        const R M = f<R>(c.half) - N;
        const R r = M * f<R>(c.P3) + (M * f<R>(c.P2) + (M * f<R>(c.P1) - a));
        const R rs = v::bxor(r, parity(t));
        const R r2 = r * r;
        const R q = poly9(r2, c);
        return v::sel(unit, rs + q * (r2 * rs), f<R>(c.one));
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        using namespace sincos_f64;
        const auto& c = cos_native;
        const R y = f<R>(c.pio2) - v::band(x, f<R>(c.mag));
        return trig::cmp_rel<_CMP_NLE_UQ>(v::band(y, f<R>(c.mag)), f<R>(c.bound));
    }
    static constexpr auto routine = &sincos::cos_special;
};

} // namespace nepa::fam

NEPA_EXPORTS_SINCOS_F64_NATIVE(NEPA_DEFINE_KERNELS)
