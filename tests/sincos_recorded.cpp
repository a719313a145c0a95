// Sine and cosine kernels built as the library builds them, but with
// recording special-case routines: each call's lane argument and the value
// the kernel left in the result slot are recorded, then the real routine
// runs.  Used by tests/test_sincos_frame.cpp.
#include "tests/sincos_recorded.h"

#include "sincos/sincos_f32.h"
#include "sincos/sincos_f64.h"

namespace nepa::rec {

Call calls[64];
int ncalls = 0;

template <class Base, class T> struct Rec : Base {
    static int record(const T* x, T* r) {
        if (ncalls < 64) {
            calls[ncalls] = {0, 0};
            memcpy(&calls[ncalls].x, x, sizeof(T));
            memcpy(&calls[ncalls].slot, r, sizeof(T));
            ++ncalls;
        }
        return Base::routine(x, r);
    }
    static constexpr auto routine = &record;
};

} // namespace nepa::rec

#define NEPA_REC(name, stem, T, C, W)                                                                              \
    using name##_k = ::nepa::Kernel<::nepa::rec::Rec<::nepa::fam::stem<T, ::nepa::Cls::C>, T>, ::nepa::sig::unary::of<T>, W>; \
    extern "C" __attribute__((visibility("default"))) name##_k::Ret rec_##name(name##_k::Stack s) { return name##_k::run(s.b); }

NEPA_REC_KERNELS(NEPA_REC)
