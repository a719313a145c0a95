// Writes the tables of the f64 exponentials and logarithms (kernels and
// special-case routines) as initializer-list macros of bit patterns:
//
//   explog_f64_tables <output.h>
//
// Every entry follows its rule exactly, computed in 256-bit MPFR and rounded
// once; the high parts of the routines' reciprocal triple tables, which follow
// no rule, are copied in as given.
#include <mpfr.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <functional>
#include <vector>

namespace {

constexpr int P = 256;

uint64_t bits_of(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
double dbl(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }

struct M {  // RAII mpfr value
    mpfr_t v;
    M() { mpfr_init2(v, P); mpfr_set_zero(v, 1); }
    explicit M(double d) { mpfr_init2(v, P); mpfr_set_d(v, d, MPFR_RNDN); }
    ~M() { mpfr_clear(v); }
    M(const M&) = delete;
};

// 2^(j/n)
void pow2_frac(M& out, long j, long n) {
    mpfr_set_si(out.v, j, MPFR_RNDN);
    mpfr_div_si(out.v, out.v, n, MPFR_RNDN);
    mpfr_exp2(out.v, out.v, MPFR_RNDN);
}
// Round to the nearest multiple of 2^-k (ties to even).
void round_grid(M& out, const M& in, int k) {
    mpfr_mul_2si(out.v, in.v, k, MPFR_RNDN);
    mpfr_rint(out.v, out.v, MPFR_RNDN);
    mpfr_mul_2si(out.v, out.v, -k, MPFR_RNDN);
}
double rn(const M& x) { return mpfr_get_d(x.v, MPFR_RNDN); }
// log_b(num/den), base 0 = e
void logb_ratio(M& out, double num, double den, int base) {
    mpfr_set_d(out.v, num, MPFR_RNDN);
    mpfr_div_d(out.v, out.v, den, MPFR_RNDN);
    if (base == 0) mpfr_log(out.v, out.v, MPFR_RNDN);
    else if (base == 2) mpfr_log2(out.v, out.v, MPFR_RNDN);
    else mpfr_log10(out.v, out.v, MPFR_RNDN);
}

FILE* out;
void emit(const char* name, const char* what, const std::vector<uint64_t>& v, bool u32 = false) {
    fprintf(out, "// %s\n#define %s \\\n", what, name);
    for (size_t i = 0; i < v.size(); ++i) {
        if (u32) fprintf(out, "    0x%08xu%s\n", unsigned(v[i]), i + 1 == v.size() ? "" : ", \\");
        else fprintf(out, "    0x%016llxull%s\n", (unsigned long long)v[i], i + 1 == v.size() ? "" : ", \\");
    }
    fprintf(out, "\n");
}

// High parts of the routines' reciprocal triple tables, as given.
const uint64_t H_LOG[65] = {
    0x0000000000000000, 0x3f90205658a00000, 0x3f9f7a9b16800000, 0x3fa788595a380000, 0x3faeea31c0080000,
    0x3fb333d7f8180000, 0x3fb700d30aea0000, 0x3fba956d3eca0000, 0x3fbe3707ee300000, 0x3fc0ce7ecdcd0000,
    0x3fc299d30c608000, 0x3fc4462b9dc98000, 0x3fc5f830a1a60000, 0x3fc7b00916518000, 0x3fc95a5adcf70000,
    0x3fcaf68956110000, 0x3fcc97f8079d8000, 0x3fce2a877a6b0000, 0x3fcfc218be620000, 0x3fd0a504e97bc000,
    0x3fd16b5ccbad0000, 0x3fd22981fbef8000, 0x3fd2e9e2bce12000, 0x3fd3a1ac802f4000, 0x3fd4668bf41f0000,
    0x3fd5178d9ab56000, 0x3fd5d5bddf596000, 0x3fd68ac83e9c6000, 0x3fd736580f3ae000, 0x3fd7ef5861cc6000,
    0x3fd89eb3af432000, 0x3fd9441434a04000, 0x3fd9f7240cc0e000, 0x3fdaa00cae22a000, 0x3fdb4ab7bdf08000,
    0x3fdbeacd9e272000, 0x3fdc8c77e019c000, 0x3fdd2fbe93204000, 0x3fddd4aa04e1c000, 0x3fde6e62a6da4000,
    0x3fdf168f7fb06000, 0x3fdfb358af7a4000, 0x3fe02232ccb34800, 0x3fe0720e5c40e000, 0x3fe0bbf2fd23e000,
    0x3fe10d53cbc08000, 0x3fe151c3f6f29800, 0x3fe19db6ba0ba800, 0x3fe1ea5f6e70e800, 0x3fe230b0d8bec000,
    0x3fe2779e1ec94000, 0x3fe2bf29f9842000, 0x3fe30757344f1000, 0x3fe35028ad9d9000, 0x3fe39240dde5d000,
    0x3fe3dc5296586000, 0x3fe41f8ff8472000, 0x3fe4635bcf40e000, 0x3fe4a7b87bf1f800, 0x3fe4e4f832c56000,
    0x3fe52a6d269bc800, 0x3fe568aa0194f000, 0x3fe5af405c364800, 0x3fe5ee82aa241800, 0x3fe62e42fefa3800,
};
const uint64_t H_LOG10[65] = {
    0x0000000000000000, 0x3f7c03a80b000000, 0x3f8c3d0837800000, 0x3f9559bd24000000, 0x3f9cb38fcce00000,
    0x3fa0362241e80000, 0x3fa3faf7c6640000, 0x3fa7d07014600000, 0x3fa9c197abf00000, 0x3fadb11ed7680000,
    0x3fafafa6d3980000, 0x3fb1dd5460c90000, 0x3fb2e3a740b80000, 0x3fb4f7aad9bc0000, 0x3fb605735eea0000,
    0x3fb715d0ce360000, 0x3fb93e7de0fc0000, 0x3fba56e8325f0000, 0x3fbb721cd1710000, 0x3fbc902a19e60000,
    0x3fbdb11ed7670000, 0x3fbffbfc2bbc0000, 0x3fc093025a198000, 0x3fc1299a4fb40000, 0x3fc1c1ce9955c000,
    0x3fc25ba8215b0000, 0x3fc2f7301cf50000, 0x3fc394700f794000, 0x3fc43371cde08000, 0x3fc4d43f8275c000,
    0x3fc576e3b0be0000, 0x3fc61b6939984000, 0x3fc6c1db5f9bc000, 0x3fc76a45cbb80000, 0x3fc76a45cbb80000,
    0x3fc814b4921bc000, 0x3fc8c13437694000, 0x3fc96fd1b63a0000, 0x3fca209a84fbc000, 0x3fca209a84fbc000,
    0x3fcad39c9c2c8000, 0x3fcb88e67cf98000, 0x3fcc4087384f4000, 0x3fcc4087384f4000, 0x3fccfa8e765cc000,
    0x3fcdb70c7e970000, 0x3fce76124046c000, 0x3fce76124046c000, 0x3fcf37b15bab0000, 0x3fcffbfc2bbc8000,
    0x3fcffbfc2bbc8000, 0x3fd06182e84fd000, 0x3fd06182e84fd000, 0x3fd0c6711d6ac000, 0x3fd12cd31b9ca000,
    0x3fd12cd31b9ca000, 0x3fd194b3bdef7000, 0x3fd194b3bdef7000, 0x3fd1fe1e5af2c000, 0x3fd1fe1e5af2c000,
    0x3fd2691ecc29f000, 0x3fd2691ecc29f000, 0x3fd2d5c1760b8000, 0x3fd2d5c1760b8000, 0x3fd34413509f8000,
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <output.h>\n", argv[0]);
        return 2;
    }
    out = fopen(argv[1], "w");
    if (!out) { perror(argv[1]); return 1; }
    fprintf(out, "// Generated by explog_f64_tables: tables of the f64 exponentials and logarithms.\n#pragma once\n\n");
    M t, h, d, l;

    // 2^(j/n), high part rounded to nearest, low part the absolute remainder.
    auto pow2_pairs = [&](int n) {
        std::vector<uint64_t> v;
        for (int j = 0; j < n; ++j) {
            pow2_frac(t, j, n);
            const double hi = rn(t);
            mpfr_sub_d(d.v, t.v, hi, MPFR_RNDN);
            v.push_back(bits_of(hi));
            v.push_back(bits_of(rn(d)));
        }
        return v;
    };
    emit("NEPA_POW2_PAIRS_64", "2^(j/64): nearest double, then the nearest double to the remainder", pow2_pairs(64));
    emit("NEPA_POW2_PAIRS_128", "2^(j/128): nearest double, then the nearest double to the remainder", pow2_pairs(128));
    {
        std::vector<uint64_t> v, fr;
        for (int j = 0; j < 128; ++j) {
            pow2_frac(t, j, 128);
            v.push_back(bits_of(rn(t)));
            fr.push_back(bits_of(rn(t)) - 0x3ff0000000000000ull);
        }
        emit("NEPA_POW2_128", "2^(j/128), nearest double", v);
        emit("NEPA_POW2_FRAC_128", "fraction field of the nearest double to 2^(j/128)", fr);
    }
    {
        // expm1: 2^(j/128) on the 2^-25 grid as a bare fraction field, and the
        // nearest double to the rest.
        std::vector<uint64_t> v;
        for (int j = 0; j < 128; ++j) {
            pow2_frac(t, j, 128);
            round_grid(h, t, 25);
            const double hi = rn(h);  // exact: at most 26 significant bits
            mpfr_sub(d.v, t.v, h.v, MPFR_RNDN);
            v.push_back(bits_of(hi) - 0x3ff0000000000000ull);
            v.push_back(bits_of(rn(d)));
        }
        emit("NEPA_EXPM1_PAIRS_128", "2^(j/128) on the 2^-25 grid as a fraction field, then the nearest double to the rest", v);
    }
    {
        // Routines: 2^(j/64) and the remainder relative to the high part.
        std::vector<uint64_t> v;
        for (int j = 0; j < 64; ++j) {
            pow2_frac(t, j, 64);
            const double hi = rn(t);
            mpfr_sub_d(d.v, t.v, hi, MPFR_RNDN);
            mpfr_div_d(d.v, d.v, hi, MPFR_RNDN);
            v.push_back(bits_of(hi));
            v.push_back(bits_of(rn(d)));
        }
        emit("NEPA_POW2_REL_PAIRS_64", "2^(j/64): nearest double, then the remainder relative to it", v);
    }

    // Two-part log table with the exponent bias folded in, entry i for R = 512 + i:
    // high = h - 1023*ln2_hi with h = ln(1024/R) on the 2^-40 grid,
    // low = ln(1024/R) - h - 1023*ln2_lo rounded; entry 0 is -1022*(ln2_hi, ln2_lo).
    {
        const double ln2_hi = dbl(0x3fe62e42fefa0000ull), ln2_lo = dbl(0x3d7cf79abc9e0000ull);
        std::vector<uint64_t> v;
        for (int i = 0; i <= 512; ++i) {
            if (i == 0) {
                v.push_back(bits_of(-1022.0 * ln2_hi));
                v.push_back(bits_of(-1022.0 * ln2_lo));
                continue;
            }
            logb_ratio(t, 1024, 512 + i, 0);
            round_grid(h, t, 40);
            mpfr_sub(d.v, t.v, h.v, MPFR_RNDN);
            mpfr_set_d(l.v, ln2_lo, MPFR_RNDN);
            mpfr_mul_si(l.v, l.v, 1023, MPFR_RNDN);
            mpfr_sub(d.v, d.v, l.v, MPFR_RNDN);
            mpfr_set_d(l.v, ln2_hi, MPFR_RNDN);
            mpfr_mul_si(l.v, l.v, 1023, MPFR_RNDN);
            mpfr_sub(h.v, h.v, l.v, MPFR_RNDN);  // exact at 256 bits
            v.push_back(bits_of(rn(h)));
            v.push_back(bits_of(rn(d)));
        }
        emit("NEPA_LOG_PAIRS_513", "ln(1024/R) - 1023 ln 2 in two parts, R = 512 + i", v);
    }
    // Two-part log2 table: entry k for v_k = 369 + k/2 (k <= 285) or 226 + k;
    // L = log2(369/v_k) - 1022, high on the 2^-40 grid; ends (-1022, +0), (-1023, -0).
    {
        std::vector<uint64_t> v;
        for (int k = 0; k <= 512; ++k) {
            const double vk = k <= 285 ? 369.0 + k / 2.0 : 226.0 + k;
            if (k == 0) { v.push_back(bits_of(-1022.0)); v.push_back(0); continue; }
            if (k == 512) { v.push_back(bits_of(-1023.0)); v.push_back(0x8000000000000000ull); continue; }
            logb_ratio(t, 369, vk, 2);
            mpfr_sub_si(t.v, t.v, 1022, MPFR_RNDN);
            round_grid(h, t, 40);
            mpfr_sub(d.v, t.v, h.v, MPFR_RNDN);
            v.push_back(bits_of(rn(h)));
            v.push_back(bits_of(rn(d)));
        }
        emit("NEPA_LOG2_PAIRS_513", "log2(369/v) - 1022 in two parts, v = 369 + k/2 up to 511.5, then 226 + k", v);
    }
    // Two-part log10 table: slot s for R = 222 + s/2 (s <= 67) or s + 188;
    // G = log10(444/R), G_hi on the 2^-40 grid; high = G_hi - 1023 L_hi,
    // low = G - G_hi - 1023 L_lo rounded; slot 0 is -1022 (L_hi, L_lo).
    {
        const double L_hi = dbl(0x3fd34413509f0000ull), L_lo = dbl(0x3d7e7fbcc47c0000ull);
        std::vector<uint64_t> v;
        for (int s = 0; s <= 256; ++s) {
            const double R = s <= 67 ? 222.0 + s / 2.0 : s + 188.0;
            if (s == 0) {
                v.push_back(bits_of(-1022.0 * L_hi));
                v.push_back(bits_of(-1022.0 * L_lo));
                continue;
            }
            logb_ratio(t, 444, R, 10);
            round_grid(h, t, 40);
            mpfr_sub(d.v, t.v, h.v, MPFR_RNDN);
            mpfr_set_d(l.v, L_lo, MPFR_RNDN);
            mpfr_mul_si(l.v, l.v, 1023, MPFR_RNDN);
            mpfr_sub(d.v, d.v, l.v, MPFR_RNDN);
            mpfr_set_d(l.v, L_hi, MPFR_RNDN);
            mpfr_mul_si(l.v, l.v, 1023, MPFR_RNDN);
            mpfr_sub(h.v, h.v, l.v, MPFR_RNDN);
            v.push_back(bits_of(rn(h)));
            v.push_back(bits_of(rn(d)));
        }
        emit("NEPA_LOG10_PAIRS_257", "log10(444/R) - 1023 log10 2 in two parts, R = 222 + s/2 up to 255.5, then s + 188", v);
    }
    // Routines' reciprocal triple tables {R, H, L}.
    {
        std::vector<uint64_t> v;
        for (int i = 0; i <= 64; ++i) {
            const double R = double((131072 + (64 + i) / 2) / (64 + i)) / 2048.0;  // round(131072/(64+i))/2048, no ties
            logb_ratio(t, 1, R, 0);
            mpfr_sub_d(t.v, t.v, dbl(H_LOG[i]), MPFR_RNDN);
            v.push_back(bits_of(R));
            v.push_back(H_LOG[i]);
            v.push_back(bits_of(rn(t)));
        }
        emit("NEPA_LOG_TRIPLES_65", "{R, H, L}: R = round(131072/(64+i))/2048, H as given, L = ln(1/R) - H", v);
    }
    {
        const double c = 0.43359375;
        std::vector<uint64_t> v;
        for (int i = 0; i <= 64; ++i) {
            const double R = c * double((8192 + (64 + i) / 2) / (64 + i)) / 128.0;
            logb_ratio(t, c, R, 10);
            mpfr_sub_d(t.v, t.v, dbl(H_LOG10[i]), MPFR_RNDN);
            v.push_back(bits_of(R));
            v.push_back(H_LOG10[i]);
            v.push_back(bits_of(rn(t)));
        }
        emit("NEPA_LOG10_TRIPLES_65", "{R, H, L}: R = c round(8192/(64+i))/128, H as given, L = log10(c/R) - H", v);
    }
    // The log2 routine: reciprocals r[j] = round(2^20/(513 + 2j))/2048 (f32 bits),
    // and {lo, hi} of -log2(r[j]), hi the nearest double cut to its high 32 bits.
    {
        std::vector<uint64_t> rv, lv;
        for (int j = 0; j < 256; ++j) {
            const long den = 513 + 2 * j;
            const long q = (1048576 + den / 2) / den;
            const float r = float(double(q) / 2048.0);
            uint32_t rb;
            memcpy(&rb, &r, 4);
            rv.push_back(rb);
            mpfr_set_d(t.v, double(r), MPFR_RNDN);
            mpfr_log2(t.v, t.v, MPFR_RNDN);
            mpfr_neg(t.v, t.v, MPFR_RNDN);
            const double hi = dbl(bits_of(rn(t)) & 0xffffffff00000000ull);
            mpfr_sub_d(d.v, t.v, hi, MPFR_RNDN);
            lv.push_back(bits_of(rn(d)));
            lv.push_back(bits_of(hi));
        }
        emit("NEPA_LOG2R_RECIP_256", "f32 reciprocals round(2^20/(513+2j))/2048", rv, true);
        emit("NEPA_LOG2R_PAIRS_256", "{lo, hi} of -log2(r[j]), hi cut to 32 bits", lv);
    }
    fclose(out);
    return 0;
}
