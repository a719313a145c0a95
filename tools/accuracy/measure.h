// Measuring exports against their references: input tables (special and
// hard values, random samples per binade or per pair of binades, or every f32
// input), calls through the real convention, ulp statistics per export and
// the width-consistency check of each combination.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <array>
#include <string>
#include <vector>

#include "tools/abi/call.h"
#include "tools/accuracy/reference.h"

namespace nepa::acc {

using Input = std::array<uint64_t, 3>;  // argument bits of one lane

struct Options {
    double scale = 1.0;       // multiplies the random samples per binade
    bool smoke = false;       // a few thousand inputs per combination
    bool exhaustive = false;  // every input of one-argument exports of 32-bit sources (f32, i32, u32)
    int threads = 0;          // 0: all cores
    uint64_t seed = 1;
    bool have_range = false;  // random samples of argument 0 uniform in [lo, hi]
    double lo = 0, hi = 0;
    FILE* plot = nullptr;     // receives "x err" for every input of the first export
};

struct ExportStats {
    const abi::Export* x = nullptr;
    Bound bound;
    uint64_t n = 0;           // lanes measured
    double max_ulp = 0;
    Input worst{};            // input of the largest error
    int64_t worst_at = -1;
    uint64_t over[4] = {};    // results beyond 0.5, 1, 2, 4 ulp
    uint64_t bits_bad = 0;    // results off the correctly rounded / exact bits (NaN rules included)
    Input first_bad{};
    uint64_t width_diff = 0;  // lanes whose bits differ from the combination's first width
    Input first_diff{};
    double max_err = 0;       // relative and absolute bounds: the largest error of that kind
    Input worst_err{};        // (relative: of a normal result; absolute: of a finite one)
    bool pass = true;         // within the bound (always true without a bound)
};

struct ComboResult {
    std::string stem;
    Elem T;
    Cls cls;
    const Ref* ref = nullptr;  // null: no reference for this stem
    uint64_t inputs = 0;
    bool exhaustive = false;
    std::vector<ExportStats> xs;
};

// The inputs of one combination (not used for exhaustive sweeps).
std::vector<Input> make_inputs(const Ref& r, const SigDesc& sig, Cls cls, const Options& o);

// Measures the exports of one combination (same stem, element type and class,
// any subset of the widths, sorted by width).
ComboResult measure(const std::vector<const abi::Export*>& xs, const Options& o);

// The exports of the list grouped by combination, in list order.
std::vector<std::vector<const abi::Export*>> group(const std::vector<abi::Export>& xs);

// An export's name without the prefix and the width ("expf", "sqrt_native"):
// its combination.
std::string combo_name(const abi::Export& x);

std::string show_input(const SigDesc& sig, const Input& in);
std::string show_ulp(double u);

} // namespace nepa::acc
