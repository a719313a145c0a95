// Signatures of the exports and the register/stack layout they imply.
//
// A signature names the element types of the vector arguments, of the vector
// results and of the optional second result delivered through a pointer.  From
// it and the width follow, by the rules of the calling convention, where every
// argument and result travels: which vector registers, which stack slots, and
// whether the export uses the register form or the memory form.  The kernels
// (at compile time) and the test harness (at run time) read the same
// constexpr description, so the two cannot disagree.
#pragma once

#include <stdint.h>

#include <type_traits>

namespace nepa {

enum class Cls { full, native, half, rm };

enum class Elem : uint8_t { none, f32, f64, i32, u32, i64, u64 };

template <class E> constexpr Elem elem_of() {
    if constexpr (std::is_same_v<E, float>) return Elem::f32;
    else if constexpr (std::is_same_v<E, double>) return Elem::f64;
    else if constexpr (std::is_same_v<E, int32_t>) return Elem::i32;
    else if constexpr (std::is_same_v<E, uint32_t>) return Elem::u32;
    else if constexpr (std::is_same_v<E, int64_t>) return Elem::i64;
    else if constexpr (std::is_same_v<E, uint64_t>) return Elem::u64;
    else return Elem::none;
}
constexpr int size_of(Elem e) { return e == Elem::none ? 0 : (e == Elem::f32 || e == Elem::i32 || e == Elem::u32) ? 4 : 8; }
constexpr bool is_int(Elem e) { return e != Elem::none && e != Elem::f32 && e != Elem::f64; }

template <class... E> struct In {};
template <class... E> struct Out {};
struct NoPtr {};
template <class E> struct Ptr { using type = E; };

template <class Ins, class Outs, class P = NoPtr> struct Sig;
template <class... I, class... O, class P> struct Sig<In<I...>, Out<O...>, P> {
    using ins = In<I...>;
    using outs = Out<O...>;
    using ptr = P;
};

// Run-time description of a signature.
struct SigDesc {
    int nin = 0;
    Elem in[3] = {};
    int nout = 0;
    Elem out[2] = {};
    Elem ptr = Elem::none;  // element of the pointer output, if any
};

template <class S> struct describe_t;
template <class S> inline constexpr SigDesc describe = describe_t<S>::value;
template <class... I, class... O, class P> struct describe_t<Sig<In<I...>, Out<O...>, P>> {
    static constexpr SigDesc value = [] {
        SigDesc d;
        d.nin = sizeof...(I);
        int k = 0;
        ((d.in[k++] = elem_of<I>()), ...);
        d.nout = sizeof...(O);
        k = 0;
        ((d.out[k++] = elem_of<O>()), ...);
        if constexpr (!std::is_same_v<P, NoPtr>) d.ptr = elem_of<typename P::type>();
        return d;
    }();
};

// ---------------------------------------------------------------------------
// Layout of one signature at one width.
constexpr int storage_lanes(int w) { return w == 3 ? 4 : w; }

struct Layout {
    bool memory = false;       // memory form
    int in_reg[3] = {};        // first register of each vector argument (-1: on the stack)
    int in_nreg[3] = {};       // registers per argument (0: on the stack)
    bool in_ymm[3] = {};       // carried in 256-bit registers
    int in_off[3] = {};        // stack offset from esp+4 on entry (stack or memory form)
    int in_bytes[3] = {};      // storage bytes of each argument
    int out_reg[2] = {};
    int out_nreg[2] = {};
    bool out_ymm[2] = {};
    int out_bytes[2] = {};
    bool out_int_gpr = false;  // width-1 integer result(s) in eax / edx:eax
    bool out_packed = false;   // width 1, two float results in lanes 0 and 1 of xmm0
    int ptr_off = -1;          // stack offset of the output pointer
    int ptr_bytes = 0;         // bytes written through it
    int stack_bytes = 0;       // argument bytes the caller pushes
    int res_bytes = 0;         // memory form: bytes of the result area
};

constexpr int regs_for_bytes(int b) { return b <= 16 ? 1 : b / 32; }

constexpr Layout layout(const SigDesc& d, int w) {
    Layout l;
    const int n = storage_lanes(w);
    int rin = 0, rout = 0;
    for (int i = 0; i < d.nin; ++i) {
        l.in_bytes[i] = n * size_of(d.in[i]);
        if (w == 1 && is_int(d.in[i])) continue;
        l.in_nreg[i] = regs_for_bytes(l.in_bytes[i]);
        l.in_ymm[i] = l.in_bytes[i] > 16;
        rin += l.in_nreg[i];
    }
    for (int i = 0; i < d.nout; ++i) {
        l.out_bytes[i] = n * size_of(d.out[i]);
        if (w == 1 && is_int(d.out[i])) { l.out_int_gpr = true; continue; }
        l.out_nreg[i] = regs_for_bytes(l.out_bytes[i]);
        l.out_ymm[i] = l.out_bytes[i] > 16;
        rout += l.out_nreg[i];
    }
    if (d.ptr != Elem::none) l.ptr_bytes = n * size_of(d.ptr);
    l.memory = rin > 4 || rout > 4;
    if (l.memory) {
        int off = 32;
        for (int i = 0; i < d.nin; ++i) {
            l.in_reg[i] = -1;
            l.in_nreg[i] = 0;
            l.in_off[i] = off;
            off += l.in_bytes[i];
        }
        if (d.ptr != Elem::none) { l.ptr_off = off; off += 4; }
        l.stack_bytes = off;
        for (int i = 0; i < d.nout; ++i) {
            l.out_nreg[i] = 0;
            l.res_bytes += l.out_bytes[i];
        }
        return l;
    }
    int reg = 0, off = 0;
    if (d.ptr != Elem::none) { l.ptr_off = 0; off = 4; }
    for (int i = 0; i < d.nin; ++i) {
        if (l.in_nreg[i] == 0) {
            l.in_reg[i] = -1;
            l.in_off[i] = off;
            off += l.in_bytes[i];
        } else {
            l.in_reg[i] = reg;
            reg += l.in_nreg[i];
        }
    }
    l.stack_bytes = off;
    if (w == 1 && d.nout == 2 && !is_int(d.out[0])) {
        // Width 1 with two floating-point results: both in xmm0.
        l.out_packed = true;
        l.out_reg[0] = l.out_reg[1] = 0;
        l.out_nreg[1] = 0;
        return l;
    }
    reg = 0;
    for (int i = 0; i < d.nout; ++i) {
        l.out_reg[i] = reg;
        reg += l.out_nreg[i];
    }
    return l;
}

} // namespace nepa
