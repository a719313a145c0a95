// Known values of fmin, fmax, maxmag, minmag and fdim, as bit patterns, each
// table through all six widths; the NaN rules over every pair of NaN kinds;
// and every pair of edge values against the rules written out lane by lane.
#include <gtest/gtest.h>

#include "tests/support/tables.h"

namespace nepa::test {
namespace {

template <class T> struct Fp {
    static constexpr Elem e = elem_of<T>();
    static Bits b(double v) { return fbits(e, v); }
    static constexpr Bits sign = sizeof(T) == 4 ? 0x80000000ull : 0x8000000000000000ull;
    static constexpr Bits inf = sizeof(T) == 4 ? 0x7f800000ull : 0x7ff0000000000000ull;
    static constexpr Bits max = sizeof(T) == 4 ? 0x7f7fffffull : 0x7fefffffffffffffull;
    static constexpr Bits ninf = inf | sign;
    // NaNs of every kind: quiet and signalling, both signs, with payloads.
    static std::vector<Bits> nans() {
        if (sizeof(T) == 4) return {0x7fc00000, 0xffc00000, 0x7fc12345, 0xffd55555, 0x7f800001, 0xff800001, 0x7fa5a5a5, 0xffbfffff};
        return {0x7ff8000000000000, 0xfff8000000000000, 0x7ff8000012345678, 0xfffd555555555555,
                0x7ff0000000000001, 0xfff0000000000001, 0x7ff5a5a5a5a5a5a5, 0xfff7ffffffffffff};
    }
    static T val(Bits x) {
        if constexpr (sizeof(T) == 4) return __builtin_bit_cast(float, uint32_t(x));
        else return __builtin_bit_cast(double, x);
    }
    static Bits bits(T v) {
        if constexpr (sizeof(T) == 4) return __builtin_bit_cast(uint32_t, v);
        else return __builtin_bit_cast(uint64_t, v);
    }
    static bool is_nan(Bits x) { return (x & ~sign) > inf; }
};

template <class T> class MinMax : public testing::Test {};
using Types = testing::Types<float, double>;
TYPED_TEST_SUITE(MinMax, Types);

using C = Case;

TYPED_TEST(MinMax, FminFmaxSelectAndGiveYOnEquality) {
    using F = Fp<TypeParam>;
    auto b = F::b;
    const Bits q = F::nans()[2], s = F::nans()[4];
    const Bits sub = 1;  // smallest subnormal
    run_table("fmax", F::e, {
        C{{b(1), b(2)}, b(2)}, C{{b(2), b(1)}, b(2)}, C{{b(3), b(3)}, b(3)}, C{{b(-1), b(-2)}, b(-1)},
        C{{b(0), b(-0.0)}, b(-0.0)}, C{{b(-0.0), b(0)}, b(0)},
        C{{q, b(3)}, b(3)}, C{{b(3), q}, b(3)}, C{{F::inf, q}, F::inf}, C{{s, b(1)}, b(1)}, C{{b(1), s}, b(1)},
        C{{F::inf, b(5)}, F::inf}, C{{F::ninf, F::inf}, F::inf}, C{{F::inf, F::ninf}, F::inf},
        C{{sub, b(0)}, sub}, C{{b(0), sub}, sub}, C{{F::max, F::inf}, F::inf}, C{{F::ninf, F::ninf}, F::ninf},
        C{{q, s}, s}, C{{s, q}, q},
    });
    run_table("fmin", F::e, {
        C{{b(1), b(2)}, b(1)}, C{{b(2), b(1)}, b(1)}, C{{b(3), b(3)}, b(3)}, C{{b(-1), b(-2)}, b(-2)},
        C{{b(0), b(-0.0)}, b(-0.0)}, C{{b(-0.0), b(0)}, b(0)},
        C{{q, F::ninf}, F::ninf}, C{{b(1), s}, b(1)}, C{{s, b(1)}, b(1)}, C{{F::ninf, b(5)}, F::ninf},
        C{{F::inf, F::ninf}, F::ninf}, C{{sub | F::sign, b(0)}, sub | F::sign}, C{{F::inf, F::inf}, F::inf},
        C{{q, s}, s}, C{{s, q}, q},
    });
}

TYPED_TEST(MinMax, MagnitudeSelection) {
    using F = Fp<TypeParam>;
    auto b = F::b;
    const Bits q = F::nans()[3];
    run_table("maxmag", F::e, {
        C{{b(-3), b(2)}, b(-3)}, C{{b(2), b(-3)}, b(-3)}, C{{b(-2), b(2)}, b(2)}, C{{b(2), b(-2)}, b(2)},
        C{{b(0), b(-0.0)}, b(0)}, C{{b(-0.0), b(0)}, b(-0.0)}, C{{F::ninf, F::inf}, F::inf},
        C{{F::inf, F::ninf}, F::inf}, C{{q, b(-1)}, b(-1)}, C{{b(-1), q}, b(-1)}, C{{b(4), b(4)}, b(4)},
        C{{b(-4), b(-4)}, b(-4)}, C{{F::ninf, b(7)}, F::ninf}, C{{b(1), 1}, b(1)}, C{{F::max, F::ninf}, F::ninf},
    });
    run_table("minmag", F::e, {
        C{{b(-3), b(2)}, b(2)}, C{{b(2), b(-3)}, b(2)}, C{{b(-2), b(2)}, b(-2)}, C{{b(2), b(-2)}, b(-2)},
        C{{b(0), b(-0.0)}, b(0)}, C{{b(-0.0), b(0)}, b(-0.0)}, C{{F::inf, F::ninf}, F::ninf},
        C{{F::ninf, F::inf}, F::ninf}, C{{q, b(5)}, b(5)}, C{{b(5), q}, b(5)}, C{{F::ninf, b(7)}, b(7)},
        C{{b(4), b(4)}, b(4)}, C{{b(1), 1}, 1}, C{{1 | F::sign, 1}, 1 | F::sign},
    });
}

TYPED_TEST(MinMax, FdimPositiveDifference) {
    using F = Fp<TypeParam>;
    auto b = F::b;
    const Bits q = F::nans()[2], s = F::nans()[5];
    const Bits sub2 = 2, sub1 = 1;  // 2^-148 - 2^-149 = 2^-149 (f32), likewise f64
    run_table("fdim", F::e, {
        C{{b(5), b(3)}, b(2)}, C{{b(3), b(5)}, b(0)}, C{{b(3), b(3)}, b(0)}, C{{b(-3), b(-5)}, b(2)},
        C{{b(-5), b(-3)}, b(0)}, C{{b(0), b(-0.0)}, b(0)}, C{{b(-0.0), b(0)}, b(0)}, C{{b(-0.0), b(-0.0)}, b(0)},
        C{{F::max, F::max | F::sign}, F::inf}, C{{sub2, sub1}, sub1},
        C{{F::inf, F::inf}, b(0)}, C{{F::inf, b(1)}, F::inf}, C{{b(1), F::inf}, b(0)}, C{{b(1), F::ninf}, F::inf},
        C{{F::ninf, F::ninf}, b(0)}, C{{F::inf, F::ninf}, F::inf}, C{{F::ninf, b(1)}, b(0)},
        C{{q, b(1)}, q}, C{{b(1), q}, q}, C{{s, b(1)}, s}, C{{b(1), s}, s}, C{{q, s}, s}, C{{s, q}, q},
        C{{s, F::inf}, s}, C{{F::ninf, q}, q},
    });
}

// Every pair of NaN kinds, and NaNs against ordinary values and infinities:
// the selections give the other argument (y when both are NaN), fdim the NaN
// (y's when both are), always bit for bit.
TYPED_TEST(MinMax, NaNRulesOverEveryKind) {
    using F = Fp<TypeParam>;
    const std::vector<Bits> others = {F::b(1), F::b(-2.5), F::b(0), F::b(-0.0), F::inf, F::ninf, 1, F::max};
    std::vector<Case> pick, dim;
    for (Bits n : F::nans()) {
        for (Bits v : others) {
            pick.push_back({{n, v}, v});
            pick.push_back({{v, n}, v});
            dim.push_back({{n, v}, n});
            dim.push_back({{v, n}, n});
        }
        for (Bits m : F::nans()) {
            pick.push_back({{n, m}, m});
            dim.push_back({{n, m}, m});
        }
    }
    for (const char* f : {"fmin", "fmax", "maxmag", "minmag"}) {
        SCOPED_TRACE(f);
        run_table(f, F::e, pick, {}, Cls::full, false);
    }
    run_table("fdim", F::e, dim, {}, Cls::full, false);
}

// The rules, lane by lane, as the functions are defined; over every pair of
// edge values (zeros, subnormals, infinities and NaNs included).
template <class T> Bits rule(const std::string& f, Bits xb, Bits yb) {
    using F = Fp<T>;
    const T x = F::val(xb), y = F::val(yb);
    const bool xn = F::is_nan(xb), yn = F::is_nan(yb);
    if (f == "fdim") {
        if (yn) return yb;
        if (xn) return xb;
        volatile T d = x - y;  // the processor's subtraction, round to nearest
        return x > y ? F::bits(d) : F::bits(T(0));
    }
    if (xn) return yb;
    if (yn) return xb;
    const T ax = F::val(xb & ~F::sign), ay = F::val(yb & ~F::sign);
    if (f == "fmax") return x > y ? xb : yb;
    if (f == "fmin") return x < y ? xb : yb;
    if (f == "maxmag") return ax > ay ? xb : ay > ax ? yb : (y > x ? yb : xb);
    return ax < ay ? xb : ay < ax ? yb : (y < x ? yb : xb);  // minmag
}

TYPED_TEST(MinMax, EveryPairOfEdgeValuesFollowsTheRules) {
    using F = Fp<TypeParam>;
    const auto& sp = specials(F::e);
    for (const char* f : {"fmin", "fmax", "maxmag", "minmag", "fdim"}) {
        SCOPED_TRACE(f);
        std::vector<Case> t;
        for (Bits x : sp)
            for (Bits y : sp) t.push_back({{x, y}, rule<TypeParam>(f, x, y)});
        run_table(f, F::e, t, {}, Cls::full, false);
    }
}

// Width 3: a NaN or an infinity in lane 3 is replaced by the pad 0.75 before
// anything else, so lane 3 of the result is the function of two pads.
TYPED_TEST(MinMax, WidthThreePadHidesLaneThree) {
    using F = Fp<TypeParam>;
    const Bits pad = F::b(0.75);
    for (const char* f : {"fmin", "fmax", "maxmag", "minmag", "fdim"}) {
        const auto xs = family(f, F::e);
        ASSERT_EQ(xs.size(), 6u);
        const abi::Export& x3 = *xs[2];
        ASSERT_EQ(x3.width, 3);
        const auto r = call_checked(x3, {pack_bits(F::e, {F::b(1), F::b(2), F::b(3), F::nans()[4]}, 3),
                                         pack_bits(F::e, {F::b(2), F::b(1), F::b(3), F::ninf}, 3)});
        EXPECT_EQ(lane_of(F::e, r.outs.at(0), 3), std::string(f) == "fdim" ? F::b(0) : pad) << x3.name;
    }
}

} // namespace
} // namespace nepa::test
