// Special-case routines of sinh and cosh, f32 and f64.
//
// They receive the lanes beyond the kernels' fast paths: magnitudes near the
// top of the range, the infinities and NaN.  There e^-2|x| is far below the
// last bit of either format, so sinh and cosh are +-e^|x|/2, computed here
// by a table-driven exponential in f64 (2^(j/64) in high and low parts, a
// degree-6 polynomial for e^r - 1) with the power of two 2^(m-1) applied by
// one multiplication, or by two where 2^(m-1) is not a normal f64.  The f32
// routines widen the argument exactly and round the f64 result once.
//
// Values that must raise overflow are computed at run time from operands the
// compiler cannot see through; NaNs are doubled or squared in their own
// precision on SSE registers, never moved through the x87 stack.
#include "hyperbolic/hyperbolic.h"

#include <stdint.h>

#include "frame/exp_core.h"
#include "frame/scalar.h"
#include "frame/status.h"
#include "hyperbolic_tables.h"  // generators/hyperbolic_tables.cpp

namespace nepa::hyperbolic {

namespace {

// One constant block per routine; only the overflow bound differs.
template <int Id> struct ExpBlock {
    alignas(64) uint64_t T[128] = {NEPA_HYP_ROUTINE_POW2_64};
    ExpCore e;  // the reduction and e^r - 1 (frame/exp_core.h)
    double two = 2.0;
    double big = 0x1.fffffffffffffp+1023;
    double bound = Id < 2 ? 0x1.65a9fap+6 : 0x1.633ce8fb9f87ep+9;
};
inline constexpr ExpBlock<0> sinhf_blk{};
inline constexpr ExpBlock<1> coshf_blk{};
inline constexpr ExpBlock<2> sinh_blk{};
inline constexpr ExpBlock<3> cosh_blk{};

// e^a / 2 for a finite non-negative a below the overflow bound.
template <int Id> NEPA_INLINE double half_exp(const ExpBlock<Id>& c, double a) {
    const ExpReduced e = exp_reduce(c.e, a);
    const uint32_t j = uint32_t(e.N) & 63, m = uint32_t(e.N) >> 6;
    // 2^(j/64) e^r = (p hi + lo) + hi: the table's low part is the plain remainder of 2^(j/64).
    const double hi = from_bits<double>(c.T[2 * j]), lo = from_bits<double>(c.T[2 * j + 1]);
    const double p = expm1_tail(c.e, e.r) + e.r;
    const double y = (p * hi + lo) + hi;
    const uint32_t E = (m + 1022) & 2047;
    if (E <= 2046) return y * from_bits<double>(uint64_t(E) << 52);
    return (y * from_bits<double>(uint64_t(E - 1) << 52)) * c.two;
}

// The shared body: T the lane's type, Odd for sinh.
template <class T, bool Odd, int Id> NEPA_INLINE int body(const T* xp, T* rp, const ExpBlock<Id>& c) {
    using I = ieee<T>;
    const T x = *xp;
    const auto xb = bits(x);
    if (exp_field(x) == I::emax_field) {
        const T o = opaque(x);
        put(rp, Odd ? o + o : o * o);
        return ok;
    }
    const double a = double(from_bits<T>(xb & I::mag));  // exact
    if (!(c.bound > a)) {
        const double big = opaque(c.big);
        const double v = Odd ? big * double(x) : big * big;
        put(rp, T(v));
        return overflow;
    }
    double y = half_exp(c, a);
    if (Odd && (xb & I::sign)) y = from_bits<double>(bits(y) | 0x8000000000000000ull);
    put(rp, T(y));
    return ok;
}

} // namespace

int sinhf_special(const float* x, float* r) { return body<float, true>(x, r, sinhf_blk); }
int coshf_special(const float* x, float* r) { return body<float, false>(x, r, coshf_blk); }
int sinh_special(const double* x, double* r) { return body<double, true>(x, r, sinh_blk); }
int cosh_special(const double* x, double* r) { return body<double, false>(x, r, cosh_blk); }

} // namespace nepa::hyperbolic
