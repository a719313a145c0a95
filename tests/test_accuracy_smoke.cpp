// A small sample of every built export against its reference: fails when a
// full-precision export leaves the bound of its class, a _half export leaves
// 8192 ulp, or a correctly rounded or exact export is off its bits anywhere;
// and, separately, when the widths of one combination disagree.
#include <gtest/gtest.h>

#include "tests/support/support.h"
#include "tools/abi/batch.h"
#include "tools/accuracy/measure.h"

using namespace nepa;

namespace {

// The smoke measurement of every built combination, made once.
const std::vector<acc::ComboResult>& results() {
    static const std::vector<acc::ComboResult> r = [] {
        acc::Options o;
        o.smoke = true;
        std::vector<acc::ComboResult> v;
        for (const auto& g : acc::group(test::exports())) v.push_back(acc::measure(g, o));
        return v;
    }();
    return r;
}

} // namespace

TEST(AccuracySmoke, EveryBuiltExportWithinItsBound) {
    int measured = 0;
    for (const auto& r : results()) {
        if (!r.ref) {
            ADD_FAILURE() << r.xs.at(0).x->name << ": no reference for stem " << r.stem;
            continue;
        }
        for (const auto& s : r.xs) {
            ++measured;
            const SigDesc& sig = s.x->sig;
            EXPECT_TRUE(s.pass) << s.x->name << ": max " << acc::show_ulp(s.max_ulp) << " ulp at " << acc::show_input(sig, s.worst)
                                << " (bound " << s.bound.text() << "), " << s.bits_bad << " results off their exact bits, first at "
                                << acc::show_input(sig, s.first_bad);
        }
    }
    EXPECT_GT(measured, 0);
}

TEST(AccuracySmoke, WidthsOfOneCombinationGiveIdenticalBits) {
    for (const auto& r : results())
        for (const auto& s : r.xs)
            EXPECT_EQ(s.width_diff, 0u) << s.x->name << " differs from " << r.xs.at(0).x->name << ", first at "
                                        << acc::show_input(s.x->sig, s.first_diff);
}

// The batch loop the tool measures with returns what the checked call of the
// harness returns, for every built export (one call with distinct lanes).
TEST(AccuracySmoke, BatchLoopAgreesWithCheckedCall) {
    for (const auto& x : test::exports()) {
        if (!x.fn) continue;
        const SigDesc& d = x.sig;
        std::vector<nepa::abi::Bytes> args;
        std::vector<const uint8_t*> ptrs;
        for (int i = 0; i < d.nin; ++i) {
            nepa::abi::Bytes b(size_t(x.lay.in_bytes[i]));
            for (size_t k = 0; k < b.size(); ++k) b[k] = uint8_t(0x3f ^ (k * 7 + size_t(i) * 13));
            for (size_t k = size_of(d.in[i]) - 1; k < b.size(); k += size_t(size_of(d.in[i]))) b[k] = uint8_t(0x3f + i);
            args.push_back(b);
        }
        for (auto& b : args) ptrs.push_back(b.data());
        const auto want = test::call_checked(x, args);
        const auto got = nepa::abi::call_batch(x, ptrs, 1);
        for (int k = 0; k < d.nout; ++k) EXPECT_EQ(got.outs[k], want.outs[size_t(k)]) << x.name << " result " << k;
        EXPECT_EQ(got.ptr, want.ptr_out) << x.name;
    }
}
