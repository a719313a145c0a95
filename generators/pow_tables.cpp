// Writes the tables of the power functions (kernels and special-case
// routines) as initializer-list macros of bit patterns:
//
//   pow_tables <output.h>
//
// Every entry is computed in 256-bit MPFR from its rule and rounded once;
// the one entry of the exponential chord table that departs from its rule is
// copied in as given.
#include <mpfr.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "gen_common.h"

namespace {

using namespace gen;
using namespace gen::to_file;

// x rounded to `prec` significant bits in direction rnd, as a double.
double at_prec(const M& x, int prec, mpfr_rnd_t rnd) {
    mpfr_t t;
    mpfr_init2(t, prec);
    mpfr_set(t, x.v, rnd);
    const double d = mpfr_get_d(t, MPFR_RNDN);
    mpfr_clear(t);
    return d;
}
// x truncated toward zero to a multiple of 2^-k, as a double.
double trunc_grid(const M& x, int k) {
    M t;
    mpfr_mul_2si(t.v, x.v, k, MPFR_RNDN);
    mpfr_trunc(t.v, t.v);
    mpfr_div_2si(t.v, t.v, k, MPFR_RNDN);
    return mpfr_get_d(t.v, MPFR_RNDN);
}
// round(a/b · 2^k) / 2^k, ties to even.
double round_ratio(const M& a, const M& b, int k) {
    M t;
    mpfr_div(t.v, a.v, b.v, MPFR_RNDN);
    mpfr_mul_2si(t.v, t.v, k, MPFR_RNDN);
    mpfr_rint(t.v, t.v, MPFR_RNDN);
    mpfr_div_2si(t.v, t.v, k, MPFR_RNDN);
    return mpfr_get_d(t.v, MPFR_RNDN);
}

constexpr uint64_t kR0 = 0x3ff7154740000000ull;  // log2(e) truncated to 23 significant bits

// --- f64 full-precision kernels ----------------------------------------------
// R[j] = R0/(1 + j/1024) at 23 significant bits, nearest.
std::vector<double> recip_1025() {
    std::vector<double> r;
    M a, t;
    for (int j = 0; j <= 1024; ++j) {
        mpfr_set_d(a.v, dbl(kR0), MPFR_RNDN);
        mpfr_mul_ui(a.v, a.v, 1024, MPFR_RNDN);
        mpfr_div_ui(a.v, a.v, unsigned(1024 + j), MPFR_RNDN);
        r.push_back(j == 0 ? dbl(kR0) : at_prec(a, 23, MPFR_RNDN));
    }
    return r;
}
// L[j] = log2(R0/R[j]) - (j >= 512): high truncated toward zero to 21
// significant bits, low the nearest double to the remainder.
std::vector<uint64_t> log2_pairs_1025(const std::vector<double>& R) {
    std::vector<uint64_t> t;
    M l, d;
    for (int j = 0; j <= 1024; ++j) {
        mpfr_set_d(l.v, dbl(kR0), MPFR_RNDN);
        mpfr_div_d(l.v, l.v, R[size_t(j)], MPFR_RNDN);
        mpfr_log2(l.v, l.v, MPFR_RNDN);
        if (j >= 512) mpfr_sub_ui(l.v, l.v, 1, MPFR_RNDN);
        const double hi = mpfr_zero_p(l.v) ? 0.0 : at_prec(l, 21, MPFR_RNDZ);
        mpfr_sub_d(d.v, l.v, hi, MPFR_RNDN);
        t.push_back(bits_of(hi));
        t.push_back(bits_of(mpfr_get_d(d.v, MPFR_RNDN)));
    }
    return t;
}
// 2^(i/128): high nearest, low the remainder truncated toward zero.
std::vector<uint64_t> exp2_pairs_128() {
    std::vector<uint64_t> t;
    M e, d;
    for (int i = 0; i < 128; ++i) {
        mpfr_set_si(e.v, i, MPFR_RNDN);
        mpfr_div_ui(e.v, e.v, 128, MPFR_RNDN);
        mpfr_exp2(e.v, e.v, MPFR_RNDN);
        const double hi = mpfr_get_d(e.v, MPFR_RNDN);
        mpfr_sub_d(d.v, e.v, hi, MPFR_RNDN);
        t.push_back(bits_of(hi));
        t.push_back(bits_of(mpfr_get_d(d.v, MPFR_RNDZ)));
    }
    return t;
}

// --- f64 routines: three stage tables ------------------------------------------
// Reciprocals then {L hi, L lo} pairs, L hi truncated toward zero to a multiple
// of 2^-42.  L[j] = sign · log2(num/R[j]) - off[j].
void stage(std::vector<uint64_t>& t, const std::vector<double>& R, double num, int sign, int split) {
    for (double r : R) t.push_back(bits_of(r));
    M l, d;
    for (size_t j = 0; j < R.size(); ++j) {
        mpfr_set_d(l.v, num, MPFR_RNDN);
        mpfr_div_d(l.v, l.v, R[j], MPFR_RNDN);
        mpfr_log2(l.v, l.v, MPFR_RNDN);
        if (sign < 0) mpfr_neg(l.v, l.v, MPFR_RNDN);
        if (split >= 0 && int(j) >= split) mpfr_sub_ui(l.v, l.v, 1, MPFR_RNDN);
        const double hi = trunc_grid(l, 42);
        mpfr_sub_d(d.v, l.v, hi, MPFR_RNDN);
        t.push_back(bits_of(hi));
        t.push_back(bits_of(mpfr_get_d(d.v, MPFR_RNDN)));
    }
}
std::vector<uint64_t> stage1() {
    std::vector<double> R;
    M a, b;
    for (int j = 0; j <= 32; ++j) {
        mpfr_set_ui(a.v, 1u << 20, MPFR_RNDN);
        mpfr_set_ui(b.v, unsigned(32 + j), MPFR_RNDN);
        R.push_back(round_ratio(a, b, 0) / 32768.0);
    }
    std::vector<uint64_t> t;
    stage(t, R, 1.0, +1, 16);  // -log2(R1[j]) = log2(1/R1[j])
    return t;
}
std::vector<uint64_t> stage2() {
    std::vector<double> R;
    M a, b;
    for (int j = 0; j <= 32; ++j) {
        if (j <= 14) {
            mpfr_set_ui(a.v, 512, MPFR_RNDN);
            mpfr_set_ui(b.v, unsigned(512 + j), MPFR_RNDN);
            R.push_back(round_ratio(a, b, 15));
        } else {
            mpfr_set_ui(a.v, 1024, MPFR_RNDN);
            mpfr_set_ui(b.v, unsigned(992 + j), MPFR_RNDN);
            R.push_back(round_ratio(a, b, 14));
        }
    }
    std::vector<uint64_t> t;
    stage(t, R, 1.0, +1, -1);
    return t;
}
std::vector<uint64_t> stage3() {
    std::vector<double> R;
    M a, c;
    for (int j = 0; j <= 128; ++j) {
        mpfr_set_d(a.v, dbl(kR0), MPFR_RNDN);
        if (j <= 60) {
            mpfr_set_ui(c.v, unsigned(32768 + j), MPFR_RNDN);
            mpfr_div_ui(c.v, c.v, 32768, MPFR_RNDN);
        } else {
            mpfr_set_ui(c.v, unsigned(65536 - (128 - j)), MPFR_RNDN);
            mpfr_div_ui(c.v, c.v, 65536, MPFR_RNDN);
        }
        R.push_back(round_ratio(a, c, 22));
    }
    std::vector<uint64_t> t;
    stage(t, R, dbl(kR0), +1, -1);  // log2(R3[0]/R3[j])
    return t;
}

// --- exponential chord table ---------------------------------------------------
// E[j] = nearest(D_j E0), D_j = 2^(j/2048) rounded to the nearest double,
// j = 0 .. 2048; entry 1242 as given (the rule applied to D_1242 one ulp up).
constexpr uint64_t kE0 = 0x3feffffffc27dd9eull;
std::vector<uint64_t> chord(bool one_at_0) {
    std::vector<uint64_t> t;
    M e, p;
    for (int j = 0; j <= 2048; ++j) {
        mpfr_set_si(e.v, j, MPFR_RNDN);
        mpfr_div_ui(e.v, e.v, 2048, MPFR_RNDN);
        mpfr_exp2(e.v, e.v, MPFR_RNDN);
        const double D = mpfr_get_d(e.v, MPFR_RNDN);
        mpfr_set_d(p.v, D, MPFR_RNDN);
        mpfr_mul_d(p.v, p.v, dbl(kE0), MPFR_RNDN);
        t.push_back(bits_of(mpfr_get_d(p.v, MPFR_RNDN)));
    }
    t[1242] = 0x3ff85c2c5c967fb5ull;
    if (one_at_0) t[0] = 0x3ff0000000000000ull;
    return t;
}

// --- f32 routines: three stage tables and the exp2 steps in single precision ----
// Reciprocals, then {L hi, L lo} pairs: L hi truncated toward zero to a
// multiple of 2^-17, L lo the nearest single to the remainder.
void stage32(std::vector<uint64_t>& t, const std::vector<double>& R, double num, int split) {
    for (double r : R) t.push_back(bits_of(float(r)));
    M l, d;
    for (size_t j = 0; j < R.size(); ++j) {
        mpfr_set_d(l.v, num, MPFR_RNDN);
        mpfr_div_d(l.v, l.v, R[j], MPFR_RNDN);
        mpfr_log2(l.v, l.v, MPFR_RNDN);
        if (split >= 0 && int(j) >= split) mpfr_sub_ui(l.v, l.v, 1, MPFR_RNDN);
        const double hi = trunc_grid(l, 17);
        mpfr_sub_d(d.v, l.v, hi, MPFR_RNDN);
        t.push_back(bits_of(float(hi)));
        t.push_back(bits_of(mpfr_get_flt(d.v, MPFR_RNDN)));
    }
}
// round(num/c 2^k)/2^k with c = (cn/cd).
double round_frac(double num, long cn, long cd, int k) {
    M a, c;
    mpfr_set_d(a.v, num, MPFR_RNDN);
    mpfr_set_si(c.v, cn, MPFR_RNDN);
    mpfr_div_si(c.v, c.v, cd, MPFR_RNDN);
    return round_ratio(a, c, k);
}
std::vector<uint64_t> stage32_1() {
    std::vector<double> R;
    for (int j = 0; j <= 8; ++j) R.push_back(round_frac(1024.0, 8 + j, 1, 0) / 128);
    std::vector<uint64_t> t;
    stage32(t, R, 1.0, 4);
    return t;
}
std::vector<uint64_t> stage32_2() {
    std::vector<double> R;
    for (int j = 0; j <= 8; ++j) R.push_back(j <= 2 ? round_frac(1.0, 32 + j, 32, 6) : round_frac(1.0, 64 - (8 - j), 64, 6));
    std::vector<uint64_t> t;
    stage32(t, R, 1.0, -1);
    return t;
}
std::vector<uint64_t> stage32_3() {
    std::vector<double> R;
    for (int j = 0; j <= 16; ++j)
        R.push_back(j <= 4 ? round_frac(1.44140625, 256 + j, 256, 9) : round_frac(1.44140625, 512 - (16 - j), 512, 9));
    std::vector<uint64_t> t;
    stage32(t, R, 1.44140625, -1);
    return t;
}
// 2^(j/128): high to 23 significant bits, nearest; low the nearest single to
// the remainder.
std::vector<uint64_t> exp2_pairs_f32() {
    std::vector<uint64_t> t;
    M e, d;
    for (int j = 0; j < 128; ++j) {
        mpfr_set_si(e.v, j, MPFR_RNDN);
        mpfr_div_ui(e.v, e.v, 128, MPFR_RNDN);
        mpfr_exp2(e.v, e.v, MPFR_RNDN);
        const double hi = at_prec(e, 23, MPFR_RNDN);
        mpfr_sub_d(d.v, e.v, hi, MPFR_RNDN);
        t.push_back(bits_of(float(hi)));
        t.push_back(bits_of(mpfr_get_flt(d.v, MPFR_RNDN)));
    }
    return t;
}

// --- f32 double-float kernels: the 65-entry reciprocal-log table -----------------
// {Lhi, Llo, R}: R = round(256/(1 + j/64))/256, Lhi = -ln R rounded down to a
// multiple of 2^-14, Llo the nearest single to -ln R - Lhi.
std::vector<uint64_t> recip_log_65() {
    std::vector<uint64_t> t;
    M l, d;
    for (int j = 0; j <= 64; ++j) {
        const double R = round_frac(1.0, 64 + j, 64, 8);
        mpfr_set_d(l.v, R, MPFR_RNDN);
        mpfr_log(l.v, l.v, MPFR_RNDN);
        mpfr_neg(l.v, l.v, MPFR_RNDN);
        M h;
        mpfr_mul_2si(h.v, l.v, 14, MPFR_RNDN);
        mpfr_floor(h.v, h.v);
        mpfr_div_2si(h.v, h.v, 14, MPFR_RNDN);
        const double hi = mpfr_get_d(h.v, MPFR_RNDN) + 0.0;  // j = 0: +0
        mpfr_sub_d(d.v, l.v, hi, MPFR_RNDN);
        t.push_back(bits_of(float(hi)));
        t.push_back(bits_of(mpfr_get_flt(d.v, MPFR_RNDN) + 0.0f));
        t.push_back(bits_of(float(R)));
    }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    if (const int rc = open(argc, argv, "// Generated by generators/pow_tables.cpp; do not edit.\n#pragma once\n\n")) return rc;
    const auto R = recip_1025();
    std::vector<uint64_t> rb;
    for (double r : R) rb.push_back(bits_of(r));
    emit("NEPA_POW_RECIP_1025", "R0/(1 + j/1024) at 23 significant bits", rb);
    emit("NEPA_POW_LOG2_PAIRS_1025", "log2(R0/R[j]) - (j >= 512): high to 21 bits, low nearest", log2_pairs_1025(R));
    emit("NEPA_POW_EXP2_PAIRS_128", "2^(i/128): high nearest, low truncated", exp2_pairs_128());
    emit("NEPA_POW_STAGE1", "stage 1: 33 reciprocals, then 33 {L hi, L lo}", stage1());
    emit("NEPA_POW_STAGE2", "stage 2: 33 reciprocals, then 33 {L hi, L lo}", stage2());
    emit("NEPA_POW_STAGE3", "stage 3: 129 reciprocals, then 129 {L hi, L lo}", stage3());
    emit("NEPA_POW_CHORD_E0", "2^(j/2048) E0, j = 0 .. 2048 (entry 0 is E0)", chord(false));
    emit("NEPA_POW_CHORD_ONE", "2^(j/2048) E0, j = 0 .. 2048, with entry 0 exactly 1", chord(true));
    emit("NEPA_POWF_STAGE1", "f32 stage 1: 9 reciprocals, then 9 {L hi, L lo}", stage32_1(), true);
    emit("NEPA_POWF_STAGE2", "f32 stage 2: 9 reciprocals, then 9 {L hi, L lo}", stage32_2(), true);
    emit("NEPA_POWF_STAGE3", "f32 stage 3: 17 reciprocals, then 17 {L hi, L lo}", stage32_3(), true);
    emit("NEPA_POWF_EXP2_PAIRS_128", "2^(j/128) in single precision: high to 23 bits, low nearest", exp2_pairs_f32(), true);
    emit("NEPA_POWF_RECIP_LOG_65", "65 entries {Lhi, Llo, R}: -ln R in two parts, R = 1/(1 + j/64) to 1/256", recip_log_65(), true);
    return close();
}
