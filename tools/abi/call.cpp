/*
 * Builds the table of exports, binds it to the shared library and makes checked calls. The names
 * set by export_list are what bind looks up, and call reports an entry whose address is still
 * null. For each call the layout is derived afresh from the convention's rules and compared with
 * the one in the Export; call_once then surrounds the kernel with junk and guard bytes, runs it
 * and inspects what it left behind. Broken rules are gathered as text in violations, while a
 * library that cannot be loaded or a size without a rule aborts the process.
 */
#include "tools/abi/call.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "frame/shapes.h"
#include "module/exports.inc"
#include "tools/abi/names.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace nepa::abi {

int storage_bytes(Elem e, int width) { return storage_lanes(width) * size_of(e); }

std::vector<Export> export_list() {
    std::vector<Export> xs;
    static const int widths[] = {1, 2, 3, 4, 8, 16};
// Each entry of the export list expands to a loop that adds one Export per width, six in all. The
// layout is computed from the signature, so sig must be set before lay.
#define NEPA_LIST_ENTRY(STEM, fsuf, T, csuf, C, SHAPE)                                     \
    for (int w : widths) {                                                                 \
        Export x;                                                                          \
        x.stem = #STEM;                                                                    \
        x.name = export_name(#STEM #fsuf, w, Cls::C);                                      \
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
        // A variable that is set but empty counts as unset. The static handle means the variable
        // is read once, at the first use, and later changes to it have no effect.
        const char* path = env && *env ? env : NEPA_DEFAULT_LIB;
#if defined(_WIN32)
        void* p = reinterpret_cast<void*>(LoadLibraryA(path));
        if (!p) {
            fprintf(stderr, "cannot load %s: error %lu\n", path, GetLastError());
            abort();
        }
#else
        // RTLD_NOW resolves the library's undefined symbols here, so a missing one fails at load
        // and no lazy lookup runs in the middle of a checked call.
        void* p = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!p) {
            fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
            abort();
        }
#endif
        return p;
    }();
    return h;
}

void* symbol(void* lib, const char* name) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(lib), name));
#else
    return dlsym(lib, name);
#endif
}

// A name the library lacks leaves fn null instead of stopping, so the other exports can still be
// tested.
void bind(std::vector<Export>& xs) {
    void* h = open_library();
    for (auto& x : xs) x.fn = symbol(h, x.name.c_str());
}

// ---------------------------------------------------------------------------
// The convention, from its rules: a vector of up to 16 bytes takes one 128-bit
// register, 32 bytes one 256-bit register, 64 bytes two and 128 bytes four;
// width-1 integers and pointers travel on the stack; more than four registers
// for the arguments, or for the results, means the memory form.
namespace {

// The table is indexed by width, which must lie in 0 to 16. Width 3 takes the room of 4 lanes, so
// three 4-byte elements occupy 16 bytes; a width with no entry yields 0 bytes, which
// register_class refuses.
int vector_bytes(Elem e, int width) {
    static const int lanes[17] = {0, 1, 2, 4, 4, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 16};
    return lanes[width] * size_of(e);
}

struct RegClass { int count; bool wide; };
// A vector of 4 or 8 bytes still takes a whole 128-bit register, so the count depends on the size
// class and not on how full the register is.
RegClass register_class(int bytes) {
    switch (bytes) {
    case 4: case 8: case 16: return {1, false};
    case 32: return {1, true};
    case 64: return {2, true};
    case 128: return {4, true};
    }
    fprintf(stderr, "no register class for a %d-byte vector\n", bytes);
    abort();
}

// Bytes written through an output pointer, by width and element size.
int pointer_bytes(Elem e, int width) {
    static const int widths[6] = {1, 2, 3, 4, 8, 16};
    static const int four[6] = {4, 8, 16, 16, 32, 64};
    static const int eight[6] = {8, 16, 32, 32, 64, 128};
    for (int k = 0; k < 6; ++k)
        if (widths[k] == width) return size_of(e) == 4 ? four[k] : eight[k];
    abort();
}

} // namespace

// Works in two passes: the first sizes the vectors and counts the registers they would need, the
// second assigns places once the form is known. Offsets are relative to the first stack argument,
// which is esp+4 at entry, not to esp itself.
Layout convention(const SigDesc& d, int w) {
    Layout l;
    const bool scalar = w == 1;
    int in_regs = 0, out_regs = 0;
    for (int i = 0; i < d.nin; ++i) {
        l.in_bytes[i] = vector_bytes(d.in[i], w);
        // Width-1 integers travel on the stack or in eax and edx, so they do not use up any of the
        // four vector registers.
        if (!(scalar && is_int(d.in[i]))) in_regs += register_class(l.in_bytes[i]).count;
    }
    for (int i = 0; i < d.nout; ++i) {
        l.out_bytes[i] = vector_bytes(d.out[i], w);
        if (!(scalar && is_int(d.out[i]))) out_regs += register_class(l.out_bytes[i]).count;
    }
    if (d.ptr != Elem::none) l.ptr_bytes = pointer_bytes(d.ptr, w);

    // Either side alone forces the memory form for both. Two 64-byte arguments need 2 + 2 = 4
    // registers and still fit; a third makes 6 and moves all arguments and results to memory.
    if (in_regs > 4 || out_regs > 4) {
        // Hidden result pointer at esp+4; the vectors from esp+36 on, one
        // after another; a pointer argument after the last of them.
        l.memory = true;
        // Offset 32 here is esp+36. Three 64-byte vectors land at 32, 96 and 160, a pointer then
        // goes to 224, and stack_bytes becomes 228.
        int at = 32;
        for (int i = 0; i < d.nin; ++i) {
            l.in_reg[i] = -1;
            l.in_off[i] = at;
            l.in_ymm[i] = l.in_bytes[i] > 16;
            at += l.in_bytes[i];
        }
        if (d.ptr != Elem::none) { l.ptr_off = at; at += 4; }
        l.stack_bytes = at;
        for (int i = 0; i < d.nout; ++i) {
            l.out_ymm[i] = l.out_bytes[i] > 16;
            // Only the total is kept: the second result starts right after the first, and readers
            // of the area find it at out_bytes[0].
            l.res_bytes += l.out_bytes[i];
        }
        return l;
    }
    // Register form: the output pointer is the first stack argument, the
    // width-1 integer arguments follow in argument order; vectors take
    // consecutive registers from register 0.
    int at = 0, reg = 0;
    // With an output pointer and two 4-byte integers at width 1, the offsets are 0, 4 and 8, and
    // stack_bytes is 12.
    if (d.ptr != Elem::none) { l.ptr_off = 0; at = 4; }
    for (int i = 0; i < d.nin; ++i) {
        if (scalar && is_int(d.in[i])) {
            l.in_reg[i] = -1;
            l.in_off[i] = at;
            at += l.in_bytes[i];
            continue;
        }
        const RegClass c = register_class(l.in_bytes[i]);
        // in_reg names the first of a run of registers. At width 8, a vector of 8-byte elements
        // takes registers 0 and 1, and a following one of 4-byte elements takes register 2.
        l.in_reg[i] = reg;
        l.in_nreg[i] = c.count;
        l.in_ymm[i] = c.wide;
        reg += c.count;
    }
    l.stack_bytes = at;
    if (scalar && is_int(d.out[0])) {
        l.out_int_gpr = true;  // eax, or edx:eax; a pair in eax and edx
        return l;
    }
    if (scalar && d.nout == 2) {
        l.out_packed = true;  // both in xmm0, lanes 0 and 1
        return l;
    }
    // Results are numbered from register 0 again, so they reuse the registers the arguments came
    // in.
    reg = 0;
    for (int i = 0; i < d.nout; ++i) {
        const RegClass c = register_class(l.out_bytes[i]);
        l.out_reg[i] = reg;
        l.out_nreg[i] = c.count;
        l.out_ymm[i] = c.wide;
        reg += c.count;
    }
    return l;
}

// Compares the frame's layout f with the expected layout e and returns one phrase per mismatch, or
// an empty string when they agree. The expected layout decides which fields mean anything: stack
// offsets are compared for stack arguments and register fields for register arguments, so
// leftovers in unused fields raise no report.
std::string layout_diff(const Layout& f, const Layout& e) {
    std::string s;
    auto cmp = [&](const char* what, int i, long a, long b) {
        if (a == b) return;
        char t[96];
        snprintf(t, sizeof t, "%s%s%d: frame %ld, convention %ld; ", what, i >= 0 ? "#" : "", i >= 0 ? i : 0, a, b);
        s += t;
    };
    cmp("memory form", -1, f.memory, e.memory);
    for (int i = 0; i < 3; ++i) {
        cmp("argument bytes", i, f.in_bytes[i], e.in_bytes[i]);
        // The byte counts are compared before this test, so an argument that exists only in the
        // frame's layout is still reported.
        if (e.in_bytes[i] == 0) continue;  // no such argument
        const bool stack = e.memory || e.in_reg[i] < 0;
        cmp("argument on the stack", i, f.memory || f.in_nreg[i] == 0, stack);
        if (stack) {
            cmp("argument stack offset", i, f.in_off[i], e.in_off[i]);
        } else {
            cmp("argument register", i, f.in_reg[i], e.in_reg[i]);
            cmp("argument register count", i, f.in_nreg[i], e.in_nreg[i]);
            cmp("argument in 256-bit registers", i, f.in_ymm[i], e.in_ymm[i]);
        }
    }
    cmp("results in eax/edx", -1, f.out_int_gpr, e.out_int_gpr);
    cmp("two results in xmm0", -1, f.out_packed, e.out_packed);
    for (int i = 0; i < 2; ++i) {
        cmp("result bytes", i, f.out_bytes[i], e.out_bytes[i]);
        if (e.out_bytes[i] == 0) continue;
        if (!e.memory && !e.out_int_gpr && !e.out_packed) {
            cmp("result register", i, f.out_reg[i], e.out_reg[i]);
            cmp("result register count", i, f.out_nreg[i], e.out_nreg[i]);
            cmp("result in 256-bit registers", i, f.out_ymm[i], e.out_ymm[i]);
        }
    }
    cmp("output pointer offset", -1, f.ptr_off, e.ptr_off);
    cmp("output pointer bytes", -1, f.ptr_bytes, e.ptr_bytes);
    cmp("stack argument bytes", -1, f.stack_bytes, e.stack_bytes);
    cmp("result area bytes", -1, f.res_bytes, e.res_bytes);
    return s;
}

// ---------------------------------------------------------------------------
// The call.
namespace {

constexpr uint8_t kGuard = 0xa5;
constexpr size_t kArgsAt = 48 * 1024;   // where the arguments start (before misalignment)
constexpr size_t kCaller = kStateSlot;   // argument area and caller frame, checked untouched
constexpr size_t kFrameFill = 16 * 1024;  // below the arguments: the kernel's stack, filled with junk

// Each step can be undone, so different inputs give different outputs and only 0 maps to 0. The
// same seed therefore reproduces the same junk.
uint32_t mix(uint32_t a) {
    a ^= a >> 16;
    a *= 0x7feb352du;
    a ^= a >> 15;
    a *= 0x846ca68bu;
    a ^= a >> 16;
    return a;
}

// A junk element of 4 or 8 bytes.
uint64_t junk_elem(Junk k, int size, uint32_t h) {
    const bool neg = h & 1;
    if (size == 4) {
        uint32_t b;
        switch (k) {
        case Junk::quiet_nan: b = 0x7fc00000u | (h >> 10 & 0x3fffffu); break;
        // The quiet bit stays clear, and the forced low bit keeps the mantissa from being zero,
        // which would make this an infinity.
        case Junk::signalling_nan: b = 0x7f800000u | ((h >> 10 & 0x1fffffu) | 1); break;
        case Junk::infinity: b = 0x7f800000u; break;
        // Yields one of the 256 largest finite floats, from 0x7f7fff00 to 0x7f7fffff before the
        // sign is added.
        case Junk::huge: b = 0x7f7fffffu - (h >> 12 & 0xff); break;
        // The forced low bit rules out zero, so the value is a true subnormal.
        case Junk::subnormal: b = (h >> 9 & 0x7fffffu) | 1; break;
        default: return mix(h) | uint64_t(mix(h + 1)) << 32;
        }
        return b | (neg ? 0x80000000u : 0);
    }
    uint64_t b;
    // The two hashes overlap to cover bits 0 to 51, the whole mantissa of a double. The random
    // kind adds a third from bit 44 up to reach the sign and exponent as well.
    const uint64_t f = uint64_t(mix(h)) << 20 ^ mix(h + 7);
    switch (k) {
    case Junk::quiet_nan: b = 0x7ff8000000000000ull | (f & 0x7ffffffffffffull); break;
    case Junk::signalling_nan: b = 0x7ff0000000000000ull | ((f & 0x3ffffffffffffull) | 1); break;
    case Junk::infinity: b = 0x7ff0000000000000ull; break;
    case Junk::huge: b = 0x7fefffffffffffffull - (f & 0xfff); break;
    case Junk::subnormal: b = (f & 0xfffffffffffffull) | 1; break;
    default: return f ^ uint64_t(mix(h + 3)) << 44;
    }
    return b | (neg ? 0x8000000000000000ull : 0);
}

// Fills whole elements only: with n no multiple of elem_size, the bytes left at the end keep their
// old value.
void fill_junk(uint8_t* p, size_t n, Junk k, int elem_size, uint32_t h) {
    for (size_t i = 0; i + size_t(elem_size) <= n; i += size_t(elem_size)) {
        const uint64_t e = junk_elem(k, elem_size, mix(h + uint32_t(i)));
        memcpy(p + i, &e, size_t(elem_size));
    }
}

// An output area at an unaligned address, with guard bytes on both sides.
struct Area {
    Bytes b;
    size_t off, size;
    Area(size_t n, uint32_t seed, uint8_t fill) : b(n + 256, kGuard), size(n) {
        const uintptr_t base = uintptr_t(b.data()) + 64;
        // Rounds up to a 64-byte boundary and then adds 1 to 15. The offset is thus 65 to 142,
        // which leaves at least 65 guard bytes before the area and 114 after it, also when the
        // area is empty.
        off = size_t((base + 63) / 64 * 64 + 1 + (seed % 15) - uintptr_t(b.data()));  // never 16-byte aligned
        memset(b.data() + off, fill, n);
    }
    uint8_t* data() { return b.data() + off; }
    const uint8_t* data() const { return b.data() + off; }
    bool guards_intact() const {
        for (size_t i = 0; i < off; ++i)
            if (b[i] != kGuard) return false;
        for (size_t i = off + size; i < b.size(); ++i)
            if (b[i] != kGuard) return false;
        return true;
    }
};

// Keeps the raw bytes of both output areas beside the decoded result, so that two calls with
// different fills can be compared byte by byte.
struct Once {
    CallResult r;
    Bytes result_area, ptr_area;
};

Once call_once(const Export& x, const Layout& l, const std::vector<Bytes>& args, const CallOptions& o, uint8_t fill) {
    const SigDesc& d = x.sig;
    Once once{};
    CallResult& res = once.r;
    nepa_call_state& st = res.st;
    memset(&st, 0, sizeof st);
    // The added constant keeps an option seed of 0 from mixing to 0.
    const uint32_t seed = mix(o.seed * 2654435761u + 12345);

    // Later copies take their lengths from the layout and not from the vectors, so count and sizes
    // must match before anything is copied.
    if (int(args.size()) != d.nin) {
        res.violations = "harness: wrong number of arguments; ";
        return once;
    }
    for (int i = 0; i < d.nin; ++i)
        if (int(args[size_t(i)].size()) != l.in_bytes[i]) {
            res.violations = "harness: argument " + std::to_string(i) + " has the wrong size; ";
            return once;
        }

    // Register image: junk NaN patterns in the low halves of registers that
    // carry nothing, junk of the chosen kind in the unused lanes of width-1
    // and width-2 arguments, zero upper halves except where a 256-bit
    // argument travels (or, with junk_high, junk of the chosen kind there).
    for (int r = 0; r < 8; ++r) fill_junk(st.ymm_in[r], 16, Junk::quiet_nan, 4, seed ^ uint32_t(r << 8));
    bool high_junk[8] = {};
    // Junk goes above 128-bit arguments too, but not into a register that carries a 256-bit one.
    // high_junk records which registers got it, because the check after the call cannot expect
    // zeros there.
    if (o.junk_high) {
        bool ymm_arg[8] = {};
        for (int i = 0; i < d.nin; ++i)
            if (!l.memory && l.in_ymm[i])
                for (int k = 0; k < l.in_nreg[i]; ++k) ymm_arg[l.in_reg[i] + k] = true;
        for (int r = 0; r < 8; ++r)
            if (!ymm_arg[r]) {
                fill_junk(st.ymm_in[r] + 16, 16, o.junk, 4, seed ^ uint32_t(r * 7919 + 1));
                high_junk[r] = true;
            }
    }
    uint8_t* const stack_mem = call_stack();
    // Only the low four bits of the sum count: misalign 0 puts the arguments 4 bytes past the 48
    // KiB mark, and misalign 12 puts them exactly on it.
    uint8_t* argp = stack_mem + kArgsAt + ((o.misalign + 4) & 15);
    // The kernel's own stack below the arguments holds junk that must not matter.
    static const Bytes pool = [] {
        // Twice the frame size, so a full frame can be copied from any start in the first half.
        // The start varies with the seed in steps of 4 bytes, which gives each seed its own junk
        // without generating it again.
        Bytes b(2 * kFrameFill);
        fill_junk(b.data(), b.size(), Junk::random, 4, 0x5eed);
        return b;
    }();
    const uint8_t* const frame_before = pool.data() + (seed % (kFrameFill / 4)) * 4;
    memcpy(argp - kFrameFill, frame_before, kFrameFill);

    // The argument area as the caller writes it: junk in the unread gap of
    // the memory form.
    Bytes argimg(size_t(l.stack_bytes), 0x5a);
    // Bytes 0 to 3 take the hidden pointer and the vectors start at 32, which leaves these 28
    // bytes for junk.
    if (l.memory) fill_junk(argimg.data() + 4, 28, Junk::random, 4, seed ^ 0x6a7);

    Area result(l.memory ? size_t(l.res_bytes) : 0, seed, fill);
    // A different part of the seed sets the misalignment, so the two areas need not share the same
    // one.
    Area ptr_area(size_t(l.ptr_bytes), seed >> 4, fill);
    for (int i = 0; i < d.nin; ++i) {
        const Bytes& a = args[size_t(i)];
        if (l.memory || l.in_nreg[i] == 0) {
            memcpy(argimg.data() + l.in_off[i], a.data(), size_t(l.in_bytes[i]));
        } else {
            uint8_t* reg = st.ymm_in[l.in_reg[i]];
            // A narrow argument may cover less than its register, so the 16 bytes are set first
            // and the argument is copied over them. Two floats fill 8 bytes and leave lanes 2 and
            // 3 as junk or zero. Wide arguments overwrite their registers completely.
            if (!l.in_ymm[i]) {
                if (o.junk_upper) fill_junk(reg, 16, o.junk, size_of(d.in[i]), seed ^ uint32_t(i * 977));
                else memset(reg, 0, 16);
            }
            memcpy(reg, a.data(), size_t(l.in_bytes[i]));  // consecutive registers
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
    // The argument image must not be longer than kCaller, since the subtraction is unsigned and
    // would wrap around.
    memset(argp + argimg.size(), kGuard, kCaller - argimg.size());
    st.target = uint32_t(uintptr_t(x.fn));
    st.gpr_in[0] = 0x11111111 ^ (seed & 0x0f0f0f0f);
    st.gpr_in[1] = 0x22222222 ^ (seed & 0xf0f0f0f0);
    st.gpr_in[2] = 0x33333333;
    st.gpr_in[3] = 0x44444444;
    st.mxcsr_in = o.mxcsr;
    st.fcw_in = o.fcw;

    call_at(st, argp);  // (the test's own floating-point environment survives it)

    // Searches from the lowest address upwards, so the first changed byte marks the deepest write.
    // If that is byte 16340 of the 16384, the kernel used 16384 - 16340 - 4 = 40 bytes. Space that
    // was reserved but not written does not count.
    for (size_t at = 0; at < kFrameFill; at += 256) {
        if (memcmp(argp - kFrameFill + at, frame_before + at, 256) == 0) continue;
        size_t i = at;
        while (argp[i - kFrameFill] == frame_before[i]) ++i;
        res.stack_used = int(kFrameFill - i) - 4;  // below the return address
        break;
    }

    std::string& v = res.violations;
    auto fail = [&](const std::string& what) { v += what + "; "; };
    static const char* const names[4] = {"ebx", "esi", "edi", "ebp"};
    for (int i = 0; i < 4; ++i)
        if (st.gpr_out[i] != st.gpr_in[i]) fail(std::string("callee-saved register ") + names[i] + " changed");
    if (st.esp_out != st.call_esp) fail("esp not restored");
    // The low six bits are sticky exception flags, which a kernel may raise but not clear. With
    // 0x1fa0 going in, 0x1fa1 passes both tests, while 0x1f80 has lost flag 0x20 and fails the
    // second.
    if ((st.mxcsr_out ^ st.mxcsr_in) & ~0x3fu) fail("MXCSR control bits changed");
    if (st.mxcsr_in & 0x3f & ~st.mxcsr_out) fail("MXCSR status flag cleared");
    if (st.fcw_out != st.fcw_in) fail("x87 control word changed");
    // Byte 8 of the 32-bit x87 environment holds the tag word, two bits per register, where 11
    // means empty. Bits 11 to 13 of the status word are the stack top, which must be back at 0.
    uint16_t tags;
    memcpy(&tags, st.fenv_out + 8, 2);
    if ((st.fsw_out >> 11 & 7) != 0 || tags != 0xffff) fail("x87 register stack not empty");
    // Nothing at or above the argument area may change, except the state slot.
    if (memcmp(argp, argimg.data(), argimg.size()) != 0) fail("argument area written");
    for (size_t i = argimg.size(); i < kCaller; ++i)
        if (argp[i] != kGuard) { fail("caller frame written"); break; }
    if (!result.guards_intact()) fail("write outside the result area");
    if (!ptr_area.guards_intact()) fail("write outside the output-pointer area");
    if (l.memory && st.eax != uint32_t(uintptr_t(result.data()))) fail("memory form: eax is not the hidden pointer");

    // A 256-bit result leaves upper halves in use, so the zero test below applies only when no
    // result travels that way. It also skips registers that were given high junk, and stops at the
    // first offender.
    bool result_in_ymm = false;
    for (int i = 0; i < d.nout; ++i) result_in_ymm |= !l.memory && !l.out_int_gpr && !l.out_packed && l.out_ymm[i];
    if (!result_in_ymm)
        for (int r = 0; r < 8; ++r)
            for (int b = 16; b < 32 && !high_junk[r]; ++b)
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
            // One 32-bit result in eax, one 64-bit result in edx:eax, a pair
            // in eax and edx.
            const uint32_t regs[2] = {st.eax, st.edx};
            if (d.nout == 2) memcpy(out.data(), &regs[i], 4);
            else memcpy(out.data(), regs, out.size());
        } else if (l.out_packed) {
            memcpy(out.data(), &st.ymm_out[0][i * size_of(d.out[i])], out.size());
        } else {
            // The ymm_out rows lie one after another, so a 64-byte result is read across two of
            // them in one copy.
            memcpy(out.data(), &st.ymm_out[0][0] + l.out_reg[i] * 32, out.size());
        }
    }
    res.ptr_out.assign(ptr_area.data(), ptr_area.data() + l.ptr_bytes);
    once.result_area.assign(result.data(), result.data() + result.size);
    once.ptr_area = res.ptr_out;
    return once;
}

// Bytes of an output area that neither call wrote (they kept each call's
// fill), or that differ between the two calls.
void compare_fills(const Bytes& a, const Bytes& b, uint8_t fa, uint8_t fb, const char* what, std::string& v) {
    // The two fills must differ. A byte the kernel writes has the same value after both calls, so
    // it cannot match both fills: a written 0xa5 reads 0xa5 twice and passes, while an untouched
    // byte reads 0xa5 and then 0x3c.
    int unwritten = 0, differ = 0, first = -1;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == fa && b[i] == fb) { ++unwritten; if (first < 0) first = int(i); }
        else if (a[i] != b[i]) ++differ;
    }
    if (unwritten)
        v += std::string(what) + ": " + std::to_string(unwritten) + " of " + std::to_string(a.size()) +
             " bytes not written (first at byte " + std::to_string(first) + "); ";
    if (differ) v += std::string(what) + ": " + std::to_string(differ) + " bytes differ between two equal calls; ";
}

} // namespace

// Makes the call by the derived convention and not by x.lay, so a wrong layout in the Export is
// reported without changing how the kernel is called.
CallResult call(const Export& x, const std::vector<Bytes>& args, const CallOptions& o) {
    const Layout l = convention(x.sig, x.width);
    const std::string diff = layout_diff(x.lay, l);
    if (!x.fn) {
        CallResult r{};
        r.violations = x.name + " is not exported; ";
        return r;
    }
    Once a = call_once(x, l, args, o, kGuard);
    if (!diff.empty()) a.r.violations = "layout differs from the convention: " + diff + a.r.violations;
    // A second call is made only if the kernel writes to memory, where a skipped byte could
    // otherwise pass for a result. If the arguments were rejected, both runs return empty areas
    // and nothing is added.
    if (l.memory || l.ptr_bytes) {
        const uint8_t other = 0x3c;
        const Once b = call_once(x, l, args, o, other);
        compare_fills(a.result_area, b.result_area, kGuard, other, "memory-form result area", a.r.violations);
        compare_fills(a.ptr_area, b.ptr_area, kGuard, other, "output-pointer area", a.r.violations);
        // In the memory form the results were already compared as bytes of the result area, so
        // only register results are left to compare.
        if (!l.memory && a.r.outs != b.r.outs) a.r.violations += "results differ between two equal calls; ";
    }
    // A member of a local is not moved implicitly on return, so without std::move the result would
    // be copied.
    return std::move(a.r);
}

} // namespace nepa::abi
