// f64 erf and erfc, full precision and native, every width.
//
//   erf full      bound 16 ulp;        2.413 ulp over 10 million arguments
//   erf native    relative 2^-33;      3.0e5 ulp (accuracy tool)
//   erfc full     bound 16 ulp;        2.015 ulp over 10 million arguments
//   erfc native   relative 1e-9;       3.9e6 ulp (accuracy tool)
//   (docs/sweeps/special.md)
//
// The method of the f32 kernels with longer tables and expansions: the
// magnitude is rounded to the nearest breakpoint, the table gives the
// function and its derivative there, and a polynomial in q = x_j d and d^2
// corrects it.  Every operation is one rounded f64 operation in the order
// written.  erf has no lane mask; erfc flags NaN and the arguments whose
// result rounds to +0, for its special-case routine.
#include "frame/frame.h"
#include "module/kernels.h"
#include "special/erfc_argument.h"
#include "special/special_routines.h"
#include "special_tables.h"  // generators/special_tables.cpp

namespace nepa::fam {

namespace erf_f64 {


// 16-byte entries {first, second} at the indices in the low 32-bit words of
// the lanes of s.
template <class R> NEPA_INLINE void rows(const void* t, R s, R& first, R& second) {
    const auto e = v::fetch<R, 2, 16>(t, v::words<v::reg<R>::lanes>(v::lowords(s)));
    first = e[0], second = e[1];
}

// The breakpoint: |x| capped at B (a NaN gives B), plus K, which rounds it
// to the nearest multiple x_j of the table step h (K = 2^45: h = 1/128);
// the d^2 terms are dropped up to tiny.
struct erf_near_rows {
    Row mag = row64(0x7fffffffffffffff), sign = row64(0x8000000000000000), B = rowd(0x1.7f8p+2), K = rowd(0x1p+45);
    Row tiny = rowd(0x1p-256);
};
// erf: rows {erf(j/128), erf'(j/128)}.
// erf(x_j + d) ~ erf(x_j) + erf'(x_j) d (1 + P), q = x_j d, |d| <= 1/256:
// P = -q + q^2 (a2 + a3 q + a4 q^2 + a5 q^3) + d^2 (b0 + b1 q + b2 q^2 +
// b3 q^3 + d^2 (c0 + c1 q)), its error that of erf.
struct erf_full_block : erf_near_rows {
    Row a2 = rowd(0x1.5555555554b0cp-1), a3 = rowd(-0x1.55555555547f6p-2), a4 = rowd(0x1.1111235a363b1p-3), a5 = rowd(-0x1.6c16db05bdea5p-5);
    Row b0 = rowd(-0x1.5555555555555p-2), b1 = rowd(0x1.fffffffffd4cdp-2), b2 = rowd(-0x1.9999c2be2dda8p-2), b3 = rowd(0x1.c71ca1c71eb57p-3);
    Row c0 = rowd(0x1.9999e2be2f122p-4), c1 = rowd(-0x1.5555800001b4fp-3);
    alignas(64) uint64_t T[1536] = {NEPA_ERF_ROWS_F64};
};
// native: P = q (na1 + na2 q) + d^2 (nb0 + nb1 q).
struct erf_native_block : erf_near_rows {
    Row na1 = rowd(-0x1.0000180001429p+0), na2 = rowd(0x1.55557bbbbdca6p-1), nb0 = rowd(-0x1.5555c88892f64p-2), nb1 = rowd(0x1.0000400005666p-1);
    alignas(64) uint64_t T[1536] = {NEPA_ERF_ROWS_F64};
};
inline constexpr erf_full_block erf_full{};
inline constexpr erf_native_block erf_native{};
// The expansions' records (frame/poly.h): 1 + P(q, d) at the breakpoints of
// the table, against erf itself.
inline constexpr auto erf_full_poly = approx::f64("erf f64 full", approx::Fn::erf, 0, 0x1.7f8p+2)
    .nodes(0x1p-7).relative("1.48031e-16").relative(1, 0x1.7f8p+2, "3.4879567634042e-19")
    .x(1, -1).cs(2, 1, erf_full.a2, erf_full.a3, erf_full.a4, erf_full.a5).c(erf_full.b0, 0, 1, 2)
    .c(erf_full.b1, 1, 1, 2).c(erf_full.b2, 2, 1, 2).c(erf_full.b3, 3, 1, 2).c(erf_full.c0, 0, 1, 4)
    .c(erf_full.c1, 1, 1, 4);
inline constexpr auto erf_native_poly = approx::f64("erf f64 native", approx::Fn::erf, 0, 0x1.7f8p+2)
    .nodes(0x1p-7).relative("4.94767e-11").absolute("2.963314904352824e-11")
    .cs(1, 1, erf_native.na1, erf_native.na2).c(erf_native.nb0, 0, 1, 2).c(erf_native.nb1, 1, 1, 2);

// erfc: entries 2^128 {erfc(j h), erf'(j h)}, h = 1/128 (full, K = 2^45) or
// 1/64 (native, K = 2^46); the lanes from the bound up are flagged.
template <bool Native> struct erfc_near_rows {
    Row mag = row64(0x7fffffffffffffff), sign = row64(0x8000000000000000);
    Row B = Native ? rowd(0x1.b3cp+4) : rowd(0x1.b3ep+4), K = Native ? rowd(0x1p+46) : rowd(0x1p+45);
    Row floor = rowd(0x1p-128), scale = rowd(0x1p+128), bound = rowd(0x1.b39dc41e48bfdp+4);
};
// erfc(x_j + d) ~ erfc(x_j) - erf'(x_j) d (1 + rho), t = x_j d, |d| <= h/2:
// rho = P t^2 + d^2 (t Q + d^2 R + c) - t with P, Q, R polynomials in t of
// degrees 7, 5, 3 (coefficients from the highest), its error that of erfc.
struct erfc_full_block : erfc_near_rows<false> {
    Row p0 = rowd(-0x1.282c89a04c65fp-13), p1 = rowd(0x1.72360bac04e7p-11), p2 = rowd(-0x1.a019f4f234617p-9), p3 = rowd(0x1.a019f5aeed25fp-7);
    Row p4 = rowd(-0x1.6c16c16d0642p-5), p5 = rowd(0x1.11111111ab082p-3), p6 = rowd(-0x1.555555555548ap-2), p7 = rowd(0x1.55555555554cfp-1);
    Row q0 = rowd(-0x1.441df86900a46p-7), q1 = rowd(0x1.117abf1fea28cp-5), q2 = rowd(-0x1.8618412bc79ecp-4), q3 = rowd(0x1.c71c4b73b20b6p-3);
    Row q4 = rowd(-0x1.9999999f3d838p-2), q5 = rowd(0x1.000000037973p-1);
    Row r0 = rowd(-0x1.56433674ba5c2p-4), r1 = rowd(0x1.256e8e6045cdfp-3), r2 = rowd(-0x1.5554e249ff4a7p-3), r3 = rowd(0x1.9998f9d0729dap-4);
    Row c = rowd(-0x1.5555555554addp-2);
    alignas(64) uint64_t T[6976] = {NEPA_ERFC_ROWS_F64};
};
// native: rho = P t^2 + (c1 t + Q d^2), P and Q of degrees 5 and 3.
struct erfc_native_block : erfc_near_rows<true> {
    Row p0 = rowd(-0x1.a1fdd30652ea1p-9), p1 = rowd(0x1.a1f05f5094fb6p-7), p2 = rowd(-0x1.6c15c3da087d4p-5), p3 = rowd(0x1.111066671a484p-3);
    Row p4 = rowd(-0x1.555555adc4eap-2), p5 = rowd(0x1.555555933bc54p-1);
    Row q0 = rowd(0x1.cbc5887df9127p-3), q1 = rowd(-0x1.9e0a0fbe743d2p-2), q2 = rowd(0x1.fff6f976a22c5p-2), q3 = rowd(-0x1.554ee2f28f34dp-2);
    Row c1 = rowd(-0x1.ffffffffeb794p-1);
    alignas(64) uint64_t T[3488] = {NEPA_ERFC_ROWS_F64_NATIVE};
};
inline constexpr erfc_full_block erfc_full{};
inline constexpr erfc_native_block erfc_native{};
// The expansions' records (frame/poly.h): 1 + rho(t, d) at the breakpoints of
// the table, on the arguments the kernels settle.
inline constexpr auto erfc_full_poly = approx::f64("erfc f64 full", approx::Fn::erfc, 0, 0x1.b39dc41e48bfdp+4)
    .nodes(0x1p-7).relative("4.9395174506843e-17")
    .cs(9, -1, erfc_full.p0, erfc_full.p1, erfc_full.p2, erfc_full.p3, erfc_full.p4, erfc_full.p5, erfc_full.p6,
        erfc_full.p7).c(erfc_full.q0, 6, 1, 2).c(erfc_full.q1, 5, 1, 2).c(erfc_full.q2, 4, 1, 2)
    .c(erfc_full.q3, 3, 1, 2).c(erfc_full.q4, 2, 1, 2).c(erfc_full.q5, 1, 1, 2).c(erfc_full.r0, 3, 1, 4)
    .c(erfc_full.r1, 2, 1, 4).c(erfc_full.r2, 1, 1, 4).c(erfc_full.r3, 0, 1, 4).c(erfc_full.c, 0, 1, 2).x(1, -1);
inline constexpr auto erfc_native_poly = approx::f64("erfc f64 native", approx::Fn::erfc, 0, 0x1.b39dc41e48bfdp+4)
    .nodes(0x1p-6).relative("7.638239413616641e-10")
    .cs(7, -1, erfc_native.p0, erfc_native.p1, erfc_native.p2, erfc_native.p3, erfc_native.p4, erfc_native.p5)
    .c(erfc_native.c1, 1).c(erfc_native.q0, 3, 1, 2).c(erfc_native.q1, 2, 1, 2).c(erfc_native.q2, 1, 1, 2)
    .c(erfc_native.q3, 0, 1, 2);

} // namespace erf_f64

using namespace erf_f64;

template <class T, Cls C> struct erf;
template <class T, Cls C> struct erfc;

// ---------------------------------------------------------------------------
// erf(x_j + d) = erf(x_j) + D_j d (1 + P), P a polynomial in q = x_j d and
// d^2 whose q coefficient is exactly -1; the d^2 terms are dropped below
// 2^-256, where their square would underflow.
template <Cls C> struct erf<double, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = blk();
        const auto [ax, sx, a, s, xj] = erfc_common::point(c, x);
        R E, D;
        rows<R>(c.T, s, E, D);
        const R d = a - xj;
        const R q = xj * d;
        const R m = v::min(d, ax);                 // a NaN comes back here
        const R e = v::band(v::cmp<_CMP_GT_OQ>(a, ld<R>(c.tiny)), d);
        const R g = e * e;
        R P;
        if constexpr (C == Cls::full) {
            R h = q * ld<R>(c.b3);
            h = h + ld<R>(c.b2);
            h = q * h;
            h = h + ld<R>(c.b1);
            h = q * h;
            R f = q * ld<R>(c.a5);
            f = f + ld<R>(c.a4);
            f = q * f;
            f = f + ld<R>(c.a3);
            f = q * f;
            f = f + ld<R>(c.a2);
            R k = q * ld<R>(c.c1);
            k = k + ld<R>(c.c0);
            k = k * g;
            k = k + ld<R>(c.b0);
            k = h + k;
            R t = f * (q * q);
            t = t - q;
            P = k * g;
            P = P + t;
        } else {
            R f = q * ld<R>(c.na2);
            f = f + ld<R>(c.na1);
            R k = q * ld<R>(c.nb1);
            k = k + ld<R>(c.nb0);
            P = k * g;
            P = P + q * f;
        }
        const R y = D * m;
        const R z = P * y;
        const R u = y + z;
        const R w = u + E;
        return v::bor(w, sx);
    }
    static constexpr const auto& blk() {
        if constexpr (C == Cls::full) return erf_full;
        else return erf_native;
    }
};

// ---------------------------------------------------------------------------
// erfc(x_j + d) = erfc(x_j) - d G_j (1 + rho) with the table scaled by
// 2^128, so that the single rounding into the subnormal range is the final
// multiplication; negative x gives 2 - erfc(|x|) through off and sc.
template <Cls C> struct erfc<double, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = blk();
        const auto [a, S, xj, off, sc] = erfc_common::argument(c, x);
        R E, G;
        rows<R>(c.T, S, E, G);
        const R d = v::max(a, ld<R>(c.floor)) - xj;
        const R t = xj * d;
        const R dd = d * d;
        R rho;
        if constexpr (C == Cls::full) {
            const R P = v::horner(t, ld<R>(c.p0), ld<R>(c.p1), ld<R>(c.p2), ld<R>(c.p3), ld<R>(c.p4), ld<R>(c.p5),
                                  ld<R>(c.p6), ld<R>(c.p7));
            const R Q = v::horner(t, ld<R>(c.q0), ld<R>(c.q1), ld<R>(c.q2), ld<R>(c.q3), ld<R>(c.q4), ld<R>(c.q5));
            const R Rr = v::horner(t, ld<R>(c.r0), ld<R>(c.r1), ld<R>(c.r2), ld<R>(c.r3));
            rho = P * (t * t) + (dd * (t * Q + (dd * Rr + ld<R>(c.c))) - t);
        } else {
            const R P = v::horner(t, ld<R>(c.p0), ld<R>(c.p1), ld<R>(c.p2), ld<R>(c.p3), ld<R>(c.p4), ld<R>(c.p5));
            const R Q = v::horner(t, ld<R>(c.q0), ld<R>(c.q1), ld<R>(c.q2), ld<R>(c.q3));
            rho = P * (t * t) + (ld<R>(c.c1) * t + Q * dd);
        }
        const R D = d * G;
        const R H = E - (D + rho * D);
        return (H + off) * sc;
    }
    // Not below the threshold (NaN included).
    template <class R> NEPA_INLINE static R flags(R x) { return v::cmp<_CMP_NLT_UQ>(x, ld<R>(blk().bound)); }
    static constexpr const auto& blk() {
        if constexpr (C == Cls::full) return erfc_full;
        else return erfc_native;
    }
    static constexpr auto routine = &special::erfc_special;
};

} // namespace nepa::fam

NEPA_EXPORTS_ERF_F64(NEPA_DEFINE_KERNELS)
