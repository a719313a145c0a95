// Writes one table of the large-argument reductions of sine, cosine and their
// relatives as an initializer-list macro of bit patterns:
//
//   trig_tables redbits32 <MACRO> <output.h>
//       256 x 3 u32 words, entry e = floor(2^(e-54) / 2pi) mod 2^96,
//       most significant word first
//   trig_tables redbits64 <MACRO> <output.h>
//       2048 x 3 u64 words, entry e = floor(2^(e-883) / 2pi) mod 2^192
//   trig_tables breakpoints32 <MACRO> <turn> <output.h>
//       256 entries {Cl, Sh, Sl, Ch} (f32) of B = 2 pi k / 256; Ch the power
//       of two nearest |cos B| geometrically (2^n/sqrt2 <= |cos| < 2^n sqrt2,
//       +-1 at the ties 1/sqrt2), Sl and Cl rounded to nearest; entry k of
//       the written copy is entry (k + turn) mod 256
//   trig_tables breakpoints64 <MACRO> <turn> <output.h>
//       512 entries {Cl, Ch, Sh, Sl} (f64) of B = pi k / 256; Ch the power of
//       two nearest |cos B| arithmetically (0.75 2^n <= |cos| < 1.5 2^n), Sl
//       truncated toward zero to 24 significant bits; copy turned likewise
//   trig_tables chunks4pi <MACRO> <output.h>
//       50 f64, T[k] = (floor(2^(25k+1)/pi) mod 2^25) 2^(201-25k): the bits
//       of 2^200 4/pi in 25-bit chunks (the routines' Payne-Hanek step)
//   trig_tables pio32 <MACRO> <output.h>
//       64 entries {Cl, Sh, Sl, Ch} (f64) of B = k pi/32; Ch the power of two
//       nearest cos B arithmetically, Sl rounded to 24 significant bits; the
//       zeros of entries 0, 16, 32 and 48 with their own signs
//
// Each constant block that needs a table generates its own header with its
// own macro and places the list inside the block.  Every zero field is +0.
#include <gmp.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "gen_common.h"

namespace {

using gen::bits_of;

// enough for 2^1164 / 2pi to its last integer bit and well beyond
using M = gen::Mpfr<1600>;

// floor(2^sh / 2pi) mod 2^bits as words of `w` bits, most significant first.
std::vector<uint64_t> inv2pi_bits(long sh, int bits, int w) {
    M t;
    mpfr_const_pi(t.v, MPFR_RNDN);
    mpfr_mul_2si(t.v, t.v, 1, MPFR_RNDN);
    mpfr_ui_div(t.v, 1, t.v, MPFR_RNDN);
    mpfr_mul_2si(t.v, t.v, sh, MPFR_RNDN);
    mpz_t z, q;
    mpz_inits(z, q, (mpz_ptr)0);
    mpfr_get_z(z, t.v, MPFR_RNDD);
    mpz_fdiv_r_2exp(z, z, bits);
    std::vector<uint64_t> out;
    for (int i = bits / w - 1; i >= 0; --i) {
        uint64_t word = 0;
        for (int h = w / 32 - 1; h >= 0; --h) {
            mpz_fdiv_q_2exp(q, z, (unsigned long)(i * w + h * 32));
            mpz_fdiv_r_2exp(q, q, 32);
            word = word << 32 | uint64_t(mpz_get_ui(q));
        }
        out.push_back(word);
    }
    mpz_clears(z, q, (mpz_ptr)0);
    return out;
}

// sin and cos of 2 pi k / n.
void sincos_turn(M& s, M& c, long k, long n) {
    M b;
    mpfr_const_pi(b.v, MPFR_RNDN);
    mpfr_mul_si(b.v, b.v, 2 * k, MPFR_RNDN);
    mpfr_div_si(b.v, b.v, n, MPFR_RNDN);
    mpfr_sin_cos(s.v, c.v, b.v, MPFR_RNDN);
}

// f32 entry {Cl, Sh, Sl, Ch} of breakpoint k of 256.
void entry32(long k, uint32_t e[4]) {
    k &= 255;
    if (k % 64 == 0) {  // sine and cosine 0 or +-1: exact, every zero +0
        const float one[4][4] = {{0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 0, -1}, {0, -1, 0, 0}};
        for (int i = 0; i < 4; ++i) e[i] = bits_of(one[k / 64][i]);
        return;
    }
    M s, c, d;
    sincos_turn(s, c, k, 256);
    const float sh = mpfr_get_flt(s.v, MPFR_RNDN);
    mpfr_sub_d(d.v, s.v, sh, MPFR_RNDN);
    const float sl = mpfr_get_flt(d.v, MPFR_RNDN);
    float ch;
    if (k % 64 == 32) {  // |cos B| = 1/sqrt2 exactly: the lower bound is inclusive
        ch = mpfr_sgn(c.v) > 0 ? 1.0f : -1.0f;
    } else {
        // 2^n / sqrt2 <= |c| < 2^n sqrt2  <=>  n - 1/2 <= log2 |c| < n + 1/2
        M l;
        mpfr_abs(l.v, c.v, MPFR_RNDN);
        mpfr_log2(l.v, l.v, MPFR_RNDN);
        mpfr_add_d(l.v, l.v, 0.5, MPFR_RNDN);
        mpfr_floor(l.v, l.v);
        const long n = mpfr_get_si(l.v, MPFR_RNDN);
        ch = ldexpf(1.0f, int(n));
        if (mpfr_sgn(c.v) < 0) ch = -ch;
    }
    mpfr_sub_d(d.v, c.v, ch, MPFR_RNDN);
    const float cl = mpfr_get_flt(d.v, MPFR_RNDN);
    e[0] = bits_of(cl);
    e[1] = bits_of(sh);
    e[2] = bits_of(sl);
    e[3] = bits_of(ch);
}

// f64 entry {Cl, Ch, Sh, Sl} of breakpoint k of 512.
void entry64(long k, uint64_t e[4]) {
    k &= 511;
    if (k % 128 == 0) {
        const double one[4][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}};
        for (int i = 0; i < 4; ++i) e[i] = bits_of(one[k / 128][i]);
        return;
    }
    M s, c, d, a, l;
    sincos_turn(s, c, k, 512);
    const double sh = mpfr_get_d(s.v, MPFR_RNDN);
    mpfr_sub_d(l.v, s.v, sh, MPFR_RNDN);
    mpfr_prec_round(l.v, 24, MPFR_RNDZ);  // truncated toward zero to 24 significant bits
    const double sl = mpfr_get_d(l.v, MPFR_RNDN);
    // 0.75 2^n <= |c| < 1.5 2^n
    mpfr_abs(a.v, c.v, MPFR_RNDN);
    int n = 0;
    for (;;) {
        if (mpfr_cmp_d(a.v, 0.75 * ldexp(1.0, n)) < 0) --n;
        else if (mpfr_cmp_d(a.v, 1.5 * ldexp(1.0, n)) >= 0) ++n;
        else break;
    }
    double ch = ldexp(1.0, n);
    if (mpfr_sgn(c.v) < 0) ch = -ch;
    mpfr_sub_d(d.v, c.v, ch, MPFR_RNDN);
    const double cl = mpfr_get_d(d.v, MPFR_RNDN);
    e[0] = bits_of(cl);
    e[1] = bits_of(ch);
    e[2] = bits_of(sh);
    e[3] = bits_of(sl);
}

// The power of two nearest |a| arithmetically: 0.75 2^n <= |a| < 1.5 2^n.
double nearest_pow2(const M& a) {
    int n = 0;
    for (;;) {
        M t;
        mpfr_set_d(t.v, 0.75 * ldexp(1.0, n), MPFR_RNDN);
        if (mpfr_cmpabs(a.v, t.v) < 0) { --n; continue; }
        mpfr_set_d(t.v, 1.5 * ldexp(1.0, n), MPFR_RNDN);
        if (mpfr_cmpabs(a.v, t.v) >= 0) { ++n; continue; }
        break;
    }
    return mpfr_sgn(a.v) < 0 ? -ldexp(1.0, n) : ldexp(1.0, n);
}

// 4/pi in 25-bit chunks.
std::vector<uint64_t> chunks4pi() {
    std::vector<uint64_t> out;
    for (long k = 0; k < 50; ++k) {
        M t;
        mpfr_const_pi(t.v, MPFR_RNDN);
        mpfr_ui_div(t.v, 1, t.v, MPFR_RNDN);
        mpfr_mul_2si(t.v, t.v, 25 * k + 1, MPFR_RNDN);
        mpz_t z;
        mpz_init(z);
        mpfr_get_z(z, t.v, MPFR_RNDD);
        mpz_fdiv_r_2exp(z, z, 25);
        mpfr_set_z(t.v, z, MPFR_RNDN);
        mpfr_mul_2si(t.v, t.v, 201 - 25 * k, MPFR_RNDN);
        out.push_back(bits_of(mpfr_get_d(t.v, MPFR_RNDN)));
        mpz_clear(z);
    }
    return out;
}

// Entry {Cl, Sh, Sl, Ch} of breakpoint k pi/32.
void entry_pio32(long k, uint64_t e[4]) {
    const double exact[4][4] = {{0.0, 0.0, 0.0, 1.0}, {0.0, 1.0, 0.0, -0.0}, {0.0, 0.0, 0.0, -1.0}, {-0.0, -1.0, 0.0, -0.0}};
    if (k % 16 == 0) {
        for (int i = 0; i < 4; ++i) e[i] = bits_of(exact[k / 16][i]);
        return;
    }
    M s, c, d, l;
    sincos_turn(s, c, k, 64);
    const double sh = mpfr_get_d(s.v, MPFR_RNDN);
    mpfr_sub_d(l.v, s.v, sh, MPFR_RNDN);
    mpfr_prec_round(l.v, 24, MPFR_RNDN);
    const double sl = mpfr_get_d(l.v, MPFR_RNDN);
    const double ch = nearest_pow2(c);
    mpfr_sub_d(d.v, c.v, ch, MPFR_RNDN);
    e[0] = bits_of(mpfr_get_d(d.v, MPFR_RNDN));
    e[1] = bits_of(sh);
    e[2] = bits_of(sl);
    e[3] = bits_of(ch);
}

void emit(FILE* f, const char* name, const char* what, const std::vector<uint64_t>& v, bool u32) {
    fprintf(f, "// Generated by trig_tables: %s.\n#pragma once\n\n#define %s \\\n", what, name);
    for (size_t i = 0; i < v.size(); ++i) {
        if (u32) fprintf(f, "    0x%08xu%s\n", unsigned(v[i]), i + 1 == v.size() ? "" : ", \\");
        else fprintf(f, "    0x%016llxull%s\n", (unsigned long long)v[i], i + 1 == v.size() ? "" : ", \\");
    }
}

int usage(const char* p) {
    fprintf(stderr, "usage: %s redbits32|redbits64 <MACRO> <out.h>\n       %s breakpoints32|breakpoints64 <MACRO> <turn> <out.h>\n", p, p);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage(argv[0]);
    const char* kind = argv[1];
    const char* macro = argv[2];
    std::vector<uint64_t> v;
    bool u32 = false;
    const char* what = "";
    const char* path = nullptr;
    if (!strcmp(kind, "redbits32") && argc == 4) {
        for (long e = 0; e < 256; ++e)
            for (uint64_t w : inv2pi_bits(e - 54, 96, 32)) v.push_back(w);
        u32 = true;
        what = "f32 reduction-bit table, floor(2^(e-54)/2pi) mod 2^96";
        path = argv[3];
    } else if (!strcmp(kind, "redbits64") && argc == 4) {
        for (long e = 0; e < 2048; ++e)
            for (uint64_t w : inv2pi_bits(e - 883, 192, 64)) v.push_back(w);
        what = "f64 reduction-bit table, floor(2^(e-883)/2pi) mod 2^192";
        path = argv[3];
    } else if (!strcmp(kind, "breakpoints32") && argc == 5) {
        const long turn = atol(argv[3]);
        for (long k = 0; k < 256; ++k) {
            uint32_t e[4];
            entry32(k + turn, e);
            for (uint32_t w : e) v.push_back(w);
        }
        u32 = true;
        what = turn ? "f32 sine-cosine breakpoint table, turned" : "f32 sine-cosine breakpoint table";
        path = argv[4];
    } else if (!strcmp(kind, "breakpoints64") && argc == 5) {
        const long turn = atol(argv[3]);
        for (long k = 0; k < 512; ++k) {
            uint64_t e[4];
            entry64(k + turn, e);
            for (uint64_t w : e) v.push_back(w);
        }
        what = turn ? "f64 sine-cosine breakpoint table, turned" : "f64 sine-cosine breakpoint table";
        path = argv[4];
    } else if (!strcmp(kind, "chunks4pi") && argc == 4) {
        v = chunks4pi();
        what = "4/pi chunk table, 2^200 4/pi in 25-bit chunks";
        path = argv[3];
    } else if (!strcmp(kind, "pio32") && argc == 4) {
        for (long k = 0; k < 64; ++k) {
            uint64_t e[4];
            entry_pio32(k, e);
            for (uint64_t w : e) v.push_back(w);
        }
        what = "pi/32 breakpoint table";
        path = argv[3];
    } else {
        return usage(argv[0]);
    }
    FILE* f = fopen(path, "w");
    if (!f) {
        perror(path);
        return 1;
    }
    emit(f, macro, what, v, u32);
    fclose(f);
    return 0;
}
