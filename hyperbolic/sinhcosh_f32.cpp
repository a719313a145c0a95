// sinh and cosh, f32, full precision and native.
//
// |x| = n ln 2 + r with an integer n from 0 to 126; 2^(n-1) and 2^(-n-1) are
// built by integer addition to and subtraction from the exponent field of
// 0.5, and give cosh(n ln 2) = P and sinh(n ln 2) = M.  Short polynomials in
// r give sinh r and cosh r - 1, and the addition theorems combine them.  No
// table, no division; every step one f32 operation rounded to nearest, in
// the order written.  sinh puts the argument's sign back with an OR, so it
// is odd bit for bit; cosh is even bit for bit.
//
// Lanes from 87.3365 up (by the integer order of |x|'s bit pattern), the
// infinities and NaN go to the function's special-case routine.
//
// Classes, bound and the maximum over all 2^32 inputs at width 16
// (docs/sweeps/hyperbolic.md; native as relative error where the result is
// a normal f32):
//   sinhf  full 4 ulp: 2.0237 ulp at 0x3ec465e2    native 8.1e-5: 8.022e-5
//   coshf  full 4 ulp: 1.8414 ulp at 0xc100219b    native 3.3e-5: 3.208e-5
#include "frame/frame.h"
#include "hyperbolic/hyperbolic.h"
#include "module/kernels.h"

namespace nepa::fam {

namespace sinhcosh_f32 {


// One block per function and class; the blocks of a class hold equal values.
template <bool Full> struct block;
template <> struct block<true> {
    Row log2e = rowf(0x1.715476p+0f), S = rowf(0x1.8p+23f), L1 = rowf(0x1.62ep-1f), L2 = rowf(0x1.0bfbe8p-15f);
    Row sign = row32(0x80000000), bound = rowf(0x1.5d589cp+6f), half = rowf(0.5f);
    // sinh r ~ r + r^3 (S3 + S5 r^2), |r| <= ln 2/2.
    Row S3 = rowf(0x1.5554aep-3f), S5 = rowf(0x1.1228c2p-7f);
    // cosh r - 1 ~ r^2 (C2 + C4 r^2 + C6 r^4), |r| <= ln 2/2, its error that of cosh r.
    Row C2 = rowf(0.5f), C4 = rowf(0x1.5554e4p-5f), C6 = rowf(0x1.6d5146p-10f);
};
template <> struct block<false> {
    Row log2e = rowf(0x1.715476p+0f), S = rowf(0x1.8p+23f), L1 = rowf(0x1.62ep-1f), L2 = rowf(0x1.0bfbe8p-15f);
    Row sign = row32(0x80000000), bound = rowf(0x1.5d589cp+6f), half = rowf(0.5f);
    // sinh r ~ r (NS0 + NS2 r^2), cosh r - 1 ~ r^2 (NC0 + NC2 r^2), |r| <= ln 2/2, their errors relative to sinh r
    // and cosh r.
    Row NS0 = rowf(0x1.fff792p-1f), NS2 = rowf(0x1.599a5cp-3f), NC0 = rowf(0x1.fff65ep-2f), NC2 = rowf(0x1.59472ap-5f);
};
template <bool Odd, bool Full> inline constexpr block<Full> blk{};

// The polynomials' records (frame/poly.h).
inline constexpr auto sinh_full_poly = approx::f32("sinh cosh f32 full, sinh", approx::Fn::sinh, approx::ln2 / 2)
    .relative("1.34089e-08")
    .x(1).cs(3, 2, block<true>{}.S3, block<true>{}.S5);
inline constexpr auto cosh_full_poly = approx::f32("sinh cosh f32 full, cosh", approx::Fn::cosh, approx::ln2 / 2)
    .absolute("1.0254e-10")
    .x(0).cs(2, 2, block<true>{}.C2, block<true>{}.C4, block<true>{}.C6);
inline constexpr auto sinh_native_poly = approx::f32("sinh cosh f32 native, sinh", approx::Fn::sinh, approx::ln2 / 2)
    .relative("6.43134e-05").absolute("2.27094e-05")
    .cs(1, 2, block<false>{}.NS0, block<false>{}.NS2);
inline constexpr auto cosh_native_poly = approx::f32("sinh cosh f32 native, cosh", approx::Fn::cosh, approx::ln2 / 2)
    .relative("7.89166e-07")
    .x(0).cs(2, 2, block<false>{}.NC0, block<false>{}.NC2);

// Reduction and the two powers of two: P = cosh(n ln 2), M = sinh(n ln 2).
template <class R> struct Reduced { R r, P, M; };
template <class Bk, class R> NEPA_INLINE Reduced<R> reduce(const Bk& c, R a) {
    const R t = (a * ld<R>(c.log2e)) + ld<R>(c.S);
    const R n = t - ld<R>(c.S);
    const R r = (a - n * ld<R>(c.L1)) - n * ld<R>(c.L2);
    const v::bits_of<R> k = v::shl32<23>(v::bits(t));
    const R A = v::from_bits<R>(v::add32(ldi<R>(c.half), k));
    const R B = v::from_bits<R>(v::sub32(ldi<R>(c.half), k));
    return {r, A + B, A - B};
}

template <bool Odd, bool Full> struct path {
    static constexpr const block<Full>& c = blk<Odd, Full>;
    template <class R> NEPA_INLINE static R fast(R x) {
        const R a = v::andn(ld<R>(c.sign), x);
        const Reduced<R> d = reduce(c, a);
        const R r = d.r, P = d.P, M = d.M;
        const R r2 = r * r;
        R y;
        if constexpr (Full) {
            const R S = r + (((ld<R>(c.S5) * r2 + ld<R>(c.S3)) * r2) * r);
            const R C = (((ld<R>(c.C6) * r2 + ld<R>(c.C4)) * r2) + ld<R>(c.C2)) * r2;
            if constexpr (Odd) y = M + ((P * S) + (C * M));
            else y = P + ((M * S) + (C * P));
        } else {
            const R s = ld<R>(c.NS2) * r2 + ld<R>(c.NS0);
            const R cc = ld<R>(c.NC2) * r2 + ld<R>(c.NC0);
            if constexpr (Odd) y = M + r * (((cc * M) * r) + (s * P));
            else y = P + r * (((cc * P) * r) + (s * M));
        }
        if constexpr (Odd) return v::bor(y, v::band(ld<R>(c.sign), x));
        else return y;
    }
    // sinh: bits(|x|) > bound; cosh: bits(|x|) >= bound (signed compares).
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) {
        const v::bits_of<R> a = v::bits(v::andn(ld<R>(c.sign), x));
        if constexpr (Odd) return v::gt32(a, ldi<R>(c.bound));
        else return v::eq32(v::gt32(ldi<R>(c.bound), a), v::splat32<v::bits_of<R>>(0));
    }
    static constexpr auto routine = Odd ? &hyperbolic::sinhf_special : &hyperbolic::coshf_special;
};

} // namespace sinhcosh_f32

template <class T, Cls C> struct sinh;
template <> struct sinh<float, Cls::full> : sinhcosh_f32::path<true, true> {};
template <> struct sinh<float, Cls::native> : sinhcosh_f32::path<true, false> {};

template <class T, Cls C> struct cosh;
template <> struct cosh<float, Cls::full> : sinhcosh_f32::path<false, true> {};
template <> struct cosh<float, Cls::native> : sinhcosh_f32::path<false, false> {};

} // namespace nepa::fam

NEPA_EXPORTS_SINHCOSH_F32(NEPA_DEFINE_KERNELS)
