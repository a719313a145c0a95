// Pieces shared by the table generators and the fits: MPFR values (256
// bits unless a generator needs more), bit patterns of f32/f64 and back,
// 2^(j/n), a dense linear solver, and the two ways of writing the
// bit-pattern lists (straight to the output file, or into a text buffer
// written at the end).
#pragma once

#include <inttypes.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
// after the integer headers: MPFR then declares its intmax_t functions
#include <mpfr.h>

#include <utility>

#include <string>
#include <vector>

namespace gen {

constexpr mpfr_prec_t P = 256;

inline uint64_t bits_of(double d) { uint64_t b; memcpy(&b, &d, 8); return b; }
inline uint32_t bits_of(float f) { uint32_t b; memcpy(&b, &f, 4); return b; }
inline double dbl(uint64_t b) { double d; memcpy(&d, &b, 8); return d; }
inline float flt(uint32_t b) { float f; memcpy(&f, &b, 4); return f; }
inline double rn64(mpfr_t x) { return mpfr_get_d(x, MPFR_RNDN); }

// RAII mpfr value at Prec bits, zero unless given a double; copies keep the
// precision.
template <mpfr_prec_t Prec> struct Mpfr {
    mpfr_t v;
    Mpfr() { mpfr_init2(v, Prec); mpfr_set_zero(v, 1); }
    explicit Mpfr(double d) { mpfr_init2(v, Prec); mpfr_set_d(v, d, MPFR_RNDN); }
    Mpfr(const Mpfr& o) { mpfr_init2(v, Prec); mpfr_set(v, o.v, MPFR_RNDN); }
    Mpfr& operator=(const Mpfr& o) { mpfr_set(v, o.v, MPFR_RNDN); return *this; }
    ~Mpfr() { mpfr_clear(v); }
    operator mpfr_ptr() { return v; }
    operator mpfr_srcptr() const { return v; }
    double d() const { return mpfr_get_d(v, MPFR_RNDN); }
};
using M = Mpfr<P>;

// 2^(j/n)
inline void pow2frac(mpfr_t out, long j, long n) {
    mpfr_set_si(out, j, MPFR_RNDN);
    mpfr_div_si(out, out, n, MPFR_RNDN);
    mpfr_exp2(out, out, MPFR_RNDN);
}

// 2^(j/n) for j = 0 .. n-1 as f64 pairs: the nearest double, then the
// nearest double to the remainder (relative: to the remainder divided by
// the first).
inline std::vector<uint64_t> pow2_pairs_f64(int n, bool relative) {
    std::vector<uint64_t> v;
    for (int j = 0; j < n; ++j) {
        M t, d;
        pow2frac(t, j, n);
        const double hi = rn64(t);
        mpfr_sub_d(d, t, hi, MPFR_RNDN);
        if (relative) mpfr_div_d(d, d, hi, MPFR_RNDN);
        v.push_back(bits_of(hi));
        v.push_back(bits_of(rn64(d)));
    }
    return v;
}

// Solves A x = b (n x n) by Gaussian elimination with partial pivoting;
// returns no solution when a pivot is zero.
inline std::vector<M> solve(std::vector<std::vector<M>> A, std::vector<M> b) {
    const int n = int(b.size());
    M t, u;
    for (int k = 0; k < n; ++k) {
        int piv = k;
        for (int i = k + 1; i < n; ++i)
            if (mpfr_cmpabs(A[size_t(i)][size_t(k)].v, A[size_t(piv)][size_t(k)].v) > 0) piv = i;
        if (mpfr_zero_p(A[size_t(piv)][size_t(k)].v)) return {};
        std::swap(A[size_t(k)], A[size_t(piv)]);
        std::swap(b[size_t(k)], b[size_t(piv)]);
        for (int i = k + 1; i < n; ++i) {
            mpfr_div(t.v, A[size_t(i)][size_t(k)].v, A[size_t(k)][size_t(k)].v, MPFR_RNDN);
            for (int j = k; j < n; ++j) {
                mpfr_mul(u.v, t.v, A[size_t(k)][size_t(j)].v, MPFR_RNDN);
                mpfr_sub(A[size_t(i)][size_t(j)].v, A[size_t(i)][size_t(j)].v, u.v, MPFR_RNDN);
            }
            mpfr_mul(u.v, t.v, b[size_t(k)].v, MPFR_RNDN);
            mpfr_sub(b[size_t(i)].v, b[size_t(i)].v, u.v, MPFR_RNDN);
        }
    }
    std::vector<M> x(static_cast<size_t>(n));
    for (int i = n - 1; i >= 0; --i) {
        mpfr_set(t.v, b[size_t(i)].v, MPFR_RNDN);
        for (int j = i + 1; j < n; ++j) {
            mpfr_mul(u.v, A[size_t(i)][size_t(j)].v, x[size_t(j)].v, MPFR_RNDN);
            mpfr_sub(t.v, t.v, u.v, MPFR_RNDN);
        }
        mpfr_div(x[size_t(i)].v, t.v, A[size_t(i)][size_t(i)].v, MPFR_RNDN);
    }
    return x;
}

// The argument count of a generator that takes only its output header:
// 0, or 2 after the usage line.
inline int usage(int argc, char** argv) {
    if (argc == 2) return 0;
    fprintf(stderr, "usage: %s <output header>\n", argv[0]);
    return 2;
}

// One entry a line, written as produced to `out`.
namespace to_file {
inline FILE* out;
// Opens the output header named by the only argument and writes its first
// lines: 0, 2 for a wrong argument count, 1 when it cannot be opened.
inline int open(int argc, char** argv, const char* head) {
    if (const int rc = usage(argc, argv)) return rc;
    out = fopen(argv[1], "w");
    if (!out) {
        perror(argv[1]);
        return 1;
    }
    fputs(head, out);
    return 0;
}
inline int close() { return fclose(out) == 0 ? 0 : 1; }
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
// Writes `text` to path through a temporary file renamed over it: 0, or 1
// with a message.
inline int write(const char* path) {
    const std::string tmp = std::string(path) + ".tmp";
    FILE* f = fopen(tmp.c_str(), "w");
    if (!f || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0 || rename(tmp.c_str(), path) != 0) {
        fprintf(stderr, "%s: cannot write the header\n", path);
        return 1;
    }
    return 0;
}
inline void list64(const char* name, const std::vector<uint64_t>& v) {
    out("#define %s \\\n", name);
    for (size_t i = 0; i < v.size(); ++i)
        out("%s0x%016llxull%s", i % 4 ? " " : "    ", (unsigned long long)v[i], i + 1 == v.size() ? "\n\n" : (i % 4 == 3 ? ", \\\n" : ","));
}
}  // namespace to_text

}  // namespace gen
