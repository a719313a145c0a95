// Broadcast rows: 64 bytes, 64-byte aligned, one 32- or 64-bit pattern
// repeated, so that every width loads its leading 4, 8, 16 or 32 bytes with no
// broadcast instruction.  A family's constant block is a struct of rows (and
// tables), one block per function, element type and accuracy class.
#pragma once

#include <stdint.h>

#include <type_traits>

#include "frame/poly.h"
#include "frame/simd.h"

namespace nepa {

struct alignas(64) Row {
    uint32_t w[16];
};

constexpr Row row32(uint32_t b) {
    Row r{};
    for (auto& x : r.w) x = b;
    return r;
}
constexpr Row row64(uint64_t b) {
    Row r{};
    for (int i = 0; i < 16; i += 2) {
        r.w[i] = uint32_t(b);
        r.w[i + 1] = uint32_t(b >> 32);
    }
    return r;
}
constexpr Row rowf(float f) { return row32(__builtin_bit_cast(uint32_t, f)); }
constexpr Row rowd(double d) { return row64(__builtin_bit_cast(uint64_t, d)); }
// A row holding the value of T.
template <class T> constexpr Row row(T x) {
    if constexpr (sizeof(T) == 4) return row32(__builtin_bit_cast(uint32_t, x));
    else return row64(__builtin_bit_cast(uint64_t, x));
}

// The leading sizeof(R) bytes of a row as a register.
template <class R> NEPA_INLINE R ld(const Row& r) {
    // A 256-bit integer row is only ever used as two 128-bit halves (AVX has
    // no 256-bit integer arithmetic): built from two 128-bit loads of the
    // same 16 bytes, its halves fold into the instructions as memory operands
    // instead of a 256-bit load and an extract.
    if constexpr (std::is_same_v<R, v::i256>) return v::join(v::load<v::i128>(r.w), v::load<v::i128>(r.w));
    else return v::load<R>(r.w);
}
// The same bytes as the integer companion of a floating-point register type
// (masks, exponent fields, integer offsets).
template <class R> NEPA_INLINE v::bits_of<R> ldi(const Row& r) { return ld<v::bits_of<R>>(r); }

// A row's leading element as a coefficient of a polynomial record
// (frame/poly.h): f32 or f64 as the record's coefficients are.
constexpr approx::Poly approx::Poly::c(const Row& r, int k, double mul, int m) const {
    const double c = bytes == 4 ? double(__builtin_bit_cast(float, r.w[0]))
                                : __builtin_bit_cast(double, uint64_t(r.w[0]) | uint64_t(r.w[1]) << 32);
    return add(c, mul, k, m, true);
}

} // namespace nepa
