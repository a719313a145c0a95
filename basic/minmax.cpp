// Minimum, maximum, magnitude selection and positive difference.
//
// The fast path selects (or subtracts) lane by lane; lanes where x or y is an
// infinity or a NaN are flagged, and the routine puts the NaN rule in place.
// An infinity alone already has the right fast-path value.
//
// One class, exact: the selected operand's bits (the NaN rule included), or
// the correctly rounded difference.
// 0 results off their bits over the accuracy tool's special and random
// arguments at every width (docs/report.md).
#include "basic/minmax.h"

#include "frame/frame.h"
#include "module/kernels.h"

namespace nepa::fam {

template <class T> struct select_flags {
    template <class R> NEPA_INLINE static R flags(R x, R y) { return v::bor(inf_or_nan(x), inf_or_nan(y)); }
};

// x if x > y else y: the processor's maximum with x first.
template <class T, Cls> struct fmax : select_flags<T> {
    template <class R> NEPA_INLINE static R fast(R x, R y) { return v::max(x, y); }
    static constexpr auto routine = basic::routines<T>::fmax;
};
template <class T, Cls> struct fmin : select_flags<T> {
    template <class R> NEPA_INLINE static R fast(R x, R y) { return v::min(x, y); }
    static constexpr auto routine = basic::routines<T>::fmin;
};

// The larger magnitude wins; on equal magnitudes the larger value (maximum
// with y first, so two zeros give x).
template <class T, Cls> struct maxmag : select_flags<T> {
    template <class R> NEPA_INLINE static R fast(R x, R y) {
        const R ax = v::andn(sign_mask<R>(), x), ay = v::andn(sign_mask<R>(), y);
        const R t = v::if_then_else(v::cmp<_CMP_GT_OQ>(ax, ay), x, y);
        const R m = v::max(y, x);
        return v::if_then_else(v::cmp<_CMP_EQ_OQ>(ax, ay), m, t);
    }
    static constexpr auto routine = basic::routines<T>::maxmag;
};
template <class T, Cls> struct minmag : select_flags<T> {
    template <class R> NEPA_INLINE static R fast(R x, R y) {
        const R ax = v::andn(sign_mask<R>(), x), ay = v::andn(sign_mask<R>(), y);
        const R t = v::if_then_else(v::cmp<_CMP_LT_OQ>(ax, ay), x, y);
        const R m = v::min(y, x);
        return v::if_then_else(v::cmp<_CMP_EQ_OQ>(ax, ay), m, t);
    }
    static constexpr auto routine = basic::routines<T>::minmag;
};

// x - y where x > y, else +0.
template <class T> struct fdim_block {
    Row zero = row<T>(T(0));
};
template <class T> inline constexpr fdim_block<T> fdim_consts{};

template <class T, Cls> struct fdim : select_flags<T> {
    template <class R> NEPA_INLINE static R fast(R x, R y) {
        const R g = v::cmp<_CMP_GT_OQ>(x, y);
        const R d = v::sub_ord(x, y);
        return v::if_then_else(g, d, ld<R>(fdim_consts<T>.zero));
    }
    static constexpr auto routine = basic::routines<T>::fdim;
};

} // namespace nepa::fam

NEPA_EXPORTS_MINMAX(NEPA_DEFINE_KERNELS)
