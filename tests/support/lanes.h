// Lane-by-lane runs of one export over long argument lists, for checking
// every result bit against a scalar reference at every width.
#pragma once

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace nepa::test {

// Caller's MXCSR for each rounding mode (exceptions masked, flags clear).
enum class Mode { nearest = 0, down = 1, up = 2, zero = 3 };
inline uint32_t mxcsr_of(Mode m) { return 0x1f80u | uint32_t(m) << 13; }
inline const char* name_of(Mode m) {
    static const char* n[] = {"nearest", "down", "up", "toward zero"};
    return n[int(m)];
}
inline constexpr Mode all_modes[] = {Mode::nearest, Mode::down, Mode::up, Mode::zero};

// MXCSR status flags.
enum : uint32_t { fl_invalid = 1, fl_denormal = 2, fl_divzero = 4, fl_overflow = 8, fl_underflow = 16, fl_inexact = 32 };

// Results of an export over n lanes: per lane the result bits and the bits
// of the second result behind the output pointer (0 when there is none);
// per call the MXCSR status flags; for width 3 the fourth element written
// through the pointer.
struct Run {
    std::vector<uint64_t> r, p;
    std::vector<uint32_t> flags;
    std::vector<uint64_t> pad_p;
};

inline uint64_t get_elem(const uint8_t* p, int size) {
    uint64_t v = 0;
    memcpy(&v, p, size_t(size));
    return v;
}

// Calls x on the lanes of args (one bit-pattern list per argument, all of
// one length), cutting them into vectors of the export's width.  Lane 3 of
// width-3 arguments receives `junk`, which the kernel must replace by its pad.
inline Run run(const abi::Export& x, const std::vector<std::vector<uint64_t>>& args, const abi::CallOptions& o = {},
               uint64_t junk = 0x7ff4dead7fa0beefull) {
    const SigDesc& d = x.sig;
    const int w = x.width, sl = storage_lanes(w);
    const size_t n = args.at(0).size();
    Run out;
    out.r.assign(n, 0);
    out.p.assign(n, 0);
    for (size_t base = 0; base < n; base += size_t(w)) {
        const size_t cnt = std::min(size_t(w), n - base);
        std::vector<abi::Bytes> in;
        for (int i = 0; i < d.nin; ++i) {
            const int es = size_of(d.in[i]);
            abi::Bytes b(size_t(sl * es), 0);
            for (int l = 0; l < sl; ++l) {
                const uint64_t v = size_t(l) < cnt ? args[size_t(i)][base + size_t(l)] : junk;
                memcpy(b.data() + l * es, &v, size_t(es));
            }
            in.push_back(b);
        }
        const auto res = call_checked(x, in, o);
        const int rs = size_of(d.out[0]);
        for (size_t l = 0; l < cnt; ++l) out.r[base + l] = get_elem(res.outs[0].data() + l * size_t(rs), rs);
        if (d.ptr != Elem::none) {
            const int ps = size_of(d.ptr);
            EXPECT_EQ(res.ptr_out.size(), size_t(sl * ps)) << x.name;
            for (size_t l = 0; l < cnt; ++l) out.p[base + l] = get_elem(res.ptr_out.data() + l * size_t(ps), ps);
            if (w == 3) out.pad_p.push_back(get_elem(res.ptr_out.data() + 3 * size_t(ps), ps));
        }
        out.flags.push_back(res.st.mxcsr_out & 0x3fu);
    }
    return out;
}

inline std::string hex(uint64_t v) {
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}

// Expected outputs of one lane.
struct Want {
    uint64_t r, p = 0;
    // Width 1 only: the status flags the call must raise, under `flag_mask`
    // (no check when flag_mask is 0).
    uint32_t flags = 0, flag_mask = 0;
};

// Runs every width of (stem, elem) over the lanes and compares every result
// bit with ref(lane index).  Widths 1 and 2 take the first eighth of the
// lanes, widths 3 and 4 the first half (put the hard cases first).  At most
// 8 mismatches per export are reported, or NEPA_TEST_MAX_REPORT.  `only` picks widths (empty: all six); `cmp`, if
// given, replaces bit equality of the main result.
template <class Ref, class Cmp = std::nullptr_t>
void check_all(const std::string& stem, Elem elem, const std::vector<std::vector<uint64_t>>& args, Ref ref,
               const abi::CallOptions& o = {}, std::vector<int> only = {}, Cmp cmp = nullptr,
               const std::string& what = "") {
    const size_t n = args.at(0).size();
    std::vector<Want> want(n);
    for (size_t i = 0; i < n; ++i) want[i] = ref(i);
    for (const abi::Export* x : family(stem, elem)) {
        if (!only.empty() && std::find(only.begin(), only.end(), x->width) == only.end()) continue;
        const size_t lim = x->width <= 2 ? std::max<size_t>(n / 8, std::min<size_t>(n, 4096))
                           : x->width <= 4 ? std::max<size_t>(n / 2, std::min<size_t>(n, 4096)) : n;
        std::vector<std::vector<uint64_t>> part;
        for (const auto& a : args) part.emplace_back(a.begin(), a.begin() + ptrdiff_t(lim));
        const Run got = run(*x, lim == n ? args : part, o);
        int bad = 0;
        static const int max_report = getenv("NEPA_TEST_MAX_REPORT") ? atoi(getenv("NEPA_TEST_MAX_REPORT")) : 8;
        for (size_t i = 0; i < lim && bad < max_report; ++i) {
            bool ok_r;
            if constexpr (std::is_same_v<Cmp, std::nullptr_t>) ok_r = got.r[i] == want[i].r;
            else ok_r = cmp(i, got.r[i], want[i].r);
            const bool ok_p = x->sig.ptr == Elem::none || got.p[i] == want[i].p;
            const bool ok_f = x->width != 1 || ((got.flags[i] ^ want[i].flags) & want[i].flag_mask) == 0;
            if (ok_r && ok_p && ok_f) continue;
            ++bad;
            std::ostringstream s;
            s << x->name << " " << what << " lane " << i << " args";
            for (const auto& a : args) s << " " << hex(a[i]);
            s << ": got " << hex(got.r[i]);
            if (x->sig.ptr != Elem::none) s << " / " << hex(got.p[i]);
            s << ", want " << hex(want[i].r);
            if (x->sig.ptr != Elem::none) s << " / " << hex(want[i].p);
            if (!ok_f) s << "; flags " << hex(got.flags[i]) << ", want " << hex(want[i].flags) << " under " << hex(want[i].flag_mask);
            ADD_FAILURE() << s.str();
        }
    }
}

// Random bit patterns of a floating-point type, with weight on the
// interesting regions: any pattern, small exponents, subnormals, specials.
template <class T> struct Gen {
    using U = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    static constexpr int m = sizeof(T) == 4 ? 23 : 52, emax = sizeof(T) == 4 ? 255 : 2047;
    std::mt19937_64 rng;
    explicit Gen(uint64_t seed) : rng(seed) {}
    uint64_t bits() { return U(rng()); }
    uint64_t sign() { return (rng() & 1) ? uint64_t(U(1) << (sizeof(T) * 8 - 1)) : 0; }
    uint64_t frac() { return rng() & ((U(1) << m) - 1); }
    uint64_t with_field(int e) { return sign() | uint64_t(U(e) << m) | frac(); }
    uint64_t special() {
        const U s = U(sign());
        const U inf = U(emax) << m, qbit = U(1) << (m - 1);
        switch (rng() % 8) {
            case 0: return s;                                   // zero
            case 1: return s | inf;                             // infinity
            case 2: return s | inf | qbit | (frac() >> 1);      // quiet NaN
            case 3: return s | inf | ((frac() >> 1) | 1);       // signalling NaN
            case 4: return s | 1;                               // smallest subnormal
            case 5: return s | (U(1) << m);                     // smallest normal
            case 6: return s | (inf - 1);                       // largest finite
            default: return s | ((U(1) << m) - 1);              // largest subnormal
        }
    }
    // A mixture: 40% any field, 25% moderate values, 15% subnormals,
    // 10% near the top, 10% specials.
    uint64_t any() {
        const unsigned k = unsigned(rng() % 20);
        if (k < 8) return with_field(int(rng() % unsigned(emax + 1)));
        if (k < 13) return with_field((emax >> 1) - 30 + int(rng() % 60));
        if (k < 16) return sign() | frac();
        if (k < 18) return with_field(emax - 1 - int(rng() % 8));
        return special();
    }
};

} // namespace nepa::test
