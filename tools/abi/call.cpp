#include "tools/abi/call.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "frame/shapes.h"
#include "module/exports.inc"

namespace nepa::abi {

int storage_bytes(Elem e, int width) { return storage_lanes(width) * size_of(e); }

std::vector<Export> export_list() {
    std::vector<Export> xs;
    static const int widths[] = {1, 2, 3, 4, 8, 16};
#define NEPA_LIST_ENTRY(STEM, fsuf, T, csuf, C, SHAPE)                                     \
    for (int w : widths) {                                                                 \
        Export x;                                                                          \
        x.stem = #STEM;                                                                    \
        x.name = std::string("__ocl_nepa_w5_") + #STEM #fsuf + std::to_string(w) + #csuf;  \
        x.elem = elem_of<T>();                                                             \
        x.cls = Cls::C;                                                                    \
        x.width = w;                                                                       \
        x.sig = describe<::nepa::sig::SHAPE::of<T>>;                                       \
        x.lay = layout(x.sig, w);                                                          \
        xs.push_back(x);                                                                   \
    }
    NEPA_EXPORTS_ALL(NEPA_LIST_ENTRY)
#undef NEPA_LIST_ENTRY
    return xs;
}

void* open_library() {
    static void* h = [] {
        const char* env = getenv("NEPA_LIB");
        const char* path = env && *env ? env : NEPA_DEFAULT_LIB;
        void* p = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!p) {
            fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
            abort();
        }
        return p;
    }();
    return h;
}

void bind(std::vector<Export>& xs) {
    void* h = open_library();
    for (auto& x : xs) x.fn = dlsym(h, x.name.c_str());
}

namespace {

constexpr uint8_t kGuard = 0xa5;
constexpr size_t kStack = 64 * 1024;
constexpr size_t kArgsAt = 48 * 1024;  // where the arguments start (before misalignment)

struct Area {  // an output area with guard bytes on both sides
    Bytes b;
    size_t size;
    explicit Area(size_t n) : b(n + 128, kGuard), size(n) {}
    uint8_t* data() { return b.data() + 64; }
    bool guards_intact() const {
        for (size_t i = 0; i < 64; ++i)
            if (b[i] != kGuard || b[64 + size + i] != kGuard) return false;
        return true;
    }
};

void put_reg_bytes(nepa_call_state& st, int reg, const uint8_t* p, int n) {
    memcpy(&st.ymm_in[0][0] + reg * 32, p, size_t(n));  // consecutive registers
}

} // namespace

CallResult call(const Export& x, const std::vector<Bytes>& args, const CallOptions& o) {
    const Layout& l = x.lay;
    const SigDesc& d = x.sig;
    CallResult res{};
    nepa_call_state& st = res.st;
    memset(&st, 0, sizeof st);

    // Register image: junk NaN patterns in the low halves of registers that
    // carry nothing (or in the unused lanes of width-1 and width-2 arguments),
    // zero upper halves except where a 256-bit argument travels.
    for (int r = 0; r < 8; ++r)
        for (int i = 0; i < 16; i += 4) {
            const uint32_t junk = 0x7fc0dead ^ uint32_t(r << 8 | i);
            memcpy(&st.ymm_in[r][i], &junk, 4);
        }
    static thread_local uint8_t* stack_mem = nullptr;
    if (!stack_mem) stack_mem = static_cast<uint8_t*>(aligned_alloc(64, kStack));
    memset(stack_mem, kGuard, kStack);
    uint8_t* argp = stack_mem + kArgsAt + ((o.misalign + 4) & 15);
    // The argument area as the caller writes it: junk in the unread gap.
    Bytes argimg(size_t(l.stack_bytes), 0x5a);

    Area result(l.memory ? size_t(l.res_bytes) : 0);
    Area ptr_area(size_t(l.ptr_bytes));
    for (int i = 0; i < d.nin; ++i) {
        const Bytes& a = args[size_t(i)];
        if (l.memory || l.in_nreg[i] == 0) {
            memcpy(argimg.data() + l.in_off[i], a.data(), size_t(l.in_bytes[i]));
        } else {
            if (!o.junk_upper && !l.in_ymm[i]) memset(st.ymm_in[l.in_reg[i]], 0, 16);
            put_reg_bytes(st, l.in_reg[i], a.data(), l.in_bytes[i]);
        }
    }
    if (l.memory) {
        const uint32_t hp = uint32_t(uintptr_t(result.data()));
        memcpy(argimg.data(), &hp, 4);
    }
    if (l.ptr_off >= 0) {
        const uint32_t pp = uint32_t(uintptr_t(ptr_area.data()));
        memcpy(argimg.data() + l.ptr_off, &pp, 4);
    }
    memcpy(argp, argimg.data(), argimg.size());
    uint8_t* const state_slot = argp + 0x2000;
    nepa_call_state* sp = &st;
    memcpy(state_slot, &sp, 4);

    st.target = uint32_t(uintptr_t(x.fn));
    st.call_esp = uint32_t(uintptr_t(argp));
    st.gpr_in[0] = 0x11111111;
    st.gpr_in[1] = 0x22222222;
    st.gpr_in[2] = 0x33333333;
    st.gpr_in[3] = 0x44444444;
    st.mxcsr_in = o.mxcsr;
    st.fcw_in = o.fcw;
    const Bytes stack_before(stack_mem + kArgsAt - 0, stack_mem + kStack);

    nepa_call(&st);

    std::string& v = res.violations;
    auto fail = [&](const std::string& what) { v += what + "; "; };
    for (int i = 0; i < 4; ++i)
        if (st.gpr_out[i] != st.gpr_in[i]) fail("callee-saved register " + std::string(i == 0 ? "ebx" : i == 1 ? "esi" : i == 2 ? "edi" : "ebp") + " changed");
    if (st.esp_out != st.call_esp) fail("esp not restored");
    if ((st.mxcsr_out ^ st.mxcsr_in) & ~0x3fu) fail("MXCSR control bits changed");
    if (st.fcw_out != st.fcw_in) fail("x87 control word changed");
    if ((st.fsw_out >> 11 & 7) != 0) fail("x87 register stack not empty");
    // Nothing at or above the argument area may change, except the state slot.
    if (memcmp(stack_before.data() + (argp - (stack_mem + kArgsAt)), argp, size_t(0x2000)) != 0)
        fail("argument area or caller frame written");
    if (!result.guards_intact()) fail("write outside the result area");
    if (!ptr_area.guards_intact()) fail("write outside the output-pointer area");
    if (l.memory && st.eax != uint32_t(uintptr_t(result.data()))) fail("memory form: eax is not the hidden pointer");

    bool result_in_ymm = false;
    for (int i = 0; i < d.nout; ++i) result_in_ymm |= !l.memory && l.out_nreg[i] && l.out_ymm[i];
    if (!result_in_ymm)
        for (int r = 0; r < 8; ++r)
            for (int b = 16; b < 32; ++b)
                if (st.ymm_out[r][b]) { fail("upper half of ymm" + std::to_string(r) + " not zero"); r = 8; break; }

    // Results.
    res.outs.resize(size_t(d.nout));
    for (int i = 0; i < d.nout; ++i) {
        Bytes& out = res.outs[size_t(i)];
        out.assign(size_t(l.out_bytes[i]), 0);
        if (l.memory) {
            const int off = i == 0 ? 0 : l.out_bytes[0];
            memcpy(out.data(), result.data() + off, out.size());
        } else if (l.out_int_gpr) {
            uint32_t regs[2] = {st.eax, st.edx};
            if (d.nout == 2) memcpy(out.data(), &regs[i], 4);
            else memcpy(out.data(), regs, out.size());
        } else if (l.out_packed) {
            memcpy(out.data(), &st.ymm_out[0][i * size_of(d.out[i])], out.size());
        } else {
            memcpy(out.data(), &st.ymm_out[0][0] + l.out_reg[i] * 32, out.size());
        }
    }
    res.ptr_out.assign(ptr_area.data(), ptr_area.data() + l.ptr_bytes);
    return res;
}

} // namespace nepa::abi
