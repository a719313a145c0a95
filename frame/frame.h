// Everything a family's kernel file needs.
#pragma once

#include "frame/kernel.h"
#include "frame/rows.h"
#include "frame/shapes.h"
#include "frame/simd.h"
#include "frame/status.h"

namespace nepa {

// Sign and magnitude masks of element type T in a register of type R.
template <class R> NEPA_INLINE R sign_mask() {
    if constexpr (sizeof(typename v::reg<R>::elem) == 4) return v::splat32<R>(0x80000000u);
    else return v::splat64<R>(0x8000000000000000ull);
}

// Floating-point register of element T with as many lanes as register U.
template <class T, class U> using like_t = v::reg_t<T, int(sizeof(U) / sizeof(T))>;

// Lanes whose value is an infinity or a NaN (exponent field all ones).
template <class R> NEPA_INLINE R inf_or_nan(R x) {
    const R inf = v::splat<R>(__builtin_inff());
    return v::cmp<_CMP_NLT_UQ>(v::andn(sign_mask<R>(), x), inf);
}

} // namespace nepa
