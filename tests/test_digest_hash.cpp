// The hash of the digest (tests/support/results.h): XXH64's published
// values, the same value fed in pieces, and the changes the word-wise FNV
// step lets cancel.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "tests/support/results.h"

using namespace nepa::test;

namespace {

std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + 3);
    return b;
}

// XXH64 with seed 0 of the first n bytes of pattern(): every path of the
// algorithm (no stripe, stripes, the 8-, 4- and 1-byte tails).
struct Known {
    size_t n;
    uint64_t h;
};
constexpr Known kKnown[] = {
    {0, 0xef46db3751d8e999ull},   {1, 0x1f25c8d0bc1f4bb6ull},  {3, 0x31d2363f52e564c9ull},
    {4, 0x9bb64b7d66ee9fdaull},   {7, 0x9a7b149959ce60d8ull},  {8, 0xdab99d95c6f90092ull},
    {31, 0xa2aa5f33cc4a6119ull},  {32, 0x23c3c17ef790fd97ull}, {33, 0x50a7cfc7ba588784ull},
    {63, 0x5e3e54b431c7493cull},  {64, 0x0eb64b3ef6eeb01full}, {100, 0xa61f8d4c170fe531ull},
    {200, 0xa6cb3c09bc829b24ull},
};

TEST(DigestHash, PublishedValues) {
    const std::vector<uint8_t> b = pattern(200);
    for (const Known& k : kKnown) EXPECT_EQ(xxh64(b.data(), k.n), k.h) << k.n << " bytes";
    EXPECT_EQ(xxh64("abc", 3), 0x44bc2cf5ad770999ull);
}

// Pieces of every length from 1 to 40 bytes, in turn: the buffered path
// across stripe boundaries.
TEST(DigestHash, PiecesGiveTheWholeValue) {
    const std::vector<uint8_t> b = pattern(200);
    for (size_t piece = 1; piece <= 40; ++piece) {
        Xxh64 h;
        for (size_t at = 0; at < b.size(); at += piece) h.update(b.data() + at, std::min(piece, b.size() - at));
        EXPECT_EQ(h.digest(), 0xa6cb3c09bc829b24ull) << "pieces of " << piece;
    }
}

// Results of f64 lanes: the sign bit flipped in one lane, or in two lanes,
// changes the value.  The word-wise FNV step carries bit 63 of a word only
// into bit 63 of its state, so the two flips leave it as it was.
TEST(DigestHash, SignFlipsDoNotCancel) {
    std::vector<double> lanes(64);
    for (size_t i = 0; i < lanes.size(); ++i) lanes[i] = double(i) * 0.75 - 20;
    const size_t bytes = lanes.size() * sizeof(double);
    const uint64_t clean = xxh64(lanes.data(), bytes), clean_fnv = fnv(kFnv, lanes.data(), bytes);
    std::vector<double> one = lanes, two = lanes;
    one[5] = -one[5];
    two[5] = -two[5], two[40] = -two[40];
    EXPECT_NE(xxh64(one.data(), bytes), clean);
    EXPECT_NE(xxh64(two.data(), bytes), clean);
    EXPECT_EQ(fnv(kFnv, two.data(), bytes), clean_fnv);  // what the digest hashed before
}

// One bit flipped anywhere in 64 bytes moves about half of the 64 bits of
// the value (Binomial(64, 1/2): outside 14 to 50 with odds below 10^-5).
TEST(DigestHash, EveryInputBitReachesTheValue) {
    std::vector<uint8_t> b = pattern(64);
    const uint64_t clean = xxh64(b.data(), b.size());
    for (size_t bit = 0; bit < 8 * b.size(); ++bit) {
        b[bit / 8] ^= uint8_t(1u << bit % 8);
        const int moved = __builtin_popcountll(xxh64(b.data(), b.size()) ^ clean);
        b[bit / 8] ^= uint8_t(1u << bit % 8);
        EXPECT_GE(moved, 14) << "bit " << bit;
        EXPECT_LE(moved, 50) << "bit " << bit;
    }
}

} // namespace
