// f64 cube root and reciprocal cube root, full precision and native, every
// width.  Zero, subnormal, infinite and NaN lanes (by the high word) are
// flagged and go to the function's special-case routine.
//
// Classes, bound and measured maximum (docs/sweeps/pow.md; full precision
// over 10 million lanes at width 8, native by the accuracy tool's sample):
//   cbrt          full    2 ulp                         0.515 ulp
//   rcbrt         full    0.56 ulp                      0.547 ulp
//   cbrt_native   native  2.4e-9 relative (2.16e7 ulp)  1.68e7 ulp at 0.5
//   rcbrt_native  native  1.1e-10 relative (990792 ulp) 9.77e5 ulp at 1.0000000000000007
#include "module/kernels.h"
#include "pow/cbrt_core.h"
#include "pow/pow.h"

#include "cbrt_tables.h"  // generators/cbrt_tables.cpp

namespace nepa::fam {

namespace cb64 {
using powroot_common::cbrt64_block;
// (1 + u)^(1/3) ~ 1 + u p(u), |u| <= 1/65: the binomial series to u^8.
inline constexpr cbrt64_block<true, 8> cbrt_full{.RC = {NEPA_CBRT_RC_F64}, .T = {NEPA_CBRT_PAIRS_F64},
    .c = {rowd(0x1.5555555555555p-2), rowd(-0x1.c71c71c71c71cp-4), rowd(0x1.f9add3c0ca458p-5), rowd(-0x1.511e8d2b3183bp-5),
     rowd(0x1.ee7113506ac12p-6), rowd(-0x1.8090d6221a247p-6), rowd(0x1.3750ad588f115p-6), rowd(-0x1.036de5c9cc8e7p-6)},
    .bias = row32(0x2aa)};
// (1 + u)^(-1/3) ~ 1 + u p(u), |u| <= 1/65: binomial to u^3, fitted to u^8.
inline constexpr cbrt64_block<true, 8> rcbrt_full{.RC = {NEPA_CBRT_RC_F64}, .T = {NEPA_RCBRT_PAIRS_F64},
    .c = {rowd(-0x1.5555555555555p-2), rowd(0x1.c71c71c71c71cp-3), rowd(-0x1.61f9add3c0ca3p-3), rowd(0x1.26fabb85d0196p-3),
     rowd(-0x1.ff4c33f90ef5fp-4), rowd(0x1.c67c9dd3d11bbp-4), rowd(-0x1.9b33ca7a65562p-4), rowd(0x1.791d4f50a7b47p-4)},
    .bias = row32(0x554)};
// (1 + u)^(1/3) ~ 1 + u p(u), |u| <= 1/65: the binomial series to u^3.
inline constexpr cbrt64_block<false, 3> cbrt_native{.RC = {NEPA_CBRT_RC_F64}, .T = {NEPA_CBRT_HI_F64},
    .c = {rowd(0x1.5555555555555p-2), rowd(-0x1.c71c71c71c71cp-4), rowd(0x1.f9add3c0ca458p-5)}, .bias = row32(0x2aa)};
// (1 + u)^(-1/3) ~ 1 + u p(u), |u| <= 1/65: binomial to u^3, fitted u^4.
inline constexpr cbrt64_block<false, 4> rcbrt_native{.RC = {NEPA_CBRT_RC_F64}, .T = {NEPA_RCBRT_HI_F64},
    .c = {rowd(-0x1.5555555555555p-2), rowd(0x1.c71c71c71c71cp-3), rowd(-0x1.61f9add3c0ca3p-3), rowd(0x1.26fabb85d0196p-3)},
    .bias = row32(0x554)};
// The polynomials' records (frame/poly.h).
inline constexpr auto cbrt_full_poly = approx::f64("cbrt f64 full", approx::Fn::pow1p, 1.0 / 65)
    .power(1, 3).relative("9.5109257961882e-19")
    .x(0)
    .cs(1, 1, cbrt_full.c[0], cbrt_full.c[1], cbrt_full.c[2], cbrt_full.c[3], cbrt_full.c[4], cbrt_full.c[5],
        cbrt_full.c[6], cbrt_full.c[7]);
inline constexpr auto rcbrt_full_poly = approx::f64("rcbrt f64 full", approx::Fn::pow1p, 1.0 / 65)
    .power(-1, 3).relative("4.42295542883657e-18")
    .x(0)
    .cs(1, 1, rcbrt_full.c[0], rcbrt_full.c[1], rcbrt_full.c[2], rcbrt_full.c[3], rcbrt_full.c[4], rcbrt_full.c[5],
        rcbrt_full.c[6], rcbrt_full.c[7]);
inline constexpr auto cbrt_native_poly = approx::f64("cbrt f64 native", approx::Fn::pow1p, 1.0 / 65)
    .power(1, 3).relative("2.34377416425394e-09")
    .x(0).cs(1, 1, cbrt_native.c[0], cbrt_native.c[1], cbrt_native.c[2]);
inline constexpr auto rcbrt_native_poly = approx::f64("rcbrt f64 native", approx::Fn::pow1p, 1.0 / 65)
    .power(-1, 3).relative("1.08513597124678e-10")
    .x(0).cs(1, 1, rcbrt_native.c[0], rcbrt_native.c[1], rcbrt_native.c[2], rcbrt_native.c[3]);
} // namespace cb64

template <class T, Cls C> struct cbrt;
template <class T, Cls C> struct rcbrt;

template <Cls C> struct cbrt<double, C> {
    static constexpr const auto& blk() {
        if constexpr (C == Cls::full) return cb64::cbrt_full;
        else return cb64::cbrt_native;
    }
    template <class R> NEPA_INLINE static R fast(R x) { return powroot_common::cbrt64<false>(blk(), x); }
    template <class R> NEPA_INLINE static auto flags(R x) { return powroot_common::cbrt64_flags(blk(), x); }
    static constexpr auto routine = &powroot::cbrt_special;
};

template <Cls C> struct rcbrt<double, C> {
    static constexpr const auto& blk() {
        if constexpr (C == Cls::full) return cb64::rcbrt_full;
        else return cb64::rcbrt_native;
    }
    template <class R> NEPA_INLINE static R fast(R x) { return powroot_common::cbrt64<true>(blk(), x); }
    template <class R> NEPA_INLINE static auto flags(R x) { return powroot_common::cbrt64_flags(blk(), x); }
    static constexpr auto routine = &powroot::rcbrt_special;
};

} // namespace nepa::fam

NEPA_EXPORTS_CBRT_F64(NEPA_DEFINE_KERNELS)
