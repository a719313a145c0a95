// Every export's calls on fixed, seeded inputs, as the programs that compare
// results bit for bit make them: nepa_results (the DLL against the shared
// object, in every rounding mode, through the checked call) and nepa_digest
// (every export against the committed digest, through the batch loop).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "tests/support/inputs.h"

namespace nepa::test {

// FNV-1a's step over 64-bit words (then the last bytes one by one): each
// step is a bijection of the state, so one changed word always changes the
// hash.  It seeds the argument tuples of each stem (export_cases); a bit
// changes only the hash bits at and above its own position, so two changed
// words can cancel: every hash of results uses XXH64 below.
constexpr uint64_t kFnv = 0xcbf29ce484222325ull;
uint64_t fnv(uint64_t h, const void* p, size_t n);

// XXH64 (the published xxHash64 algorithm, seed 0), fed in pieces: the same
// value as over the concatenated bytes.  Every input bit reaches every
// output bit (four multiply-rotate lanes and a final avalanche), so changed
// bits anywhere, at any count, leave the value equal with odds of 2^-64.
class Xxh64 {
public:
    void update(const void* p, size_t n);
    uint64_t digest() const;

private:
    uint64_t v_[4] = {0x60ea27eeadc0b5d6ull, 0xc2b2ae3d27d4eb4full, 0, 0x61c8864e7a143579ull};
    uint8_t buf_[32] = {};
    size_t used_ = 0;    // bytes in buf_
    uint64_t total_ = 0; // bytes fed
};
uint64_t xxh64(const void* p, size_t n);

// Every export of the list, bound to the library (NEPA_LIB or the build's).
std::vector<abi::Export> bound_exports();

// An export's argument tuples (cases() with n_random random tuples), seeded
// by its stem and element type only: every width of a combination, and both
// forms of the library, get the same tuples.
std::vector<Args> export_cases(const abi::Export& x, int n_random);

// The lanes an export computes (3 at width 3, whose fourth lane is the pad).
int own_lanes(const abi::Export& x);
// Calls needed for every tuple to be in one call's own lanes.
size_t calls_for(const abi::Export& x, size_t tuples);

// The argument vectors of `calls` calls, one after another per argument:
// call c holds tuple (first + c * own_lanes + l) mod n in every storage lane
// l, n the number of tuples used (at most cs.size()).
std::vector<abi::Bytes> call_args(const abi::Export& x, const std::vector<Args>& cs, size_t first, size_t n,
                                  size_t calls = 1);

// A tuple as text: "(a, b)".
std::string show_args(const abi::Export& x, const Args& a);

} // namespace nepa::test
