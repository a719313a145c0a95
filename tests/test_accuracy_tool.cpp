// The accuracy tool itself: its reference table covers the library, its
// exact references round correctly, and it sees faults when there are some.
#include <gtest/gtest.h>
#include <math.h>

#include <set>

#include "tests/support/support.h"
#include "tools/accuracy/measure.h"
#include "tools/accuracy/registry.h"
#include "tools/accuracy/ulp.h"

using namespace nepa;
using namespace nepa::acc;

namespace {

// The signature of a stem for element type T, from the export list (an
// integer stem has one element type: its own).
SigDesc shape_of(const std::string& stem, Elem T) {
    static const std::vector<nepa::abi::Export> xs = nepa::abi::export_list();
    const nepa::abi::Export* any = nullptr;
    for (const auto& x : xs) {
        if (x.stem != stem) continue;
        if (x.elem == T) return x.sig;
        if (!any) any = &x;
    }
    EXPECT_NE(any, nullptr) << stem << " is not in the export list";
    return any ? any->sig : SigDesc{};
}

struct Eval {
    Ctx c;
    const Ref* r;
    Eval(const std::string& stem, Elem T) : c(T, shape_of(stem, T)), r(find_ref(stem)) {}
    const Want& operator()(uint64_t a0, uint64_t a1 = 0, uint64_t a2 = 0, int slot = 0) {
        static thread_local uint64_t a[3];
        a[0] = a0, a[1] = a1, a[2] = a2;
        c.reset();
        c.a = a;
        r->eval(c);
        return c.w[slot];
    }
};
uint64_t b32(float f) { return test::bits_of(f); }
uint64_t b64(double f) { return test::bits_of(f); }

} // namespace

// The combinations are those of the export list, in its order, each once;
// every stem of the list has a line of the registry, and every line of the
// registry is a stem of the list.
TEST(AccuracyTool, TheCombinationsAreThoseOfTheExportListAllWithAReference) {
    const auto& all = all_combos();
    const auto xs = nepa::abi::export_list();
    std::vector<const nepa::abi::Export*> firsts;
    for (const auto& x : xs)
        if (x.width == 1) firsts.push_back(&x);
    EXPECT_EQ(xs.size(), 6 * firsts.size());
    ASSERT_EQ(all.size(), firsts.size());
    std::set<std::string> seen, stems;
    for (size_t i = 0; i < all.size(); ++i) {
        const Combo& c = all[i];
        EXPECT_EQ(c.stem, firsts[i]->stem) << i;
        EXPECT_EQ(c.T, firsts[i]->elem) << c.stem;
        EXPECT_EQ(c.cls, firsts[i]->cls) << c.stem;
        EXPECT_TRUE(seen.insert(c.stem + elem_name(c.T) + cls_suffix(c.cls)).second) << c.stem;
        EXPECT_NE(find_ref(c.stem), nullptr) << c.stem;
        stems.insert(c.stem);
    }
    std::set<std::string> lines;
    for (const auto& r : refs()) {
        EXPECT_TRUE(lines.insert(r.stem).second) << r.stem << ": two lines in the registry";
        EXPECT_TRUE(stems.count(r.stem)) << r.stem << ": a registry line without exports";
    }
    EXPECT_EQ(lines.size(), stems.size());
}

// Every reference evaluates on its own input tables, and wherever the bound
// asks for correct rounding the reference supplies the bits.
TEST(AccuracyTool, EveryReferenceRunsOnItsInputs) {
    Options o;
    o.smoke = true;
    for (const auto& k : all_combos()) {
        const Ref* r = find_ref(k.stem);
        ASSERT_NE(r, nullptr);
        const Elem T = k.T == Elem::i32 || k.T == Elem::u32 ? Elem::f32 : k.T;
        const SigDesc sig = shape_of(k.stem, k.T == Elem::i32 || k.T == Elem::u32 ? Elem::f32 : k.T);
        const auto in = make_inputs(*r, sig, k.cls, o);
        ASSERT_GT(in.size(), 100u) << k.stem;
        Ctx c(T, sig);
        const bool cr = bound_of(*r, T, k.cls).kind == Bound::cr;
        size_t specified = 0;
        for (size_t i = 0; i < in.size(); i += 7) {
            c.reset();
            c.a = in[i].data();
            r->eval(c);
            specified += c.w[0].kind != Want::none;
            if (cr && c.w[0].kind != Want::none) ASSERT_TRUE(c.w[0].has_bits) << k.stem << " " << show_input(sig, in[i]);
        }
        EXPECT_GT(specified, 0u) << k.stem;
    }
}

// The exact references on known values.
TEST(AccuracyTool, CorrectlyRoundedReferences) {
    Eval sqrtf_("sqrt", Elem::f32), div_("div", Elem::f64), fma_("fma", Elem::f32);
    EXPECT_EQ(sqrtf_(b32(2.0f)).b, b32(sqrtf(2.0f)));
    EXPECT_EQ(sqrtf_(b32(-0.0f)).b, b32(-0.0f));
    EXPECT_EQ(div_(b64(1.0), b64(3.0)).b, b64(1.0 / 3.0));
    EXPECT_EQ(div_(b64(0x1p-1022), b64(3.0)).b, b64(0x1p-1022 / 3.0));  // subnormal result, rounded once
    // fma rounds once: (1 + 2^-23)^2 - 1 keeps the 2^-46 term.
    EXPECT_EQ(fma_(b32(1 + 0x1p-23f), b32(1 + 0x1p-23f), b32(-1.0f)).b, b32(0x1p-22f + 0x1p-46f));
    Eval cvt("cvtfptoi32rtesat", Elem::f32), cvtn("cvtfptou32rtnnosat", Elem::f32), narrow("cvtfp64tofp32rtz", Elem::f64);
    EXPECT_EQ(cvt(b32(2.5f)).b, 2u);
    EXPECT_EQ(cvt(b32(3e9f)).b, 0x7fffffffu);
    EXPECT_EQ(cvt(b32(NAN)).b, 0u);
    EXPECT_EQ(cvtn(b32(-2.5f)).b, 3u);  // the magnitude of the rounded value
    EXPECT_EQ(cvtn(b32(INFINITY)).b, 0x80000000u);
    EXPECT_EQ(narrow(b64(1e300)).b, b32(0x1.fffffep127f));
    EXPECT_EQ(narrow(b64(-(1.0 + 0x1p-30))).b, b32(-1.0f));
    EXPECT_EQ(narrow(0xfff4000012345678ull).b, 0xffe00000u | (0x12345678u >> 29));  // NaN: sign, quieted, leading payload
    EXPECT_TRUE(narrow(0x7ff0000000000001ull).nan_bits);
    Eval tofp("cvtu64tofprtp", Elem::f32);
    EXPECT_EQ(tofp(0xffffffffffffffffull).b, b32(0x1p64f));
    EXPECT_EQ(tofp((1ull << 24) + 1).b, b32(16777218.0f));
    // 32-bit sources (rounded by integer arithmetic in the tool).
    Eval i32n("cvti32tofprtn", Elem::f32), i32e("cvti32tofprte", Elem::f32), i32z("cvti32tofprtz", Elem::f32);
    Eval u32p("cvtu32tofprtp", Elem::f32), u32e("cvtu32tofprte", Elem::f32), i32d("cvti32tofprtn", Elem::f64);
    EXPECT_EQ(i32n(uint32_t(-(1 << 24) - 1)).b, b32(-16777218.0f));
    EXPECT_EQ(i32e(0x7fffffc0u).b, b32(0x1p31f));
    EXPECT_EQ(i32e(0x7fffff40u).b, b32(2147483392.0f));  // the tie to even below
    EXPECT_EQ(i32z(0x80000001u).b, b32(-2147483520.0f));
    EXPECT_EQ(i32e(0).b, b32(0.0f));
    EXPECT_EQ(u32p(0xffffff7fu).b, b32(0x1p32f));
    EXPECT_EQ(u32e(0x80000180u).b, b32(2147484160.0f));
    EXPECT_EQ(i32d(0x80000000u).b, b64(-2147483648.0));
    Eval rq("remquo", Elem::f64);
    EXPECT_EQ(rq(b64(7.0), b64(2.0), 0, 0).b, b64(-1.0));  // 7 = 4 * 2 - 1, ties to even
    EXPECT_EQ(rq(b64(7.0), b64(2.0), 0, 1).b, 4u);
    EXPECT_EQ(rq(b64(-0x1p60), b64(1.0), 0, 1).b, 0u);  // low 31 bits of 2^60
    Eval idiv("idivrem", Elem::i32);
    EXPECT_EQ(idiv(0x80000000u, 0xffffffffu, 0, 0).b, 0x80000000u);
    EXPECT_EQ(idiv(0x80000000u, 0xffffffffu, 0, 1).b, 0u);
    EXPECT_EQ(idiv(7, 0, 0, 1).b, 7u);
}

TEST(AccuracyTool, NaNRulesOfTheSelectionFamilies) {
    Eval fmin_("fmin", Elem::f32), fdim_("fdim", Elem::f32), fabs_("fabs", Elem::f32);
    const uint64_t snan = 0x7f800001, qnan = 0xffc12345;
    EXPECT_EQ(fmin_(snan, b32(2.0f)).b, b32(2.0f));
    EXPECT_EQ(fmin_(snan, qnan).b, qnan);  // two NaNs give y
    EXPECT_TRUE(fmin_(snan, qnan).nan_bits);
    EXPECT_EQ(fmin_(b32(0.0f), b32(-0.0f)).b, b32(-0.0f));
    EXPECT_EQ(fdim_(snan, qnan).b, qnan);
    EXPECT_EQ(fdim_(b32(1.0f), b32(2.0f)).b, b32(0.0f));
    EXPECT_EQ(fabs_(qnan).b, 0x7fc12345u);
}

// The tool finds faults: floor measured as ceil fails, and two different
// functions posing as widths of one combination disagree.
TEST(AccuracyTool, SeesWrongResultsAndWidthsThatDisagree) {
    const nepa::abi::Export& floor4 = test::find("__ocl_nepa_w5_floorf4");
    const nepa::abi::Export& ceil8 = test::find("__ocl_nepa_w5_ceilf8");
    nepa::abi::Export fake = floor4;
    fake.stem = "ceil";
    Options o;
    o.smoke = true;
    const ComboResult r = measure({&fake}, o);
    ASSERT_EQ(r.xs.size(), 1u);
    EXPECT_FALSE(r.xs[0].pass);
    EXPECT_GT(r.xs[0].bits_bad, 100u);
    EXPECT_GE(r.xs[0].max_ulp, 1.0);
    const ComboResult w = measure({&ceil8, &fake}, o);
    ASSERT_EQ(w.xs.size(), 2u);
    EXPECT_TRUE(w.xs[0].pass);
    EXPECT_GT(w.xs[1].width_diff, 100u);
}

// The relative and absolute bounds: the largest error of that kind over
// both result slots decides; an export measured as another function fails.
TEST(AccuracyTool, HoldsRelativeAndAbsoluteBounds) {
    Options o;
    o.smoke = true;
    struct Case { const char* name; const char* as; Bound::Kind kind; bool pass; };
    for (const Case& k : {Case{"__ocl_nepa_w5_tanpi4_native", "tanpi", Bound::relative, true},
                          Case{"__ocl_nepa_w5_tanpi4_native", "tan", Bound::relative, false},
                          Case{"__ocl_nepa_w5_sinf8_rm", "sin", Bound::absolute, true},
                          Case{"__ocl_nepa_w5_sinf8_native", "cos", Bound::absolute, false},
                          Case{"__ocl_nepa_w5_sincosreg4_native", "sincosreg", Bound::absolute, true}}) {
        nepa::abi::Export x = test::find(k.name);
        x.stem = k.as;
        const ComboResult r = measure({&x}, o);
        ASSERT_EQ(r.xs.size(), 1u);
        const ExportStats& s = r.xs[0];
        ASSERT_EQ(s.bound.kind, k.kind) << k.name << " as " << k.as;
        const double lim = k.kind == Bound::relative ? s.bound.rel : s.bound.abs;
        EXPECT_EQ(s.pass, k.pass) << k.name << " as " << k.as << ": " << s.max_err;
        if (k.pass) EXPECT_GT(s.max_err, 0.0) << k.name;
        else EXPECT_GT(s.max_err, 100 * lim) << k.name << " as " << k.as;
    }
}

// The MPFR references agree with glibc's f64 functions to within its
// accuracy (a wrong MPFR function or argument order would not): the libm peer
// of every line of the registry that has one, and division.
struct LibmF64 {
    double (*f1)(double);
    double (*f2)(double, double);
};
#define LIBM1(s) LibmF64{static_cast<double (*)(double)>(::s), nullptr}
#define LIBM2(s) LibmF64{nullptr, static_cast<double (*)(double, double)>(::s)}
#define NO_LIBM LibmF64{}
#define NEPA_LIBM_CASE(stem, reference, full32, full64, native32, native64, half, edges, bench, pad, sleef, libm) {#stem, libm},
const std::pair<const char*, LibmF64> kLibm[] = {NEPA_REGISTRY(NEPA_LIBM_CASE)};
#undef NEPA_LIBM_CASE
#undef LIBM1
#undef LIBM2
#undef NO_LIBM

TEST(AccuracyTool, RealReferencesAgreeWithTheCLibrary) {
    std::vector<std::pair<std::string, LibmF64>> cases;
    for (const auto& [stem, f] : kLibm)
        if (f.f1 || f.f2) cases.push_back({stem, f});
    EXPECT_GE(cases.size(), 40u);
    cases.push_back({"div", {nullptr, [](double x, double y) { return x / y; }}});
    for (const auto& [stem, f] : cases)
        for (double x : {0.7, 0.3, 0.05, 1.7}) {
            const double y = 1.3;
            Eval e(stem, Elem::f64);
            const Want& w = e(b64(x), b64(y));
            const double lib = f.f1 ? f.f1(x) : f.f2(x, y);
            EXPECT_LT(ulp_error(lib, w.v), 2.0) << stem << "(" << x << ")";
        }
    Eval sinpi("sinpi", Elem::f64), rcbrt("rcbrt", Elem::f64), rsqrt("rsqrt", Elem::f32), rootn("rootn", Elem::f64);
    EXPECT_LT(ulp_error(0.5, sinpi(b64(1.0 / 6)).v), 0.5);  // sin(pi/6) rounds to 1/2
    EXPECT_LT(ulp_error(0.5, rcbrt(b64(8.0)).v), 1e-9);
    EXPECT_LT(ulp_error(0.5f, rsqrt(b32(4.0f)).v), 1e-9);
    EXPECT_LT(ulp_error(0.5, rootn(b64(8.0), uint64_t(int64_t(-3))).v), 1e-9);
    EXPECT_TRUE(mpfr_inf_p(rsqrt(b32(-0.0f)).v) && mpfr_signbit(rsqrt(b32(-0.0f)).v));
}
