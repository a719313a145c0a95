// Sweeps of all 2^32 sources of a width-16 conversion export with a 32-bit
// source (f32, i32 or u32), against a scalar reference, on several threads.
// Run behind NEPA_EXHAUSTIVE=1 (NEPA_THREADS=n), not in CI.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/direct.h"

namespace nepa::test {

struct SweepResult {
    uint64_t bad = 0;
    uint32_t first = 0;
    uint64_t got = 0, want = 0;
};

inline bool exhaustive_on() {
    const char* on = getenv("NEPA_EXHAUSTIVE");
    return on && *on && *on != '0';
}
inline int sweep_threads() {
    int t = 4;
    if (const char* s = getenv("NEPA_THREADS")) t = atoi(s);
    return t < 1 ? 1 : t;
}

// ref(x) gives the result bits of source bits x; out_size is 4 or 8.
template <class Ref> SweepResult sweep16(const void* fn, int out_size, Ref ref) {
    const int threads = sweep_threads();
    std::vector<SweepResult> part(static_cast<size_t>(threads));
    std::atomic<uint64_t> next{0};
    const uint64_t kBlock = 1u << 20;
    auto work = [&](int t) {
        SweepResult& s = part[size_t(t)];
        alignas(32) uint32_t in[16];
        alignas(32) uint8_t out[128];
        for (;;) {
            const uint64_t start = next.fetch_add(kBlock);
            if (start >= (1ull << 32)) break;
            for (uint64_t u = start; u < start + kBlock; u += 16) {
                for (int k = 0; k < 16; ++k) in[k] = uint32_t(u + uint64_t(k));
                call_ymm<2, 4>(fn, in, out);
                for (int k = 0; k < 16; ++k) {
                    uint64_t got = 0;
                    memcpy(&got, out + k * out_size, size_t(out_size));
                    const uint64_t want = ref(in[k]);
                    if (got != want && s.bad++ == 0) s.first = in[k], s.got = got, s.want = want;
                }
            }
        }
    };
    std::vector<std::thread> ts;
    for (int t = 0; t < threads; ++t) ts.emplace_back(work, t);
    for (auto& t : ts) t.join();
    SweepResult all;
    for (const auto& s : part) {
        if (s.bad && (!all.bad || s.first < all.first)) all.first = s.first, all.got = s.got, all.want = s.want;
        all.bad += s.bad;
    }
    return all;
}

// Prints a sweep's count of wrong results (and the first one) and fails the
// test on any.
inline void expect_clean_sweep(const std::string& name, const SweepResult& r) {
    printf("%-40s all 2^32 sources: %llu off", name.c_str(), (unsigned long long)r.bad);
    if (r.bad) printf(", first 0x%08x: got 0x%llx, want 0x%llx", r.first, (unsigned long long)r.got, (unsigned long long)r.want);
    printf("\n");
    fflush(stdout);
    EXPECT_EQ(r.bad, 0u) << name;
}

} // namespace nepa::test
