// Helpers shared by the power and root kernels: per-lane table reads (there
// is no gather instruction), the function a path runs, a path's result, and
// the family of one function and class over its block's path.
#pragma once

#include "frame/frame.h"
#include "frame/simd.h"

namespace nepa::powroot_common {

NEPA_INLINE v::i128 l128(const Row& r) { return ld<v::i128>(r); }

// The function a power path runs (pow runs the powr steps), and a path's
// result with its lanes' flags (sign bit per lane: flagged).
enum class Pw { powr, pown, rootn };
template <class R, class F = v::bits_of<R>> struct PathOut {
    R r;
    F f;
};

// The family of a power function in one class, B its constant block: the
// fast path and the lane mask are those of path<F>(B, x, e), the path of the
// block's kind (an overload for each kind of block, found through the
// block's type: pow_f64_core.h, pow_f64_native.cpp, pow_f32_df.cpp,
// pow_f32_native.cpp), and Routine is the function's special-case routine.
// pown and rootn pad the width-3 lane with x = 1 (whose power and root are 1
// for every n; n pads with 1 as integers do).
template <const auto& B, Pw F, auto Routine> struct family {
    template <class R, class E> NEPA_INLINE static R fast(R x, E e) { return path<F>(B, x, e).r; }
    template <class R, class E> NEPA_INLINE static auto flags(R x, E e) { return path<F>(B, x, e).f; }
    template <int I>
        requires(F != Pw::powr)
    static constexpr double pad() { return 1.0; }
    static constexpr auto routine = Routine;
};

// 8-byte and 16-byte f64 entries: gather_f64 and gather_f64_pairs
// (frame/simd.h).

// 4-byte f32 entries, and 8-byte {hi, lo} f32 pairs.
template <class R> NEPA_INLINE R gather32(const void* t, v::bits_of<R> off) { return v::cast<R>(v::gather_words(t, off)); }
template <class R> NEPA_INLINE Pair<R, R> gather_f32_pairs(const void* t, v::bits_of<R> off) {
    R h, l;
    v::gather_pairs(t, off, h, l);
    return {h, l};
}

} // namespace nepa::powroot_common
