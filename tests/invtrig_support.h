// Calling the inverse trigonometric exports from tests: every width of one
// combination on the same lanes, and the MPFR references of the eight
// functions.
#pragma once

#include <math.h>
#include <mpfr.h>

#include <string>
#include <vector>

#include "tests/support/inputs.h"
#include "tests/support/support.h"
#include "tests/support/tables.h"
#include "tools/accuracy/ulp.h"

namespace nepa::test::invtrig {

inline bool binary(const std::string& stem) { return stem == "atan2" || stem == "atan2pi"; }

// Every width of (stem, e, cls) on the lanes args[0] (and args[1]): the
// results of width 16, after checking that every other width gives the
// same bits lane by lane.
inline std::vector<Bits> eval(const std::string& stem, Elem e, Cls cls, const std::vector<std::vector<Bits>>& args) {
    const auto xs = family(stem, e, cls);
    const size_t n = args[0].size();
    std::vector<Bits> ref;
    for (const abi::Export* x : xs) {
        const int own = x->width == 3 ? 3 : x->width, lanes = storage_lanes(x->width);
        std::vector<Bits> got;
        for (size_t b = 0; b < n; b += size_t(own)) {
            std::vector<abi::Bytes> in;
            for (const auto& a : args) {
                std::vector<Bits> v;
                for (int l = 0; l < lanes; ++l) v.push_back(l < own && b + size_t(l) < n ? a[b + size_t(l)] : a[0]);
                in.push_back(pack_bits(e, v, x->width));
            }
            abi::CallOptions o;
            o.junk_upper = x->width <= 2;
            const auto r = call_checked(*x, in, o);
            for (int l = 0; l < own && b + size_t(l) < n; ++l) got.push_back(lane_of(e, r.outs.at(0), l));
        }
        if (ref.empty()) {
            ref = got;
        } else {
            for (size_t i = 0; i < n; ++i)
                EXPECT_EQ(got[i], ref[i]) << x->name << " lane " << i << " differs from width 1";
        }
    }
    return ref;
}

// The exact value of the function at the lane's arguments (radians or
// half-turns), at 256 bits.
inline void exact(const std::string& stem, mpfr_t r, double y, double x = 0) {
    mpfr_t a, b;
    mpfr_inits2(256, a, b, (mpfr_ptr)0);
    mpfr_set_d(a, y, MPFR_RNDN);
    mpfr_set_d(b, x, MPFR_RNDN);
    if (stem == "asin") mpfr_asin(r, a, MPFR_RNDN);
    else if (stem == "acos") mpfr_acos(r, a, MPFR_RNDN);
    else if (stem == "atan") mpfr_atan(r, a, MPFR_RNDN);
    else if (stem == "atan2") mpfr_atan2(r, a, b, MPFR_RNDN);
    else if (stem == "asinpi") mpfr_asinpi(r, a, MPFR_RNDN);
    else if (stem == "acospi") mpfr_acospi(r, a, MPFR_RNDN);
    else if (stem == "atanpi") mpfr_atanpi(r, a, MPFR_RNDN);
    else if (stem == "atan2pi") mpfr_atan2pi(r, a, b, MPFR_RNDN);
    else abort();
    mpfr_clears(a, b, (mpfr_ptr)0);
}

inline double value_of(Elem e, Bits b) {
    return e == Elem::f32 ? double(__builtin_bit_cast(float, uint32_t(b))) : __builtin_bit_cast(double, b);
}

// The error in ulps of a lane's result.
inline double ulps(const std::string& stem, Elem e, Bits got, Bits y, Bits x = 0) {
    mpfr_t r;
    mpfr_init2(r, 256);
    exact(stem, r, value_of(e, y), value_of(e, x));
    const double u = e == Elem::f32 ? acc::ulp_error(__builtin_bit_cast(float, uint32_t(got)), r)
                                    : acc::ulp_error(__builtin_bit_cast(double, got), r);
    mpfr_clear(r);
    return u;
}

// The relative error of a lane's result (0 when both are zero).
inline double rel_error(const std::string& stem, Elem e, Bits got, Bits y, Bits x = 0) {
    mpfr_t r, g;
    mpfr_inits2(256, r, g, (mpfr_ptr)0);
    exact(stem, r, value_of(e, y), value_of(e, x));
    mpfr_set_d(g, value_of(e, got), MPFR_RNDN);
    double q = 0;
    if (!mpfr_zero_p(r)) {
        mpfr_sub(g, g, r, MPFR_RNDN);
        mpfr_div(g, g, r, MPFR_RNDN);
        q = fabs(mpfr_get_d(g, MPFR_RNDN));
    } else if (!mpfr_zero_p(g)) {
        q = INFINITY;
    }
    mpfr_clears(r, g, (mpfr_ptr)0);
    return q;
}

// The correctly rounded bits.
inline Bits correct(const std::string& stem, Elem e, Bits y, Bits x = 0) {
    mpfr_t r;
    mpfr_init2(r, 256);
    exact(stem, r, value_of(e, y), value_of(e, x));
    const Bits b = e == Elem::f32 ? Bits(__builtin_bit_cast(uint32_t, acc::round_f32(r))) : __builtin_bit_cast(uint64_t, acc::round_f64(r));
    mpfr_clear(r);
    return b;
}

inline Bits F(float v) { return __builtin_bit_cast(uint32_t, v); }
inline Bits D(double v) { return __builtin_bit_cast(uint64_t, v); }

} // namespace nepa::test::invtrig
