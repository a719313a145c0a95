// Calling one export many times at low cost: an assembly loop loads the
// argument registers and the stack image of each call, calls the export and
// stores its result registers, with nothing in between.  It is driven by the
// same Layout as the checked call of call.h: the layout picks one of the
// loop's variants (which argument registers are 256 bits wide, which
// registers carry results), so every signature, register form and memory form
// alike, is called with no per-call test; the checks of call.h are not
// repeated here (the ABI tests make them).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <new>
#include <vector>

#include "tools/abi/call.h"

extern "C" {
// One run of calls.  The loop advances regs, stack and out by their strides
// after every call (a stride of 0 repeats the same image or slot); the job's
// fields other than scratch are left as they were.
struct nepa_batch_job {
    uint32_t target;        // the export
    uint32_t n;             // number of calls
    const uint8_t* regs;    // per call: ymm0-3 images, 128 bytes
    uint32_t reg_stride;    // not 0 (the loop runs until regs reaches its end)
    const uint8_t* stack;   // per call: the stack argument image
    uint32_t stack_bytes;   // multiple of 16
    uint32_t stack_stride;
    uint8_t* out;           // per call: ymm0-3 (128 bytes), then eax, edx
    uint32_t out_stride;
    uint32_t variant;       // 6 * ld + st: ld bit r = register r loaded as 256 bits;
                            // st = stored results: 0 eax, edx; 1 xmm0; 2 xmm0-1; 3 ymm0; 4 ymm0-1; 5 ymm0-3
    uint32_t unused;
    uint32_t scratch[2];    // the loop's own (the caller's esp, the end of regs)
};
// (the same symbol name on every platform, without the PE underscore)
void nepa_batch(nepa_batch_job* j) __asm__("nepa_batch");
}
static_assert(offsetof(nepa_batch_job, variant) == 36 && offsetof(nepa_batch_job, scratch) == 44);

namespace nepa::abi {

constexpr int kOutRecord = 144;  // bytes per call in the out array (136 used)

// Bytes that start on a 64-byte boundary.  The loop's images and its result
// slot are kept so: where the allocator happens to put a buffer would
// otherwise decide whether the loop's loads and stores cross cache lines, or
// a page (a 32-byte result store at 4080 mod 4096 makes the loop itself about
// three times slower), and so the cost of the loop from one prepared run to
// the next.
template <class T> struct Align64 {
    using value_type = T;
    Align64() = default;
    template <class U> Align64(const Align64<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(64))); }
    void deallocate(T* p, size_t) { ::operator delete(p, std::align_val_t(64)); }
    friend bool operator==(const Align64&, const Align64&) { return true; }
};
using Bytes64 = std::vector<uint8_t, Align64<uint8_t>>;

// Calls x once per lane group: args[i] holds the i-th argument of all calls,
// each call's vector at its storage size (width 3 as 4 lanes), calls after one
// another.  Returns per call the result vectors (outs[k], storage size each)
// and the bytes written through the output pointer (ptr).
struct BatchResult {
    std::vector<uint8_t> outs[2];
    std::vector<uint8_t> ptr;
};
BatchResult call_batch(const Export& x, const std::vector<const uint8_t*>& args, size_t calls);

// A prepared run for timing: images of `calls` calls, replayed by run().
class Replay {
public:
    Replay(const Export& x, const std::vector<const uint8_t*>& args, size_t calls);
    void run();  // one pass over all calls
    size_t calls() const { return calls_; }
    // The same pass with a target that only returns: the loop's own cost.
    void run_empty();
    // The same pass calling `target` in place of the export: another kernel
    // of the same convention on the very same images and result slot.
    void run(const void* target);
private:
    const Export* x_;
    size_t calls_;
    Bytes64 regs_, stack_, out_, res_, ptr_;
    nepa_batch_job job_{};
};

} // namespace nepa::abi
