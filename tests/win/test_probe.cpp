// The stack probe, called as the kernels with frames larger than a page call
// it (frame/probe.h): the frame size in eax, `call` to the probe's symbol.
// It must touch every page between the old and the new stack pointer from
// the top down, return with esp lowered by the size, and keep every other
// register, the vector registers whole.
//
// The probe is the library's own, built into this program from the source
// the DLL builds it from (frame/probe.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "frame/probe.h"

struct alignas(32) ProbeState {
    uint8_t ymm_in[8][32];
    uint8_t ymm_out[8][32];
    uint32_t gpr_in[6];   // ebx, ecx, edx, esi, edi, ebp
    uint32_t gpr_out[6];
    uint32_t size;        // into eax
    uint32_t esp_call;    // the stack pointer for the call (0: the current one)
    uint32_t esp_before;  // esp just before the call
    uint32_t esp_after;   // esp just after the return
    uint32_t saved_esp;
};
static_assert(offsetof(ProbeState, gpr_in) == 512);
static_assert(offsetof(ProbeState, gpr_out) == 536);
static_assert(offsetof(ProbeState, size) == 560);
static_assert(offsetof(ProbeState, esp_call) == 564);
static_assert(offsetof(ProbeState, esp_before) == 568);
static_assert(offsetof(ProbeState, esp_after) == 572);
static_assert(offsetof(ProbeState, saved_esp) == 576);

extern "C" ProbeState nepa_probe_state __asm__("nepa_probe_state");
extern "C" void nepa_probe_call() __asm__("nepa_probe_call");
ProbeState nepa_probe_state;

// Loads every register from nepa_probe_state, optionally moves to another
// stack, calls the probe with the size in eax, and records esp and every
// register after it.
asm(R"(
        .text
        .globl  nepa_probe_call
nepa_probe_call:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    %esp, nepa_probe_state+576
        movl    nepa_probe_state+564, %eax
        testl   %eax, %eax
        jz      1f
        movl    %eax, %esp
1:      vmovups nepa_probe_state+0, %ymm0
        vmovups nepa_probe_state+32, %ymm1
        vmovups nepa_probe_state+64, %ymm2
        vmovups nepa_probe_state+96, %ymm3
        vmovups nepa_probe_state+128, %ymm4
        vmovups nepa_probe_state+160, %ymm5
        vmovups nepa_probe_state+192, %ymm6
        vmovups nepa_probe_state+224, %ymm7
        movl    nepa_probe_state+512, %ebx
        movl    nepa_probe_state+516, %ecx
        movl    nepa_probe_state+520, %edx
        movl    nepa_probe_state+524, %esi
        movl    nepa_probe_state+528, %edi
        movl    nepa_probe_state+532, %ebp
        movl    nepa_probe_state+560, %eax
        movl    %esp, nepa_probe_state+568
        call    )" NEPA_STACK_PROBE R"(
        movl    %esp, nepa_probe_state+572
        movl    %ebx, nepa_probe_state+536
        movl    %ecx, nepa_probe_state+540
        movl    %edx, nepa_probe_state+544
        movl    %esi, nepa_probe_state+548
        movl    %edi, nepa_probe_state+552
        movl    %ebp, nepa_probe_state+556
        vmovups %ymm0, nepa_probe_state+256
        vmovups %ymm1, nepa_probe_state+288
        vmovups %ymm2, nepa_probe_state+320
        vmovups %ymm3, nepa_probe_state+352
        vmovups %ymm4, nepa_probe_state+384
        vmovups %ymm5, nepa_probe_state+416
        vmovups %ymm6, nepa_probe_state+448
        vmovups %ymm7, nepa_probe_state+480
        movl    nepa_probe_state+576, %esp
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        vzeroupper
        ret
)");

namespace {

constexpr uint32_t kPage = 4096;

void fill_registers(uint32_t size, uint32_t esp) {
    ProbeState& s = nepa_probe_state;
    memset(&s, 0, sizeof s);
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 32; ++b) s.ymm_in[r][b] = uint8_t(0x11 * r + 3 * b + 1);
    const uint32_t g[6] = {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555, 0x66666666};
    memcpy(s.gpr_in, g, sizeof g);
    s.size = size;
    s.esp_call = esp;
}

std::string kept_registers() {
    const ProbeState& s = nepa_probe_state;
    static const char* const names[6] = {"ebx", "ecx", "edx", "esi", "edi", "ebp"};
    std::string bad;
    for (int i = 0; i < 6; ++i)
        if (s.gpr_out[i] != s.gpr_in[i]) bad += std::string(names[i]) + " ";
    for (int r = 0; r < 8; ++r)
        if (memcmp(s.ymm_in[r], s.ymm_out[r], 32) != 0) bad += "ymm" + std::to_string(r) + " ";
    return bad;
}

// The kernels' three frame sizes, and sizes around page boundaries.
const uint32_t kSizes[] = {4208, 4336, 4097, 4096, 4095, 100, 8192, 8193, 12345, 65536 + 4};

TEST(StackProbe, LowersEspBySizeAndKeepsEveryOtherRegister) {
    for (uint32_t size : kSizes) {
        fill_registers(size, 0);
        nepa_probe_call();
        const ProbeState& s = nepa_probe_state;
        EXPECT_EQ(s.esp_before - s.esp_after, size) << "size " << size;
        EXPECT_EQ(kept_registers(), "") << "size " << size;
    }
}

// On a stack of our own whose pages below the top one are guard pages, each
// first touch of a page raises one guard-page exception: the pages must come
// one after another from the top down to the page of the new stack pointer,
// each exactly once, and nothing below it.
std::vector<uintptr_t> g_touched;
LONG CALLBACK on_guard(EXCEPTION_POINTERS* e) {
    if (e->ExceptionRecord->ExceptionCode != STATUS_GUARD_PAGE_VIOLATION) return EXCEPTION_CONTINUE_SEARCH;
    g_touched.push_back(uintptr_t(e->ExceptionRecord->ExceptionInformation[1]) & ~uintptr_t(kPage - 1));
    return EXCEPTION_CONTINUE_EXECUTION;  // the guard is gone: the access succeeds when retried
}

TEST(StackProbe, TouchesEveryPageFromTheTopDown) {
    const uint32_t pages = 40;
    uint8_t* base = static_cast<uint8_t*>(VirtualAlloc(nullptr, pages * kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(base, nullptr);
    PVOID handler = AddVectoredExceptionHandler(1, on_guard);
    ASSERT_NE(handler, nullptr);
    g_touched.reserve(64);
    for (uint32_t size : kSizes) {
        if (size > (pages - 2) * kPage) continue;
        DWORD old;
        // The top page stays plain (the exception dispatch runs on this stack,
        // below the stack pointer); the stack pointer sits near its top, so
        // the first probe already falls into the page below.
        ASSERT_TRUE(VirtualProtect(base, (pages - 1) * kPage, PAGE_READWRITE | PAGE_GUARD, &old));
        const uintptr_t top_page = uintptr_t(base) + (pages - 1) * kPage;
        const uint32_t esp = uint32_t(top_page + kPage - 8);
        g_touched.clear();
        fill_registers(size, esp);
        nepa_probe_call();
        const ProbeState& s = nepa_probe_state;
        EXPECT_EQ(s.esp_before - s.esp_after, size) << "size " << size;
        EXPECT_EQ(kept_registers(), "") << "size " << size;
        std::vector<uintptr_t> want;
        for (uintptr_t p = top_page - kPage; p >= (s.esp_after & ~uintptr_t(kPage - 1)); p -= kPage) want.push_back(p);
        EXPECT_EQ(g_touched, want) << "size " << size;
    }
    RemoveVectoredExceptionHandler(handler);
    VirtualFree(base, 0, MEM_RELEASE);
}

} // namespace
