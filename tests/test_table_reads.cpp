// The frame's table reads (frame/simd.h): v::fetch gives field j of each
// lane's entry in lane k of field j's register, for every register type,
// entry length (groups of four fields and the last one, two or three), index
// form (the words of an integer register, the low words of 64-bit lanes) and
// scale (entry numbers, byte offsets), on a table whose every word differs.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "frame/simd.h"

using namespace nepa;

namespace {

// Entry numbers of the lanes, out of order and with a repeat.
constexpr int kIdx[8] = {5, 0, 7, 3, 5, 6, 2, 4};

template <class T> std::vector<T> table(int entries, int fields) {
    std::vector<T> t(size_t(entries * fields + 4));  // the read of three f32 fields as four looks one word on
    for (size_t i = 0; i < t.size(); ++i) t[i] = T(1000 + i) + T(0.25);
    return t;
}

// The lanes' entry numbers times m in the words an index form reads.
v::i128 words4(int m, int from = 0) {
    return _mm_setr_epi32(m * kIdx[from], m * kIdx[from + 1], m * kIdx[from + 2], m * kIdx[from + 3]);
}
v::i128 low_words2(int m, int from = 0) { return _mm_setr_epi32(m * kIdx[from], -1, m * kIdx[from + 1], -1); }

// Field j of lane k is word (i_k * stride + j) of the table, i_k the lane's
// entry number (stride: the table's words an entry).
template <class R, int K, int S, class Ix>
void check(const char* what, Ix at, int stride = K) {
    using E = typename v::reg<R>::elem;
    constexpr int L = v::reg<R>::lanes;
    const std::vector<E> t = table<E>(8, stride);
    const v::Fields<R, K> f = v::fetch<R, K, S>(t.data(), at);
    for (int j = 0; j < K; ++j) {
        E lanes[L];
        memcpy(lanes, &f.f[j], sizeof lanes);
        for (int k = 0; k < L; ++k)
            EXPECT_EQ(lanes[k], t[size_t(kIdx[k] * stride + j)]) << what << ": " << K << " fields, field " << j << ", lane " << k;
    }
}

} // namespace

TEST(TableReads, F32FourLanes) {
    check<v::f32x4, 1, 4>("f32x4", v::words(words4(1)));
    check<v::f32x4, 2, 8>("f32x4", v::words(words4(1)));
    check<v::f32x4, 4, 16>("f32x4", v::words(words4(1)));
    check<v::f32x4, 5, 20>("f32x4", v::words(words4(1)));
    check<v::f32x4, 6, 24>("f32x4", v::words(words4(1)));
    check<v::f32x4, 10, 1>("f32x4 by byte offsets", v::words(words4(40)));
    // Entries of three fields read as four (the next entry's first word).
    check<v::f32x4, 4, 1>("f32x4, 3-field entries", v::words(words4(12)), 3);
}

TEST(TableReads, F32EightLanes) {
    const auto idx = [](int m) { return v::join(words4(m), words4(m, 4)); };
    check<v::f32x8, 1, 4>("f32x8", v::words(idx(1)));
    check<v::f32x8, 2, 8>("f32x8", v::words(idx(1)));
    check<v::f32x8, 4, 16>("f32x8", v::words(idx(1)));
    check<v::f32x8, 5, 20>("f32x8", v::words(idx(1)));
    check<v::f32x8, 6, 24>("f32x8", v::words(idx(1)));
    check<v::f32x8, 10, 1>("f32x8 by byte offsets", v::words(idx(40)));
    check<v::f32x8, 4, 1>("f32x8, 3-field entries", v::words(idx(12)), 3);
}

TEST(TableReads, F64TwoLanes) {
    check<v::f64x2, 1, 8>("f64x2", v::words<2>(words4(1)));
    check<v::f64x2, 2, 16>("f64x2", v::words<2>(words4(1)));
    check<v::f64x2, 4, 32>("f64x2", v::words<2>(words4(1)));
    check<v::f64x2, 5, 1>("f64x2 by byte offsets", v::words<2>(words4(40)));
    check<v::f64x2, 13, 104>("f64x2 by 64-bit lanes", v::low_words(low_words2(1)));
}

TEST(TableReads, F64FourLanes) {
    const v::i256 lanes = v::join(low_words2(1), low_words2(1, 2));
    check<v::f64x4, 1, 8>("f64x4", v::words(words4(1)));
    check<v::f64x4, 2, 16>("f64x4", v::words(words4(1)));
    check<v::f64x4, 3, 24>("f64x4", v::words(words4(1)));
    check<v::f64x4, 4, 32>("f64x4", v::words(words4(1)));
    check<v::f64x4, 6, 1>("f64x4 by byte offsets", v::words(words4(48)));
    check<v::f64x4, 13, 104>("f64x4 by 64-bit lanes", v::low_words(lanes));
}
