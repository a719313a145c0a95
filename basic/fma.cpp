// Fused multiply-add.  The exact result needs a wide product that no AVX
// instruction delivers, so every lane (the width-3 pad lane included) goes to
// the exact scalar routine.  The vector pass computes the unfused a * b + c
// only to fill the result buffer before the routine overwrites each lane; the
// lane mask is constant, all lanes set.  The f32 `_rm` class is the same
// kernel under its own name.
#include "basic/fma.h"

#include "frame/frame.h"

namespace nepa::fam {

template <class T, Cls> struct fma {
    template <class R> NEPA_INLINE static R fast(R a, R b, R c) {
        const R p = a * b;
        return p + c;
    }
    template <class R> NEPA_INLINE static R flags(R, R, R) { return v::splat32<R>(0xffffffffu); }
    static constexpr auto routine = basic::fma_routines<T>::fma;
};

} // namespace nepa::fam

NEPA_EXPORTS_FMA(NEPA_DEFINE_KERNELS)
