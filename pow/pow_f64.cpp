// f64 pow, powr, pown and rootn, full precision, every width.  One fast path
// (pow runs the steps of powr); lanes it cannot settle go to the function's
// special-case routine.
//
// One class each, full precision, bound 16 ulp; measured maxima over 10
// million lanes at width 8 (test_pow_f64's long run, docs/sweeps/pow.md):
// pow 0.998 ulp, powr 0.998, pown 0.997, rootn 0.624.  The polynomials are
// the core's (pow/pow_f64_core.h).
#include "module/kernels.h"
#include "pow/pow.h"
#include "pow/pow_f64_core.h"

#include "pow_tables.h"  // generators/pow_tables.cpp

namespace nepa::fam {

namespace pow_f64 {
using powroot_common::pow64_block;
#define NEPA_POW64_TABLES .R = {NEPA_POW_RECIP_1025}, .L = {NEPA_POW_LOG2_PAIRS_1025}, .E = {NEPA_POW_EXP2_PAIRS_128}
inline constexpr pow64_block pow_full{NEPA_POW64_TABLES, .zbound = row32(0x408f3fff)};
inline constexpr pow64_block powr_full{NEPA_POW64_TABLES, .zbound = row32(0x408f3fff)};
inline constexpr pow64_block pown_full{NEPA_POW64_TABLES, .zbound = row32(0x408eefff)};
inline constexpr pow64_block rootn_full{NEPA_POW64_TABLES, .zbound = row32(0x408fefff)};
#undef NEPA_POW64_TABLES
} // namespace pow_f64

template <class T, Cls C> struct pow;
template <class T, Cls C> struct powr;
template <class T, Cls C> struct pown;
template <class T, Cls C> struct rootn;

// One family per function: its block, its steps, its routine.
using powroot_common::family;
using powroot_common::Pw;
template <> struct pow<double, Cls::full> : family<pow_f64::pow_full, Pw::powr, &powroot::pow_special> {};
template <> struct powr<double, Cls::full> : family<pow_f64::powr_full, Pw::powr, &powroot::powr_special> {};
template <> struct pown<double, Cls::full> : family<pow_f64::pown_full, Pw::pown, &powroot::pown_special> {};
template <> struct rootn<double, Cls::full> : family<pow_f64::rootn_full, Pw::rootn, &powroot::rootn_special> {};

} // namespace nepa::fam

NEPA_EXPORTS_POW_F64(NEPA_DEFINE_KERNELS)
