// The calling convention, checked on every export of the list: each is called
// through the register-image trampoline at every stack misalignment, with
// junk in the unused lanes of its argument registers, in every rounding mode
// and with several x87 control words, on arguments that take the fast path
// and arguments that reach the special-case routine; the harness
// (tools/abi/call.cpp) checks everything the convention promises.  Junk in
// the upper halves of the registers that carry no 256-bit argument changes
// no result, and under the x87 rounding control exactly the listed
// combinations change theirs.  Then the harness's own derivation of the
// convention against the layouts of the convention, and the harness against
// deliberately broken callees.
#include <gtest/gtest.h>

#include <set>

#include "frame/shapes.h"
#include "tests/support/combos.h"
#include "tests/support/inputs.h"
#include "tests/support/results.h"
#include "tests/support/support.h"
#include "tests/support/tables.h"
#include "tools/abi/batch.h"

namespace nepa::test {
namespace {

// A frame of at most 4.4 KB (realigned to 64 bytes) plus a special-case
// routine's few hundred bytes below it.
constexpr int kMaxStack = 6144;

const abi::Junk kJunk[] = {abi::Junk::quiet_nan, abi::Junk::signalling_nan, abi::Junk::infinity,
                           abi::Junk::huge, abi::Junk::subnormal, abi::Junk::random};
const uint16_t kFcw[] = {0x037f, 0x027f, 0x0f7f, 0x077f, 0x007f};  // 0x007f: 24-bit precision control

// Random valid arguments for every lane, about a third of them edge values
// (NaNs and infinities among them, so that masked kernels run their routine).
std::vector<abi::Bytes> random_args(const abi::Export& x, Rng& r, bool all_special) {
    std::vector<abi::Bytes> args;
    for (int i = 0; i < x.sig.nin; ++i) {
        const Elem e = x.sig.in[i];
        const auto& sp = specials(e);
        std::vector<Bits> v;
        for (int l = 0; l < storage_lanes(x.width); ++l)
            v.push_back(all_special || r.below(3) == 0 ? sp[r.below(uint32_t(sp.size()))] : random_value(e, r));
        args.push_back(pack_bits(e, v, x.width));
    }
    return args;
}

class Abi : public testing::TestWithParam<Combo> {};

TEST_P(Abi, EveryWidthKeepsTheConvention) {
    const Combo& cb = GetParam();
    const auto xs = family(cb.stem, cb.elem, cb.cls);
    ASSERT_EQ(xs.size(), 6u);
    Rng r(std::hash<std::string>{}(cb.label));
    for (const abi::Export* x : xs) {
        ASSERT_NE(x->fn, nullptr) << x->name << " is listed but not exported";
        int bad = 0;
        for (int mis = 0; mis < 16; mis += 4)
            for (int v = 0; v < 8; ++v) {
                abi::CallOptions o;
                o.misalign = mis;
                o.junk_upper = v % 2 == 1;
                o.junk = kJunk[(v + mis / 4) % 6];
                o.mxcsr = 0x1f80u | uint32_t(v % 4) << 13 | (v >= 6 ? 0x3fu : 0u);  // every mode; flags preset
                o.fcw = kFcw[(v + mis / 4) % 5];
                o.seed = uint32_t(v * 16 + mis);
                const auto args = random_args(*x, r, v == 7);
                const auto res = abi::call(*x, args, o);
                if (!res.violations.empty() && ++bad <= 3)
                    ADD_FAILURE() << x->name << " (esp mod 16 = " << mis << ", MXCSR " << std::hex << o.mxcsr
                                  << ", x87 control " << o.fcw << std::dec << "): " << res.violations;
                if (res.stack_used > kMaxStack && ++bad <= 3)
                    ADD_FAILURE() << x->name << " uses " << res.stack_used << " bytes of stack";
            }
    }
}

INSTANTIATE_TEST_SUITE_P(All, Abi, testing::ValuesIn(combos()), combo_label);

// --- the convention's layouts -----------------------------------------------

TEST(Convention, FrameLayoutAgreesWithTheConventionForEveryExport) {
    for (const auto& x : exports()) EXPECT_EQ(abi::layout_diff(x.lay, abi::convention(x.sig, x.width)), "") << x.name;
}

// Every signature shape, even those not built yet, in both element types and
// all six widths: the frame's derivation and the harness's agree.
template <class Shape> void shape_agrees(const char* name) {
    for (int w : {1, 2, 3, 4, 8, 16}) {
        const SigDesc f = describe<typename Shape::template of<float>>, d = describe<typename Shape::template of<double>>;
        EXPECT_EQ(abi::layout_diff(layout(f, w), abi::convention(f, w)), "") << name << " f32 width " << w;
        EXPECT_EQ(abi::layout_diff(layout(d, w), abi::convention(d, w)), "") << name << " f64 width " << w;
    }
}
TEST(Convention, EveryShapeAgreesWithTheConvention) {
    shape_agrees<sig::unary>("unary");
    shape_agrees<sig::binary>("binary");
    shape_agrees<sig::ternary>("ternary");
    shape_agrees<sig::scaled>("scaled");
    shape_agrees<sig::nan_code>("nan_code");
    shape_agrees<sig::to_int>("to_int");
    shape_agrees<sig::with_own>("with_own");
    shape_agrees<sig::with_i32>("with_i32");
    shape_agrees<sig::remquo>("remquo");
    shape_agrees<sig::pair>("pair");
    shape_agrees<sig::divrem>("divrem");
    shape_agrees<sig::from_fp<int32_t>>("from_fp i32");
    shape_agrees<sig::from_fp<uint32_t>>("from_fp u32");
    shape_agrees<sig::from_fp<int64_t>>("from_fp i64");
    shape_agrees<sig::from_fp<uint64_t>>("from_fp u64");
    shape_agrees<sig::to_fp<int32_t>>("to_fp i32");
    shape_agrees<sig::to_fp<uint64_t>>("to_fp u64");
    shape_agrees<sig::narrow>("narrow");
}

// The layouts of the convention, number for number.
TEST(Convention, ConventionLayouts) {
    const int widths[6] = {1, 2, 3, 4, 8, 16};
    const int ptr4[6] = {4, 8, 16, 16, 32, 64}, ptr8[6] = {8, 16, 32, 32, 64, 128};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(abi::convention(describe<sig::with_i32::of<float>>, widths[k]).ptr_bytes, ptr4[k]);
        EXPECT_EQ(abi::convention(describe<sig::with_i32::of<double>>, widths[k]).ptr_bytes, ptr4[k]);
        EXPECT_EQ(abi::convention(describe<sig::with_own::of<float>>, widths[k]).ptr_bytes, ptr4[k]);
        EXPECT_EQ(abi::convention(describe<sig::with_own::of<double>>, widths[k]).ptr_bytes, ptr8[k]);
        EXPECT_EQ(abi::convention(describe<sig::with_own::of<double>>, widths[k]).ptr_off, 0);
    }
    // remquo at f64 width 16: x at 32-159, y at 160-287, the pointer at 288.
    const Layout rq = abi::convention(describe<sig::remquo::of<double>>, 16);
    EXPECT_TRUE(rq.memory);
    EXPECT_EQ(rq.in_off[0], 32);
    EXPECT_EQ(rq.in_off[1], 160);
    EXPECT_EQ(rq.ptr_off, 288);
    EXPECT_EQ(rq.res_bytes, 128);
    // ldexp at f64 width 16: n (i32) at 160-223.
    const Layout ld = abi::convention(describe<sig::scaled::of<double>>, 16);
    EXPECT_TRUE(ld.memory);
    EXPECT_EQ(ld.in_off[1], 160);
    EXPECT_EQ(ld.in_bytes[1], 64);
    // fma: f32 width 16 and f64 width 8 in memory, a, b, c at 32, 96, 160.
    for (const Layout& f : {abi::convention(describe<sig::ternary::of<float>>, 16),
                            abi::convention(describe<sig::ternary::of<double>>, 8)}) {
        EXPECT_TRUE(f.memory);
        EXPECT_EQ(f.in_off[1], 96);
        EXPECT_EQ(f.in_off[2], 160);
        EXPECT_EQ(f.res_bytes, 64);
    }
    EXPECT_FALSE(abi::convention(describe<sig::ternary::of<float>>, 8).memory);  // ymm0, ymm1, ymm2
    // sincosreg at f64 width 16: 256 bytes, sines then cosines; at width 1 both in xmm0.
    const Layout sc = abi::convention(describe<sig::pair::of<double>>, 16);
    EXPECT_TRUE(sc.memory);
    EXPECT_EQ(sc.res_bytes, 256);
    EXPECT_TRUE(abi::convention(describe<sig::pair::of<float>>, 1).out_packed);
    // ldexp8 (f64): x in ymm0-ymm1, n in ymm2; ldexp4: n in xmm1; ldexpf1: n at esp+4.
    const Layout l8 = abi::convention(describe<sig::scaled::of<double>>, 8);
    EXPECT_EQ(l8.in_reg[1], 2);
    EXPECT_FALSE(l8.in_ymm[1] && l8.in_nreg[1] != 1);
    const Layout l4 = abi::convention(describe<sig::scaled::of<double>>, 4);
    EXPECT_EQ(l4.in_reg[1], 1);
    EXPECT_FALSE(l4.in_ymm[1]);
    const Layout l1 = abi::convention(describe<sig::scaled::of<float>>, 1);
    EXPECT_EQ(l1.in_reg[1], -1);
    EXPECT_EQ(l1.in_off[1], 0);
    // idivrem at width 1: x at esp+4, y at esp+8, quotient in eax, remainder in edx;
    // width 16: ymm0-ymm1 and ymm2-ymm3.
    const Layout dr1 = abi::convention(describe<sig::divrem::of<int32_t>>, 1);
    EXPECT_EQ(dr1.in_off[1], 4);
    EXPECT_TRUE(dr1.out_int_gpr);
    const Layout dr16 = abi::convention(describe<sig::divrem::of<int32_t>>, 16);
    EXPECT_EQ(dr16.out_reg[1], 2);
    EXPECT_FALSE(dr16.memory);
    // f64 to f32 at width 4: ymm0 in, xmm0 out; f32 to i64 at width 16: ymm0-1 in, ymm0-3 out.
    const Layout nw = abi::convention(describe<sig::narrow::of<double>>, 4);
    EXPECT_TRUE(nw.in_ymm[0]);
    EXPECT_FALSE(nw.out_ymm[0]);
    const Layout wi = abi::convention(describe<sig::from_fp<int64_t>::of<float>>, 16);
    EXPECT_FALSE(wi.memory);
    EXPECT_EQ(wi.out_nreg[0], 4);
}

// The 33 exports of the memory form; no other export of the list may
// use it.
TEST(Convention, MemoryFormIsExactlyTheseExports) {
    const std::set<std::string> memory_form = {
        "atan216", "atan216_native", "atan2pi16", "atan2pi16_native", "copysign16", "div16", "div16_native",
        "fdim16", "fmax16", "fmin16", "fmod16", "hypot16", "hypot16_native", "maxmag16", "minmag16",
        "nextafter16", "pow16", "pow16_native", "powr16", "powr16_native", "remainder16", "remquo16", "ldexp16",
        "pown16", "pown16_native", "rootn16", "rootn16_native", "fmaf16", "fmaf16_rm", "fma8", "fma16",
        "sincosreg16", "sincosreg16_native"};
    ASSERT_EQ(memory_form.size(), 33u);
    for (const auto& x : exports()) {
        const bool listed = memory_form.count(x.name.substr(abi::kExportPrefix.size())) > 0;
        EXPECT_EQ(abi::convention(x.sig, x.width).memory, listed) << x.name;
        EXPECT_EQ(x.lay.memory, listed) << x.name;
    }
}

TEST(Convention, EveryListedExportIsInTheLibrary) {
    for (const auto& x : exports()) EXPECT_NE(x.fn, nullptr) << x.name;
}

// --- particular promises on built exports -----------------------------------

TEST(Convention, MemoryFormReturnsTheHiddenPointerAndIgnoresTheGap) {
    const auto& x = find("__ocl_nepa_w5_fdim16");
    ASSERT_TRUE(x.lay.memory);
    std::vector<Bits> a, b;
    for (int i = 0; i < 16; ++i) {
        a.push_back(fbits(Elem::f64, i + 3));
        b.push_back(fbits(Elem::f64, 2 * i));
    }
    const auto r = call_checked(x, {pack_bits(Elem::f64, a, 16), pack_bits(Elem::f64, b, 16)});
    ASSERT_NE(r.st.eax, 0u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(lane_of(Elem::f64, r.outs.at(0), i), fbits(Elem::f64, i + 3 > 2 * i ? double(3 - i) : 0.0)) << "lane " << i;
    // Every memory-form export: the 28 bytes between the hidden pointer and
    // the first argument are not read (the seed changes them).
    Rng g(7);
    for (const auto& y : exports()) {
        if (!y.lay.memory) continue;
        const auto args = random_args(y, g, false);
        abi::CallOptions o1, o2;
        o1.seed = 1;
        o2.seed = 2;
        const auto r1 = call_checked(y, args, o1), r2 = call_checked(y, args, o2);
        EXPECT_EQ(r1.outs, r2.outs) << y.name << " depends on the unread gap";
    }
}

TEST(Convention, WidthOneResultInLaneZeroOfXmm0) {
    abi::CallOptions o;
    o.junk_upper = true;
    const auto rf = call_checked(find("__ocl_nepa_w5_fabsf1"), {pack_bits(Elem::f32, {fbits(Elem::f32, -2.5)}, 1)}, o);
    uint32_t f;
    memcpy(&f, rf.st.ymm_out[0], 4);
    EXPECT_EQ(f, fbits(Elem::f32, 2.5));
    const auto rd = call_checked(find("__ocl_nepa_w5_copysign1"),
                                 {pack_bits(Elem::f64, {fbits(Elem::f64, 3.0)}, 1), pack_bits(Elem::f64, {fbits(Elem::f64, -1.0)}, 1)}, o);
    uint64_t d;
    memcpy(&d, rd.st.ymm_out[0], 8);
    EXPECT_EQ(d, fbits(Elem::f64, -3.0));
}

TEST(Convention, Nan1ReadsItsCodeFromTwoStackWords) {
    const auto& x = find("__ocl_nepa_w5_nan1");
    EXPECT_EQ(x.lay.in_off[0], 0);
    EXPECT_EQ(x.lay.stack_bytes, 8);
    const auto r = call_checked(x, {pack_bits(Elem::u64, {0x0000000100000002ull}, 1)});
    EXPECT_EQ(lane_of(Elem::f64, r.outs.at(0), 0), 0x7ff8000100000002ull);
    const auto rf = call_checked(find("__ocl_nepa_w5_nanf1"), {pack_bits(Elem::u32, {0x80000001u}, 1)});
    EXPECT_EQ(lane_of(Elem::f32, rf.outs.at(0), 0), 0xffc00001u);
}

// Kernels that compute in 256-bit registers but return nothing in them (the
// memory form here) clear the upper halves of every register.
TEST(Convention, UpperHalvesZeroAfter256BitKernelsNotReturningYmm) {
    int seen = 0;
    Rng g(11);
    for (const auto& x : exports()) {
        const Layout l = abi::convention(x.sig, x.width);
        bool in_ymm = l.memory, out_ymm = false;
        for (int i = 0; i < x.sig.nin; ++i) in_ymm |= !l.memory && l.in_ymm[i] && l.in_nreg[i] > 0;
        for (int i = 0; i < x.sig.nout; ++i) out_ymm |= !l.memory && !l.out_int_gpr && !l.out_packed && l.out_ymm[i];
        if (!in_ymm || out_ymm) continue;
        ++seen;
        for (bool special : {false, true}) {
            const auto r = call_checked(x, random_args(x, g, special));
            for (int reg = 0; reg < 8; ++reg)
                for (int b = 16; b < 32; ++b) ASSERT_EQ(r.st.ymm_out[reg][b], 0) << x.name << " ymm" << reg;
        }
    }
    EXPECT_GT(seen, 0);
}

// What junk in the upper halves of the registers that carry no 256-bit
// argument (those of 128-bit arguments, and of registers that carry nothing)
// changes in x's results, on random arguments and on edge values: empty when
// nothing.
std::string upper_halves_matter(const abi::Export& x, Rng& r) {
    std::string what;
    for (int k = 0; k < 8 && what.empty(); ++k) {
        const auto args = random_args(x, r, k >= 6);
        abi::CallOptions clean, junk;
        clean.seed = junk.seed = uint32_t(k);
        junk.junk_high = true;
        junk.junk = kJunk[k % 6];
        const auto a = abi::call(x, args, clean), b = abi::call(x, args, junk);
        what = a.violations + b.violations;
        if (a.outs != b.outs) what += "results differ with junk in the upper halves; ";
        if (a.ptr_out != b.ptr_out) what += "bytes behind the pointer differ with junk in the upper halves; ";
    }
    return what;
}

TEST(Convention, UpperHalvesOfRegistersWithout256BitArgumentsAreIgnored) {
    Rng r(13);
    int bad = 0;
    for (const auto& x : exports()) {
        const std::string what = upper_halves_matter(x, r);
        if (!what.empty() && ++bad <= 10) ADD_FAILURE() << x.name << ": " << what;
    }
}

// --- the x87 control word -----------------------------------------------------

// The combinations whose results follow the x87 rounding control: fma's
// routines round the exact result in its direction, and the gamma-family
// routines that compute in x87 registers round their final value to the
// result type under it.  No other export's result depends on the x87 control
// word, and the precision control changes none.
struct Rounds {
    const char* stem;
    Elem elem;
    Cls cls;
};
constexpr Rounds kX87Rounded[] = {
    {"fma", Elem::f32, Cls::full},    {"fma", Elem::f32, Cls::rm},       {"fma", Elem::f64, Cls::full},
    {"lgamma", Elem::f32, Cls::full}, {"lgammar", Elem::f32, Cls::full}, {"lgamma", Elem::f64, Cls::full},
    {"lgammar", Elem::f64, Cls::full}, {"tgamma", Elem::f64, Cls::full},
};

// x's results, through the batch loop, on its generic tuples, all under the
// x87 control word fcw (MXCSR as the test runs, the default).
abi::BatchResult under_fcw(const abi::Export& x, const std::vector<abi::Bytes>& args, size_t calls, uint16_t fcw) {
    std::vector<const uint8_t*> p;
    for (const auto& a : args) p.push_back(a.data());
    uint16_t saved;
    asm volatile("fnstcw %0" : "=m"(saved));
    asm volatile("fldcw %0" : : "m"(fcw));
    abi::BatchResult r = abi::call_batch(x, p, calls);
    asm volatile("fldcw %0" : : "m"(saved));
    return r;
}

TEST(Environment, X87RoundingControlMovesExactlyFmaAndTheX87GammaRoutines) {
    const struct {
        uint16_t fcw;
        const char* what;
    } modes[] = {{0x077f, "rounding down"}, {0x0b7f, "rounding up"}, {0x0f7f, "rounding to zero"},
                 {0x007f, "24-bit precision"}, {0x027f, "53-bit precision"}};
    int bad = 0, moved = 0;
    for (const auto& x : exports()) {
        ASSERT_NE(x.fn, nullptr) << x.name;
        bool rounded = false;
        for (const Rounds& k : kX87Rounded) rounded |= x.stem == k.stem && x.elem == k.elem && x.cls == k.cls;
        const std::vector<Args> cs = export_cases(x, 256);
        const size_t calls = calls_for(x, cs.size());
        const auto args = call_args(x, cs, 0, cs.size(), calls);
        const abi::BatchResult ref = under_fcw(x, args, calls, 0x037f);
        for (const auto& m : modes) {
            const abi::BatchResult r = under_fcw(x, args, calls, m.fcw);
            const bool differs = r.outs[0] != ref.outs[0] || r.outs[1] != ref.outs[1] || r.ptr != ref.ptr;
            const bool expect = rounded && (m.fcw & 0x0c00) != 0;
            moved += differs;
            if (differs != expect && ++bad <= 10)
                ADD_FAILURE() << x.name << (differs ? " gives other results under " : " gives the same results under ")
                              << m.what << " (x87 control word " << std::hex << m.fcw << std::dec << ")";
        }
    }
    EXPECT_EQ(moved, 3 * 6 * int(std::size(kX87Rounded)));
}

// --- the harness catches broken callees -------------------------------------

// The fake callees below, under the same symbol names on every platform.
#define NEPA_FAKE_CALLEE(name) extern "C" void name() __asm__(#name)
NEPA_FAKE_CALLEE(nepa_bad_ebx);
NEPA_FAKE_CALLEE(nepa_bad_args);
NEPA_FAKE_CALLEE(nepa_bad_upper);
NEPA_FAKE_CALLEE(nepa_bad_mxcsr);
NEPA_FAKE_CALLEE(nepa_bad_flags);
NEPA_FAKE_CALLEE(nepa_bad_fcw);
NEPA_FAKE_CALLEE(nepa_bad_x87);
NEPA_FAKE_CALLEE(nepa_bad_short_ptr);
NEPA_FAKE_CALLEE(nepa_bad_long_ptr);
NEPA_FAKE_CALLEE(nepa_bad_short_memory);
NEPA_FAKE_CALLEE(nepa_bad_eax);
NEPA_FAKE_CALLEE(nepa_good_memory);
NEPA_FAKE_CALLEE(nepa_good_ptr);
NEPA_FAKE_CALLEE(nepa_int32_result);
NEPA_FAKE_CALLEE(nepa_int64_result);
NEPA_FAKE_CALLEE(nepa_pair_result);
NEPA_FAKE_CALLEE(nepa_reads_upper);
asm(R"(
        .text
nepa_bad_ebx:   xorl %ebx, %ebx
                ret
nepa_bad_args:  movl $0, 4(%esp)
                ret
nepa_bad_upper: vinsertf128 $1, %xmm0, %ymm5, %ymm5
                ret
nepa_bad_mxcsr: subl $4, %esp
                stmxcsr (%esp)
                orl $0x6000, (%esp)
                ldmxcsr (%esp)
                addl $4, %esp
                ret
nepa_bad_flags: subl $4, %esp
                stmxcsr (%esp)
                andl $0xffffffc0, (%esp)
                ldmxcsr (%esp)
                addl $4, %esp
                ret
nepa_bad_fcw:   subl $4, %esp
                fnstcw (%esp)
                xorw $0x0c00, (%esp)
                fldcw (%esp)
                addl $4, %esp
                ret
nepa_bad_x87:   fld1
                ret
nepa_bad_short_ptr:
                movl 4(%esp), %eax
                movl $0, (%eax)
                movl $0, 4(%eax)
                movl $0, 8(%eax)
                ret
nepa_bad_long_ptr:
                movl 4(%esp), %eax
                vmovups %xmm0, (%eax)
                movb $0, 16(%eax)
                ret
nepa_bad_short_memory:
                movl 4(%esp), %eax
                movl $127, %ecx
1:              movb $0, -1(%eax,%ecx)
                decl %ecx
                jnz 1b
                ret
nepa_bad_eax:   movl 4(%esp), %edx
                movl $128, %ecx
1:              movb $0, -1(%edx,%ecx)
                decl %ecx
                jnz 1b
                xorl %eax, %eax
                ret
nepa_good_memory:
                movl 4(%esp), %eax
                movl $128, %ecx
1:              movb $0, -1(%eax,%ecx)
                decl %ecx
                jnz 1b
                ret
nepa_good_ptr:  movl 4(%esp), %eax
                vmovups %xmm0, (%eax)
                ret
nepa_int32_result:
                movl $0x12345678, %eax
                movl $0xdeadbeef, %edx
                ret
nepa_int64_result:
                movl $0x11111111, %eax
                movl $0x22222222, %edx
                ret
nepa_pair_result:
                movl 4(%esp), %eax
                movl 8(%esp), %edx
                ret
nepa_reads_upper:
                vextractf128 $1, %ymm0, %xmm1
                vaddps %xmm1, %xmm0, %xmm0
                vzeroupper
                ret
)"
    ".globl nepa_bad_ebx, nepa_bad_args, nepa_bad_upper, nepa_bad_mxcsr, nepa_bad_flags, nepa_bad_fcw, nepa_bad_x87\n"
    ".globl nepa_bad_short_ptr, nepa_bad_long_ptr, nepa_bad_short_memory, nepa_bad_eax, nepa_good_memory\n"
    ".globl nepa_good_ptr, nepa_int32_result, nepa_int64_result, nepa_pair_result, nepa_reads_upper\n");

abi::Export fake(const abi::Export& like, void (*fn)()) {
    abi::Export x = like;
    x.fn = reinterpret_cast<void*>(fn);
    return x;
}
abi::Export fake_of(const SigDesc& d, int width, void (*fn)()) {
    abi::Export x;
    x.name = "fake";
    x.width = width;
    x.sig = d;
    x.lay = layout(d, width);
    x.fn = reinterpret_cast<void*>(fn);
    return x;
}
abi::Export fake_ptr(void (*fn)()) {  // an f32 width-4 export with an i32 pointer output
    return fake_of(describe<sig::with_i32::of<float>>, 4, fn);
}

std::string violations_of(const abi::Export& x) {
    std::vector<abi::Bytes> args;
    for (int i = 0; i < x.sig.nin; ++i) args.push_back(abi::Bytes(size_t(x.lay.in_bytes[i]), 0x3f));
    abi::CallOptions o;
    o.mxcsr = 0x1f81;  // invalid flag preset
    return abi::call(x, args, o).violations;
}

TEST(Harness, CatchesBrokenCallees) {
    const auto& f4 = find("__ocl_nepa_w5_fabsf4");
    const auto& m16 = find("__ocl_nepa_w5_fdim16");
    const struct {
        abi::Export x;
        const char* expect;
    } cases[] = {
        {fake(f4, nepa_bad_ebx), "ebx changed"},
        {fake(find("__ocl_nepa_w5_nanf1"), nepa_bad_args), "argument area written"},
        {fake(f4, nepa_bad_upper), "upper half of ymm5"},
        {fake(f4, nepa_bad_mxcsr), "MXCSR control bits"},
        {fake(f4, nepa_bad_flags), "status flag cleared"},
        {fake(f4, nepa_bad_fcw), "x87 control word"},
        {fake(f4, nepa_bad_x87), "x87 register stack"},
        {fake_ptr(nepa_bad_short_ptr), "output-pointer area: 4 of 16 bytes not written"},
        {fake_ptr(nepa_bad_long_ptr), "write outside the output-pointer area"},
        {fake(m16, nepa_bad_short_memory), "memory-form result area: 1 of 128 bytes not written"},
        {fake(m16, nepa_bad_eax), "eax is not the hidden pointer"},
    };
    for (const auto& c : cases) EXPECT_NE(violations_of(c.x).find(c.expect), std::string::npos) << c.expect << ": " << violations_of(c.x);
    EXPECT_EQ(violations_of(fake(m16, nepa_good_memory)), "");
}

// A kernel that reads the upper half of its argument's register.
TEST(Harness, CatchesAKernelThatReadsUpperHalves) {
    Rng r(13);
    EXPECT_NE(upper_halves_matter(fake(find("__ocl_nepa_w5_fabsf4"), nepa_reads_upper), r).find("results differ"),
              std::string::npos);
}

// Width-1 integer results: one in eax, a 64-bit one in edx:eax, a pair in
// eax and edx; width-1 integer arguments at esp+4 and esp+8; the pointer
// output read back exactly.
TEST(Harness, ReadsResultsWhereTheConventionPutsThem) {
    const auto r32 = abi::call(fake_of(describe<sig::to_int::of<float>>, 1, nepa_int32_result), {abi::Bytes(4, 0)});
    EXPECT_EQ(r32.violations, "");
    EXPECT_EQ(lane_of(Elem::i32, r32.outs.at(0), 0), 0x12345678u);
    const auto r64 = abi::call(fake_of(describe<sig::from_fp<int64_t>::of<double>>, 1, nepa_int64_result), {abi::Bytes(8, 0)});
    EXPECT_EQ(r64.violations, "");
    EXPECT_EQ(lane_of(Elem::i64, r64.outs.at(0), 0), 0x2222222211111111ull);
    const auto rp = abi::call(fake_of(describe<sig::divrem::of<int32_t>>, 1, nepa_pair_result),
                              {pack_bits(Elem::i32, {7}, 1), pack_bits(Elem::i32, {2}, 1)});
    EXPECT_EQ(rp.violations, "");
    EXPECT_EQ(lane_of(Elem::i32, rp.outs.at(0), 0), 7u);
    EXPECT_EQ(lane_of(Elem::i32, rp.outs.at(1), 0), 2u);
    const auto pp = abi::call(fake_ptr(nepa_good_ptr), {pack_bits(Elem::f32, {1, 2, 3, 4}, 4)});
    EXPECT_EQ(pp.violations, "");
    EXPECT_EQ(pp.ptr_out, pack_bits(Elem::i32, {1, 2, 3, 4}, 4));
}

} // namespace
} // namespace nepa::test
