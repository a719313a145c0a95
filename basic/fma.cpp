// Fused multiply-add.
//
// The vector path computes a * b + c rounded once, in double precision from
// error-free steps, for the lanes where every step is exact and stays in the
// normal range; there it gives the correctly rounded value, the bits of the
// exact scalar routine in the default environment.  The other lanes (an
// operand or the result not finite, a product or sum that could overflow,
// underflow or lose bits below the normal range, and the f32 halfway cases
// below) are flagged and go to the routine.  So does every lane when the
// caller's SSE rounding mode is not to nearest, when the x87 rounding field
// is not to nearest (the routine rounds by it, the vector path by the SSE
// unit's mode) and, in f32, when denormal operands are read as zero; the
// slow path then does no vector work at all: the routine stores every
// result.
//
// Flush-to-zero alone is not looked for, and the kept lanes do not always
// equal the routine there: the vector path has no subnormal result, so its
// value stays the correctly rounded one, while the routine's direct
// evaluations run in the SSE unit and flush a subnormal product.  An f32 lane
// with a factor of magnitude one, a subnormal other factor and an addend that
// brings the sum into range is kept: fma(0x00400000, 1, 0x01000000) gives
// 0x01200000, the correctly rounded value, where the routine gives the addend
// 0x01000000.  The vector path's value is the better one.  (No f64 lane of
// that kind is kept: a subnormal addend is flagged, and a factor beside one of
// magnitude one is at least 2^-669.)
//
// f32: the product of two f32 values is exact in f64 (48 bits), so s =
// a * b + c rounded to f64 is one rounding of the exact sum, and s rounded
// to f32 is the correctly rounded result unless s lies exactly halfway
// between two f32 values (no such point lies strictly between s and the
// exact sum: it would be an f64 value nearer to the sum than s).  Those lanes
// (s's pattern ending in the 29 bits 1 0...0) are flagged, with the lanes
// whose |s| lies outside [2^-125, 2^127): NaNs, infinities, overflow and
// results that are tiny or close to it.  Both tests read s's bit pattern.
//
// f64: a * b = p + e exactly, p the rounded product (a split by masking into
// 26 + 27 bits, b rounded to 26 bits with a signed rest of 26 bits, so that
// the four partial products and their sums are exact: no FMA instruction);
// p + c = s + t exactly (two-sum); t + e rounded to odd, and s plus that
// rounded to nearest, is the correctly rounded a * b + c (the emulated FMA of
// Boldo and Melquiond).  Flagged: |a| or |b| >= 2^300, |p| < 2^-669, |c| at
// most 2^-1022 (zero, subnormal or the smallest normal) or not finite (NaNs
// included).  These bounds keep p below 2^600, a and b at or above 2^-969 (so
// that their low parts are normal), every nonzero partial product and the
// product's error e at or above 2^-774, the sum's error t at or above 2^-774
// or c itself (where c is lost beside p), and the sums finite: no step has a
// subnormal operand or result, or overflows.  The step toward the odd
// neighbour, w * (1 - 2^-53), is computed on every lane; its smallest
// operand is w = c (e zero, c lost beside p), and there it would underflow
// for |c| = 2^-1022: hence that addend's flag.
//
// Exception flags stay those of the kernels that send every lane to the
// routine: the flags of the unfused a * b + c, which those kernels compute on
// every lane and leave set, and the routine's.  flags() computes the unfused
// value on the arguments as given.  The vector path's exact steps raise
// nothing; the flag it does raise is inexact, and only where the unfused
// value is inexact too: that flag of the unfused pass is what it relies on.
// On the lanes it keeps nothing underflows or overflows, and the routine
// would have raised nothing more there (the f64 routine's inexact only where
// the fused value, and so the unfused one, is inexact).  The slow path runs
// the vector path with the flagged lanes' arguments replaced by zeros.  (A
// subnormal operand beside a NaN or an invalid product raises the denormal
// flag in the vector path's conversions or compares, where the processor's
// unfused arithmetic, giving a NaN, does not.)  The f32 `_rm` class is the
// same kernel under its own name, with its own constants.
#include "basic/fma.h"

#include "frame/frame.h"
#include "module/kernels.h"

namespace nepa::fam {

namespace fma_detail {

// The caller's environment, probed without reading MXCSR, without raising
// any flag and with no subnormal result: the x87 rounding-control field (the
// routine's rounding direction) and 1.5 and -1.5 rounded to integers in the
// SSE unit's direction (2 and -2 only when rounding to nearest: down gives 1
// and -2, up 2 and -1, toward zero 1 and -1).  The f32 kernels, whose vector
// path converts subnormal operands, also round the smallest subnormal up to
// an integer: 1, or 0 where denormal operands are read as zero; the sum of
// the two roundings is {3, -1} in the default environment and in no other
// combination.  (The round instructions suppress the inexact flag and raise
// no denormal flag.)  The control word's rounding field is copied into the
// low bits of the first lane (2.0 or 3.0, whose low bits are zero), which
// keeps its value only when that field is zero.  Flush-to-zero is not
// probed (see above).  Returns 0 in the default environment.
//
// The control word needs a memory slot.  Where the check runs on an
// export's fast path that has no frame (`frameless` of the family below),
// esp is lowered by four bytes for it and raised again at once: the CFA is
// reckoned from esp there, and the two adjustments tell the unwind table so;
// nothing else in that asm addresses memory, and nothing is left below esp.
// Everywhere else (an export whose fast path has a frame for its own spills
// or stack arguments, where the CFA is reckoned from ebp, and every slow
// path, whose frame the compiler may set up before or after the check) the
// slot is an output operand that the compiler places in the frame and
// describes itself: there an adjustment of the CFA's offset would be wrong.
// A frame taken for the slot alone is a realigned one (the function holds
// vector registers and calls its slow path): ebp saved, esp aligned, `leave`
// on the way out.  The unwind check (tests/unwind) holds every site of both
// forms to its table.
struct Probe32 {
    double k[8];  // 1.5, -1.5 | 2^-1074, 2^-1074 | 3, -1 | rounding-field mask
};
struct Probe64 {
    double k[6];  // 1.5, -1.5 | 2, -2 | rounding-field mask
};
inline constexpr uint64_t rc_keep = 0xffffffffffff0c00ull;
inline constexpr Probe32 probe32_values = {{1.5, -1.5, 0x1p-1074, 0x1p-1074, 3.0, -1.0, __builtin_bit_cast(double, rc_keep),
                                            __builtin_bit_cast(double, ~0ull)}};
inline constexpr Probe64 probe64_values = {{1.5, -1.5, 2.0, -2.0, __builtin_bit_cast(double, rc_keep), __builtin_bit_cast(double, ~0ull)}};

#define NEPA_FMA_PAIR(x) (*(const double(*)[2]) & (x))

// The control word into the low word of t.
template <bool Frameless> NEPA_INLINE v::f64x2 with_control_word(v::f64x2 t) {
    if constexpr (Frameless) {
        asm("subl $4, %%esp\n\t"
            ".cfi_adjust_cfa_offset 4\n\t"
            "fnstcw (%%esp)\n\t"
            "vpinsrw $0, (%%esp), %[t], %[t]\n\t"
            "addl $4, %%esp\n\t"
            ".cfi_adjust_cfa_offset -4"
            : [t] "+x"(t)
            :
            : "cc");
    } else {
        uint16_t cw;
        asm("fnstcw %[cw]\n\t"
            "vpinsrw $0, %[cw], %[t], %[t]"
            : [t] "+x"(t), [cw] "=m"(cw));
    }
    return t;
}
// Lanes of t, its rounding-field bits kept, that differ from the default
// environment's.
NEPA_INLINE uint32_t differs(v::f64x2 t, const double (&keep)[2], const double (&expect)[2]) {
    uint32_t bits;
    asm("vpand %[keep], %[t], %[t]\n\t"
        "vcmpneqpd %[expect], %[t], %[t]\n\t"
        "vmovmskpd %[t], %[bits]"
        : [bits] "=r"(bits), [t] "+x"(t)
        : [keep] "m"(keep), [expect] "m"(expect));
    return bits;
}

template <bool Frameless> NEPA_INLINE uint32_t env_flags(const Probe32& p) {
    v::f64x2 t, u;
    asm("vroundpd $12, %[k0], %[t]\n\t"      // the SSE unit's direction, inexact suppressed
        "vroundpd $10, %[k2], %[u]\n\t"      // up, inexact suppressed
        "vaddpd %[u], %[t], %[t]"
        : [t] "=&x"(t), [u] "=&x"(u)
        : [k0] "m"(NEPA_FMA_PAIR(p.k[0])), [k2] "m"(NEPA_FMA_PAIR(p.k[2])));
    return differs(with_control_word<Frameless>(t), NEPA_FMA_PAIR(p.k[6]), NEPA_FMA_PAIR(p.k[4]));
}
template <bool Frameless> NEPA_INLINE uint32_t env_flags(const Probe64& p) {
    v::f64x2 t;
    asm("vroundpd $12, %[k0], %[t]"            // the SSE unit's direction, inexact suppressed
        : [t] "=x"(t)
        : [k0] "m"(NEPA_FMA_PAIR(p.k[0])));
    return differs(with_control_word<Frameless>(t), NEPA_FMA_PAIR(p.k[4]), NEPA_FMA_PAIR(p.k[2]));
}
#undef NEPA_FMA_PAIR

} // namespace fma_detail

// ---------------------------------------------------------------------------
// f32: units of four lanes, computed as four f64 lanes (two at widths 1 and 2,
// which stay in 128-bit registers).  s = a * b + c rounded to f64 (the
// product exact) rounds to the correctly rounded f32 unless s lies exactly
// halfway between two f32 values: no such halfway point lies between s and
// the exact sum (it would be an f64 value nearer to the exact sum than s), so
// the two can only round apart when s itself is one.  Those lanes, whose f64
// pattern ends in the 29 bits 1 0...0, go to the routine with the lanes whose
// |s| is outside [2^-125, 2^127).  Both tests read the bit pattern of s in
// 32-bit integer lanes.
template <Cls C> struct fma_f32_block {
    Row range_base = row32(0xb8200000u);   // high word of 2^-125, less 2^31
    Row range_above = row32(0x8fbfffffu);  // (high word of 2^127 - 1) - high word of 2^-125 - 2^31
    Row low29 = row32(0x1fffffffu);
    Row half = row32(0x10000000u);
    Row mag = row32(0x7fffffffu);
    alignas(64) fma_detail::Probe32 probe = fma_detail::probe32_values;
};
template <Cls C> inline constexpr fma_f32_block<C> fma_f32_consts{};

template <class T, Cls> struct fma;

template <Cls C> struct fma<float, C> {
    static constexpr const fma_f32_block<C>& k = fma_f32_consts<C>;
    static constexpr bool ymm_at(int w) { return w >= 3; }
    // Width 16 (memory form) in units of four lanes: its arguments are read
    // in 16-byte pieces, the size the vector path converts them in.
    static constexpr int lanes(int w) { return w <= 4 || w == 16 ? 4 : 8; }
    static constexpr bool guarded = true;
    // f64 lanes of four (two at widths 1 and 2) f32 lanes.
    template <int W> using D = std::conditional_t<(W <= 2), v::f64x2, v::f64x4>;

    template <int W> NEPA_INLINE static D<W> sum(v::f32x4 a, v::f32x4 b, v::f32x4 c) {
        return v::widen(a, D<W>{}) * v::widen(b, D<W>{}) + v::widen(c, D<W>{});
    }
    template <int W> NEPA_INLINE static v::f32x4 narrow(D<W> s) {
        if constexpr (W <= 2) {
            const v::f32x4 r = _mm_cvtpd_ps(s);  // lanes 2-3 zero
            if constexpr (W == 1) return _mm_insert_ps(r, r, 0x0e);  // lane 0 alone
            else return r;
        } else {
            return _mm256_cvtpd_ps(s);
        }
    }
    // Lanes outside the range or at a halfway point, as 32-bit lane masks.
    template <int W> NEPA_INLINE static v::i128 off(D<W> s) {
        v::i128 hi = v::hiwords(s), lo = v::lowords(s);
        // (The constants stay memory operands: held in registers across the
        // units they would only be spilled.)
        asm("vpand %[mag], %[hi], %[hi]\n\t"
            "vpsubd %[base], %[hi], %[hi]\n\t"       // unsigned range test, signed compare
            "vpcmpgtd %[above], %[hi], %[hi]\n\t"
            "vpand %[low29], %[lo], %[lo]\n\t"
            "vpcmpeqd %[half], %[lo], %[lo]\n\t"
            "vpor %[lo], %[hi], %[hi]"
            : [hi] "+x"(hi), [lo] "+x"(lo)
            : [mag] "m"(k.mag), [base] "m"(k.range_base), [above] "m"(k.range_above), [low29] "m"(k.low29), [half] "m"(k.half));
        return hi;
    }
    template <int W, class R> NEPA_INLINE static R fast(R a, R b, R c) {
        if constexpr (sizeof(R) == 16) return narrow<W>(sum<W>(a, b, c));
        else return v::join(narrow<W>(sum<W>(v::lo(a), v::lo(b), v::lo(c))), narrow<W>(sum<W>(v::hi(a), v::hi(b), v::hi(c))));
    }
    // Flagged lanes rounded from zero (no flag from an overflow, a tiny value
    // or an invalid operand).
    template <int W> NEPA_INLINE static v::f32x4 guard(v::f32x4 f, v::f32x4 a, v::f32x4 b, v::f32x4 c) {
        return narrow<W>(v::andn(v::widen_flags(_mm_castps_si128(f), D<W>{}), sum<W>(a, b, c)));
    }
    template <int W, class R> NEPA_INLINE static R fast_guarded(R f, R a, R b, R c) {
        if constexpr (sizeof(R) == 16) return guard<W>(f, a, b, c);
        else return v::join(guard<W>(v::lo(f), v::lo(a), v::lo(b), v::lo(c)), guard<W>(v::hi(f), v::hi(a), v::hi(b), v::hi(c)));
    }

    template <int W, class R> NEPA_INLINE static R flags(R a, R b, R c) {
        // The unfused value, for its exception flags.
        const R u = a * b + c;
        asm volatile("" : : "x"(u));
        if constexpr (sizeof(R) == 16) return _mm_castsi128_ps(off<W>(sum<W>(a, b, c)));
        else return v::join(_mm_castsi128_ps(off<W>(sum<W>(v::lo(a), v::lo(b), v::lo(c)))), _mm_castsi128_ps(off<W>(sum<W>(v::hi(a), v::hi(b), v::hi(c)))));
    }
    // The exports whose fast path has no frame of its own: widths 1 to 4,
    // one unit in registers.  (Width 8 spills a half of a unit and width 16
    // reads its arguments from the stack: both have a frame there already.)
    static constexpr bool frameless(int w) { return w <= 4; }
    template <int W, bool Export> NEPA_INLINE static uint32_t env_flags() {
        return fma_detail::env_flags<Export && frameless(W)>(k.probe);
    }
    static constexpr auto routine = basic::fma_routines<float>::fma;
};

// ---------------------------------------------------------------------------
// f64.
struct fma_f64_block {
    Row mag = row64(0x7fffffffffffffffull);
    Row split26 = row64(0xfffffffff8000000ull);  // sign, exponent, 25 fraction bits
    Row split27 = row64(0xfffffffffc000000ull);  // ... and one bit more
    Row factor_max = rowd(0x1p300);
    Row product_min = rowd(0x1p-669);
    Row normal_min = rowd(0x1p-1022);
    Row inf = row64(0x7ff0000000000000ull);
    Row below_one = rowd(0x1.fffffffffffffp-1);  // 1 - 2^-53
    Row lsb = row64(1);
    alignas(64) fma_detail::Probe64 probe = fma_detail::probe64_values;
};
inline constexpr fma_f64_block fma_f64_consts{};

template <Cls C> struct fma<double, C> {
    static constexpr const fma_f64_block& k = fma_f64_consts;
    static constexpr bool guarded = true;

    template <class R> NEPA_INLINE static R core(R a, R b, R c) {
        const R p = a * b, s = p + c;
        // a * b = p + e.  a = ha + la: 26 and 27 bits (a truncated to 25
        // fraction bits and the rest); b = hb + lb: b rounded to 25 fraction
        // bits (half up; the carry may reach the next power of two) and a
        // rest of at most 26 bits with its own sign.  Every product of parts
        // has at most 53 bits, and each partial sum below is exact.
        const R ha = v::band(a, ld<R>(k.split26)), la = a - ha;
        const R q = v::band(b, ld<R>(k.split27));
        const R hb = q + (q - v::band(b, ld<R>(k.split26))), lb = b - hb;
        const R e = (((ha * hb - p) + la * hb) + ha * lb) + la * lb;
        // p + c = s + t.
        const R bc = s - c;
        const R t = (c - (s - bc)) + (p - bc);
        // t + e = w + d, and v = w + d rounded to odd: w where d is zero;
        // otherwise the odd one of w and its neighbour toward w + d: w with
        // its last bit set where d has w's sign, w's bit pattern less one
        // with its last bit set where d has the other sign (w * (1 - 2^-53)
        // rounds to the pattern less one).  That product is inexact only
        // where w is nonzero, and then the unfused value is inexact too.
        const R w = t + e, bt = w - t;
        const R d = (t - (w - bt)) + (e - bt);
        const R nz = v::cmp<_CMP_NEQ_OQ>(d, v::zero<R>());
        const R m = v::band(v::bxor(d, w), nz);
        const R down = w * ld<R>(k.below_one);
        const R odd = v::bor(v::if_then_else(m, down, w), v::band(nz, ld<R>(k.lsb)));
        return s + odd;
    }

    template <int W, class R> NEPA_INLINE static R fast(R a, R b, R c) {
        R r = core(a, b, c);
        if constexpr (W == 1) r = low_lane(r);
        return r;
    }
    template <int W, class R> NEPA_INLINE static R fast_guarded(R f, R a, R b, R c) {
        R r = core(v::andn(f, a), v::andn(f, b), v::andn(f, c));
        if constexpr (W == 1) r = low_lane(r);
        return r;
    }

    template <class R> NEPA_INLINE static R flags(R a, R b, R c) {
        // The bounds above, and the unfused value (for its flags).
        const R m = ld<R>(k.mag);
        R f = v::cmp<_CMP_NLT_UQ>(v::band(a, m), ld<R>(k.factor_max));
        f = v::bor(f, v::cmp<_CMP_NLT_UQ>(v::band(b, m), ld<R>(k.factor_max)));
        const R ac = v::band(c, m);
        f = v::bor(f, v::cmp<_CMP_NGT_UQ>(ac, ld<R>(k.normal_min)));
        f = v::bor(f, v::cmp<_CMP_NLT_UQ>(ac, ld<R>(k.inf)));
        const R p = a * b;
        f = v::bor(f, v::cmp<_CMP_NGE_UQ>(v::band(p, m), ld<R>(k.product_min)));
        const R s = p + c;
        asm volatile("" : : "x"(s));
        return f;
    }
    // The exports whose fast path has no frame of its own: widths 2 and 4,
    // whose units are the argument registers as they came.  (Widths 1 and 3
    // keep the argument registers for the slow path beside the units they
    // fill in, and with the steps above spill; widths 8 and 16 read their
    // arguments from the stack: all have a frame there already.)
    static constexpr bool frameless(int w) { return w == 2 || w == 4; }
    template <int W, bool Export> NEPA_INLINE static uint32_t env_flags() {
        return fma_detail::env_flags<Export && frameless(W)>(k.probe);
    }
    static constexpr auto routine = basic::fma_routines<double>::fma;

private:
    // Lane 0 alone (width 1: the result's upper lane reads as zero).
    NEPA_INLINE static v::f64x2 low_lane(v::f64x2 r) { return _mm_castsi128_pd(_mm_move_epi64(_mm_castpd_si128(r))); }
};

} // namespace nepa::fam

NEPA_EXPORTS_FMA(NEPA_DEFINE_KERNELS)
