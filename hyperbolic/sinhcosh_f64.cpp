// sinh and cosh, f64, full precision and native (the native classes run the
// same steps on their own, equal constant blocks).
//
// |x| = k ln 2 + r with k a multiple of 1/128 (sinh) or 1/256 (cosh), and
//   sinh(k ln 2 + r) = sinh(k ln 2) + sinh(k ln 2) (cosh r - 1) + cosh(k ln 2) sinh r
//   cosh(k ln 2 + r) = cosh(k ln 2) + cosh(k ln 2) (cosh r - 1) + sinh(k ln 2) sinh r.
// sinh(k ln 2) and cosh(k ln 2) come from table entries scaled by 2^m and
// 2^-m through 64-bit integer additions to their exponent fields: sinh reads
// one pair {sinh(j ln 2/128), 2^(-j/128)/2}, cosh the half powers
// 2^(j/256)/2 at j and at 256 - j.  Every step is one f64 operation rounded
// to nearest, in the order written.
//
// Magnitudes from 707.7001953125 up (high word above 0x40861d99), the
// infinities and NaN go to the function's special-case routine.
//
// Classes, bound and the maximum over 10 million arguments
// (docs/sweeps/hyperbolic.md): sinh full 4 ulp, 2.106 ulp at
// -0.0036027445963151233; cosh full 4 ulp, 1.466 ulp at 5.9952114679567785.
// The native classes give the same bits.
#include "hyperbolic/hyp_f64.h"
#include "hyperbolic/hyperbolic.h"
#include "module/kernels.h"

#include "hyperbolic_tables.h"  // generators/hyperbolic_tables.cpp

namespace nepa::fam {

namespace sinhcosh_f64 {

using namespace hyp_f64;

template <Cls C> struct sinh_block {
    Row log2e = rowd(0x1.71547652b82fep+0), L1 = rowd(0x1.62e42fefap-1), L2 = rowd(0x1.cf79abc9e3b3ap-40);
    Row sign = row64(0x8000000000000000);
    alignas(64) uint64_t T[256] = {NEPA_SINH_PAIRS_128};
    Row S = rowd(0x1.8p+45), bound = row32(0x40861d99);
    // sinh r ~ r + r^3 (s3 + s5 r^2), |r| <= ln 2/256.
    // cosh r - 1 ~ r^2 (c2 + c4 r^2), |r| <= ln 2/256, its error that of cosh r.
    Row c2 = rowd(0x1.ffffffffffdbdp-2), s3 = rowd(0x1.55555555554adp-3), c4 = rowd(0x1.55555cf16d299p-5), s5 = rowd(0x1.111115712f425p-7);
    Row idx = row64(0x000000000000007f);
};
template <Cls C> struct cosh_block {
    alignas(64) uint64_t T[257] = {NEPA_COSH_HALF_POWERS_257};
    Row log2e = rowd(0x1.71547652b82fep+0), L1 = rowd(0x1.62e42fefcp-1), L2 = rowd(-0x1.c610ca86c3899p-37);
    Row S = rowd(0x1.8p+44), idx = row32(0x000000ff);
    // sinh r ~ r + s3 r^3, |r| <= ln 2/512.
    // cosh r - 1 ~ r^2 (c2 + c4 r^2), |r| <= ln 2/512, its error that of cosh r.
    Row c2 = rowd(0x1.ffffffffffdbdp-2), s3 = rowd(0x1.5555570813e14p-3), c4 = rowd(0x1.55555cf16d299p-5);
    Row mirror = row32(0x00000100), emask = row64(0x7ff0000000000000), sign = row64(0x8000000000000000), bound = row32(0x40861d99);
};
template <Cls C> inline constexpr sinh_block<C> sinh_blk{};
template <Cls C> inline constexpr cosh_block<C> cosh_blk{};

// The polynomials' records (frame/poly.h).
inline constexpr auto sinh_sinh_poly = approx::f64("sinh f64, sinh", approx::Fn::sinh, approx::ln2 / 256)
    .relative("3.095799094e-21")
    .x(1).cs(3, 2, sinh_block<Cls::full>{}.s3, sinh_block<Cls::full>{}.s5);
inline constexpr auto sinh_cosh_poly = approx::f64("sinh f64, cosh", approx::Fn::cosh, approx::ln2 / 256)
    .absolute("2.10714300e-20")
    .x(0).cs(2, 2, sinh_block<Cls::full>{}.c2, sinh_block<Cls::full>{}.c4);
inline constexpr auto cosh_sinh_poly = approx::f64("cosh f64, sinh", approx::Fn::sinh, approx::ln2 / 512)
    .absolute("6.50197003e-18")
    .x(1).c(cosh_block<Cls::full>{}.s3, 3);
inline constexpr auto cosh_cosh_poly = approx::f64("cosh f64, cosh", approx::Fn::cosh, approx::ln2 / 512)
    .absolute("2.103851895e-20")
    .x(0).cs(2, 2, cosh_block<Cls::full>{}.c2, cosh_block<Cls::full>{}.c4);

template <Cls Cl> struct sinh_path {
    static constexpr const sinh_block<Cl>& c = sinh_blk<Cl>;
    template <class R> NEPA_INLINE static R fast(R x) {
        const R s = v::band(x, ld<R>(c.sign));
        const R a = v::bxor(x, s);
        const R t = a * ld<R>(c.log2e);
        const R T = t + ld<R>(c.S);
        const R k = T - ld<R>(c.S);
        const v::bits_of<R> j = v::iand(v::bits(T), ldi<R>(c.idx));
        const v::bits_of<R> E = v::shl64<45>(v::ixor(v::bits(T), j));
        const R r = (a - k * ld<R>(c.L1)) - k * ld<R>(c.L2);
        const R r2 = r * r;
        const Pair<R, R> db = v::gather_f64_pairs<R>(c.T, v::shl32<4>(v::lowords(j)));
        const R Bp = v::from_bits<R>(v::add64(v::bits(db.b), E));
        const R Bm = v::from_bits<R>(v::sub64(v::bits(db.b), E));
        const R Dp = v::from_bits<R>(v::add64(v::bits(db.a), E));
        const R P = Bp + Bm, M = Bp - Bm;
        const R sh = Dp + M, ch = Dp + P;
        const R S = ((ld<R>(c.s5) * r2 + ld<R>(c.s3)) * r2) * r + r;
        const R C = (ld<R>(c.c4) * r2 + ld<R>(c.c2)) * r2;
        const R y = ((S * ch) + (C * sh)) + sh;
        return v::bor(y, s);
    }
    template <class R> NEPA_INLINE static v::i128 flags(R x) { return hi_above(v::andn(ld<R>(c.sign), x), c.bound); }
    static constexpr auto routine = &hyperbolic::sinh_special;
};

template <Cls Cl> struct cosh_path {
    static constexpr const cosh_block<Cl>& c = cosh_blk<Cl>;
    template <class R> NEPA_INLINE static R fast(R x) {
        const R a = v::andn(ld<R>(c.sign), x);
        const R t = a * ld<R>(c.log2e);
        const R T = t + ld<R>(c.S);
        const R k = T - ld<R>(c.S);
        const v::i128 j = v::iand(v::lowords(v::bits(T)), ld<v::i128>(c.idx));
        const v::i128 jm = v::sub32(ld<v::i128>(c.mirror), j);
        const v::bits_of<R> E = v::iand(v::shl64<44>(v::bits(T)), ldi<R>(c.emask));
        const R r = (a - k * ld<R>(c.L1)) - k * ld<R>(c.L2);
        const R r2 = r * r;
        const R Tj = v::gather_f64<R>(c.T, v::shl32<3>(j));
        const R Tm = v::gather_f64<R>(c.T, v::shl32<3>(jm));
        const R A = v::from_bits<R>(v::add64(v::bits(Tj), E));
        const R Bv = v::from_bits<R>(v::sub64(v::sub64(v::bits(Tm), E), v::shr64<11>(ldi<R>(c.sign))));
        const R sh = A - Bv, ch = A + Bv;
        const R S = (ld<R>(c.s3) * r2) * r + r;
        const R C = (ld<R>(c.c4) * r2 + ld<R>(c.c2)) * r2;
        return ((C * ch) + (S * sh)) + ch;
    }
    template <class R> NEPA_INLINE static v::i128 flags(R x) { return hi_above(v::andn(ld<R>(c.sign), x), c.bound); }
    static constexpr auto routine = &hyperbolic::cosh_special;
};

} // namespace sinhcosh_f64

template <class T, Cls C> struct sinh;
template <> struct sinh<double, Cls::full> : sinhcosh_f64::sinh_path<Cls::full> {};
template <> struct sinh<double, Cls::native> : sinhcosh_f64::sinh_path<Cls::native> {};

template <class T, Cls C> struct cosh;
template <> struct cosh<double, Cls::full> : sinhcosh_f64::cosh_path<Cls::full> {};
template <> struct cosh<double, Cls::native> : sinhcosh_f64::cosh_path<Cls::native> {};

} // namespace nepa::fam

NEPA_EXPORTS_SINHCOSH_F64(NEPA_DEFINE_KERNELS)
