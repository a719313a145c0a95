// Floating point to 64-bit integers.  No instruction converts to 64-bit
// integers, so the rounded value is taken apart: below 2^23 (f32) or 2^52
// (f64) its integer is the fraction field of the exact sum with that power of
// two (the small path); from there on it is the significand with its
// implicit bit shifted left by the biased exponent minus 150 or 1075 (the
// shift path, a count of 64 or more giving 0).  The integer work runs on
// 128-bit pieces of two 64-bit lanes.
#pragma once

#include "convert/convert.h"

namespace nepa::cvt {

// --- f32 sources ---------------------------------------------------------------
// f32 units hold four lanes; the result of lanes 0-1 (and 2-3) is one piece.
template <bool Signed, bool Sat> struct F32To64Block {
    Row sig = row32(0x007fffff);        // significand field
    Row implicit = row32(0x00800000);   // implicit bit
    Row offset = row32(150);            // biased exponent of 2^23
    Row small = row32(0x4b000000);      // 2^23: small bound and addend
    Row range = row32(Signed ? 0x5f000000 : 0x5f800000);  // 2^63 or 2^64
    Row lo = row64(Signed || !Sat ? 0x8000000000000000ull : 0xffffffffffffffffull);  // indefinite, i64 min or u64 max
    Row hi = row64(0x7fffffffffffffffull);  // i64 maximum
};
template <bool Signed, int Imm, bool Sat> inline constexpr F32To64Block<Signed, Sat> f32to64_consts{};

// The rounded lanes' fields, in 32-bit lanes.
struct F32Fields {
    i128 small, m, n;     // small-path value, significand, shift count
    i128 is_small, in;    // masks: small path, inside the range
};

template <bool Signed, int Imm, bool Sat> NEPA_INLINE F32Fields f32_fields(f32x4 a) {
    const auto& k = f32to64_consts<Signed, Imm, Sat>;
    const f32x4 p = v::andn(ld<f32x4>(k.sig), a);  // exponent part
    F32Fields f;
    f.small = v::iand(v::bits(a + ld<f32x4>(k.small)), ld<i128>(k.sig));
    f.m = v::ior(v::iand(v::bits(a), ld<i128>(k.sig)), ld<i128>(k.implicit));
    f.n = v::sub32(v::shr32<23>(v::bits(p)), ld<i128>(k.offset));
    f.is_small = v::bits(v::cmp<_CMP_LT_OQ>(p, ld<f32x4>(k.small)));
    f.in = v::bits(v::cmp<_CMP_LT_OQ>(p, ld<f32x4>(k.range)));
    return f;
}

// One piece: lanes 0-1 (Hi false) or 2-3 (Hi true) widened and shifted.
template <bool Hi> NEPA_INLINE i128 piece_value(const F32Fields& f) {
    auto z = [](i128 a) { return Hi ? zext_hi(a) : zext_lo(a); };
    const i128 shifted = shl64_lanes(z(f.m), z(f.n));
    return sel64(Hi ? wide_hi(f.is_small) : wide_lo(f.is_small), shifted, z(f.small));
}
template <bool Hi> NEPA_INLINE i128 wide(i128 m) { return Hi ? wide_hi(m) : wide_lo(m); }

template <int W, class P> NEPA_INLINE auto pieces(P piece) {
    if constexpr (W <= 2) return piece(std::false_type{});
    else return v::join(piece(std::false_type{}), piece(std::true_type{}));
}

template <class T, int Imm, bool Sat> struct fp_to_i64;
template <class T, int Imm, bool Sat> struct fp_to_u64;

template <int Imm, bool Sat> struct fp_to_i64<float, Imm, Sat> {
    template <int W> NEPA_INLINE static auto fast(f32x4 x) {
        const auto& k = f32to64_consts<true, Imm, Sat>;
        const f32x4 t = v::round<Imm>(x);
        const i128 neg = v::bits(v::cmp<_CMP_GT_OQ>(v::zero<f32x4>(), t));
        const f32x4 a = v::band(t, v::splat32<f32x4>(0x7fffffff));
        const F32Fields f = f32_fields<true, Imm, Sat>(a);
        const i128 nan = Sat ? v::bits(v::cmp<_CMP_NEQ_UQ>(x, x)) : i128{};
        return pieces<W>([&](auto hi) NEPA_LAMBDA {
            constexpr bool H = decltype(hi)::value;
            const i128 s = wide<H>(neg);
            i128 r = piece_value<H>(f);
            r = sel64(s, r, v::sub64(izero<i128>(), r));
            if constexpr (!Sat) {
                return sel64(wide<H>(f.in), ld<i128>(k.lo), r);
            } else {
                const i128 lim = sel64(s, ld<i128>(k.hi), ld<i128>(k.lo));
                r = sel64(wide<H>(f.in), lim, r);
                return v::iandn(wide<H>(nan), r);
            }
        });
    }
};

template <int Imm, bool Sat> struct fp_to_u64<float, Imm, Sat> {
    template <int W> NEPA_INLINE static auto fast(f32x4 x) {
        const auto& k = f32to64_consts<false, Imm, Sat>;
        const f32x4 t = v::round<Imm>(x);
        // nosat takes the magnitude; sat keeps the sign, whose lanes go to 0.
        const f32x4 a = Sat ? t : v::band(t, v::splat32<f32x4>(0x7fffffff));
        const F32Fields f = f32_fields<false, Imm, Sat>(a);
        i128 zero_lanes{};
        if constexpr (Sat) {
            const i128 p = v::iandn(ld<i128>(k.sig), v::bits(a));
            zero_lanes = v::ior(v::bits(v::cmp<_CMP_NEQ_UQ>(x, x)), v::gt32(izero<i128>(), p));
        }
        return pieces<W>([&](auto hi) NEPA_LAMBDA {
            constexpr bool H = decltype(hi)::value;
            const i128 r = sel64(wide<H>(f.in), ld<i128>(k.lo), piece_value<H>(f));
            if constexpr (!Sat) return r;
            else return v::iandn(wide<H>(zero_lanes), r);
        });
    }
};

// --- f64 sources ---------------------------------------------------------------
template <bool Signed, bool Sat> struct F64To64Block {
    Row sig = row64(0x000fffffffffffffull);       // significand field
    Row implicit = row64(0x0010000000000000ull);  // implicit bit
    Row offset = row64(1075);                     // biased exponent of 2^52
    Row small = row64(0x4330000000000000ull);     // 2^52, the small-path addend
    Row small_hi = row32(0x43300000);             // its high word
    Row range_hi = row32(Signed ? 0x43e00000 : 0x43f00000);  // high word of 2^63 or 2^64
    Row lo = row64(Signed || !Sat ? 0x8000000000000000ull : 0xffffffffffffffffull);  // indefinite, i64 min or u64 max
};
template <bool Sat> struct F64ToI64Block : F64To64Block<true, Sat> {};
template <> struct F64ToI64Block<true> : F64To64Block<true, true> {
    Row hi = row64(0x7fffffffffffffffull);  // i64 maximum
};
template <int Imm, bool Sat> inline constexpr F64ToI64Block<Sat> f64toi64_consts{};
template <int Imm, bool Sat> inline constexpr F64To64Block<false, Sat> f64tou64_consts{};

// The integer of a (integral, |a| below the range), by the small or the
// shift path, and the 32-bit words h of its exponent part.
template <class R, class K> NEPA_INLINE v::bits_of<R> f64_value(R a, const K& k, i128& h) {
    using I = v::bits_of<R>;
    const I p = v::iandn(ld<I>(k.sig), v::bits(a));  // exponent part
    h = v::hiwords(v::from_bits<R>(p));
    const I sig = v::ixor(v::iand(v::bits(a), ld<I>(k.sig)), ld<I>(k.implicit));
    const I cnt = v::sub64(v::shr64<52>(p), ld<I>(k.offset));
    const I shifted = shl64_lanes(sig, cnt);
    const I small = v::iand(v::bits(a + ld<R>(k.small)), ld<I>(k.sig));
    return sel64(wide64<R>(v::gt32(ld<i128>(k.small_hi), h)), shifted, small);
}

template <int Imm, bool Sat> struct fp_to_i64<double, Imm, Sat> {
    template <class R> NEPA_INLINE static auto fast(R x) {
        using I = v::bits_of<R>;
        const auto& k = f64toi64_consts<Imm, Sat>;
        const R t = v::round<Imm>(x);
        const I neg = v::bits(v::cmp<_CMP_LT_OQ>(t, v::zero<R>()));
        const R a = v::band(t, v::splat64<R>(0x7fffffffffffffffull));
        i128 h;
        I r = f64_value(a, k, h);
        r = sel64(neg, r, v::sub64(izero<I>(), r));
        const I in = wide64<R>(v::gt32(ld<i128>(k.range_hi), h));
        if constexpr (!Sat) {
            return sel64(in, ld<I>(k.lo), r);
        } else {
            r = sel64(in, sel64(neg, ld<I>(k.hi), ld<I>(k.lo)), r);
            return v::iandn(v::bits(v::cmp<_CMP_NEQ_UQ>(x, x)), r);
        }
    }
};

template <int Imm, bool Sat> struct fp_to_u64<double, Imm, Sat> {
    template <class R> NEPA_INLINE static auto fast(R x) {
        using I = v::bits_of<R>;
        const auto& k = f64tou64_consts<Imm, Sat>;
        const R t = v::round<Imm>(x);
        // nosat takes the magnitude; sat keeps the sign, whose lanes go to 0.
        const R a = Sat ? t : v::band(t, v::splat64<R>(0x7fffffffffffffffull));
        i128 h;
        I r = f64_value(a, k, h);
        r = sel64(wide64<R>(v::gt32(ld<i128>(k.range_hi), h)), ld<I>(k.lo), r);
        if constexpr (!Sat) return r;
        else return v::iandn(v::ior(v::bits(v::cmp<_CMP_NEQ_UQ>(x, x)), wide64<R>(v::gt32(izero<i128>(), h))), r);
    }
};

} // namespace nepa::cvt
