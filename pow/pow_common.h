// Helpers shared by the power and root kernels: per-lane table reads (there
// is no gather instruction), the function a path runs and a path's result.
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
