// Sign, rounding and nan families: a few bit operations or one
// round-to-integral instruction per register, exact for every input, with no
// lane mask.
//
// One class, exact.
// 0 results off their bits over the accuracy tool's special and random
// arguments at every width (docs/report.md).
#include "frame/frame.h"
#include "module/kernels.h"

namespace nepa::fam {

template <class T, Cls> struct fabs {
    template <class R> NEPA_INLINE static R fast(R x) { return v::andn(sign_mask<R>(), x); }
};

template <class T, Cls> struct copysign {
    template <class R> NEPA_INLINE static R fast(R x, R y) {
        const R s = sign_mask<R>();
        return v::bor(v::andn(s, x), v::band(y, s));
    }
};

// One round-to-integral instruction; the immediate picks the direction.
// Without _MM_FROUND_NO_EXC the inexact flag may be raised, as for rint.
template <int Imm> struct round_to_integral {
    template <class R> NEPA_INLINE static R fast(R x) { return v::round<Imm>(x); }
};
template <class T, Cls> struct ceil : round_to_integral<_MM_FROUND_TO_POS_INF> {};
template <class T, Cls> struct floor : round_to_integral<_MM_FROUND_TO_NEG_INF> {};
template <class T, Cls> struct trunc : round_to_integral<_MM_FROUND_TO_ZERO> {};
template <class T, Cls> struct rint : round_to_integral<_MM_FROUND_CUR_DIRECTION> {};
template <class T, Cls> struct nearbyint : round_to_integral<_MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC> {};

// round: halfway cases away from zero, whatever the caller's rounding mode.
template <class T> struct round_block {
    Row sign = row<T>(T(-0.0));
    Row half = row<T>(T(0.5));
    Row one = row<T>(T(1.0));
};
template <class T> inline constexpr round_block<T> round_consts{};

template <class T, Cls> struct round {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = round_consts<T>;
        const R sm = ld<R>(c.sign);
        const R s = v::band(x, sm);
        const R a = v::andn(sm, x);
        const R t = v::round<_MM_FROUND_TO_NEAREST_INT>(a);  // ties to even, fixed mode
        const R d = a - t;                                   // exact, in [-0.5, 0.5]
        const R up = v::band(v::cmp<_CMP_EQ_OQ>(d, ld<R>(c.half)), ld<R>(c.one));
        return v::bor(t + up, s);
    }
};

// nan: the quiet-NaN pattern ORed with the whole code.
template <class T, Cls> struct nan {
    template <class U> NEPA_INLINE static like_t<T, U> fast(U code) {
        using R = like_t<T, U>;
        const R q = sizeof(T) == 4 ? v::splat32<R>(0x7fc00000u) : v::splat64<R>(0x7ff8000000000000ull);
        return v::bor(v::cast<R>(code), q);
    }
    template <int> static constexpr double pad() { return 0; }
};

} // namespace nepa::fam

NEPA_EXPORTS_SIGN_ROUND(NEPA_DEFINE_KERNELS)
