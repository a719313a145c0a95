// The tangent breakpoint table and its evaluation, shared by tan and tanpi.
//
// Entry i of the table stands for theta_i = i pi/N (f32: N = 128 entries of
// 10 floats; f64: N = 256 entries of 13 doubles) and holds, in this order,
//
//   D_hi, D_lo   pi/2 - theta_i in two parts (0 at the pole entry N/2)
//   s            1 where the pole at pi/2 is near (N/4 <= i < 3N/4), else 0
//   tau_hi, lo   tan(theta_i) - s/D in two parts
//   c1           a power of two carrying most of the linear term
//   A0, A1, ...  the fitted rest: A0 y + A1 y^2 + ...
//
// so that tan(theta_i + y) = s/(D - y) + tau + c1 y + y (A0 + A1 y + ...)
// for |y| <= pi/(2N), with the stored fields within 5.3e-10 (f32) or
// 4.7e-19 (f64) of tan(theta_i + y), relative (generators/tan_table.cpp,
// which holds every entry to it).  The pole term needs a reciprocal of
// D - y: the processor's approximation refined by a fixed number of steps,
// never a division.  Every step below is one operation of the element type
// rounded to nearest even, in the order written.
#pragma once

#include "frame/frame.h"

namespace nepa::tantab {

// The fields of one table entry per lane.
template <class R, int NF> using Fields = v::Fields<R, NF>;

// Each lane's entry, its index in the low 32 bits of the lane's integer
// pattern (frame/simd.h regroups the lanes field by field).
NEPA_INLINE Fields<v::f32x4, 10> fetch(const float* t, v::i128 idx) { return v::fetch<v::f32x4, 10, 40>(t, v::words<4>(idx)); }
NEPA_INLINE Fields<v::f32x8, 10> fetch(const float* t, v::i256 idx) { return v::fetch<v::f32x8, 10, 40>(t, v::words(idx)); }
NEPA_INLINE Fields<v::f64x2, 13> fetch(const double* t, v::i128 idx) { return v::fetch<v::f64x2, 13, 104>(t, v::low_words(idx)); }
NEPA_INLINE Fields<v::f64x4, 13> fetch(const double* t, v::i256 idx) { return v::fetch<v::f64x4, 13, 104>(t, v::low_words(idx)); }

enum Field { D_hi = 0, D_lo = 1, S = 2, Tau_hi = 3, Tau_lo = 4, C1 = 5, A0 = 6, A1 = 7, A2 = 8, A3 = 9, A4 = 10, A5 = 11, A6 = 12 };

template <class R> NEPA_INLINE R one() { return v::splat<R>(typename v::reg<R>::elem(1)); }

// The processor's single-precision reciprocal approximation (relative error
// at most 1.5 * 2^-12, exact bits differing between models).  The steps
// below take it as a parameter so that a model of either end of that bound
// can stand in for it.
struct HwRcp {
    template <class F> NEPA_INLINE static F rcp(F a) { return v::rcp(a); }
};

// --- f32 ---------------------------------------------------------------------

// Full precision: the reciprocal of D - y carried in two parts, the sums
// compensated.  d = D_hi - y is passed in (the callers test it).
template <class Rc = HwRcp, class R> NEPA_INLINE R eval_f32_full(const Fields<R, 10>& t, R y, R d) {
    const auto mask12 = v::splat32<v::bits_of<R>>(0xfffff000u);
    const R dh = v::from_bits<R>(v::iand(v::bits(d), mask12));
    const R dl = ((t[D_hi] - d) - y) + ((d - dh) + t[D_lo]);
    const R c = v::from_bits<R>(v::iand(v::bits(Rc::rcp(dh)), mask12));
    const R e = one<R>() - dh * c;
    const R rr = (c * e + c) * (e * e + one<R>());
    const R g = dl * rr;
    const R corr = (((g * g) - (g - e)) * rr) * t[S];
    const R m = c * t[S];
    const R c1y = t[C1] * y;
    const R s1 = t[Tau_hi] + c1y;
    const R err1 = (t[Tau_hi] - s1) + c1y;
    const R s2 = s1 + m;
    const R err2 = (m - s2) + s1;
    const R p = ((t[A0] + t[A1] * y) + (y * y) * (t[A2] + t[A3] * y)) * y;
    return s2 + (p + (t[Tau_lo] + ((err1 + corr) + err2)));
}

// Reduced: no low parts, one refinement of the reciprocal.
template <class Rc = HwRcp, class R> NEPA_INLINE R eval_f32_reduced(const Fields<R, 10>& t, R y, R d) {
    const R c = Rc::rcp(d);
    const R e = one<R>() - d * c;
    const R m = c * t[S];
    const R w = m + m * e;
    const R p = y * ((t[A0] + t[A1] * y) + (y * y) * (t[A2] + t[A3] * y));
    return (p + (t[Tau_hi] + t[C1] * y)) + w;
}

// --- f64 ---------------------------------------------------------------------

// The single-precision reciprocal approximation of d rounded to f32.
template <class Rc, class R> NEPA_INLINE R rcp_f64(R d) { return v::widen(Rc::rcp(v::narrow(d)), R{}); }

// The reciprocal of d to about 2^-60 (plain form): c (1 + e + ... + e^4).
template <class Rc = HwRcp, class R> NEPA_INLINE R recip_plain(R d) {
    const R c = rcp_f64<Rc>(d);
    const R e = one<R>() - d * c;
    return c + ((c * e) * (one<R>() + e)) * (one<R>() + e * e);
}
// The same with d split at 26 significant bits, so that e is nearly exact.
template <class Rc = HwRcp, class R> NEPA_INLINE R recip_split(R d) {
    const R c = rcp_f64<Rc>(d);
    const R dh = v::from_bits<R>(v::iand(v::bits(d), v::splat64<v::bits_of<R>>(0xfffffffff8000000ull)));
    const R dl = d - dh;
    const R e = (one<R>() - dh * c) - dl * c;
    const R e2 = e * e;
    return ((c + c * e2) * (e2 + e)) + c;
}

// All fields but the low parts; q the reciprocal of d = D_hi - y.
template <class R> NEPA_INLINE R eval_f64(const Fields<R, 13>& t, R y, R q) {
    const R y2 = y * y;
    const R y4 = y2 * y2;
    const R p = ((t[A0] + t[A1] * y) + y2 * (t[A2] + t[A3] * y)) + y4 * ((t[A4] + t[A5] * y) + t[A6] * y2);
    return p * y + (q * t[S] + (t[Tau_hi] + t[C1] * y));
}

// The short form: fields 0, 2, 3, 5 to 8, the linear coefficient summed first.
template <class R> NEPA_INLINE R eval_f64_short(const Fields<R, 13>& t, R y, R q) {
    return (q * t[S] + (t[Tau_hi] + (t[C1] + t[A0]) * y)) + (y * y) * (t[A1] + t[A2] * y);
}

} // namespace nepa::tantab
