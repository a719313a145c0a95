// f32 pow, full precision, every width: each lane widened to f64 and run
// through the f64 native power core (rounded-reciprocal log table, cubic
// log1p, the chord table with E[0] = E0), the f64 result rounded once to f32.
// Widths 1 and 2 compute in 128-bit registers (one or two doubles), widths 3
// to 16 in 256-bit registers (four doubles per group).
//
// One class: powf, full precision, bound 16 ulp; measured maximum 0.618 ulp
// at (0x0f5a190b, 0x314fab96), accuracy tool's sample, every width
// (docs/sweeps/pow.md).  The polynomials are the core's (pow/pow_native_core.h).
#include "module/kernels.h"
#include "pow/pow.h"
#include "pow/pow_native_core.h"

#include "pow_tables.h"  // generators/pow_tables.cpp
#include "rrlog_e_f32_pow.h"  // generators/rrlog_table.cpp

namespace nepa::fam {

namespace pow_f32 {
using powroot_common::native64_block;
// The f64 core's rows and tables, the t bound of f32 results, and the f32
// rows of the x and y tests.
struct powf_block : native64_block {
    Row sub = row32(0x80800000), bound = row32(0xfeffffff), inf = row32(0x7f800000);
};
inline constexpr powf_block pow_full{{.T = {NEPA_RRLOG_E_POWF}, .E = {NEPA_POW_CHORD_E0}, .tbound = row32(0x4059fe36)}};

template <class R> using Out = powroot_common::PathOut<R>;

// One group: f64 lanes from the f32 lanes, the result and the t test.
template <class D> NEPA_INLINE Pair<D, v::i128> group(D xd, D yd) {
    const auto o = powroot_common::native64(pow_full, xd, yd);
    const v::i128 h = v::iand(v::hiwords(o.t), powroot_common::l128(pow_full.mag));
    return {o.q, v::gt32(h, powroot_common::l128(pow_full.tbound))};
}


template <int W, class R> NEPA_INLINE Out<R> run(R x, R y) {
    const auto& c = pow_full;
    const v::bits_of<R> X = v::bits(x);
    v::bits_of<R> f = powroot_common::ge32s(v::sub32(X, ld<v::bits_of<R>>(c.sub)), ld<v::bits_of<R>>(c.bound));
    f = v::ior(f, powroot_common::ge32s(v::iand(v::bits(y), ld<v::bits_of<R>>(c.mag)), ld<v::bits_of<R>>(c.inf)));
    if constexpr (sizeof(R) == 16 && W <= 2) {
        const auto g = group(_mm_cvtps_pd(x), _mm_cvtps_pd(y));
        return {v::narrow(g.a), v::ior(f, g.b)};
    } else if constexpr (sizeof(R) == 16) {
        const auto g = group(_mm256_cvtps_pd(x), _mm256_cvtps_pd(y));
        return {_mm256_cvtpd_ps(g.a), v::ior(f, g.b)};
    } else {
        const auto lo = group(_mm256_cvtps_pd(v::lo(x)), _mm256_cvtps_pd(v::lo(y)));
        const auto hi = group(_mm256_cvtps_pd(v::hi(x)), _mm256_cvtps_pd(v::hi(y)));
        const R r = v::join(_mm256_cvtpd_ps(lo.a), _mm256_cvtpd_ps(hi.a));
        return {r, v::ior(f, v::join(lo.b, hi.b))};
    }
}
} // namespace pow_f32

template <class T, Cls C> struct pow;

template <> struct pow<float, Cls::full> {
    static constexpr bool ymm_at(int w) { return w >= 3; }
    template <int W, class R> NEPA_INLINE static R fast(R x, R y) { return pow_f32::run<W>(x, y).r; }
    template <int W, class R> NEPA_INLINE static auto flags(R x, R y) { return pow_f32::run<W>(x, y).f; }
    static constexpr auto routine = &powroot::powf_special;
};

} // namespace nepa::fam

NEPA_EXPORTS_POW_F32(NEPA_DEFINE_KERNELS)
