#include "tools/accuracy/reference.h"

#include <math.h>
#include <string.h>

#include <map>

#include "module/exports.inc"
#include "tools/abi/names.h"
#include "tools/accuracy/edges.h"
#include "tools/accuracy/registry.h"

namespace nepa::acc {

// ---------------------------------------------------------------------------
// Context.

Ctx::Ctx(Elem T_, const SigDesc& sig_) : T(T_), sig(sig_), prec(T_ == Elem::f64 ? 192 : 64) {
    for (auto& m : x) mpfr_init2(m, prec);
    for (auto& m : t) mpfr_init2(m, prec);
    for (auto& w_ : w) mpfr_init2(w_.v, prec);
}
Ctx::~Ctx() {
    for (auto& m : x) mpfr_clear(m);
    for (auto& m : t) mpfr_clear(m);
    for (auto& w_ : w) mpfr_clear(w_.v);
}
void Ctx::reset() {
    for (auto& w_ : w) {
        w_.kind = Want::none;
        w_.has_bits = w_.nan_bits = false;
        w_.b = 0;
    }
}
double Ctx::d(int i) const {
    if (sig.in[i] == Elem::f32) return double(__builtin_bit_cast(float, uint32_t(a[i])));
    return __builtin_bit_cast(double, a[i]);
}
int64_t Ctx::s(int i) const { return size_of(sig.in[i]) == 4 ? int64_t(int32_t(uint32_t(a[i]))) : int64_t(a[i]); }
uint64_t Ctx::u(int i) const { return size_of(sig.in[i]) == 4 ? uint64_t(uint32_t(a[i])) : a[i]; }

namespace {

using F1 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using F2 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
constexpr mpfr_rnd_t N = MPFR_RNDN;

bool is_f32(Elem e) { return e == Elem::f32; }
uint64_t qnan(Elem e) { return is_f32(e) ? 0x7fc00000u : 0x7ff8000000000000ull; }
uint64_t fbits(Elem e, double v) {
    return is_f32(e) ? uint64_t(__builtin_bit_cast(uint32_t, float(v))) : __builtin_bit_cast(uint64_t, v);
}
bool bits_nan(Elem e, uint64_t b) {
    return is_f32(e) ? (b & 0x7fffffffu) > 0x7f800000u : (b & 0x7fffffffffffffffull) > 0x7ff0000000000000ull;
}

// The bits of f(y, rnd) rounded into format e in mode rnd, with gradual
// underflow and overflow, f evaluated at e's precision (MPFR rounds correctly).
template <class F> uint64_t cr_bits(Elem e, F f, mpfr_rnd_t rnd) {
    const bool s = is_f32(e);
    mpfr_t y;
    mpfr_init2(y, s ? 24 : 53);
    int t = f(y, rnd);
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(s ? -148 : -1073);
    mpfr_set_emax(s ? 128 : 1024);
    t = mpfr_check_range(y, t, rnd);
    mpfr_subnormalize(y, t, rnd);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    uint64_t b;
    if (mpfr_nan_p(y)) b = qnan(e);
    else if (s) b = __builtin_bit_cast(uint32_t, mpfr_get_flt(y, N));
    else b = __builtin_bit_cast(uint64_t, mpfr_get_d(y, N));
    mpfr_clear(y);
    return b;
}

void setx(Ctx& c, int i) { mpfr_set_d(c.x[i], c.d(i), N); }

// Slot k: a real value already in c.w[k].v.
void real(Ctx& c, int k) { c.w[k].kind = Want::real; }
// Slot k: exact floating-point bits (the value too, for the ulp measure).
void fexact(Ctx& c, int k, uint64_t b, bool nan_bits = false) {
    Want& w = c.w[k];
    w.kind = Want::exact;
    w.has_bits = true;
    w.nan_bits = nan_bits;
    w.b = b;
    if (bits_nan(c.out(k), b)) mpfr_set_nan(w.v);
    else if (is_f32(c.out(k))) mpfr_set_flt(w.v, __builtin_bit_cast(float, uint32_t(b)), N);
    else mpfr_set_d(w.v, __builtin_bit_cast(double, b), N);
}
void fexact_d(Ctx& c, int k, double v) { fexact(c, k, fbits(c.out(k), v)); }
// Slot k: an exact integer.
void iexact(Ctx& c, int k, int64_t v) {
    Want& w = c.w[k];
    w.kind = Want::exact;
    w.has_bits = true;
    const int sz = size_of(c.out(k));
    w.b = sz == 4 ? uint64_t(uint32_t(v)) : uint64_t(v);
}
// Slot k: the correctly rounded bits of f, and f's exact value for the ulp measure.
template <class F> void cr_result(Ctx& c, int k, F f) {
    f(c.w[k].v, N);
    c.w[k].kind = Want::real;
    c.w[k].has_bits = true;
    c.w[k].b = cr_bits(c.out(k), f, N);
}

// ---------------------------------------------------------------------------
// Evaluations.

template <F1 f> void un(Ctx& c) {
    setx(c, 0);
    f(c.w[0].v, c.x[0], N);
    real(c, 0);
}
template <F1 f> void un_cr(Ctx& c) {
    setx(c, 0);
    cr_result(c, 0, [&](mpfr_ptr y, mpfr_rnd_t r) { return f(y, c.x[0], r); });
}
template <F2 f> void bin(Ctx& c) {
    setx(c, 0);
    setx(c, 1);
    f(c.w[0].v, c.x[0], c.x[1], N);
    real(c, 0);
}
template <F2 f> void bin_cr(Ctx& c) {
    setx(c, 0);
    setx(c, 1);
    cr_result(c, 0, [&](mpfr_ptr y, mpfr_rnd_t r) { return f(y, c.x[0], c.x[1], r); });
}

int my_lgamma(mpfr_ptr y, mpfr_srcptr x, mpfr_rnd_t r) {
    int s;
    return mpfr_lgamma(y, &s, x, r);
}
void rsqrt(Ctx& c) {
    setx(c, 0);
    if (mpfr_zero_p(c.x[0])) mpfr_set_inf(c.w[0].v, mpfr_signbit(c.x[0]) ? -1 : 1);  // 1/sqrt(-0) = -inf
    else mpfr_rec_sqrt(c.w[0].v, c.x[0], N);
    real(c, 0);
}
void rcbrt(Ctx& c) {
    setx(c, 0);
    if (mpfr_zero_p(c.x[0])) mpfr_set_inf(c.w[0].v, mpfr_signbit(c.x[0]) ? -1 : 1);
    else {
        mpfr_cbrt(c.t[0], c.x[0], N);
        mpfr_ui_div(c.w[0].v, 1, c.t[0], N);
    }
    real(c, 0);
}
void inv(Ctx& c) {
    setx(c, 0);
    cr_result(c, 0, [&](mpfr_ptr y, mpfr_rnd_t r) { return mpfr_ui_div(y, 1, c.x[0], r); });
}
void fma3(Ctx& c) {
    setx(c, 0);
    setx(c, 1);
    setx(c, 2);
    cr_result(c, 0, [&](mpfr_ptr y, mpfr_rnd_t r) { return mpfr_fma(y, c.x[0], c.x[1], c.x[2], r); });
}
// powr(x, y) = exp(y log x): defined for x >= 0 only, with the rules of
// OpenCL C for its special values.
void powr(Ctx& c) {
    const double x = c.d(0), y = c.d(1);
    mpfr_t& v = c.w[0].v;
    real(c, 0);
    if (isnan(x) || isnan(y) || x < 0 || (x == 0 && y == 0) || (isinf(x) && y == 0) || (x == 1 && isinf(y))) {
        mpfr_set_nan(v);
        return;
    }
    if (x == 1) { mpfr_set_ui(v, 1, N); return; }
    mpfr_set_d(c.x[0], fabs(x), N);  // powr(-0, y) is powr(+0, y)
    setx(c, 1);
    mpfr_pow(v, c.x[0], c.x[1], N);
}
void pown(Ctx& c) {
    setx(c, 0);
    mpfr_pow_si(c.w[0].v, c.x[0], long(c.s(1)), N);
    real(c, 0);
}
// rootn(x, n) = x^(1/n); n = 0 and negative x with even n give NaN.
void rootn(Ctx& c) {
    setx(c, 0);
    const long n = long(c.s(1));
    mpfr_t& v = c.w[0].v;
    real(c, 0);
    if (n == 0) { mpfr_set_nan(v); return; }
    if (n > 0) { mpfr_rootn_ui(v, c.x[0], (unsigned long)n, N); return; }
    if (mpfr_zero_p(c.x[0])) {
        const bool neg = mpfr_signbit(c.x[0]) && (-n) % 2 == 1;
        mpfr_set_inf(v, neg ? -1 : 1);
        return;
    }
    mpfr_rootn_ui(c.t[0], c.x[0], (unsigned long)(-(n + 1)) + 1, N);
    mpfr_ui_div(v, 1, c.t[0], N);
}
void sincos(Ctx& c) {
    setx(c, 0);
    mpfr_sin_cos(c.w[0].v, c.w[1].v, c.x[0], N);
    real(c, 0);
    real(c, 1);
}
void lgammar(Ctx& c) {
    setx(c, 0);
    int s = 0;
    mpfr_lgamma(c.w[0].v, &s, c.x[0], N);
    real(c, 0);
    const double x = c.d(0);
    // The sign is unspecified at NaN, -infinity and the poles.
    if (!isnan(x) && !(isinf(x) && x < 0) && !(x < 0 && x == floor(x))) iexact(c, 1, s < 0 ? -1 : 1);
}

// --- exact functions of the basic families ------------------------------------

template <int (*f)(mpfr_ptr, mpfr_srcptr)> void rnd_int(Ctx& c) {
    setx(c, 0);
    cr_result(c, 0, [&](mpfr_ptr y, mpfr_rnd_t) { return f(y, c.x[0]); });
}
void rint_(Ctx& c) {
    setx(c, 0);
    cr_result(c, 0, [&](mpfr_ptr y, mpfr_rnd_t) { return mpfr_rint(y, c.x[0], MPFR_RNDN); });
}
void fabs_(Ctx& c) {
    const uint64_t m = is_f32(c.T) ? 0x7fffffffu : 0x7fffffffffffffffull;
    fexact(c, 0, c.a[0] & m, true);
}
void copysign_(Ctx& c) {
    const uint64_t s = is_f32(c.T) ? 0x80000000u : 0x8000000000000000ull;
    fexact(c, 0, (c.a[0] & ~s) | (c.a[1] & s), true);
}
// fmin/fmax/maxmag/minmag: exactly one NaN gives the other argument, two
// NaNs give y; otherwise the selection rule of each function.
template <int Op> void select(Ctx& c) {
    const double x = c.d(0), y = c.d(1);
    const bool xn = isnan(x), yn = isnan(y);
    uint64_t r;
    if (xn || yn) r = xn ? c.a[1] : c.a[0];
    else {
        const double ax = fabs(x), ay = fabs(y);
        bool pick_x;
        switch (Op) {
        case 0: pick_x = x < y; break;  // fmin: x if x < y else y
        case 1: pick_x = x > y; break;  // fmax: x if x > y else y
        case 2: pick_x = ax > ay || (ax == ay && x >= y); break;  // maxmag: ties to the larger, zeros to x
        default: pick_x = ax < ay || (ax == ay && x <= y); break; // minmag: ties to the smaller, zeros to x
        }
        r = pick_x ? c.a[0] : c.a[1];
    }
    fexact(c, 0, r, true);
}
// fdim: x - y where x > y, +0 where x <= y; a NaN passes, y's when both are.
void fdim_(Ctx& c) {
    const double x = c.d(0), y = c.d(1);
    if (isnan(y)) return fexact(c, 0, c.a[1], true);
    if (isnan(x)) return fexact(c, 0, c.a[0], true);
    if (!(x > y)) return fexact_d(c, 0, 0.0);
    setx(c, 0);
    setx(c, 1);
    cr_result(c, 0, [&](mpfr_ptr r, mpfr_rnd_t m) { return mpfr_sub(r, c.x[0], c.x[1], m); });
    c.w[0].kind = Want::exact;
}
void nan_(Ctx& c) {
    const uint64_t q = qnan(c.T);
    fexact(c, 0, c.u(0) | q, true);
    if (is_f32(c.T)) c.w[0].b &= 0xffffffffu;
}
void fmod_(Ctx& c) { bin_cr<mpfr_fmod>(c); c.w[0].kind = Want::exact; }
void remainder_(Ctx& c) { bin_cr<mpfr_remainder>(c); c.w[0].kind = Want::exact; }
// remquo: the remainder, and the quotient's low 31 bits with the sign of x/y
// (what MPFR gives in a 32-bit long); unspecified where the remainder is NaN.
void remquo_(Ctx& c) {
    setx(c, 0);
    setx(c, 1);
    long q = 0;
    cr_result(c, 0, [&](mpfr_ptr r, mpfr_rnd_t m) { return mpfr_remquo(r, &q, c.x[0], c.x[1], m); });
    c.w[0].kind = Want::exact;
    if (!mpfr_nan_p(c.w[0].v)) {
        static_assert(sizeof(long) == 4);
        iexact(c, 1, q);
    }
}
void ldexp_(Ctx& c) {
    setx(c, 0);
    const long n = long(c.s(1));
    cr_result(c, 0, [&](mpfr_ptr r, mpfr_rnd_t m) { return mpfr_mul_2si(r, c.x[0], n, m); });
    c.w[0].kind = Want::exact;
}
int ilogb_of(double x) {
    if (x == 0) return INT32_MIN;
    if (isinf(x) || isnan(x)) return INT32_MAX;
    return ilogb(x);
}
void ilogb_(Ctx& c) { iexact(c, 0, ilogb_of(c.d(0))); }
void logb_(Ctx& c) {
    const double x = c.d(0);
    if (isnan(x)) return fexact(c, 0, qnan(c.T));
    if (x == 0) return fexact_d(c, 0, -INFINITY);
    if (isinf(x)) return fexact_d(c, 0, INFINITY);
    fexact_d(c, 0, double(ilogb(x)));
}
void frexp_(Ctx& c) {
    const double x = c.d(0);
    if (isnan(x)) { fexact(c, 0, qnan(c.T)); iexact(c, 1, 0); return; }
    int e = 0;
    const double m = (x == 0 || isinf(x)) ? x : frexp(x, &e);
    fexact_d(c, 0, m);
    iexact(c, 1, e);
}
void modf_(Ctx& c) {
    const double x = c.d(0);
    if (isnan(x)) { fexact(c, 0, qnan(c.T)); fexact(c, 1, qnan(c.T)); return; }
    const double i = trunc(x);
    const double f = isinf(x) ? copysign(0.0, x) : copysign(x - i, x);
    fexact_d(c, 0, f);
    fexact_d(c, 1, i);
}
// fract(x) = min(x - floor(x), largest value below 1), floor through the pointer.
void fract_(Ctx& c) {
    const double x = c.d(0);
    if (isnan(x)) { fexact(c, 0, c.a[0], true); fexact(c, 1, c.a[0], true); return; }
    if (x == 0) { fexact(c, 0, c.a[0]); fexact(c, 1, c.a[0]); return; }
    const double fl = floor(x);
    if (isinf(x)) { fexact_d(c, 0, copysign(0.0, x)); fexact_d(c, 1, x); return; }
    const double below1 = is_f32(c.T) ? double(0x1.fffffep-1f) : 0x1.fffffffffffffp-1;
    // x - floor(x) is exact in f64 for f32 x; for f64 x it rounds, and the
    // minimum takes care of the one case that rounds up to 1.
    double f;
    if (is_f32(c.T)) f = double(float(x - fl));
    else f = x - fl;
    fexact_d(c, 0, fmin(f, below1));
    fexact_d(c, 1, fl);
}
void nextafter_(Ctx& c) {
    const double x = c.d(0), y = c.d(1);
    if (isnan(x) || isnan(y)) return fexact(c, 0, qnan(c.T));
    if (x == y) return fexact(c, 0, c.a[1]);
    double r;
    if (is_f32(c.T)) r = double(nextafterf(float(x), float(y)));
    else r = nextafter(x, y);
    fexact_d(c, 0, r);
}

// --- integer divisions --------------------------------------------------------
// Zero divisors and INT_MIN / -1 give what the kernels define: signed q =
// INT_MIN, r = x (zero divisor) or r = 0 (INT_MIN / -1); unsigned q = 0, r = x.
template <int What> void idiv_(Ctx& c) {
    const int32_t x = int32_t(c.s(0)), y = int32_t(c.s(1));
    int32_t q, r;
    if (y == 0) { q = INT32_MIN; r = x; }
    else if (x == INT32_MIN && y == -1) { q = INT32_MIN; r = 0; }
    else { q = x / y; r = x % y; }
    if (What == 0) iexact(c, 0, q);
    if (What == 1) iexact(c, 0, r);
    if (What == 2) { iexact(c, 0, q); iexact(c, 1, r); }
}
template <int What> void udiv_(Ctx& c) {
    const uint32_t x = uint32_t(c.u(0)), y = uint32_t(c.u(1));
    uint32_t q, r;
    if (y == 0) { q = 0; r = x; }
    else { q = x / y; r = x % y; }
    if (What == 0) iexact(c, 0, q);
    if (What == 1) iexact(c, 0, r);
    if (What == 2) { iexact(c, 0, q); iexact(c, 1, r); }
}

// --- conversions -----------------------------------------------------------------
// Modes in stem order: 0 rte, 1 rtn, 2 rtp, 3 rtz.
mpfr_rnd_t mpfr_mode(int m) { return m == 0 ? MPFR_RNDN : m == 1 ? MPFR_RNDD : m == 2 ? MPFR_RNDU : MPFR_RNDZ; }
double round_mode(double x, int m) { return m == 0 ? rint(x) : m == 1 ? floor(x) : m == 2 ? ceil(x) : trunc(x); }

// Float to integer: Bits 32 or 64, Signed, Mode, Sat.
template <int Bits, bool Signed, int Mode, bool Sat> void cvt_to_int(Ctx& c) {
    const double x = c.d(0);
    const long double lo = Signed ? -ldexpl(1, Bits - 1) : 0;
    const long double hi = Signed ? ldexpl(1, Bits - 1) : ldexpl(1, Bits);  // exclusive
    const uint64_t indef = Bits == 32 ? 0x80000000ull : 0x8000000000000000ull;
    const uint64_t mask = Bits == 32 ? 0xffffffffull : ~0ull;
    auto put = [&](uint64_t b) { iexact(c, 0, int64_t(b & mask)); };
    if (isnan(x)) return put(Sat ? 0 : indef);
    const long double t = round_mode(x, Mode);
    if (Sat) {
        if (t < lo) return put(Signed ? uint64_t(int64_t(lo)) : 0);
        if (t >= hi) return put(Signed ? uint64_t(int64_t(hi - 1)) : mask);
        return put(Signed ? uint64_t(int64_t(t)) : uint64_t(t));
    }
    if (Signed) {
        if (isinf(x) || t < lo || t >= hi) return put(indef);
        return put(uint64_t(int64_t(t)));
    }
    // Unsigned without saturation: the magnitude of the rounded value where it fits.
    const long double m = fabsl(t);
    if (isinf(x) || m >= hi) return put(indef);
    put(uint64_t(m));
}
// Integer to float: From 0 i32, 1 u32, 2 i64, 3 u64.
template <int From, int Mode> void cvt_to_fp(Ctx& c) {
    if (From < 2) {
        // 32-bit sources: rounded by integer arithmetic, fast enough for
        // sweeps of all 2^32 sources.
        const int64_t x = From == 0 ? c.s(0) : int64_t(c.u(0));
        if (c.out(0) == Elem::f64) return fexact(c, 0, __builtin_bit_cast(uint64_t, double(x)));
        const bool neg = x < 0;
        const uint64_t m = neg ? uint64_t(-x) : uint64_t(x);
        int k = 0;
        while ((m >> k) >= (1u << 24)) ++k;
        uint64_t q = m >> k;
        const uint64_t rem = k ? m & ((1ull << k) - 1) : 0;
        if (rem) {
            if (Mode == 0) q += rem > (1ull << (k - 1)) || (rem == (1ull << (k - 1)) && (q & 1));
            else if ((Mode == 1 && neg) || (Mode == 2 && !neg)) q += 1;  // away from zero
        }
        const float f = ldexpf(float(q), k);  // q <= 2^24: exact
        return fexact(c, 0, __builtin_bit_cast(uint32_t, neg ? -f : f));
    }
    mpfr_t& v = c.w[0].v;
    if (From == 0 || From == 2) mpfr_set_sj(v, intmax_t(c.s(0)), N);
    else mpfr_set_uj(v, uintmax_t(c.u(0)), N);
    const uint64_t b = cr_bits(c.out(0), [&](mpfr_ptr y, mpfr_rnd_t r) { return mpfr_set(y, v, r); }, mpfr_mode(Mode));
    fexact(c, 0, b);
}
template <int Mode> void cvt_narrow(Ctx& c) {
    if (isnan(c.d(0))) {
        // Quiet, with x's sign and the 22 fraction bits after its quiet bit.
        const uint64_t x = c.a[0];
        return fexact(c, 0, (x >> 32 & 0x80000000u) | 0x7fc00000u | (x >> 29 & 0x3fffffu), true);
    }
    setx(c, 0);
    const uint64_t b = cr_bits(Elem::f32, [&](mpfr_ptr y, mpfr_rnd_t r) { return mpfr_set(y, c.x[0], r); }, mpfr_mode(Mode));
    fexact(c, 0, b);
}

// ---------------------------------------------------------------------------
// The table.

using namespace edges;

// The words of the registry's range column.
struct Range { double lo = -100, hi = 100, ilo = -20, ihi = 20; };
const Range any_range{};
Range fp_range(double lo, double hi) { return {lo, hi}; }
Range int_range(double lo, double hi) { return {-100, 100, lo, hi}; }

Ref make_ref(const char* stem, void (*eval)(Ctx&), std::vector<double> edges, Range range) {
    Ref r;
    r.stem = stem;
    r.eval = eval;
    r.half_lim = half_limit(stem);
    r.edges = std::move(edges);
    r.lo = range.lo, r.hi = range.hi, r.ilo = range.ilo, r.ihi = range.ihi;
    return r;
}

std::vector<Ref> make_table() {
    return {
#define NEPA_REF(stem, reference, full32, full64, native32, native64, half, edges, bench, pad, sleef, libm) \
    make_ref(#stem, reference, edges, bench),
        NEPA_REGISTRY(NEPA_REF)
#undef NEPA_REF
    };
}

} // namespace

const std::vector<Ref>& refs() {
    static const std::vector<Ref> t = make_table();
    return t;
}

const Ref* find_ref(const std::string& stem) {
    static const std::map<std::string, const Ref*> m = [] {
        std::map<std::string, const Ref*> r;
        for (const auto& x : refs()) r[x.stem] = &x;
        return r;
    }();
    auto it = m.find(stem);
    return it == m.end() ? nullptr : it->second;
}

const char* cls_suffix(Cls c) { return abi::class_suffix(c); }
const char* elem_name(Elem e) {
    switch (e) {
    case Elem::f32: return "f32";
    case Elem::f64: return "f64";
    case Elem::i32: return "i32";
    case Elem::u32: return "u32";
    case Elem::i64: return "i64";
    case Elem::u64: return "u64";
    default: return "-";
    }
}

// The combinations of the export list.
const std::vector<Combo>& all_combos() {
    static const std::vector<Combo> v = {
#define NEPA_COMBO(stem, fsuf, T, csuf, C, SHAPE) {#stem, elem_of<T>(), Cls::C},
        NEPA_EXPORTS_ALL(NEPA_COMBO)
#undef NEPA_COMBO
    };
    return v;
}

} // namespace nepa::acc
