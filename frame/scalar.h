// The vocabulary of the scalar special-case routines (legacy SSE2 and x87
// code): the fields of the two formats, bit patterns, result stores, the
// default NaN and the operations whose order or evaluation must not change.
//
// Values are handled as bit patterns wherever a NaN's bits must survive: a
// float or double moved through the x87 stack would quiet a signalling NaN,
// so results are stored through memory (`put`), never returned by value from
// a call.  The compiler may fold x * 1.0 to x, evaluate operations on known
// constants at compile time (losing the rounding mode and the exception
// flags), or swap the operands of a commutative operation: `opaque` hides a
// value from the optimiser, and the *_ord operations pin the operand order,
// so that when both operands are NaN the first one comes back.
#pragma once

#include <stdint.h>
#include <string.h>

#include <type_traits>

#ifndef NEPA_INLINE
#define NEPA_INLINE inline __attribute__((always_inline))
#endif

namespace nepa {

// The fields of an IEEE format: the unsigned type of its bit pattern, the
// significand's fraction bits m, the exponent bias and the smallest normal
// exponent, the all-ones exponent field, the masks, and the pattern of the
// processor's default NaN (sign set, quiet, zero payload).
template <class T> struct ieee;
template <> struct ieee<float> {
    using U = uint32_t;
    static constexpr int m = 23, bias = 127, emin = -126, emax_field = 255;
    static constexpr U sign = 0x80000000u, mag = 0x7fffffffu, expo = 0x7f800000u, frac = 0x007fffffu;
    static constexpr U default_nan = 0xffc00000u;
};
template <> struct ieee<double> {
    using U = uint64_t;
    static constexpr int m = 52, bias = 1023, emin = -1022, emax_field = 2047;
    static constexpr U sign = 0x8000000000000000ull, mag = 0x7fffffffffffffffull, expo = 0x7ff0000000000000ull,
                       frac = 0x000fffffffffffffull;
    static constexpr U default_nan = 0xfff8000000000000ull;
};

// Bit patterns and back.
template <class T> constexpr typename ieee<T>::U bits(T x) { return __builtin_bit_cast(typename ieee<T>::U, x); }
template <class T> constexpr T from_bits(typename ieee<T>::U b) { return __builtin_bit_cast(T, b); }

// The biased exponent field.
template <class T> constexpr int exp_field(T x) { return int((bits(x) & ieee<T>::expo) >> ieee<T>::m); }

template <class T> constexpr bool is_nan(T x) { return (bits(x) & ieee<T>::mag) > ieee<T>::expo; }

// Result stores and argument reads through memory, as values or as bit
// patterns (no x87 on the way).
template <class T> NEPA_INLINE void put(T* p, std::type_identity_t<T> v) { memcpy(p, &v, sizeof(T)); }
template <class T> NEPA_INLINE void put_bits(T* p, typename ieee<T>::U b) { memcpy(p, &b, sizeof b); }
template <class T> NEPA_INLINE typename ieee<T>::U get_bits(const T* p) {
    typename ieee<T>::U b;
    memcpy(&b, p, sizeof b);
    return b;
}
// Copy one element bit for bit.
template <class T> NEPA_INLINE void copy(T* dst, const T* src) { memcpy(dst, src, sizeof(T)); }

// The value as the optimiser cannot see it: kept in an SSE register, never
// folded with its neighbours.
template <class T> NEPA_INLINE T opaque(T v) {
    asm("" : "+x"(v));
    return v;
}

// The processor's default NaN, produced at run time by 0/0 so that the
// operation raises its invalid flag.
template <class T> NEPA_INLINE T default_nan() {
    const T z = opaque(T(0));
    return z / z;
}

// Sums and products with the operand order fixed.
NEPA_INLINE float add_ord(float a, float b) {
    asm("addss %1, %0" : "+x"(a) : "xm"(b));
    return a;
}
NEPA_INLINE double add_ord(double a, double b) {
    asm("addsd %1, %0" : "+x"(a) : "xm"(b));
    return a;
}
NEPA_INLINE float mul_ord(float a, float b) {
    asm("mulss %1, %0" : "+x"(a) : "xm"(b));
    return a;
}
NEPA_INLINE double mul_ord(double a, double b) {
    asm("mulsd %1, %0" : "+x"(a) : "xm"(b));
    return a;
}

// v = h + l exactly, h holding the leading half of v's significand (Veltkamp's
// split, with the routine's own splitting constant C, 2^(m/2 + 1) + 1 or a
// power of two).
template <class T> struct Split {
    T h, l;
};
template <class T> NEPA_INLINE Split<T> split(T C, T v) {
    const T t = C * v;
    const T h = t - (t - v);
    return {h, v - h};
}

// Horner's scheme from the highest coefficient: ((c_n x + c_n-1) x + ...) + c_0,
// every step one product and then one sum, in this order (for scalars and,
// through frame/simd.h, for registers).
template <class R, class... C> NEPA_INLINE R horner(R x, R cn, C... c) {
    R p = cn;
    ((p = p * x + c), ...);
    return p;
}

// A product or a sum evaluated only for the exception flags it raises.
NEPA_INLINE void raise_mul(float a, float b) { asm volatile("mulss %1, %0" : "+x"(a) : "xm"(b)); }
NEPA_INLINE void raise_mul(double a, double b) { asm volatile("mulsd %1, %0" : "+x"(a) : "xm"(b)); }
NEPA_INLINE void raise_add(double a, double b) { asm volatile("addsd %1, %0" : "+x"(a) : "xm"(b)); }

// 2^k built in the exponent field of T, an f64 unless asked (k within T's
// normal range: the biased exponent is masked to the field's width).
template <class T = double> NEPA_INLINE constexpr T pow2(int32_t k) {
    using I = ieee<T>;
    return from_bits<T>(typename I::U(uint32_t(k + I::bias) & uint32_t(I::emax_field)) << I::m);
}

} // namespace nepa
