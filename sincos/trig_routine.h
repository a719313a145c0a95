// The scalar argument reduction and breakpoint evaluation of the special-
// case routines of the trigonometric functions (sine, cosine, the paired
// sine-cosine), in double precision (legacy SSE2), one operation per step in
// the order written.  Each routine instantiates them with its own Id and so
// holds its own copy of the tables.
//
// reduce<Id>(x, e, o): x = q pi/2 + rh + rl (mod 2 pi) by the band of the
//   exponent e (none below 2^17, Cody-Waite with pi/4 in three parts below
//   2^23 and four below 2^30, Payne-Hanek from 4/pi in 25-bit chunks beyond),
//   then the nearest multiple N' of pi/32 off: y + ylo, and the pi/32 table
//   index idx = (16 q + N' + o) mod 64 (o = 16 turns the sine into the cosine).
// evaluate<Id>(w, idx): sin(idx pi/32 + y + ylo) from the table entry.
#pragma once

#include <stdint.h>

#include "frame/poly.h"
#include "frame/scalar.h"

#include "sincos_chunks4pi.h"  // generators/trig_tables.cpp
#include "sincos_pio32.h"      // generators/trig_tables.cpp

namespace nepa::trig_routine {

// The integral part of 0 <= g < 2^63, by clearing its fraction bits.
NEPA_INLINE double trunc_nonneg(double g) {
    const int e = int(bits(g) >> 52) - 1023;
    if (e < 0) return 0.0;
    if (e >= 52) return g;
    return from_bits<double>(bits(g) & ~((uint64_t(1) << (52 - e)) - 1));
}
// The low 32 bits of an integral 0 <= v < 2^63, read off its significand.
NEPA_INLINE uint32_t low_word_of_integer(double v) {
    if (v == 0.0) return 0;
    const int e = int(bits(v) >> 52) - 1023;
    const uint64_t m = (bits(v) & 0x000fffffffffffffull) | 0x0010000000000000ull;
    return uint32_t(e <= 52 ? m >> (52 - e) : m << (e - 52));
}

// Each routine's own tables: the 4/pi chunks, the pi/32 breakpoints
// {Cl, Sh, Sl, Ch}, the sign table {1, -1} and the parity table {+0, -1}.
struct Tables {
    uint64_t chunks[50];
    uint64_t pio32[256];
    uint64_t sign[2];
    uint64_t parity[2];
};
template <int Id> struct Own {
    static constexpr Tables t = {{NEPA_SINCOS_CHUNKS4PI}, {NEPA_SINCOS_PIO32},
                                 {0x3ff0000000000000ull, 0xbff0000000000000ull}, {0x0000000000000000ull, 0xbff0000000000000ull}};
};

NEPA_INLINE void fast2sum(double U, double t, double& S, double& E) {
    S = U + t;
    E = t + (U - S);
}
// a - N (p1 + p2 + p3) with pi/4's leading parts p1, p2, p3: the difference
// t3 and the rounding errors lo1, lo2 of the second and third subtractions.
NEPA_INLINE void minus_three_parts(double a, double Nd, double p1, double p2, double p3, double& t3, double& lo1,
                                   double& lo2) {
    const double t1 = a - p1 * Nd;
    const double q2 = p2 * Nd;
    const double t2 = t1 - q2;
    lo1 = (t1 - t2) - q2;
    const double q3 = p3 * Nd;
    t3 = t2 - q3;
    lo2 = (t2 - t3) - q3;
}

struct Reduced {
    double y, ylo;
    uint32_t idx;
};

// Quadrant reduction: x = q pi/2 + rh + rl (mod 2 pi), |rh| <= about pi/4;
// then the pi/32 step with index offset o (0 sine, 16 cosine).
template <int Id> NEPA_INLINE Reduced reduce(double x, int e, uint32_t o) {
    const Tables& T = Own<Id>::t;
    const uint64_t xb = bits(x);
    const double s = from_bits<double>(T.sign[xb >> 63]);
    const uint32_t sigma = (xb >> 63) ? 0xffffffffu : 1u;
    const double a = from_bits<double>(xb & 0x7fffffffffffffffull);
    double rh, rl;
    uint32_t q;
    if (e <= 1039) {
        rh = x;
        rl = 0.0;
        q = 0;
    } else if (e <= 1052) {
        const double Y = a * 0x1.45f306dc9c883p+0;  // 4/pi
        const uint32_t I = uint32_t(int32_t(Y));  // Y < 2^31: truncation is the integer part
        const uint32_t N = I + (I & 1u);
        const double Nd = double(int32_t(N));
        double hi, lo;
        if (e <= 1045) {
            // pi/4 in three parts and a fourth
            const double c1 = 0x1.921fb54p-1, c2 = 0x1.10b4612p-31;
            const double c3 = -0x1.676733cp-61, c4 = 0x1.1701b839a252p-89;
            double t3, lo1, lo2;
            minus_three_parts(a, Nd, c1, c2, c3, t3, lo1, lo2);
            hi = t3;
            lo = (lo1 + lo2) - Nd * c4;
        } else {
            // pi/4 in four parts and a fifth
            const double d1 = 0x1.921fap-1, d2 = 0x1.54443p-21, d3 = -0x1.73dcap-44;
            const double d4 = -0x1.3b39ap-64, d5 = 0x1.45c06e0e68948p-87;
            double t3, lo1, lo2;
            minus_three_parts(a, Nd, d1, d2, d3, t3, lo1, lo2);
            const double uu = lo1 + lo2;
            double t4, e4;
            fast2sum(t3, uu, t4, e4);
            const double p4 = d4 * Nd;
            const double t5 = t4 - p4;
            const double lo5 = (t4 - t5) - p4;
            hi = t5;
            lo = (e4 + lo5) - Nd * d5;
        }
        const double h = hi * s, l = lo * s;
        fast2sum(h, l, rh, rl);
        q = sigma * ((I + 1u) >> 1);
    } else {
        // Payne-Hanek: a 4/pi in octants from nine chunks, whole turns dropped.
        const double xs = from_bits<double>((bits(a) & 0x800fffffffffffffull) | (uint64_t(e - 200) << 52));
        const double xh = from_bits<double>(bits(xs) & ~((uint64_t(1) << 27) - 1));
        const double xl = xs - xh;
        const int j = int(int32_t(uint32_t(e - 1052) * 83886u) >> 21);
        const int r = e - 1053 - 25 * j;
        const int c = 37 - r;
        const uint64_t* C = T.chunks + j;
        double A[8], B[9];
        for (int i = 0; i < 8; ++i) A[i] = from_bits<double>(C[i]) * xl;
        for (int i = 1; i < 9; ++i) B[i] = xh * from_bits<double>(C[i]);
        double S1, E1, S2, E2, S3, E3, S4, E4, S5, S6, E5, S7, E6, S8, E7, S9, E8, S10, E9, S11, E10, S12, E11, S13, E12;
        fast2sum(A[0], B[1], S1, E1);
        const double I1 = from_bits<double>(bits(S1 + E1) & ~((uint64_t(1) << c) - 1));
        const double S1p = S1 - I1;
        fast2sum(S1p, A[1], S2, E2);
        const double L1 = E2 + E1;
        fast2sum(S2, B[2], S3, E3);
        const double L2 = E3 + L1;
        const double G = ((S3 + L2) + A[2]) + B[3];
        // G >= 0: truncation is the floor, taken on the bits (a conversion
        // to a 64-bit integer would go through the x87 unit and its control
        // word).
        const double IG = trunc_nonneg(G);
        const uint32_t I = low_word_of_integer(IG);
        const double S3p = S3 - IG;
        fast2sum(S3p, L2, S4, E4);
        S5 = S4 + from_bits<double>(T.parity[I & 1u]);
        fast2sum(S5, A[2], S6, E5);
        const double L3 = E5 + E4;
        fast2sum(S6, B[3], S7, E6);
        const double L4 = E6 + L3;
        fast2sum(S7, A[3], S8, E7);
        const double L5 = E7 + L4;
        fast2sum(S8, B[4], S9, E8);
        const double L6 = E8 + L5;
        fast2sum(S9, A[4], S10, E9);
        const double L7 = E9 + L6;
        fast2sum(S10, B[5], S11, E10);
        const double L8 = E10 + L7;
        const double W1 = A[5] + B[6];
        fast2sum(S11, W1, S12, E11);
        const double L9 = E11 + L8;
        const double W2 = A[6] + B[7];
        fast2sum(S12, W2, S13, E12);
        const double L10 = E12 + L9;
        const double W3 = A[7] + B[8];
        const double S14 = S13 + W3;
        // Times pi/4 (hi4 + lo4), with S14 split so that its head times hi4 is exact.
        const double hi4 = 0x1.921fb4p-1, lo4 = 0x1.4442d18469899p-25;
        const double K = S14 * 0x1.8p+26;
        const double H = (S14 + K) - K;
        const double Lo = (W3 + (S13 - H)) + L10;
        const double R = hi4 * Lo + (Lo + H) * lo4;
        const double Pr = H * hi4;
        double Rh, Rl;
        fast2sum(Pr, R, Rh, Rl);
        rh = Rh * s;
        rl = Rl * s;
        q = sigma * ((I + 1u) >> 1);
    }
    // The nearest multiple N' of pi/32.
    const double SH = 0x1.8p+52;
    const double t = 0x1.45f306dc9c883p+3 * rh + SH;  // 32/pi
    const uint32_t Np = uint32_t(bits(t));
    const double Nd = t - SH;
    const double t1 = rh - 0x1.921fb544p-4 * Nd;  // pi/32 in three parts
    const double p = 0x1.0b4611a6p-38 * Nd;
    Reduced out;
    out.y = t1 - p;
    out.ylo = (((t1 - out.y) - p) - Nd * 0x1.3198a2e037073p-73) + rl;
    out.idx = ((q << 4) + Np + o) & 63u;
    return out;
}

// sin y - y ~ y^3 (s3 + s5 y^2 + s7 y^4 + s9 y^6) and cos y - 1 ~ y^2 (c2 +
// c4 y^2 + c6 y^4 + c8 y^6), the Taylor coefficients, on |y| <= pi/64.
struct Taylor {
    double s3 = -0x1.5555555555555p-3, s5 = 0x1.1111111111111p-7, s7 = -0x1.a01a01a01a01ap-13, s9 = 0x1.71de3a556c734p-19;
    double c2 = -0x1p-1, c4 = 0x1.5555555555555p-5, c6 = -0x1.6c16c16c16c17p-10, c8 = 0x1.a01a01a01a01ap-16;
};
constexpr Taylor kTaylor{};
// Their records (frame/poly.h).
constexpr auto sin_taylor_poly = approx::f64("sine and cosine routines, sin y", approx::Fn::sin, approx::pi / 64)
    .relative("2.433698408874e-20")
    .x(1).vs(3, 2, kTaylor.s3, kTaylor.s5, kTaylor.s7, kTaylor.s9);
constexpr auto cos_taylor_poly = approx::f64("sine and cosine routines, cos y", approx::Fn::cos, approx::pi / 64)
    .relative("2.23970499043e-20")
    .x(0).vs(2, 2, kTaylor.c2, kTaylor.c4, kTaylor.c6, kTaylor.c8);

// sin(B + y + ylo) for B = idx pi/32.
template <int Id> NEPA_INLINE double evaluate(const Reduced& w, uint32_t idx) {
    const uint64_t* E = Own<Id>::t.pio32 + 4 * idx;
    const double Cl = from_bits<double>(E[0]), Sh = from_bits<double>(E[1]), Sl = from_bits<double>(E[2]), Ch = from_bits<double>(E[3]);
    const double y = w.y, z = y * y;
    constexpr double s3 = kTaylor.s3, s5 = kTaylor.s5, s7 = kTaylor.s7, s9 = kTaylor.s9;
    constexpr double c2 = kTaylor.c2, c4 = kTaylor.c4, c6 = kTaylor.c6, c8 = kTaylor.c8;
    const double ps = (((s9 * z + s7) * z + s5) * z + s3) * z;
    const double pc = (((c8 * z + c6) * z + c4) * z + c2) * z;
    const double C = Cl + Ch;
    const double Q1 = (ps * y) * C;
    const double s1 = Sh + Ch * y;
    const double err1 = (Sh - s1) + Ch * y;
    const double Q2 = pc * Sh;
    const double g = w.ylo * (C - y * Sh) + Sl;
    const double s2 = s1 + Cl * y;
    const double err2 = Cl * y + (s1 - s2);
    const double tail = (((g + err1) + err2) + Q1) + Q2;
    return s2 + tail;
}

} // namespace nepa::trig_routine
