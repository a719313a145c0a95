// Pieces shared by the table generators: 256-bit MPFR values, bit patterns
// of f32/f64, 2^(j/n), and the two ways of writing the bit-pattern lists
// (straight to the output file, or into a text buffer written at the end).
#pragma once

#include <mpfr.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace gen {

constexpr mpfr_prec_t P = 256;

inline uint64_t bits_of(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
inline uint32_t bits_of(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }
inline double dbl(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
inline double rn64(mpfr_t x) { return mpfr_get_d(x, MPFR_RNDN); }

// RAII mpfr value at P bits, zero unless given a double.
struct M {
    mpfr_t v;
    M() { mpfr_init2(v, P); mpfr_set_zero(v, 1); }
    explicit M(double d) { mpfr_init2(v, P); mpfr_set_d(v, d, MPFR_RNDN); }
    ~M() { mpfr_clear(v); }
    M(const M&) = delete;
    operator mpfr_ptr() { return v; }
};

// 2^(j/n)
inline void pow2frac(mpfr_t out, long j, long n) {
    mpfr_set_si(out, j, MPFR_RNDN);
    mpfr_div_si(out, out, n, MPFR_RNDN);
    mpfr_exp2(out, out, MPFR_RNDN);
}

// One entry a line, written as produced to `out`.
namespace to_file {
inline FILE* out;
inline void emit(const char* name, const char* what, const std::vector<uint64_t>& v, bool u32 = false) {
    fprintf(out, "// %s\n#define %s \\\n", what, name);
    for (size_t i = 0; i < v.size(); ++i) {
        if (u32) fprintf(out, "    0x%08xu%s\n", unsigned(v[i]), i + 1 == v.size() ? "" : ", \\");
        else fprintf(out, "    0x%016llxull%s\n", (unsigned long long)v[i], i + 1 == v.size() ? "" : ", \\");
    }
    fprintf(out, "\n");
}
}  // namespace to_file

// Collected in `text`, four f64 entries a line.
namespace to_text {
inline std::string text;
inline void out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
inline void out(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    text += buf;
}
inline void list64(const char* name, const std::vector<uint64_t>& v) {
    out("#define %s \\\n", name);
    for (size_t i = 0; i < v.size(); ++i)
        out("%s0x%016llxull%s", i % 4 ? " " : "    ", (unsigned long long)v[i], i + 1 == v.size() ? "\n\n" : (i % 4 == 3 ? ", \\\n" : ","));
}
}  // namespace to_text

}  // namespace gen
