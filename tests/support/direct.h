// Exports called straight through the library's registers, for the sweeps
// that call one export millions of times: ymm0 .. ymm<In-1> loaded from in
// (In * 32 bytes), the export called, ymm0 .. ymm<Out-1> stored to out
// (Out * 32 bytes; Out 4 with In 2 for the two results of a pair export or
// 8-byte results of a 4-byte source).
#pragma once

namespace nepa::test {

#define NEPA_YMM01_IN "vmovups (%%esi), %%ymm0\n\tvmovups 32(%%esi), %%ymm1\n\t"
#define NEPA_YMM23_IN "vmovups 64(%%esi), %%ymm2\n\tvmovups 96(%%esi), %%ymm3\n\t"
#define NEPA_YMM01_OUT "vmovups %%ymm0, (%%edi)\n\tvmovups %%ymm1, 32(%%edi)\n\t"
#define NEPA_YMM23_OUT "vmovups %%ymm2, 64(%%edi)\n\tvmovups %%ymm3, 96(%%edi)\n\t"
#define NEPA_CALL_YMM(loads, stores)                                      \
    asm volatile(loads "call *%%ebx\n\t" stores "vzeroupper"              \
                 : : "S"(in), "D"(out), "b"(fn)                           \
                 : "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7")

template <int In, int Out> inline void call_ymm(const void* fn, const void* in, void* out) {
    static_assert((In == 2 && (Out == 2 || Out == 4)) || (In == 4 && Out == 4));
    if constexpr (In == 2 && Out == 2) NEPA_CALL_YMM(NEPA_YMM01_IN, NEPA_YMM01_OUT);
    else if constexpr (In == 2) NEPA_CALL_YMM(NEPA_YMM01_IN, NEPA_YMM01_OUT NEPA_YMM23_OUT);
    else NEPA_CALL_YMM(NEPA_YMM01_IN NEPA_YMM23_IN, NEPA_YMM01_OUT NEPA_YMM23_OUT);
}

#undef NEPA_CALL_YMM
#undef NEPA_YMM23_OUT
#undef NEPA_YMM01_OUT
#undef NEPA_YMM23_IN
#undef NEPA_YMM01_IN

} // namespace nepa::test
