// Checks shared by the hyperbolic tests: every width of an export family
// against wanted bits, lane by lane.
#pragma once

#include <math.h>
#include <stdint.h>
#include <xmmintrin.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/lanes.h"
#include "tests/support/support.h"

namespace nepa::test {

// Runs every width of (stem, elem, cls) over the lanes; reports, through the
// test, the lanes that disagree with want (the first eight per width).
inline void expect_all_widths(const std::string& stem, Elem e, Cls c, const std::vector<uint64_t>& x,
                              const std::vector<uint64_t>& want, const char* what) {
    const auto fam = family(stem, e, c);
    ASSERT_EQ(fam.size(), 6u) << stem;
    for (const abi::Export* ex : fam) {
        const auto got = run(*ex, {x});
        int bad = 0;
        for (size_t i = 0; i < x.size() && bad < 8; ++i)
            if (got.r[i] != want[i]) {
                ++bad;
                ADD_FAILURE() << ex->name << " " << what << " x=" << hex(x[i]) << ": got " << hex(got.r[i])
                              << ", want " << hex(want[i]);
            }
    }
}

// Every case in every lane a width owns, next to the other cases.
inline void expect_cases(const std::string& stem, Elem e, Cls c,
                         const std::vector<std::pair<uint64_t, uint64_t>>& cases) {
    for (size_t rot = 0; rot < 16; ++rot) {
        std::vector<uint64_t> x, w;
        for (size_t i = 0; i < cases.size(); ++i) {
            x.push_back(cases[(i + rot) % cases.size()].first);
            w.push_back(cases[(i + rot) % cases.size()].second);
        }
        expect_all_widths(stem, e, c, x, w, "stated value");
    }
}

// The reciprocal and reciprocal square-root approximations the inverse
// functions start from: the processor's, or 1/x (1/sqrt x) times
// 1 + s 1.5 2^-12, the two ends of the error the instructions allow.
struct Approx {
    int s;  // 0: the processor
    float rcp(float x) const {
        if (!s) return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
        return float((1.0 / double(x)) * (1.0 + s * 1.5 * 0x1p-12));
    }
    float rsqrt(float x) const {
        if (!s) return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
        return float((1.0 / ::sqrt(double(x))) * (1.0 + s * 1.5 * 0x1p-12));
    }
};
inline constexpr Approx kMachine{0}, kLow{-1}, kHigh{1};

} // namespace nepa::test
