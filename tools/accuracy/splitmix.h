// SplitMix64, the random stream of the accuracy tool and of the tests'
// sampled arguments: one step advances the state s by the golden-ratio
// increment and returns its mixed value.
#pragma once

#include <stdint.h>

namespace nepa::acc {

inline uint64_t splitmix64(uint64_t& s) {
    uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

} // namespace nepa::acc
