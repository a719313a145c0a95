// f32 cube root and reciprocal cube root, full precision and native, every
// width.  Zero, subnormal, infinite and NaN lanes are flagged and go to the
// function's special-case routine; every normal lane, negative ones
// included, is finished on the fast path.
//
// Classes, bound and the maximum measured over all 2^32 inputs at width 16
// (docs/sweeps/pow.md):
//   cbrtf          full    2 ulp (held to 0.52)  0.512 ulp at 0x005ff6a7 (a subnormal, in the routine)
//   rcbrtf         full    0.52 ulp              0.5143 ulp at 0x020ff693
//   cbrtf_native   native  354.84 ulp            354.8363 ulp at 0x06000000
//   rcbrtf_native  native  889.67 ulp            889.6667 ulp at 0x02000017
#include "module/kernels.h"
#include "pow/cbrt_core.h"
#include "pow/pow.h"

#include "cbrt_tables.h"  // generators/cbrt_tables.cpp

namespace nepa::fam {

namespace cb32 {
using powroot_common::cbrt32_block;
// (1 + u)^(1/3) ~ 1 + u p(u), |u| <= 1/65: the binomial series to u^4.
inline constexpr cbrt32_block<true> cbrt_full{.RC = {NEPA_CBRT_RC_F32}, .T = {NEPA_CBRT_PAIRS_F32},
    .c = {rowf(0x1.555556p-2f), rowf(-0x1.c71c72p-4f), rowf(0x1.f9add4p-5f), rowf(-0x1.511e8ep-5f)}, .bias = row32(0x55)};
// (1 + u)^(-1/3) ~ 1 + u p(u), |u| <= 1/65: the binomial series to u^4.
inline constexpr cbrt32_block<true> rcbrt_full{.RC = {NEPA_CBRT_RC_F32}, .T = {NEPA_RCBRT_PAIRS_F32},
    .c = {rowf(-0x1.555556p-2f), rowf(0x1.c71c72p-3f), rowf(-0x1.61f9aep-3f), rowf(0x1.26fabcp-3f)}, .bias = row32(0xa9)};
// (1 + u)^(1/3) ~ 1 + u/3, |u| <= 1/65.
inline constexpr cbrt32_block<false> cbrt_native{.RC = {NEPA_CBRT_RC_F32}, .T = {NEPA_CBRT_HI_F32},
    .c = {rowf(0x1.555556p-2f)}, .bias = row32(0x55)};
// (1 + u)^(-1/3) ~ 1 - u/3, |u| <= 1/65.
inline constexpr cbrt32_block<false> rcbrt_native{.RC = {NEPA_CBRT_RC_F32}, .T = {NEPA_RCBRT_HI_F32},
    .c = {rowf(-0x1.555556p-2f)}, .bias = row32(0xa9)};
// The polynomials' records (frame/poly.h).
inline constexpr auto cbrt_full_poly = approx::f32("cbrt f32 full", approx::Fn::pow1p, 1.0 / 65)
    .power(1, 3).relative("1.273622e-10")
    .x(0).cs(1, 1, cbrt_full.c[0], cbrt_full.c[1], cbrt_full.c[2], cbrt_full.c[3]);
inline constexpr auto rcbrt_full_poly = approx::f32("rcbrt f32 full", approx::Fn::pow1p, 1.0 / 65)
    .power(-1, 3).relative("8.96130e-11")
    .x(0).cs(1, 1, rcbrt_full.c[0], rcbrt_full.c[1], rcbrt_full.c[2], rcbrt_full.c[3]);
inline constexpr auto cbrt_native_poly = approx::f32("cbrt f32 native", approx::Fn::pow1p, 1.0 / 65)
    .power(1, 3).relative("2.66629e-05")
    .x(0).c(cbrt_native.c[0], 1);
inline constexpr auto rcbrt_native_poly = approx::f32("rcbrt f32 native", approx::Fn::pow1p, 1.0 / 65)
    .power(-1, 3).relative("5.29600e-05")
    .x(0).c(rcbrt_native.c[0], 1);
} // namespace cb32

template <class T, Cls C> struct cbrt;
template <class T, Cls C> struct rcbrt;

template <Cls C> struct cbrt<float, C> {
    static constexpr const auto& blk() {
        if constexpr (C == Cls::full) return cb32::cbrt_full;
        else return cb32::cbrt_native;
    }
    template <class R> NEPA_INLINE static R fast(R x) { return powroot_common::cbrt32<false>(blk(), x); }
    template <class R> NEPA_INLINE static auto flags(R x) { return powroot_common::cbrt32_flags(blk(), x); }
    static constexpr auto routine = &powroot::cbrtf_special;
};

template <Cls C> struct rcbrt<float, C> {
    static constexpr const auto& blk() {
        if constexpr (C == Cls::full) return cb32::rcbrt_full;
        else return cb32::rcbrt_native;
    }
    template <class R> NEPA_INLINE static R fast(R x) { return powroot_common::cbrt32<true>(blk(), x); }
    template <class R> NEPA_INLINE static auto flags(R x) { return powroot_common::cbrt32_flags(blk(), x); }
    static constexpr auto routine = &powroot::rcbrtf_special;
};

} // namespace nepa::fam

NEPA_EXPORTS_CBRT_F32(NEPA_DEFINE_KERNELS)
