// Helpers of the scalar special-case routines (legacy SSE2 and x87 code).
// Values are handled as bit patterns wherever a NaN's bits must survive: a
// float or double moved through the x87 stack would quiet a signalling NaN.
#pragma once

#include <stdint.h>
#include <string.h>

namespace nepa {

inline uint32_t bits(float x) { return __builtin_bit_cast(uint32_t, x); }
inline uint64_t bits(double x) { return __builtin_bit_cast(uint64_t, x); }
inline float f32_of(uint32_t b) { return __builtin_bit_cast(float, b); }
inline double f64_of(uint64_t b) { return __builtin_bit_cast(double, b); }

inline bool is_nan(float x) { return (bits(x) & 0x7fffffffu) > 0x7f800000u; }
inline bool is_nan(double x) { return (bits(x) & 0x7fffffffffffffffull) > 0x7ff0000000000000ull; }

// Copy one element bit for bit.
template <class T> inline void copy(T* dst, const T* src) { memcpy(dst, src, sizeof(T)); }

} // namespace nepa
