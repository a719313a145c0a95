// Arguments at the edges of the kernels' fast paths, for the digest: each
// family's lane-mask bounds (the constants its flags() and settle() compare
// with) and the hard points of its stem in the registry
// (tools/accuracy/registry.h), each with a few ulps either side, both signs.
#pragma once

#include <stdint.h>

#include <vector>

#include "tests/support/inputs.h"

namespace nepa::test {

// The tuples of one combination (stem, element type and class; the same at
// every width and on every platform): at each bound of the table that names
// it and at its stem's hard points, other arguments from a moderate range
// (seeded by seed).
std::vector<Args> bound_cases(const abi::Export& x, uint64_t seed);

// The entries of the bound table (tests/support/bound_rows.h) that name no
// combination of xs (a stem misspelt, a class or element type the stem does
// not have), and the table's parts missing from the program, printed to
// stderr: their number.
int unmatched_bounds(const std::vector<abi::Export>& xs);

} // namespace nepa::test
