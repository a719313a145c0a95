// The table of lane-mask bounds that the digest's inputs sit at
// (tests/support/bounds.cpp): how an entry says where a test changes its
// verdict, and how the parts of the table register.
//
// Each part of tests/support/bound_rows.cpp, compiled on its own with
// NEPA_BOUND_PART set (tests/support/bound_rows.cmake), includes one library
// source without its kernels (or the headers of families whose headers hold
// their blocks) and reads every bound from the block that the family's
// flags() or settle() compare with.  A bound changed in its block moves the
// digest's inputs with it, and the digest then fails ("the arguments are not
// those the digest was written from") until its file is written again.
#pragma once

#include <stdint.h>

#include <vector>

#include "frame/rows.h"
#include "tests/support/support.h"

namespace nepa::test::bound_rows {

// --- where a test changes its verdict ---------------------------------------------

// A bit pattern of the tested quantity at which the test's verdict changes
// (within a pattern or two: the entry gives the constant as the family's row
// has it, whatever the predicate), and the test's step: 1, or 2^32 where an
// f64 test reads the high word alone (a bound one step off then moves the
// edge by 2^32 patterns, and patterns inside that band are taken too).
// Wide: an f64 pattern; else an f32 pattern, or an integer.
struct Point {
    uint64_t at = 0, step = 0;  // step 0: no point
    bool wide = false;
};
struct Points {
    Point p[2];
};

constexpr uint32_t lowbit(uint32_t m) { return m & (~m + 1); }

// A value compared with (either predicate).
constexpr Points value(float v) { return {{{bits_of(v), 1, false}}}; }
constexpr Points value(double v) { return {{{bits_of(v), 1, true}}}; }
constexpr Points values(float a, float b) { return {{{bits_of(a), 1, false}, {bits_of(b), 1, false}}}; }
constexpr Points values(double a, double b) { return {{{bits_of(a), 1, true}, {bits_of(b), 1, true}}}; }
// A 32-bit pattern compared with: an f32 pattern or an i32 operand.
constexpr Points word(uint32_t w) { return {{{w, 1, false}}}; }
constexpr Points words(uint32_t a, uint32_t b) { return {{{a, 1, false}, {b, 1, false}}}; }
// The high word of an f64 compared with.
constexpr Point hi_point(uint32_t w) { return {uint64_t(w) << 32, uint64_t(1) << 32, true}; }
constexpr Points hi(uint32_t w) { return {{hi_point(w)}}; }
constexpr Points his(uint32_t a, uint32_t b) { return {{hi_point(a), hi_point(b)}}; }
// int32(w - off) > bound, or >= (signed, wrapping): the edges off + bound
// (+ 1) and off + 2^31, where the difference wraps.
constexpr Points window(uint32_t off, uint32_t bound) { return words(off + bound + 1, off + 0x80000000u); }
constexpr Points hi_window(uint32_t off, uint32_t bound) { return his(off + bound + 1, off + 0x80000000u); }
// bound > int32(w + add): the edges bound - add and 2^31 - add.
constexpr Points below_sum(uint32_t add, uint32_t bound) { return words(bound - add, 0x80000000u - add); }
constexpr Points hi_below_sum(uint32_t add, uint32_t bound) { return his(bound - add, 0x80000000u - add); }
// (w & mask) > bound: the first pattern above, stepping by the mask's lowest bit.
constexpr Points masked(uint32_t mask, uint32_t bound) {
    return {{{(bound | (~mask & 0x7fffffffu)) + 1, lowbit(mask), false}}};
}
constexpr Points hi_masked(uint32_t mask, uint32_t bound) {
    return {{{uint64_t((bound | (~mask & 0x7fffffffu)) + 1) << 32, uint64_t(lowbit(mask)) << 32, true}}};
}
// An exponent field tested for zero or all ones (the smallest normal and the
// infinity); hi_field on the high word.
constexpr Points field(uint32_t mask) { return words(lowbit(mask), mask); }
constexpr Points hi_field(uint32_t mask) {
    return {{{uint64_t(lowbit(mask)) << 32, 1, true}, {uint64_t(mask) << 32, 1, true}}};
}

// A row's leading pattern: its low word, its high word (f64 rows), its
// value as an f32 or an f64.
constexpr uint32_t w32(const Row& r) { return r.w[0]; }
constexpr uint32_t hi32(const Row& r) { return r.w[1]; }
constexpr float f32of(const Row& r) { return f32(r.w[0]); }
constexpr double f64of(const Row& r) { return f64(uint64_t(r.w[1]) << 32 | r.w[0]); }

// --- the entries -------------------------------------------------------------------

constexpr unsigned F = 1u << int(Cls::full), N = 1u << int(Cls::native), H = 1u << int(Cls::half),
                   RM = 1u << int(Cls::rm), ALL = F | N | H | RM, REDUCED = N | H | RM;
constexpr Elem F32 = Elem::f32, F64 = Elem::f64;

// How the points become arguments.
enum class Shape {
    plain,        // the tested argument itself, the others moderate
    sum_squares,  // hypot: the points are x^2 + y^2; x = y, and y small beside x
    product,      // fma f64: the points are a * b; a = b
    fma_sum,      // fma f32: the points are a * b + c in f64; (s, 1, 0) and (1, s, 0)
    exp_diff,     // fmod, remainder, remquo: x's exponent `n` above y's (n - 1, n, n + 1)
    ldexp_field,  // x's exponent field plus n at 0 and at `n` (the all-ones field)
    y_log,        // pow, powr: the points are y log x, x a power of two
    n_log,        // pown: n log x, small n
    log_over_n,   // rootn: (log x) / n, small n
};

struct Bound {
    const char* stems;  // space separated; * matches any run of characters, ? one
    Elem elem;          // the element type of the export's name
    unsigned cls;
    int arg;            // the argument tested (-1: each floating-point one)
    Points at;
    Shape shape = Shape::plain;
    int n = 0;          // exp_diff, ldexp_field
    bool ln = false;    // y_log, n_log, log_over_n: natural logarithm (else base 2)
};

// --- the parts ---------------------------------------------------------------------

// One part's entries, registered before main runs; `source` names what the
// part read.  The entries are written inside this namespace.
struct Part {
    Part(int number, const char* source, std::vector<Bound> entries);
};
#define NEPA_BOUND_ROWS(source, ...)                                      \
    namespace nepa::test::bound_rows {                                    \
    namespace {                                                           \
    const Part nepa_bound_rows_part{NEPA_BOUND_PART, source, {__VA_ARGS__}}; \
    }                                                                     \
    }

// Every part's entries, part after part, each part's in the order written
// (an export's inputs are made entry by entry in this order).
struct Entry {
    const char* source;
    Bound bound;
};
const std::vector<Entry>& table();
// The parts the table lacks among 1 .. count, or holds twice, printed to
// stderr: their number.
int missing_parts(int count);

} // namespace nepa::test::bound_rows
