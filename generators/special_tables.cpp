// Writes the tables of the error functions (kernels and special-case
// routines) as initializer-list macros of bit patterns:
//
//   special_tables <output.h>
//
// Every entry follows its rule exactly: computed in 256-bit MPFR and rounded
// once to its format.
//   erf breakpoint tables    {erf(x_j), (2/sqrt(pi)) exp(-x_j^2)}, x_j = j/128
//   erfc breakpoint tables   2^S {erfc(x_j), (2/sqrt(pi)) exp(-x_j^2)},
//                            the last entry {+0, +0}
//   2^(j/64) pairs           high part truncated to 26 significant bits, low
//                            part the nearest double to the remainder
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "gen_common.h"

namespace {

using namespace gen;
using namespace gen::to_file;

// (2/sqrt(pi)) exp(-x^2) into out.
void derf(M& out, const M& x) {
    M t, c;
    mpfr_sqr(t.v, x.v, MPFR_RNDN);
    mpfr_neg(t.v, t.v, MPFR_RNDN);
    mpfr_exp(t.v, t.v, MPFR_RNDN);
    mpfr_const_pi(c.v, MPFR_RNDN);
    mpfr_sqrt(c.v, c.v, MPFR_RNDN);
    mpfr_ui_div(c.v, 2, c.v, MPFR_RNDN);
    mpfr_mul(out.v, t.v, c.v, MPFR_RNDN);
}

uint64_t round_to(const M& x, bool f32) {
    if (f32) return bits_of(mpfr_get_flt(x.v, MPFR_RNDN));
    return bits_of(mpfr_get_d(x.v, MPFR_RNDN));
}

// Rows {erf(j h), erf'(j h)}, j = 0 .. n-1, h = 2^-k.
std::vector<uint64_t> erf_rows(int n, int k, bool f32) {
    std::vector<uint64_t> v;
    for (int j = 0; j < n; ++j) {
        M x, e, d;
        mpfr_set_si_2exp(x.v, j, -k, MPFR_RNDN);
        mpfr_erf(e.v, x.v, MPFR_RNDN);
        derf(d, x);
        v.push_back(round_to(e, f32));
        v.push_back(round_to(d, f32));
    }
    return v;
}

// Entries 2^S {erfc(j h), erf'(j h)}, j = 0 .. n-2, h = 2^-k, then {+0, +0}.
std::vector<uint64_t> erfc_rows(int n, int k, int S, bool f32) {
    std::vector<uint64_t> v;
    for (int j = 0; j + 1 < n; ++j) {
        M x, e, d;
        mpfr_set_si_2exp(x.v, j, -k, MPFR_RNDN);
        mpfr_erfc(e.v, x.v, MPFR_RNDN);
        derf(d, x);
        mpfr_mul_2si(e.v, e.v, S, MPFR_RNDN);
        mpfr_mul_2si(d.v, d.v, S, MPFR_RNDN);
        v.push_back(round_to(e, f32));
        v.push_back(round_to(d, f32));
    }
    v.push_back(0);
    v.push_back(0);
    return v;
}

// {T_hi, T_lo} of 2^(j/64): T_hi truncated to 26 significant bits.
std::vector<uint64_t> pow2_trunc26() {
    std::vector<uint64_t> v;
    for (int j = 0; j < 64; ++j) {
        M x, r;
        mpfr_set_si(x.v, j, MPFR_RNDN);
        mpfr_div_si(x.v, x.v, 64, MPFR_RNDN);
        mpfr_exp2(x.v, x.v, MPFR_RNDN);
        const double hi = dbl(bits_of(mpfr_get_d(x.v, MPFR_RNDZ)) & ~((1ull << 27) - 1));
        mpfr_sub_d(r.v, x.v, hi, MPFR_RNDN);
        v.push_back(bits_of(hi));
        v.push_back(bits_of(mpfr_get_d(r.v, MPFR_RNDN)));
    }
    return v;
}

// f32 log-gamma's logarithm: RCP[i], the multiple of 2^-11 nearest to
// 1/(1 + (i + 0.5)/256), as f32 bits; and {lo, hi} with hi the nearest double
// to -ln RCP[i] with the low 32 bits of its pattern cleared, lo the nearest
// double to the remainder.
std::vector<uint64_t> lgf_rcp() {
    std::vector<uint64_t> v;
    for (int i = 0; i < 256; ++i) {
        // round(2^20 / (513 + 2i)): no ties occur
        const long q = (2L * (1L << 20) + (513 + 2 * i)) / (2 * (513 + 2 * i));
        v.push_back(bits_of(float(double(q) / 2048.0)));
    }
    return v;
}
std::vector<uint64_t> lgf_log(const std::vector<uint64_t>& rcp) {
    std::vector<uint64_t> v;
    for (int i = 0; i < 256; ++i) {
        float r;
        const uint32_t b = uint32_t(rcp[size_t(i)]);
        memcpy(&r, &b, 4);
        M x, rem;
        mpfr_set_flt(x.v, r, MPFR_RNDN);
        mpfr_log(x.v, x.v, MPFR_RNDN);
        mpfr_neg(x.v, x.v, MPFR_RNDN);
        const double hi = dbl(bits_of(mpfr_get_d(x.v, MPFR_RNDN)) & 0xffffffff00000000ull);
        mpfr_sub_d(rem.v, x.v, hi, MPFR_RNDN);
        v.push_back(bits_of(mpfr_get_d(rem.v, MPFR_RNDN)));
        v.push_back(bits_of(hi));
    }
    return v;
}

// f64 log-gamma's logarithm: {T_hi, T_lo} of -ln R[j] for the same R: T_hi
// the nearest multiple of 2^-48 that has at most 40 significant bits (so
// that the high parts of the table path add up exactly), T_lo the nearest
// double to the remainder.
std::vector<uint64_t> lg64_log(const std::vector<uint64_t>& rcp) {
    std::vector<uint64_t> v;
    for (int i = 0; i < 256; ++i) {
        float r;
        const uint32_t b = uint32_t(rcp[size_t(i)]);
        memcpy(&r, &b, 4);
        M x, g, rem;
        mpfr_set_flt(x.v, r, MPFR_RNDN);
        mpfr_log(x.v, x.v, MPFR_RNDN);
        mpfr_neg(x.v, x.v, MPFR_RNDN);
        const long e = mpfr_get_exp(x.v) - 1;  // 2^e <= x < 2^(e+1)
        const long q = e - 39 > -48 ? e - 39 : -48;
        mpfr_mul_2si(g.v, x.v, -q, MPFR_RNDN);
        mpfr_rint(g.v, g.v, MPFR_RNDN);
        mpfr_mul_2si(g.v, g.v, q, MPFR_RNDN);
        const double hi = mpfr_get_d(g.v, MPFR_RNDN);  // exact
        mpfr_sub_d(rem.v, x.v, hi, MPFR_RNDN);
        v.push_back(bits_of(hi));
        v.push_back(bits_of(mpfr_get_d(rem.v, MPFR_RNDN)));
    }
    return v;
}

} // namespace

int main(int argc, char** argv) {
    if (const int rc = open(argc, argv, "// Generated by generators/special_tables.cpp; do not edit.\n#pragma once\n\n")) return rc;
    emit("NEPA_ERF_ROWS_F32", "erf f32: 504 rows {erf(j/128), (2/sqrt(pi)) exp(-(j/128)^2)}", erf_rows(504, 7, true), true);
    emit("NEPA_ERF_ROWS_F64", "erf f64: 768 rows {erf(j/128), (2/sqrt(pi)) exp(-(j/128)^2)}", erf_rows(768, 7, false), false);
    emit("NEPA_ERFC_ROWS_F32", "erfc f32: 645 entries 2^48 {erfc(j/64), (2/sqrt(pi)) exp(-(j/64)^2)}, last {0, 0}",
         erfc_rows(645, 6, 48, true), true);
    emit("NEPA_ERFC_ROWS_F32_NATIVE", "erfc f32 native: 323 entries 2^48 {erfc(j/32), ...}, last {0, 0}",
         erfc_rows(323, 5, 48, true), true);
    emit("NEPA_ERFC_ROWS_F64", "erfc f64: 3488 entries 2^128 {erfc(j/128), (2/sqrt(pi)) exp(-(j/128)^2)}, last {0, 0}",
         erfc_rows(3488, 7, 128, false), false);
    emit("NEPA_ERFC_ROWS_F64_NATIVE", "erfc f64 native: 1744 entries 2^128 {erfc(j/64), ...}, last {0, 0}",
         erfc_rows(1744, 6, 128, false), false);
    emit("NEPA_POW2_TRUNC26_64", "2^(j/64), j = 0..63: {high part of 26 bits, nearest low part}", pow2_trunc26(), false);
    const auto rcp = lgf_rcp();
    emit("NEPA_LGAMMAF_RCP", "f32 log-gamma logarithm: RCP[i] = round(2^20/(513 + 2i))/2048", rcp, true);
    emit("NEPA_LGAMMAF_LOG", "f32 log-gamma logarithm: {lo, hi} of -ln RCP[i], hi with 32 low bits clear", lgf_log(rcp), false);
    emit("NEPA_LGAMMA_F64_LOG", "f64 log-gamma logarithm: {T_hi, T_lo} of -ln R[j], T_hi on 2^-48 with <= 40 bits", lg64_log(rcp), false);
    return close();
}
