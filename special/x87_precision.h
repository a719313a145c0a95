// The x87 precision control of the gamma-family routines, which compute in
// the x87 registers with a 64-bit significand whatever precision the caller
// has set (Windows starts a new thread at 53 bits, and some libraries set
// 24).  Only the precision-control field (bits 8 and 9) is changed, so the
// rounding control still decides the final store; the caller's word is
// written back only when it was changed.
#pragma once

#include <stdint.h>

#include "frame/scalar.h"

namespace nepa::special {

// The caller's precision control switched to 64 bits for the routine's
// lifetime, when it is not so already.  restore() is called explicitly after
// the result has been stored (the asm statements are ordered against the
// routine's memory accesses, the store of the result among them).
struct Precision64 {
    uint16_t saved;
    bool changed;
    NEPA_INLINE Precision64() {
        asm volatile("fnstcw %0" : "=m"(saved) : : "memory");
        changed = (saved & 0x0300) != 0x0300;
        if (changed) {
            const uint16_t w = uint16_t(saved | 0x0300);
            asm volatile("fldcw %0" : : "m"(w) : "memory");
        }
    }
    NEPA_INLINE void restore() const {
        if (changed) asm volatile("fldcw %0" : : "m"(saved) : "memory");
    }
};

// body() at 64-bit precision, the caller's control word back after it (and
// so after every store body makes).
template <class Body> NEPA_INLINE int at_precision64(Body body) {
    const Precision64 pc;
    const int st = body();
    pc.restore();
    return st;
}

} // namespace nepa::special
