// The gamma-family kernels of either element type: the lane mask is every
// lane, the result buffer starts as a copy of the argument and lgammar's sign
// buffer as zeros; the routines compute every lane.
#pragma once

#include "frame/frame.h"
#include "special/special_routines.h"

namespace nepa::fam {

namespace gamma_detail {
template <class T> struct routines;
template <> struct routines<float> {
    static constexpr auto tgamma = &special::tgammaf_special;
    static constexpr auto lgamma = &special::lgammaf_special;
    static constexpr auto lgammar = &special::lgammarf_special;
};
template <> struct routines<double> {
    static constexpr auto tgamma = &special::tgamma_special;
    static constexpr auto lgamma = &special::lgamma_special;
    static constexpr auto lgammar = &special::lgammar_special;
};
// The sign lanes that go with a unit of element T: one i32 per lane.
template <class T, class R> using sign_t = std::conditional_t<sizeof(T) == 4, v::bits_of<R>, v::i128>;
} // namespace gamma_detail

template <class T, Cls C> struct tgamma;
template <class T, Cls C> struct lgamma;
template <class T, Cls C> struct lgammar;

// The argument itself fills the result buffer.
template <class T> struct every_lane {
    template <class R> NEPA_INLINE static R fast(R x) { return x; }
    template <class R> NEPA_INLINE static R flags(R) { return v::splat32<R>(0xffffffffu); }
};

template <class T, Cls C> struct tgamma : every_lane<T> {
    static constexpr auto routine = gamma_detail::routines<T>::tgamma;
};
template <class T, Cls C> struct lgamma : every_lane<T> {
    static constexpr auto routine = gamma_detail::routines<T>::lgamma;
};
template <class T, Cls C> struct lgammar {
    template <class R> NEPA_INLINE static Pair<R, gamma_detail::sign_t<T, R>> fast(R x) {
        return {x, v::splat32<gamma_detail::sign_t<T, R>>(0)};
    }
    template <class R> NEPA_INLINE static R flags(R) { return v::splat32<R>(0xffffffffu); }
    static constexpr auto routine = gamma_detail::routines<T>::lgammar;
};

} // namespace nepa::fam
