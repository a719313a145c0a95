// The kernel frame: one driver that turns a family's per-register algorithm
// into an export of a given signature and width.
//
// What the driver does, in order:
//   1. takes the vector arguments from xmm/ymm0-3 (register form), from the
//      stack (width-1 integers) or from the argument area (memory form);
//   2. cuts them into working units of L lanes (one 128- or 256-bit register
//      each), replicating lanes at widths 1 and 2 and padding lane 3 at width 3;
//   3. runs the family's fast path on every unit;
//   4. gathers the family's lane flags into the lane mask and keeps the
//      vector's own bits; if any is set, continues in the kernel's slow path,
//      which lets the family settle lanes itself and runs the special-case
//      loop through 64-byte-aligned lane buffers for what remains;
//   5. writes the second result through the output pointer and returns the
//      results in registers, in eax/edx, or through the hidden result pointer.
//
// A family is a class template fam::<stem><T, Cls> providing
//   template <class U...> static R fast(U... x);          (or Pair<R, R2>)
// and, when it has a lane mask,
//   template <class U...> static F flags(U... x);         lane sign bits
//   static constexpr auto routine = &scalar_routine;       cdecl, pointers
// and optionally
//   template <class F, class R, class U...> static F settle(F f, R& r, U... x);
//   template <int W, class F, class R, class U...>
//   static F settle(F f, R& r0, R& r1, U... x);             both results
//   template <int I> static constexpr double pad();        width-3 pad of arg I
//   static constexpr int lanes(int w);                     unit lane count
//   static constexpr bool ymm = true;                      computes in 256 bits
//   static constexpr bool ymm_at(int w);                   ... at width w only
//   template <int W, bool Export> static uint32_t env_flags();
//       nonzero when the caller's floating-point environment is one the fast
//       path is not exact in: then every lane is flagged; Export tells where
//       it is inlined: the export's own fast path (true) or its slow path
//   template <int W> static constexpr int probe_bytes();   nonzero at a
//       width whose kernel calls the stack probe before it enters the slow
//       path: the bytes the probe touches below the stack pointer; the slow
//       path's frame (from its CFA to its lowest stack pointer, realigned at
//       worst) must lie within them, and every frame entered without a probe
//       within a page (tests/unwind/check_unwind.py measures both forms)
//   static constexpr bool guarded = true; with
//   template <class F, class U...> static R fast_guarded(F f, U... x);
//       the fast path as the slow path runs it, after the flags and told the
//       unit's lane flags: the lanes flagged in f belong to the routine, and
//       the fast path must raise no exception flag on them (the flags then
//       stay those of the family's flags() and of the routine); it is not
//       run when env_flags() is nonzero, and the result buffer then holds
//       zeros, so the routine of such a family must store every result
// A family whose computation depends on the export's width (not only on the
// unit's register) writes its fast path or flags as
//   template <int W, class... U> static R fast(U... x);
// and the driver passes the width; otherwise the width is invisible to it.
// A one-argument family whose argument and result elements differ in size
// (so that two units of the narrower side fill one 256-bit register) may also
// write
//   template <int W, class U> static Pair<R, R> fast_pair(U x0, U x1);
// which the driver calls on each pair of units k, k+1 where there is more
// than one unit, so that the narrower side's steps run once on both.
#pragma once

#include <tuple>
#include <utility>

#include "frame/probe.h"
#include "frame/regs.h"
#include "frame/signature.h"
#include "frame/simd.h"

namespace nepa {

template <int N> struct StackArgs { unsigned char b[N < 4 ? 4 : N]; };

namespace detail {

template <class S, int W> inline constexpr Layout layout_of = layout(describe<S>, W);

template <class S> constexpr bool has_wide_elem() {
    const SigDesc d = describe<S>;
    for (int i = 0; i < d.nin; ++i) if (size_of(d.in[i]) == 8) return true;
    for (int i = 0; i < d.nout; ++i) if (size_of(d.out[i]) == 8) return true;
    return size_of(d.ptr) == 8;
}

template <class Fam, class S, int W> constexpr int unit_lanes() {
    if constexpr (requires { Fam::lanes(W); }) return Fam::lanes(W);
    else if constexpr (has_wide_elem<S>()) return W <= 2 ? 2 : 4;
    else return W <= 4 ? 4 : 8;
}

template <class S, int W> constexpr auto ret_type() {
    constexpr Layout l = layout_of<S, W>;
    constexpr SigDesc d = describe<S>;
    if constexpr (l.memory) return (void*)nullptr;
    else if constexpr (l.out_int_gpr && (d.nout == 2 || size_of(d.out[0]) == 8)) return uint64_t{};
    else if constexpr (l.out_int_gpr) return uint32_t{};
    else return;
}

template <class E> constexpr E pad_bits(double v) {
    if constexpr (std::is_floating_point_v<E>) return E(v);
    else return E(int64_t(v));
}

// Lane-replication at widths 1 and 2 and padding at width 3 of one unit.
template <int W, class E, class U> NEPA_INLINE U fix_unit(U u, E pad) {
    if constexpr (W == 1) {
        static_assert(sizeof(U) == 16);
        if constexpr (sizeof(E) == 4) return v::cast<U>(_mm_shuffle_epi32(v::cast<v::i128>(u), 0x00));
        else return v::cast<U>(_mm_unpacklo_epi64(v::cast<v::i128>(u), v::cast<v::i128>(u)));
    } else if constexpr (W == 2) {
        static_assert(sizeof(U) == 16);
        if constexpr (sizeof(E) == 4) return v::cast<U>(_mm_shuffle_epi32(v::cast<v::i128>(u), 0x44));
        else return u;
    } else if constexpr (W == 3) {
        if constexpr (sizeof(E) == 4) {
            static_assert(sizeof(U) == 16);
            return v::cast<U>(_mm_blend_ps(v::cast<__m128>(u), _mm_castsi128_ps(_mm_set1_epi32(__builtin_bit_cast(int32_t, pad))), 8));
        } else {
            static_assert(sizeof(U) == 32);
            return v::cast<U>(_mm256_blend_pd(v::cast<__m256d>(u), _mm256_castsi256_pd(_mm256_set1_epi64x(__builtin_bit_cast(int64_t, pad))), 8));
        }
    } else {
        return u;
    }
}

// A lane buffer of the special-case path.
template <class E, int N> struct alignas(64) Buffer { E e[N]; };

// A set of lane buffers.  Unlike std::tuple it does not zero its members.
template <class... B> struct Buffers {};
template <class H, class... T> struct Buffers<H, T...> {
    H head;
    Buffers<T...> tail;
};
template <size_t N, class B> NEPA_INLINE auto& get(B& b) {
    if constexpr (N == 0) return b.head;
    else return get<N - 1>(b.tail);
}

// One vector operand as K units of L lanes.
template <class E, int L, int K> struct Units {
    using U = v::reg_t<E, L>;
    static constexpr int valid = L * int(sizeof(E));  // meaningful bytes per unit
    U u[K];
};

} // namespace detail

template <class Fam, class S, int W> struct Kernel;

template <class Fam, class... I, class... O, class P, int W>
struct Kernel<Fam, Sig<In<I...>, Out<O...>, P>, W> {
    using S = Sig<In<I...>, Out<O...>, P>;
    static constexpr Layout LY = detail::layout_of<S, W>;
    static constexpr int L = detail::unit_lanes<Fam, S, W>();
    static constexpr int N = storage_lanes(W);
    static constexpr int K = N <= L ? 1 : N / L;
    static constexpr bool has_ptr = !std::is_same_v<P, NoPtr>;
    static constexpr int NOUT = sizeof...(O) + (has_ptr ? 1 : 0);
    using Ret = decltype(detail::ret_type<S, W>());
    using Stack = StackArgs<LY.stack_bytes>;

    template <int Idx> using InE = std::tuple_element_t<Idx, std::tuple<I...>>;
    template <int Idx> using OutE = std::tuple_element_t<Idx, std::tuple<O..., typename std::conditional_t<has_ptr, P, Ptr<int32_t>>::type>>;

    static constexpr bool in_ymm_regs = [] { for (int i = 0; i < 3; ++i) if (LY.in_ymm[i] && LY.in_nreg[i]) return true; return false; }();
    static constexpr bool out_ymm_regs = [] { for (int i = 0; i < 2; ++i) if (LY.out_ymm[i] && LY.out_nreg[i]) return true; return false; }();
    static constexpr int in_regs = LY.in_nreg[0] + LY.in_nreg[1] + LY.in_nreg[2];
    static constexpr bool units_256 = ((L * int(sizeof(I)) == 32) || ...) || ((L * int(sizeof(O)) == 32) || ...);
    static constexpr bool uses_ymm = [] {
        if constexpr (requires { Fam::ymm; }) { if (Fam::ymm) return true; }
        if constexpr (requires { Fam::ymm_at(W); }) { if (Fam::ymm_at(W)) return true; }
        return in_ymm_regs || out_ymm_regs || units_256 || LY.memory;
    }();

    // The family's fast path and flags, told the width when they ask for it.
    template <class... U> NEPA_INLINE static auto fast(U... x) {
        if constexpr (requires { Fam::template fast<W>(x...); }) return Fam::template fast<W>(x...);
        else return Fam::fast(x...);
    }
    template <class... U> NEPA_INLINE static auto flags(U... x) {
        if constexpr (requires { Fam::template flags<W>(x...); }) return Fam::template flags<W>(x...);
        else return Fam::flags(x...);
    }
    template <class F, class... U> NEPA_INLINE static auto fast_guarded(F f, U... x) {
        if constexpr (requires { Fam::template fast_guarded<W>(f, x...); }) return Fam::template fast_guarded<W>(f, x...);
        else return Fam::fast_guarded(f, x...);
    }
    static constexpr bool guarded = [] {
        if constexpr (requires { Fam::guarded; }) return bool(Fam::guarded);
        else return false;
    }();
    // Lanes flagged by the caller's environment: none, or all (Export: on
    // the export's fast path, not in the slow path).
    template <bool Export> NEPA_INLINE static uint32_t env_mask() {
        if constexpr (requires { Fam::template env_flags<W, Export>(); }) return Fam::template env_flags<W, Export>();
        else return 0;
    }

    template <int Idx> static constexpr InE<Idx> pad() {
        using E = InE<Idx>;
        if constexpr (requires { Fam::template pad<Idx>(); }) return detail::pad_bits<E>(Fam::template pad<Idx>());
        else return detail::pad_bits<E>(std::is_floating_point_v<E> ? 0.75 : 1.0);
    }

    // --- step 1 and 2: arguments into units -------------------------------
    template <int Idx, class Rg> NEPA_INLINE static auto take_arg(const Rg& regs, const unsigned char* sp) {
        using E = InE<Idx>;
        detail::Units<E, L, K> a;
        using U = typename detail::Units<E, L, K>::U;
        constexpr int valid = detail::Units<E, L, K>::valid;
        if constexpr (LY.memory) {
            each<K>([&](auto k) NEPA_LAMBDA { a.u[k] = v::load<U>(sp + LY.in_off[Idx] + k * valid); });
        } else if constexpr (LY.in_nreg[Idx] == 0) {
            E e;
            memcpy(&e, sp + LY.in_off[Idx], sizeof(E));
            if constexpr (sizeof(E) == 4) a.u[0] = v::cast<U>(_mm_set1_epi32(__builtin_bit_cast(int32_t, e)));
            else a.u[0] = v::cast<U>(_mm_set1_epi64x(__builtin_bit_cast(int64_t, e)));
        } else if constexpr (!LY.in_ymm[Idx]) {
            static_assert(K == 1 && sizeof(U) == 16);
            a.u[0] = v::cast<U>(regs.x(LY.in_reg[Idx]));
        } else if constexpr (valid == 32) {
            each<K>([&](auto k) NEPA_LAMBDA { a.u[k] = v::cast<U>(regs.y(LY.in_reg[Idx] + k)); });
        } else {
            static_assert(valid == 16);
            each<K>([&](auto k) NEPA_LAMBDA {
                const __m256 r = regs.y(LY.in_reg[Idx] + k / 2);
                if constexpr (k % 2) a.u[k] = v::cast<U>(v::hi(r));
                else a.u[k] = v::cast<U>(v::lo(r));
            });
        }
        each<K>([&](auto k) NEPA_LAMBDA { a.u[k] = detail::fix_unit<W>(a.u[k], pad<Idx>()); });
        return a;
    }

    // --- results ----------------------------------------------------------
    template <class A> struct ResultsOf;
    template <class... E> struct ResultsOf<std::tuple<E...>> { using type = std::tuple<detail::Units<E, L, K>...>; };
    using OutTuple = std::conditional_t<has_ptr, std::tuple<O..., typename std::conditional_t<has_ptr, P, Ptr<int32_t>>::type>, std::tuple<O...>>;
    using Results = typename ResultsOf<OutTuple>::type;

    template <class R> NEPA_INLINE static void put(Results& res, int k, R r) {
        static_assert(NOUT == 1);
        std::get<0>(res).u[k] = r;
    }
    template <class A, class B> NEPA_INLINE static void put(Results& res, int k, Pair<A, B> r) {
        static_assert(NOUT == 2);
        std::get<0>(res).u[k] = r.a;
        std::get<1>(res).u[k] = r.b;
    }

    template <class E> static constexpr int buf_elems = (K * L * int(sizeof(E)) < 64 ? 64 : K * L * int(sizeof(E))) / int(sizeof(E));

    template <class Args, size_t... A, size_t... R>
    NEPA_INLINE static void special(uint32_t mask, Args& args, Results& res, std::index_sequence<A...>, std::index_sequence<R...>) {
        // Lane buffers: one per argument, one per result.
        // (Left uninitialised: the stores below fill what the routines read.)
        detail::Buffers<detail::Buffer<I, buf_elems<I>>...> ib;
        detail::Buffers<detail::Buffer<std::tuple_element_t<R, OutTuple>, buf_elems<std::tuple_element_t<R, OutTuple>>>...> ob;
        ((store_units(detail::get<A>(ib).e, std::get<A>(args))), ...);
        ((store_units(detail::get<R>(ob).e, std::get<R>(res))), ...);
        // Bits 0 to 31 in ascending order; statuses are ignored.
        for (int i = 0; i < 32; ++i) {
            if (!(mask >> i & 1)) continue;
            if constexpr (uses_ymm) _mm256_zeroupper();
            (void)Fam::routine(&detail::get<A>(ib).e[i]..., &detail::get<R>(ob).e[i]...);
        }
        ((load_units(std::get<R>(res), detail::get<R>(ob).e)), ...);
    }

    template <class E, class Un> NEPA_INLINE static void store_units(E* b, const Un& x) {
        each<K>([&](auto k) NEPA_LAMBDA { v::store(b + k * L, x.u[k]); });
    }
    template <class Un, class E> NEPA_INLINE static void load_units(Un& x, const E* b) {
        using U = std::remove_reference_t<decltype(x.u[0])>;
        if constexpr (W <= 2 && W * sizeof(E) < sizeof(U)) {
            // Widths 1 and 2: exactly the vector's own elements (a 4- or
            // 8-byte load), so the upper lanes read as zero on this path.
            v::i128 t;
            if constexpr (W * sizeof(E) == 4) t = _mm_castps_si128(_mm_load_ss(reinterpret_cast<const float*>(b)));
            else t = _mm_loadl_epi64(reinterpret_cast<const v::i128*>(b));
            if constexpr (sizeof(U) == 16) x.u[0] = v::cast<U>(t);
            else x.u[0] = v::cast<U>(_mm256_zextsi128_si256(t));
        } else {
            each<K>([&](auto k) NEPA_LAMBDA { x.u[k] = v::load<U>(b + k * L); });
        }
    }

    // Fast path, lane mask, settling and the special-case loop.  Every way
    // out ends in its own copy of `finish`, so the fast path's results stay in
    // registers and never meet the slow path's reloads.
    template <size_t... A> NEPA_INLINE static Ret compute(const unsigned char* sp, std::tuple<detail::Units<I, L, K>...>& args, std::index_sequence<A...> as) {
        Results res;
        if constexpr (!guarded) fast_all(res, args, as);
        if constexpr (requires { Fam::routine; }) {
            using F = decltype(flags(std::get<A>(args).u[0]...));
            F f[K];
            uint32_t mask = 0;
            each<K>([&](auto k) NEPA_LAMBDA {
                f[k] = flags(std::get<A>(args).u[k]...);
                mask |= (v::movemask(f[k]) & ((1u << L) - 1)) << (k * L);
            });
            const uint32_t env = env_mask<false>();
            if (env != 0) mask = ~0u;
            mask &= (1u << N) - 1;
            if constexpr (guarded) {
                // Where the environment sends every lane to the routine, which
                // stores every result, the vector work is not done at all.
                if (env != 0)
                    each<K>([&](auto k) NEPA_LAMBDA { put(res, k, decltype(fast_guarded(f[k], std::get<A>(args).u[k]...)){}); });
                else
                    each<K>([&](auto k) NEPA_LAMBDA { put(res, k, fast_guarded(f[k], std::get<A>(args).u[k]...)); });
            }
            if (__builtin_expect(mask == 0, 1)) return finish(sp, res);
            if constexpr (requires { Fam::settle(f[0], std::get<0>(res).u[0], std::get<A>(args).u[0]...); }) {
                mask = 0;
                each<K>([&](auto k) NEPA_LAMBDA {
                    f[k] = Fam::settle(f[k], std::get<0>(res).u[k], std::get<A>(args).u[k]...);
                    mask |= (v::movemask(f[k]) & ((1u << L) - 1)) << (k * L);
                });
                mask &= (1u << N) - 1;
                if (mask == 0) return finish(sp, res);
            } else if constexpr (NOUT == 2) {
                if constexpr (requires { Fam::template settle<W>(f[0], std::get<0>(res).u[0], std::get<1>(res).u[0], std::get<A>(args).u[0]...); }) {
                    // Two results settled together (told the width).
                    mask = 0;
                    each<K>([&](auto k) NEPA_LAMBDA {
                        f[k] = Fam::template settle<W>(f[k], std::get<0>(res).u[k], std::get<1>(res).u[k], std::get<A>(args).u[k]...);
                        mask |= (v::movemask(f[k]) & ((1u << L) - 1)) << (k * L);
                    });
                    mask &= (1u << N) - 1;
                    if (mask == 0) return finish(sp, res);
                }
            }
            special(mask, args, res, as, std::make_index_sequence<NOUT>{});
        }
        return finish(sp, res);
    }

    // --- step 5: results out ---------------------------------------------
    template <class Un> NEPA_INLINE static __m256 ymm_of(const Un& x, int j) {
        if constexpr (Un::valid == 32) return v::cast<__m256>(x.u[j]);
        else return v::join(v::cast<__m128>(x.u[2 * j]), v::cast<__m128>(x.u[2 * j + 1]));
    }
    template <class E, class Un> NEPA_INLINE static void write_vec(unsigned char* p, const Un& x, int bytes) {
        if (bytes < Un::valid) {  // widths 1 and 2: exactly the vector's own elements
            unsigned char t[sizeof(x.u[0])];
            v::store(t, x.u[0]);
            memcpy(p, t, size_t(bytes));
        } else {
            each<K>([&](auto k) NEPA_LAMBDA {
                unsigned char t[sizeof(x.u[0])];
                v::store(t, x.u[k]);
                memcpy(p + k * Un::valid, t, Un::valid);
            });
        }
    }

    // The export's body.  A kernel with a lane mask runs only its fast path
    // here, with no frame of its own; when a lane is flagged it hands the
    // untouched argument registers and stack to `slow`, a tail call that
    // computes the whole vector again with the special-case machinery and
    // returns to the caller itself.
    NEPA_INLINE static Ret run(const unsigned char* sp) {
        if constexpr (LY.memory) return body(sp, abi::Regs128{});
        else if constexpr (in_ymm_regs) return body(sp, abi::take<abi::Regs>());
        else return body(sp, abi::take<abi::Regs128>());
    }

    template <class Rg> NEPA_INLINE static Ret body(const unsigned char* sp, const Rg& regs) {
        std::tuple<detail::Units<I, L, K>...> args = take_all(regs, sp, std::index_sequence_for<I...>{});
        if constexpr (requires { Fam::routine; }) {
            // The lane mask first: a flagged vector leaves at once with its
            // argument registers untouched, and the arguments need not stay
            // live across the fast path for the slow path's sake.
            if (__builtin_expect((mask_of(args, std::index_sequence_for<I...>{}) | env_mask<true>()) != 0, 0)) {
                probe<>();
                if constexpr (in_regs > 0) abi::place<in_regs>(regs.r);
                return slow(sp);
            }
            Results res = fast_only(args, std::index_sequence_for<I...>{});
            return finish(sp, res);
        } else {
            return compute(sp, args, std::index_sequence_for<I...>{});
        }
    }

    // Where Fam::probe_bytes<W>() > 0 the stack probe touches that many
    // bytes below the stack pointer, from the top down, before the slow path
    // is entered; the slow path's frame then takes pages already touched.
    // The probe keeps every register but eax, the argument registers
    // included.
    template <int = 0> NEPA_INLINE static void probe() {
        if constexpr (requires { Fam::template probe_bytes<W>(); }) {
            if constexpr (Fam::template probe_bytes<W>() > 0)
                asm volatile("movl %0, %%eax\n\tcall " NEPA_STACK_PROBE "\n\taddl %0, %%esp"
                             : : "i"(Fam::template probe_bytes<W>()) : "eax", "memory", "cc");
        }
    }

    __attribute__((noinline, regparm(1))) static Ret slow(const unsigned char* sp) {
        std::tuple<detail::Units<I, L, K>...> args;
        if constexpr (LY.memory) args = take_all(abi::Regs128{}, sp, std::index_sequence_for<I...>{});
        else if constexpr (in_ymm_regs) args = take_all(abi::take<abi::Regs>(), sp, std::index_sequence_for<I...>{});
        else args = take_all(abi::take<abi::Regs128>(), sp, std::index_sequence_for<I...>{});
        return compute(sp, args, std::index_sequence_for<I...>{});
    }

    template <size_t... A> NEPA_INLINE static Results fast_only(std::tuple<detail::Units<I, L, K>...>& args, std::index_sequence<A...> as) {
        Results res;
        fast_all(res, args, as);
        return res;
    }
    // The fast path on every unit, by pairs where the family computes two at once.
    template <size_t... A> NEPA_INLINE static void fast_all(Results& res, std::tuple<detail::Units<I, L, K>...>& args, std::index_sequence<A...>) {
        if constexpr (K % 2 == 0 && sizeof...(A) == 1 && requires { Fam::template fast_pair<W>(std::get<A>(args).u[0]..., std::get<A>(args).u[1]...); }) {
            each<K / 2>([&](auto j) NEPA_LAMBDA {
                const auto r = Fam::template fast_pair<W>(std::get<A>(args).u[2 * j]..., std::get<A>(args).u[2 * j + 1]...);
                put(res, 2 * j, r.a);
                put(res, 2 * j + 1, r.b);
            });
        } else {
            each<K>([&](auto k) NEPA_LAMBDA { put(res, k, fast(std::get<A>(args).u[k]...)); });
        }
    }
    template <size_t... A> NEPA_INLINE static uint32_t mask_of(std::tuple<detail::Units<I, L, K>...>& args, std::index_sequence<A...>) {
        uint32_t mask = 0;
        each<K>([&](auto k) NEPA_LAMBDA {
            mask |= (v::movemask(flags(std::get<A>(args).u[k]...)) & ((1u << L) - 1)) << (k * L);
        });
        return mask & ((1u << N) - 1);
    }

    NEPA_INLINE static Ret finish(const unsigned char* sp, Results& res) {
        if constexpr (has_ptr) {
            unsigned char* p;
            memcpy(&p, sp + LY.ptr_off, sizeof(p));
            write_vec<typename P::type>(p, std::get<NOUT - 1>(res), LY.ptr_bytes);
        }
        if constexpr (LY.memory) {
            unsigned char* hp;
            memcpy(&hp, sp, sizeof(hp));
            write_vec<OutE<0>>(hp, std::get<0>(res), LY.out_bytes[0]);
            if constexpr (sizeof...(O) == 2) write_vec<OutE<1>>(hp + LY.out_bytes[0], std::get<1>(res), LY.out_bytes[1]);
            _mm256_zeroupper();
            return hp;
        } else if constexpr (LY.out_int_gpr) {
            if constexpr (uses_ymm) _mm256_zeroupper();
            const v::i128 a = v::cast<v::i128>(std::get<0>(res).u[0]);
            if constexpr (sizeof...(O) == 2) {
                const v::i128 b = v::cast<v::i128>(std::get<1>(res).u[0]);
                return uint64_t(uint32_t(_mm_cvtsi128_si32(a))) | uint64_t(uint32_t(_mm_cvtsi128_si32(b))) << 32;
            } else if constexpr (sizeof(OutE<0>) == 8) {
                return uint64_t(uint32_t(_mm_cvtsi128_si32(a))) | uint64_t(uint32_t(_mm_extract_epi32(a, 1))) << 32;
            } else {
                return uint32_t(_mm_cvtsi128_si32(a));
            }
        } else if constexpr (LY.out_packed) {
            const auto s = std::get<0>(res).u[0], c = std::get<1>(res).u[0];
            __m128 x0;
            if constexpr (sizeof(OutE<0>) == 4) x0 = _mm_unpacklo_ps(v::cast<__m128>(s), v::cast<__m128>(c));
            else x0 = _mm_castpd_ps(_mm_unpacklo_pd(v::cast<__m128d>(s), v::cast<__m128d>(c)));
            if constexpr (uses_ymm) _mm256_zeroupper();
            abi::place<1>(&x0);
        } else if constexpr (out_ymm_regs) {
            __m256 o[4];
            int n = 0;
            const Layout l = LY;
            for (int j = 0; j < l.out_nreg[0]; ++j) o[n++] = ymm_of(std::get<0>(res), j);
            if constexpr (sizeof...(O) == 2)
                for (int j = 0; j < l.out_nreg[1]; ++j) o[n++] = ymm_of(std::get<1>(res), j);
            abi::place<LY.out_nreg[0] + LY.out_nreg[1]>(o);
        } else {
            __m128 o[2];
            o[0] = v::cast<__m128>(std::get<0>(res).u[0]);
            if constexpr (sizeof...(O) == 2) o[1] = v::cast<__m128>(std::get<1>(res).u[0]);
            if constexpr (uses_ymm) _mm256_zeroupper();
            abi::place<sizeof...(O)>(o);
        }
    }

    template <class Rg, size_t... A> NEPA_INLINE static std::tuple<detail::Units<I, L, K>...> take_all(const Rg& regs, const unsigned char* sp, std::index_sequence<A...>) {
        return {take_arg<A>(regs, sp)...};
    }
};

} // namespace nepa
