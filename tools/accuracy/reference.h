// The reference of every function stem of the library: how to compute the
// exact result of one lane (MPFR, or exact integer and bit arithmetic where
// MPFR has no function), the hard points of its domain and a fast-path range
// for the benchmarks, each stem from its line of the registry
// (tools/accuracy/registry.h); the bound of each class comes from the same
// line (tools/accuracy/bounds.h).
#pragma once

#include <inttypes.h>
#include <stdint.h>
// after the integer headers: MPFR then declares its intmax_t functions
#include <mpfr.h>

#include <string>
#include <vector>

#include "frame/signature.h"
#include "tools/accuracy/bounds.h"

namespace nepa::acc {

// What one result slot of one lane must hold.
struct Want {
    enum Kind : uint8_t { none, real, exact };
    Kind kind = none;      // none: unspecified (any value passes)
    bool has_bits = false; // b holds the correctly rounded (or exact) bits
    bool nan_bits = false; // an expected NaN must match b bit for bit
    uint64_t b = 0;        // expected bits (integers: the value)
    mpfr_t v;              // real: the value, exact to the working precision
};

// One lane's evaluation context: the export's element types, its arguments,
// scratch variables and the two result slots (slot 1 is the second result:
// a second vector result or the output pointer's element).
struct Ctx {
    Elem T;            // floating-point element type of the entry (f32 for integer stems)
    SigDesc sig;
    mpfr_prec_t prec;  // working precision of exact values
    const uint64_t* a = nullptr;
    mpfr_t x[3], t[3];
    Want w[2];
    Ctx(Elem T, const SigDesc& sig);
    ~Ctx();
    Ctx(const Ctx&) = delete;
    Ctx& operator=(const Ctx&) = delete;

    Elem in(int i) const { return sig.in[i]; }
    Elem out(int k) const { return k == 0 ? sig.out[0] : sig.nout > 1 ? sig.out[1] : sig.ptr; }
    double d(int i) const;   // floating-point argument i
    int64_t s(int i) const;  // signed integer argument i
    uint64_t u(int i) const; // unsigned integer argument i
    void reset();
};

// The reference of one stem, from its line of the registry
// (tools/accuracy/registry.h).
struct Ref {
    std::string stem;
    void (*eval)(Ctx&);         // fills c.w[0] and c.w[1] from c.a
    double half_lim = 0;        // _half: bound applies for |x| <= half_lim (0: everywhere)
    std::vector<double> edges;  // hard points of the domain (neighbours are added)
    double lo = -100, hi = 100; // benchmark range of the floating-point arguments on the fast path
    double ilo = -20, ihi = 20; // benchmark range of integer arguments
};

const std::vector<Ref>& refs();
const Ref* find_ref(const std::string& stem);
// The bound of class c of the stem for element type T (tools/accuracy/bounds.h).
inline Bound bound_of(const Ref& r, Elem T, Cls c) { return bound_of(r.stem, T, c); }

// Every (stem, element type, class) combination of the export list
// (module/exports.inc), in its order.
struct Combo { std::string stem; Elem T; Cls cls; };
const std::vector<Combo>& all_combos();

const char* cls_suffix(Cls c);
const char* elem_name(Elem e);

} // namespace nepa::acc
