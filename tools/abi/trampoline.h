// The register-image trampoline (tools/abi/trampoline.S): calls a function
// with an exact image of the vector registers, the preserved general
// registers, MXCSR, the x87 control word and the stack pointer, and records
// them all after the call.  It knows nothing of signatures: callers place the
// arguments into the image and onto the stack, call through call_at() and
// read the results out of the image themselves.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <xmmintrin.h>
#if defined(_WIN32)
#include <malloc.h>
#endif

extern "C" {
struct nepa_call_state {
    alignas(32) uint8_t ymm_in[8][32];
    alignas(32) uint8_t ymm_out[8][32];
    uint32_t target;
    uint32_t call_esp;
    uint32_t gpr_in[4];   // ebx, esi, edi, ebp
    uint32_t eax, edx;
    uint32_t gpr_out[4];  // ebx, esi, edi, ebp after the call
    uint32_t esp_out;
    uint32_t mxcsr_in, mxcsr_out;
    uint16_t fcw_in, fcw_out;
    uint32_t saved_esp;
    uint16_t fsw_out, pad_;
    uint8_t fenv_out[28];  // x87 environment after the call (tag word at byte 8)
};
// (the same symbol name on every platform, without the PE underscore)
void nepa_call(nepa_call_state* s) __asm__("nepa_call");
}
static_assert(offsetof(nepa_call_state, target) == 512);
static_assert(offsetof(nepa_call_state, mxcsr_in) == 564);
static_assert(offsetof(nepa_call_state, fcw_in) == 572);
static_assert(offsetof(nepa_call_state, saved_esp) == 576);
static_assert(offsetof(nepa_call_state, fsw_out) == 580);
static_assert(offsetof(nepa_call_state, fenv_out) == 584);

namespace nepa::abi {

// The stack that calls through the trampoline run on: 64 KB, 64-byte
// aligned, one per thread.
inline constexpr size_t kCallStack = 64 * 1024;
inline uint8_t* call_stack() {
    static thread_local uint8_t* p = nullptr;
#if defined(_WIN32)
    if (!p) p = static_cast<uint8_t*>(_aligned_malloc(kCallStack, 64));
#else
    if (!p) p = static_cast<uint8_t*>(aligned_alloc(64, kCallStack));
#endif
    return p;
}

// The trampoline finds the state 0x2000 bytes above the stack arguments.
inline constexpr size_t kStateSlot = 0x2000;

// Calls s.target with the stack arguments at argp (esp on entry is argp - 4,
// below the return address); the caller's own MXCSR and x87 control word
// survive the call.
inline void call_at(nepa_call_state& s, uint8_t* argp) {
    nepa_call_state* sp = &s;
    memcpy(argp + kStateSlot, &sp, 4);
    s.call_esp = uint32_t(uintptr_t(argp));
    const uint32_t csr = _mm_getcsr();
    uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    nepa_call(&s);
    asm volatile("fldcw %0" : : "m"(cw));
    _mm_setcsr(csr);
}

} // namespace nepa::abi
