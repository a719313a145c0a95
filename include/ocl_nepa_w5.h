/* Public declarations of the exports of __ocl_nepa_w5, grouped by subsystem.
 *
 * Every export follows the library's own calling convention, not the
 * platform's: vector arguments in xmm/ymm0-3 from register 0 in argument
 * order (a 16-byte or smaller vector in one 128-bit register, 32 bytes in one
 * 256-bit register, 64 bytes in two, 128 bytes in four); width-1 integer
 * arguments and output pointers on the stack from esp+4; results from
 * register 0 (width-1 integers in eax or edx:eax); exports whose arguments
 * or results need more than four registers use the memory form (hidden
 * result pointer at esp+4, arguments from esp+36, eax = the hidden pointer).
 * The caller removes the stack arguments; ebx, esi, edi and ebp are
 * preserved; 4-byte stack alignment suffices.
 *
 * C cannot state that convention, so the exports are declared here as
 * opaque functions; a compiler emits their calls itself.  The names are
 * __ocl_nepa_w5_<stem><f for f32><width><class suffix>, width 1, 2, 3, 4, 8
 * or 16, class suffix empty, _native, _half or _rm.
 */
#ifndef OCL_NEPA_W5_H
#define OCL_NEPA_W5_H

#include "../module/exports.inc"

#ifdef __cplusplus
extern "C" {
#endif

#define OCL_NEPA_W5_DECLARE(stem, fsuf, T, csuf, C, SHAPE)                                 \
    void __ocl_nepa_w5_##stem##fsuf##1##csuf(void);                                      \
    void __ocl_nepa_w5_##stem##fsuf##2##csuf(void);                                      \
    void __ocl_nepa_w5_##stem##fsuf##3##csuf(void);                                      \
    void __ocl_nepa_w5_##stem##fsuf##4##csuf(void);                                      \
    void __ocl_nepa_w5_##stem##fsuf##8##csuf(void);                                      \
    void __ocl_nepa_w5_##stem##fsuf##16##csuf(void);

/* Kernel frame and basic arithmetic */
NEPA_EXPORTS_SIGN_ROUND(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_MINMAX(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_FMA(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_IDIV(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_DIVSQRT(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_EXPFRAC(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_REMAINDER(OCL_NEPA_W5_DECLARE)

/* Exponentials and logarithms */
NEPA_EXPORTS_EXPLOG_F32(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_EXPLOG_F64(OCL_NEPA_W5_DECLARE)

/* Conversions */
NEPA_EXPORTS_CVT_FPTOI32(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_CVT_FPTOU32(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_CVT_FPTOI64(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_CVT_FPTOU64(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_CVT_I32TOFP(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_CVT_U32TOFP(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_CVT_I64TOFP(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_CVT_U64TOFP(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_CVT_FP64TOFP32(OCL_NEPA_W5_DECLARE)

/* Tangent and the pi-scaled functions */
NEPA_EXPORTS_SINPI_F32(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_SINPI_F64(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_TANPI_F32(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_TANPI_F64(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_TAN_F32(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_TAN_F32_REDUCED(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_TAN_F64(OCL_NEPA_W5_DECLARE)

/* Sine and cosine */
NEPA_EXPORTS_SINCOS_F32(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_SINCOS_F32_REDUCED(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_SINCOS_F64(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_SINCOS_F64_NATIVE(OCL_NEPA_W5_DECLARE)

/* Paired sine and cosine */
NEPA_EXPORTS_SINCOSPAIR_F32(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_SINCOSPAIR_F64(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_SINCOSPAIR_F64_NATIVE(OCL_NEPA_W5_DECLARE)

/* Powers and roots */
NEPA_EXPORTS_POW(OCL_NEPA_W5_DECLARE)

/* Inverse trigonometric functions */
NEPA_EXPORTS_INVTRIG_ASIN(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_INVTRIG_ASINPI(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_INVTRIG_ATAN(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_INVTRIG_ATAN2(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_INVTRIG_ATANPI(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_INVTRIG_ATAN2PI(OCL_NEPA_W5_DECLARE)

/* Hyperbolic functions */
NEPA_EXPORTS_HYPERBOLIC(OCL_NEPA_W5_DECLARE)

/* Error and gamma functions */
NEPA_EXPORTS_ERF_F32(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_ERF_F64(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_GAMMA_F32(OCL_NEPA_W5_DECLARE)
NEPA_EXPORTS_GAMMA_F64(OCL_NEPA_W5_DECLARE)

#undef OCL_NEPA_W5_DECLARE

#ifdef __cplusplus
}
#endif

#endif
