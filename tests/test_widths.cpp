// Width consistency over every combination of the export list: every width
// gives, lane by lane, the bits that width 1 gives for the same arguments
// (every result, second results through the pointer included); lane 3 of
// width 3 holds the function of the pad arguments; junk in the unused lanes
// of width-1 and width-2 argument registers changes nothing.
#include <gtest/gtest.h>

#include "frame/shapes.h"
#include "tests/support/combos.h"
#include "tests/support/inputs.h"
#include "tests/support/support.h"

namespace nepa::test {
namespace {

// Collects mismatches and convention violations, reporting the first few.
struct Report {
    int mismatches = 0, violations = 0;
    void violation(const abi::Export& x, const std::string& v) {
        if (++violations <= 5) ADD_FAILURE() << x.name << ": " << v;
    }
    void mismatch(const abi::Export& x, int lane, int out, const Args& a, Elem ie[3], Elem oe, Bits want, Bits got,
                  const char* why) {
        if (++mismatches > 20) return;
        std::string in;
        for (size_t i = 0; i < a.size(); ++i) in += (i ? ", " : "") + show(ie[i], a[i]);
        ADD_FAILURE() << x.name << " lane " << lane << " result " << out << " (" << in << "): " << why << " gives "
                      << show(oe, want) << ", this width " << show(oe, got);
    }
};

const abi::Junk kJunk[] = {abi::Junk::quiet_nan, abi::Junk::signalling_nan, abi::Junk::infinity,
                           abi::Junk::huge, abi::Junk::subnormal, abi::Junk::random};

// Differences from width 1 that a family's rule allows: f32 sinpi and cospi
// send a NaN lane to their routine (0x7fffffff) when another lane of the same
// vector lies above 2^22 or is infinite.
bool allowed_difference(const Combo& cb, const std::vector<const Args*>& lanes, int own, const Args& a, Bits got) {
    if ((cb.stem == "sinpi" || cb.stem == "cospi") && cb.elem == Elem::f32) {
        const bool nan = (a.at(0) & 0x7fffffffu) > 0x7f800000u;
        bool fired = false;
        for (int l = 0; l < own; ++l) fired |= (lanes[size_t(l)]->at(0) & 0x7fffffffu) > 0x4a800000u;
        return nan && fired && got == 0x7fffffffu;
    }
    return false;
}

class Widths : public testing::TestWithParam<Combo> {};

TEST_P(Widths, EveryWidthMatchesWidthOneLaneByLane) {
    const Combo& cb = GetParam();
    const auto xs = family(cb.stem, cb.elem, cb.cls);
    ASSERT_EQ(xs.size(), 6u);
    const abi::Export& w1 = *xs[0];
    ASSERT_EQ(w1.width, 1);
    for (const auto* x : xs) ASSERT_NE(x->fn, nullptr) << x->name << " is listed but not exported";
    const SigDesc& d = w1.sig;
    Elem ie[3] = {d.in[0], d.in[1], d.in[2]};
    const int nout = out_count(d);
    const std::vector<Args> cs = cases(d, 3000, std::hash<std::string>{}(cb.label));
    const size_t n = cs.size();
    Report rep;

    auto call_lanes = [&](const abi::Export& x, const std::vector<const Args*>& lanes, const abi::CallOptions& o) {
        std::vector<abi::Bytes> args;
        for (int i = 0; i < d.nin; ++i) {
            std::vector<Bits> v;
            for (const Args* a : lanes) v.push_back(a->at(size_t(i)));
            args.push_back(pack_bits(d.in[i], v, x.width));
        }
        const auto r = abi::call(x, args, o);
        if (!r.violations.empty()) rep.violation(x, r.violations);
        return outputs_of(x, r);
    };

    // Width 1, clean registers: the reference.
    std::vector<std::vector<Bits>> ref(n, std::vector<Bits>(size_t(nout)));
    for (size_t c = 0; c < n; ++c) {
        abi::CallOptions o;
        o.misalign = int(c % 4) * 4;
        o.seed = uint32_t(c);
        const Outputs out = call_lanes(w1, {&cs[c]}, o);
        for (int k = 0; k < nout; ++k) ref[c][size_t(k)] = out.v[size_t(k)].at(0);
    }
    // Width 1 again, junk of every kind in the unused lanes.
    for (size_t c = 0; c < n; ++c) {
        abi::CallOptions o;
        o.misalign = int((c + 1) % 4) * 4;
        o.junk_upper = true;
        o.junk = kJunk[c % 6];
        o.seed = uint32_t(c * 7 + 1);
        const Outputs out = call_lanes(w1, {&cs[c]}, o);
        for (int k = 0; k < nout; ++k)
            if (out.v[size_t(k)].at(0) != ref[c][size_t(k)])
                rep.mismatch(w1, 0, k, cs[c], ie, out_elem(d, k), ref[c][size_t(k)], out.v[size_t(k)][0],
                             "width 1 with clean registers");
    }
    // The pad arguments at width 1: what lane 3 of width 3 must hold.
    Args pads;
    for (int i = 0; i < d.nin; ++i) pads.push_back(pad_value(w1, i));
    const Outputs padref = call_lanes(w1, {&pads}, {});

    for (size_t xi = 1; xi < xs.size(); ++xi) {
        const abi::Export& x = *xs[xi];
        const int own = x.width == 3 ? 3 : x.width, lanes = storage_lanes(x.width);
        for (size_t b = 0, call = 0; b < n; b += size_t(own), ++call) {
            std::vector<const Args*> v;
            for (int l = 0; l < lanes; ++l) v.push_back(&cs[(b + size_t(l)) % n]);  // lane 3 of width 3: replaced by the pad
            abi::CallOptions o;
            o.misalign = int(call % 4) * 4;
            o.seed = uint32_t(call * 13 + xi);
            if (x.width == 2) {
                o.junk_upper = true;
                o.junk = kJunk[call % 6];
            }
            const Outputs out = call_lanes(x, v, o);
            for (int k = 0; k < nout; ++k) {
                for (int l = 0; l < own; ++l) {
                    const size_t c = (b + size_t(l)) % n;
                    const Bits got = out.v[size_t(k)].at(size_t(l));
                    if (got != ref[c][size_t(k)] && !allowed_difference(cb, v, own, cs[c], got))
                        rep.mismatch(x, l, k, cs[c], ie, out_elem(d, k), ref[c][size_t(k)], got, "width 1");
                }
                if (x.width == 3) {
                    const Bits got = out.v[size_t(k)].at(3), want = padref.v[size_t(k)].at(0);
                    if (got != want) rep.mismatch(x, 3, k, pads, ie, out_elem(d, k), want, got, "width 1 on the pad arguments");
                }
            }
        }
    }
    EXPECT_EQ(rep.violations, 0) << "calling-convention violations";
    EXPECT_EQ(rep.mismatches, 0) << "lanes that differ from width 1, over " << n << " argument tuples";
}

INSTANTIATE_TEST_SUITE_P(All, Widths, testing::ValuesIn(combos()), combo_label);

// The pads that lane 3 must meet, by function and operand, and argument
// tuples for every signature shape (those not built yet included).
abi::Export shaped(const char* stem, const SigDesc& d) {
    abi::Export x;
    x.stem = stem;
    x.width = 3;
    x.sig = d;
    return x;
}
TEST(WidthInputs, PadsByFunctionAndOperand) {
    const auto ldexpf = shaped("ldexp", describe<sig::scaled::of<float>>);
    EXPECT_EQ(pad_value(ldexpf, 0), 0x3f800000u);
    EXPECT_EQ(pad_value(ldexpf, 1), 1u);
    EXPECT_EQ(pad_value(shaped("pown", describe<sig::scaled::of<double>>), 0), 0x3ff0000000000000ull);
    EXPECT_EQ(pad_value(shaped("acosh", describe<sig::unary::of<float>>), 0), 0x40000000u);
    EXPECT_EQ(pad_value(shaped("acosh", describe<sig::unary::of<double>>), 0), 0x4000000000000000ull);
    EXPECT_EQ(pad_value(shaped("nan", describe<sig::nan_code::of<double>>), 0), 0u);
    EXPECT_EQ(pad_value(shaped("fma", describe<sig::ternary::of<float>>), 2), 0x3f400000u);
    EXPECT_EQ(pad_value(shaped("atan2", describe<sig::binary::of<double>>), 1), 0x3fe8000000000000ull);
    EXPECT_EQ(pad_value(shaped("cvti64tofprte", describe<sig::to_fp<int64_t>::of<float>>), 0), 1u);
    EXPECT_EQ(pad_value(shaped("cvtfptou32rtesat", describe<sig::from_fp<uint32_t>::of<double>>), 0), 0x3fe8000000000000ull);
    const auto idivrem = shaped("idivrem", describe<sig::divrem::of<int32_t>>);
    EXPECT_EQ(pad_value(idivrem, 0), 1u);
    EXPECT_EQ(pad_value(idivrem, 1), 1u);
    EXPECT_EQ(pad_value(shaped("cvtfp64tofp32rtn", describe<sig::narrow::of<double>>), 0), 0x3fe8000000000000ull);
}

template <class S> void tuples_fit(const char* name) {
    const SigDesc d = describe<S>;
    const auto cs = cases(d, 10, 1);
    EXPECT_GT(cs.size(), 10u) << name;
    for (const auto& a : cs) ASSERT_EQ(int(a.size()), d.nin) << name;
    EXPECT_GE(out_count(d), 1) << name;
}
TEST(WidthInputs, EveryShapeGetsArgumentTuples) {
    tuples_fit<sig::unary::of<float>>("unary");
    tuples_fit<sig::binary::of<double>>("binary");
    tuples_fit<sig::ternary::of<float>>("ternary");
    tuples_fit<sig::scaled::of<double>>("scaled");
    tuples_fit<sig::nan_code::of<float>>("nan_code");
    tuples_fit<sig::to_int::of<double>>("to_int");
    tuples_fit<sig::with_own::of<double>>("with_own");
    tuples_fit<sig::with_i32::of<float>>("with_i32");
    tuples_fit<sig::remquo::of<double>>("remquo");
    tuples_fit<sig::pair::of<float>>("pair");
    tuples_fit<sig::divrem::of<uint32_t>>("divrem");
    tuples_fit<sig::from_fp<uint64_t>::of<float>>("from_fp");
    tuples_fit<sig::to_fp<int64_t>::of<double>>("to_fp");
    tuples_fit<sig::narrow::of<double>>("narrow");
    // Three operands take the shorter edge lists: their cross product stays small.
    EXPECT_LT(cases(describe<sig::ternary::of<double>>, 0, 1).size(), 10000u);
}

} // namespace
} // namespace nepa::test
