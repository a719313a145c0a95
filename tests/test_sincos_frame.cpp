// Sine and cosine through the frame: the special-case calls (which lanes, in
// which order, with which value left in the result slot) from kernels built
// with recording routines; the stack probe called directly on a stack whose
// lower pages are protected; sin16 with a large lane on a small thread stack
// with a guard page.
#include <math.h>
#include <pthread.h>
#include <stddef.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "tests/sincos_recorded.h"
#include "tests/support/direct.h"
#include "tests/support/inputs.h"
#include "tests/support/support.h"

using namespace nepa;
using namespace nepa::test;

#define NEPA_REC_DECL(name, stem, T, C, W) extern "C" void rec_##name();
NEPA_REC_KERNELS(NEPA_REC_DECL)

namespace {

// The recorded twin of an export: its signature, the recording kernel's code.
nepa::abi::Export rec(const std::string& name) {
    nepa::abi::Export x = find(export_name(name));
#define NEPA_REC_FN(n, stem, T, C, W) if (name == #n) x.fn = (void*)&rec_##n;
    NEPA_REC_KERNELS(NEPA_REC_FN)
    return x;
}

template <class T> std::vector<uint64_t> bits_vec(const std::vector<T>& v) {
    std::vector<uint64_t> b;
    for (T e : v) b.push_back(bits_of(e));
    return b;
}

// Calls the recorded kernel and returns its results; the calls are in rec::calls.
template <class T> std::vector<T> run_rec(const std::string& name, const std::vector<T>& in) {
    rec::ncalls = 0;
    const nepa::abi::Export x = rec(name);
    return call<T>(x, in);
}

struct Want {
    uint64_t x, slot;
};
void expect_calls(const std::string& what, std::initializer_list<Want> w) {
    ASSERT_EQ(rec::ncalls, int(w.size())) << what;
    int i = 0;
    for (const Want& c : w) {
        EXPECT_EQ(rec::calls[i].x, c.x) << what << " call " << i;
        if (c.slot != ~0ull) EXPECT_EQ(rec::calls[i].slot, c.slot) << what << " call " << i << " slot";
        ++i;
    }
}
constexpr uint64_t kAny = ~0ull;

TEST(SinCosCalls, F32InfinitiesAndNaNsOnlyInLaneOrderWithLargePathSlots) {
    const float inf = INFINITY;
    // Finite large lanes settle in the kernel; the routine sees the rest.
    auto r = run_rec<float>("sinf4", {1.0f, inf, 1e10f, f32(0x7fc00000u)});
    expect_calls("sinf4", {{0x7f800000u, 0x3f7990fcu}, {0x7fc00000u, 0x3f676bd8u}});
    EXPECT_EQ(bits_of(r[1]), 0xffc00000u);
    EXPECT_EQ(bits_of(r[2]), bits_of(call<float>("__ocl_nepa_w5_sinf1", std::vector<float>{1e10f})[0]));
    r = run_rec<float>("cosf8", {-inf, 1.0f, 2.0f, 3.0f, 4.0f, inf, 1e30f, f32(0xffc00000u)});
    expect_calls("cosf8", {{0xff800000u, 0x3e6420b4u}, {0x7f800000u, 0x3e6420b4u}, {0xffc00000u, 0xbedae880u}});
    r = run_rec<float>("cosf4_native", {f32(0x7fc00000u), 0.5f, 1e20f, -inf});
    expect_calls("cosf4_native", {{0x7fc00000u, 0xbedae880u}, {0xff800000u, 0x3e6420b4u}});
    // 16 lanes: a NaN in lane 2, -infinity in lane 9, a large lane 15.
    std::vector<float> v(16, 0.5f);
    v[2] = f32(0x7fc00000u);
    v[9] = -inf;
    v[15] = f32(0x7149f2cau);
    r = run_rec<float>("sinf16_native", v);
    expect_calls("sinf16_native", {{0x7fc00000u, 0x3f676bd8u}, {0xff800000u, 0xbf7990fcu}});
    EXPECT_EQ(bits_of(r[15]), 0xbf4a89b0u);
    EXPECT_EQ(bits_of(r[0]), 0x3ef57912u);
    EXPECT_EQ(bits_of(r[9]), 0xffc00000u);
    // Large lanes alone: no call at all.
    run_rec<float>("sinf4", {1e10f, -3e38f, 10000.001f, 1.0f});
    expect_calls("sinf4 large only", {});
}

TEST(SinCosCalls, F32NarrowWidthsSendOnlyTheirOwnLanes) {
    // The harness fills unused lanes and the width-3 pad lane with junk NaNs.
    nepa::abi::CallOptions o;
    o.junk_upper = true;
    for (const char* n : {"sinf1", "sinf3"}) {
        rec::ncalls = 0;
        const nepa::abi::Export x = rec(n);
        std::vector<float> in(size_t(x.width), 2.0f);
        std::vector<Bits> lanes(4, bits_of(float(INFINITY)));  // lane 3 of width 3: replaced by the pad
        for (int i = 0; i < x.width; ++i) lanes[size_t(i)] = bits_of(2.0f);
        call_checked(x, {pack_bits(Elem::f32, lanes, x.width)}, o);
        expect_calls(n, {});
    }
}

TEST(SinCosCalls, F64FullCallsOnlyForInfinitiesAndNaNs) {
    std::vector<double> v(16, 1.0);
    v[3] = f64(0x7ff8000000000123ull);
    v[7] = 1e22;
    v[12] = -INFINITY;
    for (const char* n : {"sin16", "cos16"}) {
        const auto r = run_rec<double>(n, v);
        expect_calls(n, {{0x7ff8000000000123ull, kAny}, {0xfff0000000000000ull, kAny}});
        EXPECT_EQ(bits_of(r[3]), 0x7ff8000000000123ull);
        EXPECT_EQ(bits_of(r[12]), 0xfff8000000000000ull);
        EXPECT_EQ(bits_of(r[7]), std::string(n) == "sin16" ? 0xbfeb453ab76bf397ull : 0x3fe0be2cef01c8f4ull);
        // A flagged neighbour changes no other lane.
        const auto alone = call<double>(export_name(n), std::vector<double>(16, 1.0));
        EXPECT_EQ(bits_of(r[0]), bits_of(alone[0]));
        EXPECT_EQ(bits_of(r[15]), bits_of(alone[15]));
    }
    run_rec<double>("sin4", {1e300, -1e22, 0x1p24 + 2, 3.0});
    expect_calls("sin4 large only", {});
}

TEST(SinCosCalls, F64NativeSendsEveryFlaggedLaneWithItsFastValue) {
    std::vector<double> v(8, 0.25);
    v[2] = 1e30;
    v[5] = INFINITY;
    v[6] = -0x1p24;  // the bound itself stays on the fast path
    const auto fast = call<double>("__ocl_nepa_w5_sin8_native", std::vector<double>(8, 0.25));
    const auto r = run_rec<double>("sin8_native", v);
    ASSERT_EQ(rec::ncalls, 2);
    EXPECT_EQ(rec::calls[0].x, bits_of(1e30));
    EXPECT_EQ(rec::calls[1].x, bits_of(double(INFINITY)));
    EXPECT_EQ(bits_of(r[0]), bits_of(fast[0]));
    EXPECT_EQ(bits_of(r[5]), 0xfff8000000000000ull);
    run_rec<double>("cos1_native", {1e30});
    expect_calls("cos1_native", {{bits_of(1e30), kAny}});
}

// ---------------------------------------------------------------------------
// The stack probe, called directly.
extern "C" void nepa_stack_probe();

struct ProbeRun {
    uint32_t saved_esp, esp_after;
    uint32_t gpr[6];  // ebx ecx edx esi edi ebp after the call
    alignas(32) uint8_t vin[8][32], vout[8][32];
};
extern "C" void probe_on(uint32_t top, uint32_t size, ProbeRun* out);
asm(R"(
    .text
    .globl probe_on
    .type probe_on, @function
probe_on:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %ecx
    movl 24(%esp), %eax
    movl 28(%esp), %ebp
    movl %esp, 0(%ebp)
    vmovups 32(%ebp), %ymm0
    vmovups 64(%ebp), %ymm1
    vmovups 96(%ebp), %ymm2
    vmovups 128(%ebp), %ymm3
    vmovups 160(%ebp), %ymm4
    vmovups 192(%ebp), %ymm5
    vmovups 224(%ebp), %ymm6
    vmovups 256(%ebp), %ymm7
    movl %ecx, %esp
    movl $0x11111111, %ebx
    movl $0x22222222, %ecx
    movl $0x33333333, %edx
    movl $0x44444444, %esi
    movl $0x55555555, %edi
    call nepa_stack_probe
    movl %esp, 4(%ebp)
    movl %ebx, 8(%ebp)
    movl %ecx, 12(%ebp)
    movl %edx, 16(%ebp)
    movl %esi, 20(%ebp)
    movl %edi, 24(%ebp)
    movl %ebp, 28(%ebp)
    vmovups %ymm0, 288(%ebp)
    vmovups %ymm1, 320(%ebp)
    vmovups %ymm2, 352(%ebp)
    vmovups %ymm3, 384(%ebp)
    vmovups %ymm4, 416(%ebp)
    vmovups %ymm5, 448(%ebp)
    vmovups %ymm6, 480(%ebp)
    vmovups %ymm7, 512(%ebp)
    vzeroupper
    movl 0(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
    .size probe_on, .-probe_on
)");
static_assert(offsetof(ProbeRun, vin) == 32 && offsetof(ProbeRun, vout) == 288);

uint8_t* g_region;
int g_faults[32], g_nfaults;

void on_fault(int, siginfo_t* si, void*) {
    const uintptr_t a = uintptr_t(si->si_addr), base = uintptr_t(g_region);
    const int page = int((a - base) / 4096);
    if (a < base || page >= 32 || g_nfaults >= 32) _exit(3);
    g_faults[g_nfaults++] = page;
    mprotect(g_region + size_t(page) * 4096, 4096, PROT_READ | PROT_WRITE);
}

TEST(StackProbe, TouchesEveryPageFromTheTopAndLowersEsp) {
    // An alternate signal stack: the fault handler must not run on the
    // probed stack.
    static uint8_t alt[65536];
    stack_t ss{};
    ss.ss_sp = alt;
    ss.ss_size = sizeof alt;
    ASSERT_EQ(sigaltstack(&ss, nullptr), 0);
    struct sigaction sa {}, old{};
    sa.sa_sigaction = on_fault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ASSERT_EQ(sigaction(SIGSEGV, &sa, &old), 0);
    struct Case { uint32_t top_off, size; };
    const Case cases[] = {{13 * 4096 + 2000, 8416}, {13 * 4096 + 2000, 4208}, {14 * 4096, 12288}, {13 * 4096 + 100, 64}};
    for (const Case& c : cases) {
        g_region = static_cast<uint8_t*>(mmap(nullptr, 32 * 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(g_region, MAP_FAILED);
        const uint32_t top = uint32_t(uintptr_t(g_region)) + c.top_off;
        const int top_page = int((c.top_off - 4) / 4096);  // the page of the return address
        ASSERT_EQ(mprotect(g_region, size_t(top_page) * 4096, PROT_NONE), 0);
        g_nfaults = 0;
        ProbeRun run{};
        for (int r = 0; r < 8; ++r)
            for (int b = 0; b < 32; ++b) run.vin[r][b] = uint8_t(r * 37 + b);
        probe_on(top, c.size, &run);
        // esp lowered by the size (from the caller's esp, the return address popped).
        EXPECT_EQ(run.esp_after, top - c.size) << c.size;
        const uint32_t want_gpr[6] = {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555, uint32_t(uintptr_t(&run))};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(run.gpr[i], want_gpr[i]) << "register " << i;
        EXPECT_EQ(memcmp(run.vin, run.vout, sizeof run.vin), 0) << "vector registers changed";
        // Every page between top and the new esp faulted once, from the top down.
        const int low_page = int((c.top_off - c.size) / 4096);
        std::vector<int> want;
        for (int p = top_page - 1; p >= low_page; --p) want.push_back(p);
        std::vector<int> got(g_faults, g_faults + g_nfaults);
        EXPECT_EQ(got, want) << "size " << c.size;
        munmap(g_region, 32 * 4096);
    }
    sigaction(SIGSEGV, &old, nullptr);
    ss.ss_flags = SS_DISABLE;
    sigaltstack(&ss, nullptr);
}

// ---------------------------------------------------------------------------
// sin16 on a small thread stack with a guard page: the probe's touches stay
// ordered from the top, so the frame grows into the stack without skipping.
struct ThreadJob {
    void* fn;
    double in[16], out[16];
    size_t headroom;  // bytes left above the guard page when the kernel is called
};
void* thread_body(void* p) {
    auto* j = static_cast<ThreadJob*>(p);
    pthread_attr_t a;
    pthread_getattr_np(pthread_self(), &a);
    void* lo;
    size_t sz;
    pthread_attr_getstack(&a, &lo, &sz);
    pthread_attr_destroy(&a);
    volatile char here;
    const size_t used_to_bottom = size_t(reinterpret_cast<uintptr_t>(&here) - reinterpret_cast<uintptr_t>(lo));
    // Eat the stack down to `headroom` bytes above its lowest usable byte.
    volatile char* eat = static_cast<volatile char*>(__builtin_alloca(used_to_bottom - j->headroom));
    eat[0] = 0;
    call_ymm<4, 4>(j->fn, j->in, j->out);
    return nullptr;
}
TEST(StackProbe, Sin16WithALargeLaneOnAGuardedThreadStack) {
    for (size_t headroom : {size_t(12288), size_t(6144)}) {
        ThreadJob j{};
        j.fn = find("__ocl_nepa_w5_sin16").fn;
        for (int i = 0; i < 16; ++i) j.in[i] = 1.0 + i;
        j.in[5] = 1e22;
        j.in[11] = NAN;
        j.headroom = headroom;
        pthread_attr_t a;
        pthread_attr_init(&a);
        pthread_attr_setstacksize(&a, 65536);
        pthread_attr_setguardsize(&a, 4096);
        pthread_t t;
        ASSERT_EQ(pthread_create(&t, &a, thread_body, &j), 0);
        pthread_join(t, nullptr);
        pthread_attr_destroy(&a);
        EXPECT_EQ(bits_of(j.out[5]), 0xbfeb453ab76bf397ull);
        EXPECT_TRUE(isnan(j.out[11]));
        EXPECT_EQ(bits_of(j.out[0]), bits_of(call<double>("__ocl_nepa_w5_sin1", std::vector<double>{1.0})[0]));
    }
}

} // namespace
