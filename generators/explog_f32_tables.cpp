// Writes the tables of the f32 exponentials and logarithms, each from its
// defining rule, evaluated with MPFR at 256 bits and rounded once:
//
//   kernels   2^(j/4) high and relative low parts (exp, 4-entry permute table)
//             2^(j/64) high and plain low parts (exp2)
//             2^(j/128) high and plain low parts (exp10)
//             2^(j/64) on a 2^-11 grid as a bare fraction field, plus low part (expm1)
//             2^(j/32) as a bare fraction field (expm1, native)
//             log2(1.4375/v) - 120 on a 2^-14 grid, plus low part (log2)
//             log10(222/R) with the bias folded in, high and low parts (log10)
//             ln(256/R) with the bias folded in, high and low parts (log1p)
//   routines  2^(j/64) in f64, high part and low part relative to it
//             {R, H, L} reciprocal triples of log, log10 and log2; the high
//             parts H are fixed short values and stand below as given.
//
// Usage: nepa_gen_explog_f32_tables <output header>
#include <gmp.h>
#include <math.h>
#include <mpfr.h>
#include <stdint.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "gen_common.h"

namespace {

using namespace gen;
using namespace gen::to_text;

[[noreturn]] void die(const char* what, int i) {
    fprintf(stderr, "nepa_gen_explog_f32_tables: %s (entry %d)\n", what, i);
    exit(1);
}

float rn32(mpfr_t x) { return mpfr_get_flt(x, MPFR_RNDN); }

// x rounded to the nearest multiple of 2^-k, ties to even.
void grid(mpfr_t out, mpfr_t x, int k) {
    mpfr_mul_2si(out, x, k, MPFR_RNDN);
    mpfr_rint(out, out, MPFR_RNDN);
    mpfr_div_2si(out, out, k, MPFR_RNDN);
}

// An f32 that must hold the value exactly.
float exact32(mpfr_t x, const char* what, int i) {
    const float f = rn32(x);
    if (mpfr_cmp_d(x, double(f)) != 0) die(what, i);
    return f;
}

void list32(const char* name, const std::vector<uint32_t>& v) {
    out("#define %s \\\n", name);
    for (size_t i = 0; i < v.size(); ++i) out("%s0x%08xu%s", i % 8 ? " " : "    ", v[i], i + 1 == v.size() ? "\n\n" : (i % 8 == 7 ? ", \\\n" : ","));
}

// ---------------------------------------------------------------------------
// Kernel tables.

// exp: 2^(j/4), high part and low part relative to it, each row four values
// repeated four times.
void exp_permute() {
    std::vector<uint32_t> hi, lo;
    for (int j = 0; j < 4; ++j) {
        M t, d, h;
        pow2frac(t, j, 4);
        const float fh = rn32(t);
        mpfr_set_flt(h, fh, MPFR_RNDN);
        mpfr_sub(d, t, h, MPFR_RNDN);
        mpfr_div(d, d, h, MPFR_RNDN);
        hi.push_back(bits_of(fh));
        lo.push_back(bits_of(rn32(d)));
    }
    std::vector<uint32_t> rh, rl;
    for (int k = 0; k < 16; ++k) rh.push_back(hi[k % 4]), rl.push_back(lo[k % 4]);
    list32("NEPA_EXPF_THI_ROW", rh);
    list32("NEPA_EXPF_TLO_ROW", rl);
}

// 2^(j/n), high part and plain low part, interleaved.
void pow2_pairs(const char* name, int n) {
    std::vector<uint32_t> v;
    for (int j = 0; j < n; ++j) {
        M t, d;
        pow2frac(t, j, n);
        const float fh = rn32(t);
        mpfr_sub_d(d, t, double(fh), MPFR_RNDN);
        v.push_back(bits_of(fh));
        v.push_back(bits_of(rn32(d)));
    }
    list32(name, v);
}

// expm1: 2^(j/64) on the 2^-11 grid as a bare fraction field, and the plain
// remainder as an f32.
void expm1_full() {
    std::vector<uint32_t> v;
    for (int j = 0; j < 64; ++j) {
        M t, g, d;
        pow2frac(t, j, 64);
        grid(g, t, 11);
        mpfr_sub(d, t, g, MPFR_RNDN);
        mpfr_mul_2si(g, g, 11, MPFR_RNDN);
        const long n = mpfr_get_si(g, MPFR_RNDN);
        if (n < 2048 || n >= 4096) die("expm1 grid value out of [1, 2)", j);
        v.push_back(uint32_t(n - 2048) << 12);
        v.push_back(bits_of(rn32(d)));
    }
    list32("NEPA_EXPM1F_T64", v);
}

// expm1 native: the fraction field of 2^(j/32) rounded to f32.
void expm1_native() {
    std::vector<uint32_t> v;
    for (int j = 0; j < 32; ++j) {
        M t;
        pow2frac(t, j, 32);
        v.push_back(bits_of(rn32(t)) - 0x3f800000u);
    }
    list32("NEPA_EXPM1F_NATIVE_T32", v);
}

// log2: slots for v = float((0x42b8 + i) << 16), i = 0..128:
// log2(1.4375/v) - 120 on the 2^-14 grid and its f32 remainder.
void log2_full() {
    std::vector<uint32_t> out32;
    for (int i = 0; i < 129; ++i) {
        const float v = flt(uint32_t(0x42b8 + i) << 16);
        M t, h, d;
        mpfr_set_d(t, 1.4375, MPFR_RNDN);
        mpfr_div_d(t, t, double(v), MPFR_RNDN);
        mpfr_log2(t, t, MPFR_RNDN);
        mpfr_sub_ui(t, t, 120, MPFR_RNDN);
        grid(h, t, 14);
        mpfr_sub(d, t, h, MPFR_RNDN);
        out32.push_back(bits_of(exact32(h, "log2 high part not an f32", i)));
        float lo = rn32(d);
        if (mpfr_zero_p(d)) lo = i == 128 ? -0.0f : 0.0f;  // exact ends: +0 at 92, -0 at 184
        out32.push_back(bits_of(lo));
    }
    list32("NEPA_LOG2F_T129", out32);
}

// log10: positions R = float((0x42de + i) << 16), i = 0..128.
void log10_full() {
    const float Lhi = flt(0x3e9a2100u), Llo = flt(0xb64af600u);
    std::vector<uint32_t> o;
    for (int i = 0; i < 129; ++i) {
        const float R = flt(uint32_t(0x42de + i) << 16);
        M V, H, d;
        mpfr_set_ui(V, 222, MPFR_RNDN);
        mpfr_div_d(V, V, double(R), MPFR_RNDN);
        mpfr_log10(V, V, MPFR_RNDN);
        if (R == 111.0f) mpfr_set_flt(H, Lhi, MPFR_RNDN);
        else grid(H, V, 14);
        M hi;
        mpfr_set_flt(hi, Lhi, MPFR_RNDN);
        mpfr_mul_si(hi, hi, 127, MPFR_RNDN);
        mpfr_sub(hi, H, hi, MPFR_RNDN);
        o.push_back(bits_of(exact32(hi, "log10 high part not an f32", i)));
        mpfr_sub(d, V, H, MPFR_RNDN);
        M l;
        mpfr_set_flt(l, Llo, MPFR_RNDN);
        mpfr_mul_si(l, l, 127, MPFR_RNDN);
        mpfr_sub(d, d, l, MPFR_RNDN);
        o.push_back(bits_of(rn32(d)));
    }
    list32("NEPA_LOG10F_T129", o);
}

// log1p: entries R = 128..256: ln(256/R) on the 2^-14 grid with 127 times the
// two-part ln 2 taken off; R = 128 takes ln 2 as exactly L2H + L2L.
void log1p_full() {
    const float L2H = flt(0x3f317200u), L2L = flt(0x35bfbe00u);
    std::vector<uint32_t> o;
    for (int R = 128; R <= 256; ++R) {
        M V, h, t, d;
        if (R == 128) {
            mpfr_set_flt(t, L2H, MPFR_RNDN);
            mpfr_mul_si(t, t, -126, MPFR_RNDN);
            o.push_back(bits_of(exact32(t, "log1p R=128 high part", R)));
            mpfr_set_flt(t, L2L, MPFR_RNDN);
            mpfr_mul_si(t, t, -126, MPFR_RNDN);
            o.push_back(bits_of(exact32(t, "log1p R=128 low part", R)));
            continue;
        }
        mpfr_set_ui(V, 256, MPFR_RNDN);
        mpfr_div_ui(V, V, unsigned(R), MPFR_RNDN);
        mpfr_log(V, V, MPFR_RNDN);
        grid(h, V, 14);
        mpfr_set_flt(t, L2H, MPFR_RNDN);
        mpfr_mul_si(t, t, 127, MPFR_RNDN);
        mpfr_sub(t, h, t, MPFR_RNDN);
        o.push_back(bits_of(exact32(t, "log1p high part not an f32", R)));
        mpfr_sub(d, V, h, MPFR_RNDN);
        mpfr_set_flt(t, L2L, MPFR_RNDN);
        mpfr_mul_si(t, t, 127, MPFR_RNDN);
        mpfr_sub(d, d, t, MPFR_RNDN);
        o.push_back(bits_of(rn32(d)));
    }
    list32("NEPA_LOG1PF_T129", o);
}

// ---------------------------------------------------------------------------
// Routine tables.

// 2^(j/64) in f64: high part, and the low part relative to it.
void routine_pow2() { list64("NEPA_EXPF_ROUTINE_T64", pow2_pairs_f64(64, true)); }

// The high parts of the reciprocal triples, as given.
const uint32_t H_LOG[65] = {
    0x00000000, 0x3c810000, 0x3d020000, 0x3d44c000, 0x3d843000, 0x3d955000, 0x3db80000, 0x3ddb5000,
    0x3ded4000, 0x3e08bc00, 0x3e11ec00, 0x3e248800, 0x3e2dfc00, 0x3e412000, 0x3e4ad400, 0x3e54a000,
    0x3e688000, 0x3e729800, 0x3e7cc800, 0x3e838a00, 0x3e88bc00, 0x3e934b00, 0x3e98a800, 0x3e9e1300,
    0x3ea38c00, 0x3ea91500, 0x3eaeae00, 0x3eb45600, 0x3eba0f00, 0x3ebfd800, 0x3ec5b200, 0x3ecb9d00,
    0x3ed19a00, 0x3ed7a900, 0x3ed7a900, 0x3eddcb00, 0x3ee40000, 0x3eea4800, 0x3ef0a400, 0x3ef0a400,
    0x3ef71500, 0x3efd9b00, 0x3f021b00, 0x3f021b00, 0x3f0573c0, 0x3f08d7c0, 0x3f0c4780, 0x3f0c4780,
    0x3f0fc300, 0x3f134b00, 0x3f134b00, 0x3f16dfc0, 0x3f16dfc0, 0x3f1a8140, 0x3f1e3040, 0x3f1e3040,
    0x3f21ed00, 0x3f21ed00, 0x3f25b800, 0x3f25b800, 0x3f299180, 0x3f299180, 0x3f2d7a00, 0x3f2d7a00,
    0x3f317200};
const uint32_t H_LOG10[65] = {
    0x00000000, 0x3be00000, 0x3c620000, 0x3cab0000, 0x3ce58000, 0x3d01c000, 0x3d1fe000, 0x3d3e8000,
    0x3d4e0000, 0x3d6d8000, 0x3d7d8000, 0x3d8ee800, 0x3d972000, 0x3da7c000, 0x3db02800, 0x3db8b000,
    0x3dc9f000, 0x3dd2b800, 0x3ddb9000, 0x3de48000, 0x3ded8800, 0x3dffe000, 0x3e049800, 0x3e094c00,
    0x3e0e0e00, 0x3e12de00, 0x3e17ba00, 0x3e1ca400, 0x3e219c00, 0x3e26a200, 0x3e2bb800, 0x3e30dc00,
    0x3e360e00, 0x3e3b5200, 0x3e3b5200, 0x3e40a600, 0x3e460a00, 0x3e4b7e00, 0x3e510400, 0x3e510400,
    0x3e569c00, 0x3e5c4800, 0x3e620400, 0x3e620400, 0x3e67d400, 0x3e6db800, 0x3e73b000, 0x3e73b000,
    0x3e79be00, 0x3e7fe000, 0x3e7fe000, 0x3e830c00, 0x3e830c00, 0x3e863380, 0x3e896680, 0x3e896680,
    0x3e8ca580, 0x3e8ca580, 0x3e8ff100, 0x3e8ff100, 0x3e934900, 0x3e934900, 0x3e96ae00, 0x3e96ae00,
    0x3e9a2080};
const uint32_t H_LOG2[65] = {
    0x00000000, 0x3cba0000, 0x3d358000, 0x3d87c000, 0x3db26000, 0x3ddda000, 0x3e04c000, 0x3e196800,
    0x3e2e6000, 0x3e41f800, 0x3e56b000, 0x3e6a0000, 0x3e7d9000, 0x3e88b200, 0x3e924e00, 0x3e9b9a00,
    0x3ea50200, 0x3eae1600, 0x3eb74600, 0x3ec01a00, 0x3ec90c00, 0x3ed19e00, 0x3eda4a00, 0x3ee29400,
    0x3eeb7400, 0x3ef37000, 0x3efc0200, 0x3f021600, 0x3f05f400, 0x3f0a2000, 0x3f0e1400, 0x3f11ce00,
    0x3f15d700, 0x3f19a600, 0x3f1d7f00, 0x3f211a00, 0x3f24c000, 0x3f286e00, 0x3f2c2600, 0x3f2f9c00,
    0x3f336700, 0x3f36f000, 0x3f3a3500, 0x3f3dce00, 0x3f412400, 0x3f44ce00, 0x3f47e400, 0x3f4b5100,
    0x3f4ec600, 0x3f51f200, 0x3f552400, 0x3f585e00, 0x3f5b9f00, 0x3f5ee800, 0x3f61e200, 0x3f653900,
    0x3f684100, 0x3f6b5000, 0x3f6e6400, 0x3f712800, 0x3f744900, 0x3f771800, 0x3f7a4600, 0x3f7d2000,
    0x3f800000};

// round(num/(64 + i)); no ties occur.
long round_ratio(long num, int i) {
    const long d = 64 + i, q = num / d, r = num % d;
    if (2 * r == d) die("tie in the rounded reciprocal", i);
    return 2 * r > d ? q + 1 : q;
}

// Base b (0: e, 2, 10) logarithm of p/q.
void log_ratio(mpfr_t out, long p, long q, int b) {
    mpfr_set_si(out, p, MPFR_RNDN);
    mpfr_div_si(out, out, q, MPFR_RNDN);
    if (b == 2) mpfr_log2(out, out, MPFR_RNDN);
    else if (b == 10) mpfr_log10(out, out, MPFR_RNDN);
    else mpfr_log(out, out, MPFR_RNDN);
}

// {R, H, L} with L = (-log_b(R/c) - H) rounded, -log_b(R/c) = log_b(p/q).
void triple(std::vector<uint32_t>& o, float R, uint32_t H, long p, long q, int b) {
    M t;
    log_ratio(t, p, q, b);
    mpfr_sub_d(t, t, double(flt(H)), MPFR_RNDN);
    o.push_back(bits_of(R));
    o.push_back(H);
    o.push_back(bits_of(rn32(t)));
}

void routine_log_triples() {
    std::vector<uint32_t> ln, lg, l2;
    int ties = 0;
    for (int i = 0; i <= 64; ++i) {
        const long n = round_ratio(8192, i);
        // ln: R = n/128
        {
            M r;
            mpfr_set_si(r, n, MPFR_RNDN);
            mpfr_div_2si(r, r, 7, MPFR_RNDN);
            triple(ln, exact32(r, "log R not exact", i), H_LOG[i], 128, n, 0);
        }
        // log10: R = 111.1796875 n/128, exact
        {
            M r;
            mpfr_set_d(r, 111.1796875, MPFR_RNDN);
            mpfr_mul_si(r, r, n, MPFR_RNDN);
            mpfr_div_2si(r, r, 7, MPFR_RNDN);
            triple(lg, exact32(r, "log10 R not exact", i), H_LOG10[i], 128, n, 10);
        }
        // log2: R = 369.330078125 n2/2048 rounded to f32, ties away from zero
        {
            const long n2 = round_ratio(131072, i);
            M r, a, b, da, db;
            mpfr_set_d(r, 369.330078125, MPFR_RNDN);
            mpfr_mul_si(r, r, n2, MPFR_RNDN);
            mpfr_div_2si(r, r, 11, MPFR_RNDN);
            const float lo = mpfr_get_flt(r, MPFR_RNDZ);
            const float hi = nextafterf(lo, INFINITY);
            mpfr_set_flt(a, lo, MPFR_RNDN);
            mpfr_set_flt(b, hi, MPFR_RNDN);
            mpfr_sub(da, r, a, MPFR_RNDN);
            mpfr_sub(db, b, r, MPFR_RNDN);
            const int c = mpfr_cmp(da, db);
            float R;
            if (mpfr_zero_p(da)) R = lo;
            else if (c == 0) R = hi, ++ties;
            else R = c < 0 ? lo : hi;
            triple(l2, R, H_LOG2[i], 2048, n2, 2);
        }
    }
    out("// log2 reciprocals rounded with ties away from zero: %d ties\n", ties);
    list32("NEPA_LOGF_ROUTINE_T65", ln);
    list32("NEPA_LOG10F_ROUTINE_T65", lg);
    list32("NEPA_LOG2F_ROUTINE_T65", l2);
}

} // namespace

int main(int argc, char** argv) {
    if (const int rc = usage(argc, argv)) return rc;
    out("// Generated by generators/explog_f32_tables.cpp: do not edit.\n#pragma once\n\n");
    exp_permute();
    pow2_pairs("NEPA_EXP2F_T64", 64);
    pow2_pairs("NEPA_EXP10F_T128", 128);
    expm1_full();
    expm1_native();
    log2_full();
    log10_full();
    log1p_full();
    routine_pow2();
    routine_log_triples();
    return write(argv[1]);
}
