// Scalar helpers of the exponent, fraction and remainder routines.
//
// The compiler may fold x * 1.0 to x, evaluate products of known constants
// at compile time (losing the rounding mode and the exception flags), or swap
// the operands of a commutative operation.  `opaque` hides a value from the
// optimiser; the *_ord operations pin the operand order, so that when both
// operands are NaN the first comes back; `raise` evaluates a product only for
// its exception flags.
#pragma once

#include <stdint.h>

#include "frame/scalar.h"

namespace nepa::basic {

template <class T> __attribute__((always_inline)) inline T opaque(T x) {
    asm("" : "+x"(x));
    return x;
}

__attribute__((always_inline)) inline float add_ord(float a, float b) {
    asm("addss %1, %0" : "+x"(a) : "xm"(b));
    return a;
}
__attribute__((always_inline)) inline double add_ord(double a, double b) {
    asm("addsd %1, %0" : "+x"(a) : "xm"(b));
    return a;
}
__attribute__((always_inline)) inline float mul_ord(float a, float b) {
    asm("mulss %1, %0" : "+x"(a) : "xm"(b));
    return a;
}
__attribute__((always_inline)) inline double mul_ord(double a, double b) {
    asm("mulsd %1, %0" : "+x"(a) : "xm"(b));
    return a;
}

// a * b evaluated for its flags only.
template <class T> __attribute__((always_inline)) inline void raise(T a, T b) {
    T p = mul_ord(opaque(a), opaque(b));
    asm volatile("" : : "x"(p));
}

// Element traits: unsigned bit pattern and field widths.
template <class T> struct ieee;
template <> struct ieee<float> {
    using U = uint32_t;
    static constexpr int m = 23, bias = 127, emin = -126;
    static constexpr U sign = 0x80000000u, mag = 0x7fffffffu, expo = 0x7f800000u, frac = 0x007fffffu;
    static constexpr int emax_field = 255;
};
template <> struct ieee<double> {
    using U = uint64_t;
    static constexpr int m = 52, bias = 1023, emin = -1022;
    static constexpr U sign = 0x8000000000000000ull, mag = 0x7fffffffffffffffull, expo = 0x7ff0000000000000ull,
                       frac = 0x000fffffffffffffull;
    static constexpr int emax_field = 2047;
};

template <class T> __attribute__((always_inline)) constexpr typename ieee<T>::U ubits(T x) {
    return __builtin_bit_cast(typename ieee<T>::U, x);
}
template <class T> __attribute__((always_inline)) constexpr T of_bits(typename ieee<T>::U b) {
    return __builtin_bit_cast(T, b);
}
// The exponent field of a pattern.
template <class T> __attribute__((always_inline)) constexpr int field(typename ieee<T>::U b) {
    return int((b & ieee<T>::expo) >> ieee<T>::m);
}
// Stores through a pointer as a bit pattern (no x87 on the way).
template <class T> __attribute__((always_inline)) inline void put(T* p, T v) {
    const typename ieee<T>::U b = ubits(v);
    __builtin_memcpy(p, &b, sizeof b);
}
template <class T> __attribute__((always_inline)) inline void put_bits(T* p, typename ieee<T>::U b) {
    __builtin_memcpy(p, &b, sizeof b);
}
template <class T> __attribute__((always_inline)) inline typename ieee<T>::U get_bits(const T* p) {
    typename ieee<T>::U b;
    __builtin_memcpy(&b, p, sizeof b);
    return b;
}

} // namespace nepa::basic
