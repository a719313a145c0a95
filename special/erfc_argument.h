// The argument steps of the erf and erfc kernels, one body for f32 and f64:
// the magnitude ax and the sign sx of x, ax clamped to the table's end B (a
// NaN gives B), and the table point x_j = (a + K) - K with its biased sum s
// (the index in its low bits).  erfc adds the reflection of negative x,
// erfc(x) = (erfc(|x|) + off) * sc with off = (scale | sign) - scale and
// sc = floor | sign.  Every step one operation, in the order written.
#pragma once

#include "frame/frame.h"

namespace nepa::fam::erfc_common {

template <class R> struct Point {
    R ax, sx, a, s, xj;
};
template <class R, class Blk> NEPA_INLINE Point<R> point(const Blk& c, R x) {
    const R ax = v::band(x, ld<R>(c.mag));
    const R sx = v::band(x, ld<R>(c.sign));
    const R a = v::min(ax, ld<R>(c.B));  // a NaN gives B
    const R s = a + ld<R>(c.K);
    const R xj = s - ld<R>(c.K);
    return {ax, sx, a, s, xj};
}

template <class R> struct Argument {
    R a, s, xj, off, sc;
};
template <class R, class Blk> NEPA_INLINE Argument<R> argument(const Blk& c, R x) {
    // The same steps as point's, in this order (the erfc kernels' schedule).
    const R ax = v::band(x, ld<R>(c.mag));
    const R a = v::min(ax, ld<R>(c.B));
    const R sx = v::band(x, ld<R>(c.sign));
    const R off = v::bor(ld<R>(c.scale), sx) - ld<R>(c.scale);
    const R sc = v::bor(ld<R>(c.floor), sx);
    const R s = a + ld<R>(c.K);
    const R xj = s - ld<R>(c.K);
    return {a, s, xj, off, sc};
}

} // namespace nepa::fam::erfc_common
