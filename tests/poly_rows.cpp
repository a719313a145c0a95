// The polynomial records of the constant blocks, for test_poly_errors: each
// part, compiled on its own with NEPA_POLY_PART set (tests/CMakeLists.txt),
// reads one source of the library with the host's flags (no AVX) and without
// its kernels, and registers the records of every file it defines them in.
#include "frame/frame.h"
#include "module/kernels.h"
#undef NEPA_DEFINE_KERNELS
#define NEPA_DEFINE_KERNELS(...)

#include "tests/poly_errors.h"

namespace nepa::fam {}
using namespace nepa::fam;
using nepa::test::polys::every;

#if NEPA_POLY_PART == 1
#include "explog/explog_f64.cpp"
NEPA_POLY_FILE("explog/explog_f64.cpp", &ef64::exp_full_poly, &ef64::exp_native_poly, &ef64::exp2_full_poly,
               &ef64::exp2_native_poly, &ef64::exp10_full_poly, &ef64::exp10_native_poly, &ef64::expm1_full_poly,
               &ef64::expm1_native_poly, &ef64::log_full_poly, &ef64::log_native_poly, &ef64::log2_full_poly,
               &ef64::log2_native_poly, &ef64::log10_full_poly, &ef64::log10_native_poly, &ef64::log1p_full_poly,
               &ef64::log1p_native_poly)
#elif NEPA_POLY_PART == 2
#include "explog/explog_f32.cpp"
NEPA_POLY_FILE("explog/explog_f32.cpp", &explog_f32::expf_full_poly, &explog_f32::expf_native_poly,
               &explog_f32::expf_rm_poly, &explog_f32::exp2f_full_poly, &explog_f32::exp2f_native_poly,
               &explog_f32::exp2f_rm_poly, &explog_f32::exp10f_full_poly, &explog_f32::exp10f_short_poly,
               &explog_f32::expm1f_full_poly, &explog_f32::expm1f_native_poly, &explog_f32::logf_full_poly,
               &explog_f32::logf_half_poly, &explog_f32::logf_native_poly, &explog_f32::log2f_full_poly,
               &explog_f32::log2f_short_poly, &explog_f32::log10f_full_poly, &explog_f32::log10f_short_poly,
               &explog_f32::log1pf_full_poly, &explog_f32::log1pf_native_poly)
#elif NEPA_POLY_PART == 3
#include "sincos/sincos_f32.cpp"
NEPA_POLY_FILE("sincos/sincos_f32.h", &sincos_f32::odd9_poly, &sincos_f32::sin_odd5_poly, &sincos_f32::cos_odd5_poly)
NEPA_POLY_FILE("sincos/reduce_f32.h", &nepa::trig::f32::rebuild_sin_poly, &nepa::trig::f32::rebuild_cos_poly)
#elif NEPA_POLY_PART == 4
#include "sincos/sincos_f64.cpp"
NEPA_POLY_FILE("sincos/sincos_f64.h", &sincos_f64::sin_full_poly, &sincos_f64::cos_full_poly, &sincos_f64::native_poly)
NEPA_POLY_FILE("sincos/reduce_f64.h", &nepa::trig::f64::rebuild_sin_poly, &nepa::trig::f64::rebuild_cos_poly)
#elif NEPA_POLY_PART == 5
#include "pow/pow_f32.cpp"
NEPA_POLY_FILE("pow/pow_native_core.h", &nepa::powroot_common::native64_log_poly,
               &nepa::powroot_common::native64_chord_poly)
#elif NEPA_POLY_PART == 6
#include "pow/pow_f64.cpp"
NEPA_POLY_FILE("pow/pow_f64_core.h", &nepa::powroot_common::pow64_log_poly, &nepa::powroot_common::pow64_exp_poly)
#elif NEPA_POLY_PART == 7
#include "pow/cbrt_f32.cpp"
NEPA_POLY_FILE("pow/cbrt_f32.cpp", &cb32::cbrt_full_poly, &cb32::rcbrt_full_poly, &cb32::cbrt_native_poly,
               &cb32::rcbrt_native_poly)
#elif NEPA_POLY_PART == 8
#include "pow/cbrt_f64.cpp"
NEPA_POLY_FILE("pow/cbrt_f64.cpp", &cb64::cbrt_full_poly, &cb64::rcbrt_full_poly, &cb64::cbrt_native_poly,
               &cb64::rcbrt_native_poly)
#elif NEPA_POLY_PART == 9
#include "pow/pow_f32_native.cpp"
NEPA_POLY_FILE("pow/pow_f32_native.cpp", &pow_f32_native::log_poly, &pow_f32_native::exp_poly,
               &pow_f32_native::exp_int_poly)
#elif NEPA_POLY_PART == 10
#include "pow/pow_f32_df.cpp"
NEPA_POLY_FILE("pow/pow_f32_df.cpp", &pow_f32_dfloat::log_poly, &pow_f32_dfloat::exp_poly,
               &pow_f32_dfloat::exp_int_poly)
#elif NEPA_POLY_PART == 11
#include "hyperbolic/sinhcosh_f32.cpp"
NEPA_POLY_FILE("hyperbolic/sinhcosh_f32.cpp", &sinhcosh_f32::sinh_full_poly, &sinhcosh_f32::cosh_full_poly,
               &sinhcosh_f32::sinh_native_poly, &sinhcosh_f32::cosh_native_poly)
#elif NEPA_POLY_PART == 12
#include "hyperbolic/sinhcosh_f64.cpp"
NEPA_POLY_FILE("hyperbolic/sinhcosh_f64.cpp", &sinhcosh_f64::sinh_sinh_poly, &sinhcosh_f64::sinh_cosh_poly,
               &sinhcosh_f64::cosh_sinh_poly, &sinhcosh_f64::cosh_cosh_poly)
#elif NEPA_POLY_PART == 13
#include "hyperbolic/invhyp_f32.cpp"
NEPA_POLY_FILE("hyperbolic/invhyp_f32.h", &invhyp_f32::log_full_poly, &invhyp_f32::log_native_poly,
               &invhyp_f32::sqrt3_poly, &invhyp_f32::sqrt1_poly)
NEPA_POLY_FILE("hyperbolic/invhyp_f32.cpp", &invhyp_f32::asinh_series_poly)
#elif NEPA_POLY_PART == 14
#include "hyperbolic/invhyp_f64.cpp"
NEPA_POLY_FILE("hyperbolic/invhyp_f64.h", &invhyp_f64::sqrt5_poly, &invhyp_f64::sqrt2_poly, &invhyp_f64::log_full_poly,
               &invhyp_f64::log_native_poly)
NEPA_POLY_FILE("hyperbolic/invhyp_f64.cpp", &invhyp_f64::asinh_series_poly)
#elif NEPA_POLY_PART == 15
#include "invtrig/atan.cpp"
NEPA_POLY_FILE("invtrig/atan.cpp", &invtrig_common::atanf_full_poly, &invtrig_common::atanf_native_poly,
               &invtrig_common::atan_full_poly, &invtrig_common::atan_native_poly)
#elif NEPA_POLY_PART == 16
#include "invtrig/atanpi.cpp"
NEPA_POLY_FILE("invtrig/atanpi.cpp", &invtrig_common::atanpif_full_poly, &invtrig_common::atanpif_native_poly)
NEPA_POLY_FILE("invtrig/kernel_common.h", &invtrig_common::atanpi64_full_poly, &invtrig_common::atanpi64_native_poly)
#elif NEPA_POLY_PART == 17
#include "invtrig/atan2pi.cpp"
NEPA_POLY_FILE("invtrig/atan2pi.cpp", &invtrig_common::atan2pif_full_poly, &invtrig_common::atan2pif_native_poly)
#elif NEPA_POLY_PART == 18
#include "invtrig/atan2.cpp"
NEPA_POLY_FILE("invtrig/atan2.cpp", &invtrig_common::atan2f_full_poly, &invtrig_common::atan2f_native_poly,
               &invtrig_common::atan2_full_poly, &invtrig_common::atan2_native_poly)
#elif NEPA_POLY_PART == 19
#include "invtrig/asin.cpp"
NEPA_POLY_FILE("invtrig/asin.cpp", &invtrig_common::asinf_full_poly, &invtrig_common::asinf_full_sqrt_poly,
               &invtrig_common::asinf_native_poly, &invtrig_common::asinf_native_sqrt_poly,
               &invtrig_common::acosf_full_poly, &invtrig_common::acosf_full_sqrt_poly,
               &invtrig_common::acosf_native_poly, &invtrig_common::acosf_native_sqrt_poly,
               &invtrig_common::asin_full_poly, &invtrig_common::asin_native_poly,
               &invtrig_common::asin_full_sqrt_poly, &invtrig_common::acos_full_sqrt_poly,
               &invtrig_common::asin_native_sqrt_poly, &invtrig_common::acos_native_sqrt_poly)
#elif NEPA_POLY_PART == 20
#include "invtrig/asinpi.cpp"
NEPA_POLY_FILE("invtrig/asinpi.cpp", &invtrig_common::asinpif_full_poly, &invtrig_common::asinpif_native_poly,
               &invtrig_common::asinpi_full_poly, &invtrig_common::asinpi_native_poly,
               &invtrig_common::asinpi_native_sqrt_poly)
#elif NEPA_POLY_PART == 21
#include "tanpi/sinpi_f32.cpp"
NEPA_POLY_FILE("tanpi/sinpi_f32.cpp", &pitrig_f32::full_poly, &pitrig_f32::native_poly)
#elif NEPA_POLY_PART == 22
#include "tanpi/sinpi_f64.cpp"
NEPA_POLY_FILE("tanpi/sinpi_f64.cpp", &pitrig_f64::full_poly, &pitrig_f64::native_poly)
#elif NEPA_POLY_PART == 23
#include "tanpi/tan_f32.cpp"
NEPA_POLY_FILE("tanpi/tan_paths.h", &tan_paths::tanf_poly, &tan_paths::tan_full_poly, &tan_paths::tan_native_poly)
#elif NEPA_POLY_PART == 24
#include "sincospair/sincospair_f32.cpp"
NEPA_POLY_FILE("sincospair/sincospair_f32.h", &sincospair_f32::odd9_poly, &sincospair_f32::odd5_poly)
#elif NEPA_POLY_PART == 25
#include "sincospair/sincospair_f64.cpp"
NEPA_POLY_FILE("sincospair/sincospair_f64.h", &sincospair_f64::full_poly, &sincospair_f64::native_poly)
#elif NEPA_POLY_PART == 26
#include "basic/divsqrt.cpp"
NEPA_POLY_FILE("basic/divsqrt.cpp", &nepa::fam::rsqrt_f32_full_poly, &nepa::fam::rsqrt_f64_full_poly,
               &nepa::fam::rsqrt_f64_native_poly, &nepa::fam::hypot_f64_full_poly, &nepa::fam::hypot_f64_native_poly)
#elif NEPA_POLY_PART == 27
#include "special/erf_f32.cpp"
NEPA_POLY_FILE("special/erf_f32.cpp", &erf_f32::erf_full_poly, &erf_f32::erf_native_poly, &erf_f32::erfc_full_poly,
               &erf_f32::erfc_native_poly)
#elif NEPA_POLY_PART == 28
#include "special/erf_f64.cpp"
NEPA_POLY_FILE("special/erf_f64.cpp", &erf_f64::erf_full_poly, &erf_f64::erf_native_poly, &erf_f64::erfc_full_poly,
               &erf_f64::erfc_native_poly)
#elif NEPA_POLY_PART == 29
#include "special/erfc_routines.cpp"
NEPA_POLY_FILE("special/erfc_routines.cpp", &nepa::special::row13_poly)
#elif NEPA_POLY_PART == 30
#include "pow/pow_f32_routines.cpp"
NEPA_POLY_FILE("pow/pow_f32_routines.cpp", &nepa::powroot::log2_poly, &nepa::powroot::exp2_poly)
#elif NEPA_POLY_PART == 31
#include "pow/pow_f64_routines.cpp"
NEPA_POLY_FILE("pow/pow_f64_routines.cpp", &nepa::powroot::log2_poly, &nepa::powroot::exp2_poly)
#elif NEPA_POLY_PART == 32
#include "pow/cbrt_routines.cpp"
NEPA_POLY_FILE("pow/cbrt_routines.cpp", &nepa::powroot::cbrtf_poly, &nepa::powroot::rcbrt_poly,
               &nepa::powroot::cbrt_poly)
#elif NEPA_POLY_PART == 33
#include "explog/explog_f64_routines.cpp"
NEPA_POLY_FILE("frame/exp_core.h", &nepa::exp_core_poly, &nepa::exp10_core_poly, &nepa::exp2_core_poly)
NEPA_POLY_FILE("explog/explog_f64_routines.cpp", &nepa::explog::log_poly, &nepa::explog::log10_poly,
               &nepa::explog::log2_tiny_poly, &nepa::explog::log2_near_poly, &nepa::explog::log2_close_poly,
               &nepa::explog::log2_table_poly)
#elif NEPA_POLY_PART == 34
#include "basic/divsqrt_routines.cpp"
NEPA_POLY_FILE("basic/divsqrt_routines.cpp", &nepa::basic::rsqrt_series_poly)
#elif NEPA_POLY_PART == 35
#include "explog/explog_f32_routines.cpp"
NEPA_POLY_FILE("explog/explog_f32_routines.cpp", &nepa::explog::log_poly, &nepa::explog::log10_poly,
               &nepa::explog::log2_poly)
#elif NEPA_POLY_PART == 36
#include "invtrig/atan2_routines.cpp"
NEPA_POLY_FILE("invtrig/atan2_dd.h", &nepa::invtrig::atan2_poly)
#elif NEPA_POLY_PART == 37
#include "sincos/sincos_routines.cpp"
NEPA_POLY_FILE("sincos/trig_routine.h", &nepa::trig_routine::sin_taylor_poly, &nepa::trig_routine::cos_taylor_poly)
#elif NEPA_POLY_PART == 38
#include "special/gamma_f32_routines.cpp"
NEPA_POLY_FILE("special/gamma_f32_routines.cpp", &nepa::special::tgamma_sine_poly, every(nepa::special::tgamma_piece_poly),
               every(nepa::special::tgamma_row_poly), &nepa::special::lgamma_i0_poly,
               &nepa::special::lgamma_i1_poly, &nepa::special::lgamma_i2_poly, &nepa::special::lgamma_i3_poly,
               &nepa::special::lgamma_i4_poly, every(nepa::special::lgamma_binade_poly),
               &nepa::special::lgamma_log_tiny_poly, &nepa::special::lgamma_log_near_poly,
               &nepa::special::lgamma_log_table_poly, &nepa::special::lgamma_sine_poly,
               every(nepa::special::lgamma_window_poly))
#elif NEPA_POLY_PART == 39
#include "special/gamma_f64_routines.cpp"
NEPA_POLY_FILE("special/gamma_f64_routines.cpp", &nepa::special::tgamma_sine_poly, &nepa::special::tgamma_u_poly,
               &nepa::special::tgamma_v_poly, &nepa::special::tgamma_w_poly, &nepa::special::tgamma_row0_poly,
               &nepa::special::lgamma_p1_poly, &nepa::special::lgamma_pm_poly, &nepa::special::lgamma_p2_poly,
               &nepa::special::lgamma_f_poly, &nepa::special::lgamma_b0_poly, &nepa::special::lgamma_log_narrow_poly,
               &nepa::special::lgamma_log_near_poly, &nepa::special::lgamma_log_table_poly,
               &nepa::special::lgamma_stirling_poly, &nepa::special::lgamma_sine_poly,
               &nepa::special::lgamma_window_a0_poly, &nepa::special::lgamma_window_b0_poly)
#endif
