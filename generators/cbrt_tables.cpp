// Writes the tables of the cube root and reciprocal cube root (kernels and
// special-case routines) as initializer-list macros of bit patterns:
//
//   cbrt_tables <output.h>
//
// Every entry is computed in 256-bit MPFR from its rule and rounded once.
#include <mpfr.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

constexpr int P = 256;

uint64_t bits_of(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
uint32_t bits_of(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }

struct M {
    mpfr_t v;
    M() { mpfr_init2(v, P); mpfr_set_zero(v, 1); }
    ~M() { mpfr_clear(v); }
    M(const M&) = delete;
};

FILE* out;
void emit(const char* name, const char* what, const std::vector<uint64_t>& v, bool u32 = false) {
    fprintf(out, "// %s\n#define %s \\\n", what, name);
    for (size_t i = 0; i < v.size(); ++i) {
        if (u32) fprintf(out, "    0x%08xu%s\n", unsigned(v[i]), i + 1 == v.size() ? "" : ", \\");
        else fprintf(out, "    0x%016llxull%s\n", (unsigned long long)v[i], i + 1 == v.size() ? "" : ", \\");
    }
    fprintf(out, "\n");
}

// V(rem, j) = (2^rem (65 + 2j)/64)^e, e = 1/3 or -1/3.
void cube_value(M& r, int rem, int j, int sign) {
    M e;
    mpfr_set_si(r.v, (65 + 2 * j) << rem, MPFR_RNDN);
    mpfr_div_2si(r.v, r.v, 6, MPFR_RNDN);
    mpfr_cbrt(r.v, r.v, MPFR_RNDN);
    if (sign < 0) mpfr_ui_div(r.v, 1, r.v, MPFR_RNDN);
}

// -64/(65 + 2j), nearest.
std::vector<uint64_t> centre_recip(bool f32) {
    std::vector<uint64_t> t;
    M r;
    for (int j = 0; j < 32; ++j) {
        mpfr_set_si(r.v, -64, MPFR_RNDN);
        mpfr_div_si(r.v, r.v, 65 + 2 * j, MPFR_RNDN);
        t.push_back(f32 ? bits_of(mpfr_get_flt(r.v, MPFR_RNDN)) : bits_of(mpfr_get_d(r.v, MPFR_RNDN)));
    }
    return t;
}

// Cube-root table: 96 entries, row rem after row; high part truncated toward
// zero, low part the nearest to the remainder (pairs), or high parts alone.
std::vector<uint64_t> cube_table(bool f32, int sign, bool pairs) {
    std::vector<uint64_t> t;
    M v, d;
    for (int rem = 0; rem < 3; ++rem)
        for (int j = 0; j < 32; ++j) {
            cube_value(v, rem, j, sign);
            if (f32) {
                const float hi = mpfr_get_flt(v.v, MPFR_RNDZ);
                mpfr_sub_d(d.v, v.v, double(hi), MPFR_RNDN);
                t.push_back(bits_of(hi));
                if (pairs) t.push_back(bits_of(mpfr_get_flt(d.v, MPFR_RNDN)));
            } else {
                const double hi = mpfr_get_d(v.v, MPFR_RNDZ);
                mpfr_sub_d(d.v, v.v, hi, MPFR_RNDN);
                t.push_back(bits_of(hi));
                if (pairs) t.push_back(bits_of(mpfr_get_d(d.v, MPFR_RNDN)));
            }
        }
    return t;
}

// Reciprocal-root seeds: (2^(i div 32) (1 + (i mod 32)/32))^(-1/3) to the
// nearest multiple of 2^-8, i = 0 .. 96.
std::vector<uint64_t> rcbrt_seeds() {
    std::vector<uint64_t> t;
    M v;
    for (int i = 0; i <= 96; ++i) {
        mpfr_set_si(v.v, (32 + i % 32) << (i / 32), MPFR_RNDN);
        mpfr_div_2si(v.v, v.v, 5, MPFR_RNDN);
        mpfr_cbrt(v.v, v.v, MPFR_RNDN);
        mpfr_ui_div(v.v, 1, v.v, MPFR_RNDN);
        mpfr_mul_2si(v.v, v.v, 8, MPFR_RNDN);
        mpfr_rint(v.v, v.v, MPFR_RNDN);
        mpfr_div_2si(v.v, v.v, 8, MPFR_RNDN);
        t.push_back(bits_of(mpfr_get_d(v.v, MPFR_RNDN)));
    }
    return t;
}

// Cube-root seeds: floor(256 (1 + j/32)^(-1/3)) / 256, j = 0 .. 31.
std::vector<uint64_t> cbrt_seeds() {
    std::vector<uint64_t> t;
    M v;
    for (int j = 0; j < 32; ++j) {
        mpfr_set_si(v.v, 32 + j, MPFR_RNDN);
        mpfr_div_2si(v.v, v.v, 5, MPFR_RNDN);
        mpfr_cbrt(v.v, v.v, MPFR_RNDN);
        mpfr_ui_div(v.v, 1, v.v, MPFR_RNDN);
        mpfr_mul_2si(v.v, v.v, 8, MPFR_RNDN);
        mpfr_floor(v.v, v.v);
        mpfr_div_2si(v.v, v.v, 8, MPFR_RNDN);
        t.push_back(bits_of(mpfr_get_d(v.v, MPFR_RNDN)));
    }
    return t;
}

// 2^(k/3), k = 0 .. 2: high part truncated to 25 fraction bits, low part the
// nearest double to the remainder.
std::vector<uint64_t> cbrt2_pairs() {
    std::vector<uint64_t> t;
    M v, h, d;
    for (int k = 0; k < 3; ++k) {
        mpfr_set_si(v.v, 1 << k, MPFR_RNDN);
        mpfr_cbrt(v.v, v.v, MPFR_RNDN);
        mpfr_mul_2si(h.v, v.v, 25, MPFR_RNDN);
        mpfr_floor(h.v, h.v);
        mpfr_div_2si(h.v, h.v, 25, MPFR_RNDN);
        mpfr_sub(d.v, v.v, h.v, MPFR_RNDN);
        t.push_back(bits_of(mpfr_get_d(h.v, MPFR_RNDN)));
        t.push_back(bits_of(mpfr_get_d(d.v, MPFR_RNDN)));
    }
    return t;
}

// Coefficients of (1 - d)^(-2/3): c_i = prod_{l=1..i} (3l - 1)/(3l), i = 2 .. 12.
std::vector<uint64_t> series_23() {
    std::vector<uint64_t> t;
    M c;
    mpfr_set_ui(c.v, 1, MPFR_RNDN);
    for (int i = 1; i <= 12; ++i) {
        mpfr_mul_ui(c.v, c.v, unsigned(3 * i - 1), MPFR_RNDN);
        mpfr_div_ui(c.v, c.v, unsigned(3 * i), MPFR_RNDN);
        if (i >= 2) t.push_back(bits_of(mpfr_get_d(c.v, MPFR_RNDN)));
    }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    out = fopen(argv[1], "w");
    if (!out) return 1;
    fprintf(out, "// Generated by generators/cbrt_tables.cpp; do not edit.\n#pragma once\n\n");
    emit("NEPA_CBRT_RC_F32", "-64/(65 + 2j), f32", centre_recip(true), true);
    emit("NEPA_CBRT_PAIRS_F32", "(2^rem b_j)^(1/3): high truncated, low nearest, f32", cube_table(true, 1, true), true);
    emit("NEPA_RCBRT_PAIRS_F32", "(2^rem b_j)^(-1/3): high truncated, low nearest, f32", cube_table(true, -1, true), true);
    emit("NEPA_CBRT_HI_F32", "(2^rem b_j)^(1/3) truncated, f32", cube_table(true, 1, false), true);
    emit("NEPA_RCBRT_HI_F32", "(2^rem b_j)^(-1/3) truncated, f32", cube_table(true, -1, false), true);
    emit("NEPA_CBRT_RC_F64", "-64/(65 + 2j), f64", centre_recip(false));
    emit("NEPA_CBRT_PAIRS_F64", "(2^rem b_j)^(1/3): high truncated, low nearest, f64", cube_table(false, 1, true));
    emit("NEPA_RCBRT_PAIRS_F64", "(2^rem b_j)^(-1/3): high truncated, low nearest, f64", cube_table(false, -1, true));
    emit("NEPA_CBRT_HI_F64", "(2^rem b_j)^(1/3) truncated, f64", cube_table(false, 1, false));
    emit("NEPA_RCBRT_HI_F64", "(2^rem b_j)^(-1/3) truncated, f64", cube_table(false, -1, false));
    emit("NEPA_RCBRT_SEEDS_97", "reciprocal-root seeds, multiples of 2^-8", rcbrt_seeds());
    emit("NEPA_CBRT_SEEDS_32", "cube-root seeds, truncated to multiples of 2^-8", cbrt_seeds());
    emit("NEPA_CBRT2_PAIRS", "2^(k/3): high to 25 fraction bits, low nearest", cbrt2_pairs());
    emit("NEPA_CBRT_SERIES_23", "coefficients c2 .. c12 of (1 - d)^(-2/3)", series_23());
    return fclose(out) == 0 ? 0 : 1;
}
