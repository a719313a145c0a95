// f32 erf and erfc, full precision and native, every width.
//
//   erf full      bound 16 ulp;        1.929 ulp at 0x3b61b9f3 (all 2^32 inputs)
//   erf native    relative 2^-15;      276 ulp (accuracy tool)
//   erfc full     bound 16 ulp;        1.763 ulp at 0x410edf80 (all 2^32 inputs)
//   erfc native   bound 410 ulp;       337 ulp (accuracy tool)
//   (docs/sweeps/special.md)
//
// Both round the magnitude to the nearest breakpoint of a table of the
// function and of its derivative there, and correct the table value by a
// short expansion in the offset d from the breakpoint.  Every operation is
// one rounded f32 operation in the order written; the order fixes the bits.
// erf has no lane mask; erfc flags NaN and the arguments whose result is
// below 2^-149 or just at it, for its special-case routine.
#include "frame/frame.h"
#include "module/kernels.h"
#include "special/erfc_argument.h"
#include "special/special_routines.h"
#include "special_tables.h"  // generators/special_tables.cpp

namespace nepa::fam {

namespace erf_f32 {



// Rows {first, second} of 8-byte entries at the indices in the lanes of j.
template <class R> NEPA_INLINE void rows(const void* t, v::bits_of<R> j, R& first, R& second) {
    v::gather_pairs(t, v::shl32<3>(j), first, second);
}

// The breakpoint: |x| capped at B (a NaN gives B), plus K, which rounds it
// to the nearest multiple x_j of the table step h (K = 2^16: h = 1/128).
struct erf_near_rows {
    Row mag = row32(0x7fffffff), sign = row32(0x80000000), B = rowf(0x1.f7p+1f), K = rowf(0x1p+16f);
};
// erf: rows {erf(j/128), erf'(j/128)}.
// erf(x_j + d) ~ erf(x_j) + erf'(x_j) d (1 - x_j d + c3 d^2) for |d| <= 1/256;
// native, erf(x_j) + erf'(x_j) d.
struct erf_full_block : erf_near_rows {
    Row tiny = rowf(0x1p-32f), c3 = rowf(-0x1.5555bcp-2f);
    alignas(64) uint32_t T[1008] = {NEPA_ERF_ROWS_F32};
};
struct erf_native_block : erf_near_rows {
    alignas(64) uint32_t T[1008] = {NEPA_ERF_ROWS_F32};
};
inline constexpr erf_full_block erf_full{};
inline constexpr erf_native_block erf_native{};
// The expansions' records (frame/poly.h): 1 + P(t, d) with t = x_j d, at the
// breakpoints of the table, against erf itself.
inline constexpr auto erf_full_poly = approx::f32("erf f32 full", approx::Fn::erf, 0, 0x1.f7p+1)
    .nodes(0x1p-7).relative("2.0441380e-08")
    .x(1, -1).c(erf_full.c3, 0, 1, 2);
inline constexpr auto erf_native_poly = approx::f32("erf f32 native", approx::Fn::erf, 0, 0x1.f7p+1)
    .nodes(0x1p-7).relative("2.54e-05");

// erfc: entries 2^48 {erfc(j h), erf'(j h)}, h = 1/64 (full, K = 2^17) or
// 1/32 (native, K = 2^18); the lanes from the bound up are flagged.
template <bool Native> struct erfc_near_rows {
    Row mag = row32(0x7fffffff), sign = row32(0x80000000), B = rowf(0x1.42p+3f), K = Native ? rowf(0x1p+18f) : rowf(0x1p+17f);
    Row floor = rowf(0x1p-48f), scale = rowf(0x1p+48f), bound = rowf(0x1.41bbf6p+3f);
};
// erfc(x_j + d) ~ erfc(x_j) - erf'(x_j) d (1 + P), t = x_j d, |d| <= h/2:
// P = t (c1 + c2 t + c3 t^2 + c4 t^3) + d^2 (e0 + e1 t); native, P = t (c1 +
// c2 t + c3 t^2).
struct erfc_full_block : erfc_near_rows<false> {
    Row c1 = rowf(-0x1.fffff8p-1f), c2 = rowf(0x1.55554cp-1f), c3 = rowf(-0x1.559e44p-2f), c4 = rowf(0x1.114f94p-3f);
    Row e0 = rowf(-0x1.569db6p-2f), e1 = rowf(0x1.00b66cp-1f);
    alignas(64) uint32_t T[1290] = {NEPA_ERFC_ROWS_F32};
};
struct erfc_native_block : erfc_near_rows<true> {
    Row c1 = rowf(-0x1.ffff16p-1f), c2 = rowf(0x1.569e06p-1f), c3 = rowf(-0x1.56c28ep-2f);
    alignas(64) uint32_t T[646] = {NEPA_ERFC_ROWS_F32_NATIVE};
};
inline constexpr erfc_full_block erfc_full{};
inline constexpr erfc_native_block erfc_native{};
// The expansions' records (frame/poly.h), on the arguments the kernels
// settle (the native table's last breakpoint but one reaches 10.046875).
inline constexpr auto erfc_full_poly = approx::f32("erfc f32 full", approx::Fn::erfc, 0, 0x1.41bbf6p+3)
    .nodes(0x1p-6).relative("1.651501e-08")
    .cs(1, 1, erfc_full.c1, erfc_full.c2, erfc_full.c3, erfc_full.c4).c(erfc_full.e0, 0, 1, 2).c(erfc_full.e1, 1, 1, 2);
inline constexpr auto erfc_native_poly = approx::f32("erfc f32 native", approx::Fn::erfc, 0, 10.046875)
    .nodes(0x1p-5).relative("2.410411e-05")
    .cs(1, 1, erfc_native.c1, erfc_native.c2, erfc_native.c3);

} // namespace erf_f32

using namespace erf_f32;

template <class T, Cls C> struct erf;
template <class T, Cls C> struct erfc;

// ---------------------------------------------------------------------------
// erf(x_j + d) = erf(x_j) + D_j (d - x_j d^2 + c3 d^3) (full precision), or
// erf(x_j) + D_j d (native), with the sign of x put back on.
template <Cls C> struct erf<float, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = blk();
        const auto [ax, sx, a, s, xj] = erfc_common::point(c, x);
        R E, D;
        rows<R>(c.T, v::sub32(v::bits(s), ld<v::bits_of<R>>(c.K)), E, D);
        const R d = a - xj;
        const R m = v::min(d, ax);                 // a NaN comes back here
        R u;
        if constexpr (C == Cls::full) {
            const R e = v::band(v::cmp<_CMP_GT_OQ>(a, ld<R>(c.tiny)), d);
            const R p = (e * e) * ld<R>(c.c3);
            const R q = d * xj;
            const R r = p - q;
            const R t = r * m;
            u = m + t;
        } else {
            u = m;
        }
        const R vv = u * D;
        const R w = vv + E;
        return v::bor(w, sx);
    }
    static constexpr const auto& blk() {
        if constexpr (C == Cls::full) return erf_full;
        else return erf_native;
    }
};

// ---------------------------------------------------------------------------
// erfc(x_j + d) = erfc(x_j) - d D_j (1 + P) with the table scaled by 2^48;
// negative x gives 2 - erfc(|x|) through the offset S and the scale M.
template <Cls C> struct erfc<float, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = blk();
        const auto [a, s, xj, S, M] = erfc_common::argument(c, x);
        const v::bits_of<R> j = v::sub32(v::bits(s), ld<v::bits_of<R>>(c.K));
        const R d = v::max(a, ld<R>(c.floor)) - xj;
        const R t = xj * d;
        R P;
        if constexpr (C == Cls::full) {
            R p = ld<R>(c.c4) * t;
            p = p + ld<R>(c.c3);
            p = t * p;
            p = p + ld<R>(c.c2);
            p = t * p;
            p = p + ld<R>(c.c1);
            p = t * p;
            R q = ld<R>(c.e1) * t;
            q = q + ld<R>(c.e0);
            q = q * (d * d);
            P = p + q;
        } else {
            R p = ld<R>(c.c3) * t;
            p = p + ld<R>(c.c2);
            p = t * p;
            p = p + ld<R>(c.c1);
            P = t * p;
        }
        R A, Bj;
        rows<R>(c.T, j, A, Bj);
        R g = P * Bj;
        g = Bj + g;
        g = d * g;
        const R w = A - g;
        return (w + S) * M;
    }
    // Not below the flag bound (NaN included).
    template <class R> NEPA_INLINE static R flags(R x) { return v::cmp<_CMP_NLT_UQ>(x, ld<R>(blk().bound)); }
    static constexpr const auto& blk() {
        if constexpr (C == Cls::full) return erfc_full;
        else return erfc_native;
    }
    static constexpr auto routine = &special::erfcf_special;
};

} // namespace nepa::fam

NEPA_EXPORTS_ERF_F32(NEPA_DEFINE_KERNELS)
