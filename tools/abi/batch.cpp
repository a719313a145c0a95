/*
 * Packs the arguments of many calls into flat register and stack images, has the assembly loop run
 * them as one job, and either unpacks the stored results or keeps the images for repeated timing
 * passes. call_batch and Replay share build for the images; the first decodes the result records,
 * the second ignores them and sets the job's pointers anew on each pass. Stack images hold raw
 * addresses into the result and pointer buffers, so these must keep their storage until the last
 * pass. Addresses travel as 32 bits, so the code needs a 32-bit address space.
 */
#include "tools/abi/batch.h"

#include <string.h>

namespace nepa::abi {

namespace {

int round16(int n) { return (n + 15) & ~15; }

struct Images {
    Bytes64 regs, stack, res, ptr;
    int stack_bytes = 0;
    uint32_t variant = 0;
};

// The loop variant of a layout: which argument registers are 256 bits wide,
// and which registers carry results.
uint32_t variant_of(const Export& x) {
    const Layout& l = x.lay;
    uint32_t ld = 0;
    // The memory form passes no vector in a register, so ld stays 0. A 64-byte vector that starts
    // at register 0 sets bits 0 and 1.
    if (!l.memory)
        for (int i = 0; i < x.sig.nin; ++i)
            if (l.in_nreg[i] && l.in_ymm[i])
                for (int r = 0; r < l.in_nreg[i]; ++r) ld |= 1u << (l.in_reg[i] + r);
    uint32_t st = 0;
    if (!l.memory && !l.out_int_gpr) {
        int regs = 0;
        bool ymm = false;
        for (int k = 0; k < x.sig.nout; ++k) regs += l.out_nreg[k], ymm |= l.out_nreg[k] && l.out_ymm[k];
        // A packed pair lies in xmm0 alone, so it counts as one register whatever out_nreg holds.
        if (l.out_packed) regs = 1;
        st = !ymm ? (regs <= 1 ? 1 : 2) : regs <= 1 ? 3 : regs == 2 ? 4 : 5;
    }
    // Two 32-byte arguments in registers 0 and 1 with one 32-byte result give ld = 3 and st = 3,
    // so variant 21.
    return 6 * ld + st;
}

// The register and stack images of `calls` calls; the hidden result pointer
// and the output pointer of call c point into res and ptr at c's slot.
void build(const Export& x, const std::vector<const uint8_t*>& args, size_t calls, Images& im) {
    const Layout& l = x.lay;
    const SigDesc& d = x.sig;
    im.stack_bytes = round16(l.stack_bytes);
    im.regs.assign(calls * 128, 0);
    im.stack.assign(calls * size_t(im.stack_bytes), 0);
    // The 16 spare bytes keep both buffers non-empty when the layout has no result or pointer
    // area.
    im.res.assign(calls * size_t(l.res_bytes) + 16, 0);
    im.ptr.assign(calls * size_t(l.ptr_bytes) + 16, 0);
    im.variant = variant_of(x);
    for (size_t c = 0; c < calls; ++c) {
        uint8_t* regs = im.regs.data() + c * 128;
        uint8_t* st = im.stack.data() + c * size_t(im.stack_bytes);
        for (int i = 0; i < d.nin; ++i) {
            const uint8_t* a = args[size_t(i)] + c * size_t(l.in_bytes[i]);
            // Register images lie 32 bytes apart without gaps, so one copy of a 64-byte vector
            // fills two neighbouring registers.
            if (l.memory || l.in_nreg[i] == 0) memcpy(st + l.in_off[i], a, size_t(l.in_bytes[i]));
            else memcpy(regs + l.in_reg[i] * 32, a, size_t(l.in_bytes[i]));
        }
        if (l.memory) {
            const uint32_t hp = uint32_t(uintptr_t(im.res.data() + c * size_t(l.res_bytes)));
            memcpy(st, &hp, 4);
        }
        if (l.ptr_off >= 0) {
            const uint32_t pp = uint32_t(uintptr_t(im.ptr.data() + c * size_t(l.ptr_bytes)));
            memcpy(st + l.ptr_off, &pp, 4);
        }
    }
}

void fill_job(nepa_batch_job& j, const Export& x, Images& im, uint8_t* out, uint32_t out_stride, size_t calls) {
    j.target = uint32_t(uintptr_t(x.fn));
    j.n = uint32_t(calls);
    j.regs = im.regs.data();
    j.reg_stride = 128;
    j.stack = im.stack.data();
    j.stack_bytes = uint32_t(im.stack_bytes);
    j.stack_stride = uint32_t(im.stack_bytes);
    j.out = out;
    j.out_stride = out_stride;
    j.variant = im.variant;
}

} // namespace

BatchResult call_batch(const Export& x, const std::vector<const uint8_t*>& args, size_t calls) {
    const Layout& l = x.lay;
    const SigDesc& d = x.sig;
    Images im;
    build(x, args, calls, im);
    std::vector<uint8_t> out(calls * kOutRecord);
    nepa_batch_job j{};
    fill_job(j, x, im, out.data(), kOutRecord, calls);
    if (calls) nepa_batch(&j);

    BatchResult r;
    for (int k = 0; k < d.nout; ++k) r.outs[k].assign(calls * size_t(l.out_bytes[k]), 0);
    for (size_t c = 0; c < calls; ++c) {
        const uint8_t* rec = out.data() + c * kOutRecord;
        for (int k = 0; k < d.nout; ++k) {
            uint8_t* o = r.outs[k].data() + c * size_t(l.out_bytes[k]);
            const size_t n = size_t(l.out_bytes[k]);
            if (l.memory) {
                memcpy(o, im.res.data() + c * size_t(l.res_bytes) + (k == 0 ? 0 : l.out_bytes[0]), n);
            } else if (l.out_int_gpr) {
                // eax is stored at byte 128 and edx at 132: a pair takes one each, a single 64-bit
                // result takes all eight bytes.
                if (d.nout == 2) memcpy(o, rec + 128 + 4 * k, 4);
                else memcpy(o, rec + 128, n);
            } else if (l.out_packed) {
                memcpy(o, rec + k * size_of(d.out[k]), n);
            } else {
                memcpy(o, rec + l.out_reg[k] * 32, n);
            }
        }
    }
    r.ptr.assign(im.ptr.begin(), im.ptr.begin() + ptrdiff_t(calls * size_t(l.ptr_bytes)));
    return r;
}

Replay::Replay(const Export& x, const std::vector<const uint8_t*>& args, size_t calls) : x_(&x), calls_(calls) {
    Images im;
    build(x, args, calls, im);
    // Moving a vector hands over its storage, so the addresses that build wrote into the stack
    // image stay valid; copies of res and ptr would leave them pointing into the dying Images.
    regs_ = std::move(im.regs);
    stack_ = std::move(im.stack);
    res_ = std::move(im.res);
    ptr_ = std::move(im.ptr);
    out_.assign(kOutRecord, 0);
    im.regs.clear();
    job_.target = uint32_t(uintptr_t(x.fn));
    job_.reg_stride = 128;
    job_.stack_bytes = uint32_t(round16(x.lay.stack_bytes));
    job_.stack_stride = job_.stack_bytes;
    // Every call overwrites the one record in out_, so its size does not depend on the number of
    // calls.
    job_.out_stride = 0;
    job_.variant = im.variant;
}

extern "C" void nepa_batch_empty_target() __asm__("nepa_batch_empty_target");
#if defined(_WIN32)
asm(".text\n.globl nepa_batch_empty_target\nnepa_batch_empty_target:\n ret\n");
#else
asm(".text\n.globl nepa_batch_empty_target\n.type nepa_batch_empty_target, @function\nnepa_batch_empty_target:\n ret\n");
#endif

void Replay::run(const void* target) {
    // The pointers go into a copy, so job_ keeps the export as its target after a run with another
    // one.
    nepa_batch_job j = job_;
    j.target = uint32_t(uintptr_t(target));
    j.n = uint32_t(calls_);
    j.regs = regs_.data();
    j.stack = stack_.data();
    j.out = out_.data();
    nepa_batch(&j);
}

void Replay::run() { run(reinterpret_cast<const void*>(uintptr_t(job_.target))); }

void Replay::run_empty() { run(reinterpret_cast<const void*>(&nepa_batch_empty_target)); }

} // namespace nepa::abi
