// f64 pow, powr, pown and rootn, native, every width: the f64 native power
// core on x (pow, powr) or |x| (pown, rootn), with y, n or 1/n; odd n gives
// the result the sign of x.  Lanes off the fast path go to the function's
// special-case routine.
//
// Classes: bound the exponential's relative error plus |y| times the
// logarithm's absolute error (checked by test_pow_f64_native on samples);
// measured maxima, accuracy tool's sample, every width (docs/sweeps/pow.md):
//   pow_native    6.45e7 ulp at (0x11df8a0f4ae2d369, 0x3c684c7472a46803)
//   powr_native   6.45e7 ulp at (0x4c9f9fb85885ab5f, 0xbc82df55ff33809b)
//   pown_native   6.44e7 ulp at (0x5a7ffdea2dac7b2f, 2)
//   rootn_native  6.45e7 ulp at (0x7fefffffffffffff, 2)
// The polynomials are the core's (pow/pow_native_core.h).
#include "module/kernels.h"
#include "pow/pow.h"
#include "pow/pow_native_core.h"

#include "pow_tables.h"  // generators/pow_tables.cpp
#include "rrlog_e_f64_pow_native.h"  // generators/rrlog_table.cpp
#include "rrlog_e_f64_pown_native.h"  // generators/rrlog_table.cpp
#include "rrlog_e_f64_powr_native.h"  // generators/rrlog_table.cpp
#include "rrlog_e_f64_rootn_native.h"  // generators/rrlog_table.cpp

namespace nepa::powroot_common {

// The path of the f64 native blocks: the core on x (powr) or |x| with n or
// 1/n (pown, rootn), and the lane mask.
template <Pw O, class R, class E> NEPA_INLINE PathOut<R, v::i128> path(const native64_block& c, R x, E e) {
    if constexpr (O == Pw::powr) {
        const auto o = native64(c, x, e);
        v::i128 f = v::ior(not_pos_normal(x, c.xadd, c.xbound), hi_at_least(e, c.mag, c.ybound));
        return {o.q, v::ior(f, hi_at_least(o.t, c.mag, c.tbound))};
    } else {
        const R a = v::band(x, ld<R>(c.abs));
        const v::i128 odd = v::shl32<31>(e);
        const v::i128 hx = v::hiwords(x);
        R y = v::i32_to_fp(e, R{});
        if constexpr (O == Pw::rootn) y = ld<R>(c.one) / y;
        const auto o = native64(c, a, y);
        v::i128 f = v::ior(not_pos_normal(a, c.xadd, c.xbound), hi_at_least(o.t, c.mag, c.tbound));
        if constexpr (O == Pw::rootn) f = v::ior(v::ior(f, hi_at_least(y, c.mag, c.ybound)), v::iandn(odd, hx));
        return {v::bor(o.q, v::from_hiwords(v::iand(hx, odd), R{})), f};
    }
}

} // namespace nepa::powroot_common

namespace nepa::fam {

namespace pow_f64_native {
using powroot_common::native64_block;
inline constexpr native64_block pow_native{.T = {NEPA_RRLOG_E_POW_NATIVE}, .E = {NEPA_POW_CHORD_ONE}};
inline constexpr native64_block powr_native{.T = {NEPA_RRLOG_E_POWR_NATIVE}, .E = {NEPA_POW_CHORD_ONE}};
inline constexpr native64_block pown_native{.T = {NEPA_RRLOG_E_POWN_NATIVE}, .E = {NEPA_POW_CHORD_E0}};
inline constexpr native64_block rootn_native{.T = {NEPA_RRLOG_E_ROOTN_NATIVE}, .E = {NEPA_POW_CHORD_E0}};
} // namespace pow_f64_native

template <class T, Cls C> struct pow;
template <class T, Cls C> struct powr;
template <class T, Cls C> struct pown;
template <class T, Cls C> struct rootn;

using powroot_common::family;
using powroot_common::Pw;
template <> struct pow<double, Cls::native> : family<pow_f64_native::pow_native, Pw::powr, &powroot::pow_special> {};
template <> struct powr<double, Cls::native> : family<pow_f64_native::powr_native, Pw::powr, &powroot::powr_special> {};
template <> struct pown<double, Cls::native> : family<pow_f64_native::pown_native, Pw::pown, &powroot::pown_special> {};
template <> struct rootn<double, Cls::native> : family<pow_f64_native::rootn_native, Pw::rootn, &powroot::rootn_special> {};

} // namespace nepa::fam

NEPA_EXPORTS_POW_F64_NATIVE(NEPA_DEFINE_KERNELS)
