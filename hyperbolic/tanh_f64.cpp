// tanh, f64, full precision and native (the native class runs the same
// steps on its own, equal constant block).
//
// The exponent and the top three significand bits of |x| select one of 60
// pieces (one below 0.125, eight per binade from 0.125 to 16, two from 16 to
// 20, the constant 1 from 20 up); a degree-10 polynomial in t = |x| - c, c
// the piece's centre, is evaluated by Horner's scheme and the sign of x is
// ORed back, so tanh is odd bit for bit.  Flag and index come from the high
// words by integer steps.  Entry layout, 16 words: the unread remainder of
// the constant term, c0 .. c10, -c, then 1, 0, 0 (unread).
//
// NaN, the infinities and magnitudes from 1.125 * 2^1023 up go to the
// special-case routine.
//
// Classes: tanh full precision, bound 5 ulp, 2.163 ulp at
// -0.25000000000018868 over 10 million arguments and the piece joins
// (docs/sweeps/hyperbolic.md); native the same steps.  The polynomials are
// minimax fits per piece (generators/hyperbolic_tables.cpp).
#include "hyperbolic/hyp_f64.h"
#include "hyperbolic/hyperbolic.h"
#include "module/kernels.h"

#include "hyperbolic_tables.h"  // generators/hyperbolic_tables.cpp

namespace nepa::fam {

namespace tanh_f64 {

using namespace hyp_f64;

template <Cls C> struct block {
    alignas(64) uint64_t T[960] = {NEPA_TANH_PIECES_60};
    Row sign = row64(0x8000000000000000), mag = row64(0x7fffffffffffffff);
    Row idx = row32(0x7ffe0000), bound = row32(0x7fe00000), base = row32(0x3fbe0000), limit = row32(0x00760000);
};
template <Cls C> inline constexpr block<C> blk{};

template <Cls Cl> struct path {
    static constexpr const block<Cl>& c = blk<Cl>;
    template <class R> NEPA_INLINE static R fast(R x) {
        const v::i128 m = v::iand(v::hiwords(x), ld<v::i128>(c.idx));
        v::i128 d = v::sub32(m, ld<v::i128>(c.base));
        d = v::max_i32(d, _mm_setzero_si128());
        d = v::min_i32(d, ld<v::i128>(c.limit));
        const v::i128 off = v::shr32<10>(d);
        const R a = v::band(x, ld<R>(c.mag));
        const char* t = reinterpret_cast<const char*>(c.T);
        const Pair<R, R> w01 = v::gather_f64_pairs<R>(t + 8, off), w23 = v::gather_f64_pairs<R>(t + 24, off), w45 = v::gather_f64_pairs<R>(t + 40, off);
        const Pair<R, R> w67 = v::gather_f64_pairs<R>(t + 56, off), w89 = v::gather_f64_pairs<R>(t + 72, off), w10 = v::gather_f64_pairs<R>(t + 88, off);
        const R y = a + w10.b;
        R p = w10.a * y + w89.b;
        p = p * y + w89.a;
        p = p * y + w67.b;
        p = p * y + w67.a;
        p = p * y + w45.b;
        p = p * y + w45.a;
        p = p * y + w23.b;
        p = p * y + w23.a;
        p = p * y + w01.b;
        p = p * y + w01.a;
        return v::bor(p, v::band(x, ld<R>(c.sign)));
    }
    template <class R> NEPA_INLINE static v::i128 flags(R x) {
        return v::gt32(v::iand(v::hiwords(x), ld<v::i128>(c.idx)), ld<v::i128>(c.bound));
    }
    static constexpr auto routine = &hyperbolic::tanh_special;
};

} // namespace tanh_f64

template <class T, Cls C> struct tanh;
template <> struct tanh<double, Cls::full> : tanh_f64::path<Cls::full> {};
template <> struct tanh<double, Cls::native> : tanh_f64::path<Cls::native> {};

} // namespace nepa::fam

NEPA_EXPORTS_TANH_F64(NEPA_DEFINE_KERNELS)
