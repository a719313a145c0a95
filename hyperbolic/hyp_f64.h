// Helpers of the f64 hyperbolic kernels: row access and table reads one
// lane at a time (AVX has no gather), by 32-bit byte offsets in the lanes of
// an i128 (lanes 0-1 for two f64 lanes, 0-3 for four).
#pragma once

#include "frame/frame.h"
#include "frame/simd.h"

namespace nepa::fam::hyp_f64 {


// 8-byte entries: gather_f64; 16-byte entries: gather_f64_pairs
// (frame/simd.h).

// Lanes whose high word, as a signed 32-bit integer, exceeds `bound`.
template <class R> NEPA_INLINE v::i128 hi_above(R a, const Row& bound) {
    return v::gt32(v::hiwords(a), ld<v::i128>(bound));
}

} // namespace nepa::fam::hyp_f64
