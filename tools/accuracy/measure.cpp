#include "tools/accuracy/measure.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "tools/abi/batch.h"
#include "tools/abi/names.h"
#include "tools/accuracy/splitmix.h"
#include "tools/accuracy/ulp.h"

namespace nepa::acc {

namespace {

// f32 sinpi and cospi send a NaN lane to their routine (0x7fffffff) when
// another lane of its vector fires their period test, so their wider
// exports may give that NaN where width 1 propagates the argument's.
bool nan_sent_beside_fired_lane(const abi::Export& x, uint64_t base, uint64_t got) {
    if ((x.stem != "sinpi" && x.stem != "cospi") || x.sig.out[0] != Elem::f32) return false;
    return (base & 0x7fffffffu) > 0x7f800000u && got == 0x7fffffffu;
}

struct Rng {
    uint64_t s;
    uint64_t next() { return splitmix64(s); }
};

bool is_fp(Elem e) { return e == Elem::f32 || e == Elem::f64; }
int mant_bits(Elem e) { return e == Elem::f32 ? 23 : 52; }
int exp_fields(Elem e) { return e == Elem::f32 ? 255 : 2047; }  // finite exponent fields 0 .. max-1
uint64_t sign_bit(Elem e) { return e == Elem::f32 ? 0x80000000ull : 0x8000000000000000ull; }
double to_d(Elem e, uint64_t b) {
    return e == Elem::f32 ? double(__builtin_bit_cast(float, uint32_t(b))) : __builtin_bit_cast(double, b);
}
uint64_t from_d(Elem e, double v) {
    return e == Elem::f32 ? uint64_t(__builtin_bit_cast(uint32_t, float(v))) : __builtin_bit_cast(uint64_t, v);
}
bool is_nan_bits(Elem e, uint64_t b) { return isnan(to_d(e, b)); }

// Sample classes of one argument type: binades (sign and exponent field) of
// floating-point types, sign and bit length of integers.
int classes(Elem e) {
    switch (e) {
    case Elem::f32: case Elem::f64: return 2 * exp_fields(e);
    case Elem::i32: return 64;
    case Elem::u32: return 33;
    case Elem::i64: return 128;
    case Elem::u64: return 65;
    default: return 1;
    }
}
uint64_t sample(Elem e, int cls, Rng& g) {
    const uint64_t r = g.next();
    if (is_fp(e)) {
        const int ef = cls % exp_fields(e), neg = cls / exp_fields(e);
        const int m = mant_bits(e);
        uint64_t frac = r & ((1ull << m) - 1);
        if (ef == 0 && frac == 0) frac = 1;
        return (neg ? sign_bit(e) : 0) | (uint64_t(ef) << m) | frac;
    }
    const bool sgn = e == Elem::i32 || e == Elem::i64;
    const int bits = size_of(e) * 8;
    const int len = sgn ? cls % (bits) : cls;  // bit length 0 .. bits(-1)
    const bool neg = sgn && cls >= bits;
    uint64_t v = len == 0 ? 0 : ((r & ((len >= 64 ? ~0ull : (1ull << len) - 1) >> 1)) | (1ull << (len - 1)));
    if (sgn && len == bits) v = 0;
    if (neg) v = uint64_t(-int64_t(v == 0 ? 1 : v));
    if (bits == 32) v &= 0xffffffffull;
    return v;
}
// A band of classes (for pairs and triples): `bands` bands per type.
uint64_t sample_band(Elem e, int band, int bands, Rng& g) {
    const int n = classes(e);
    const int lo = int(int64_t(band) * n / bands), hi = int(int64_t(band + 1) * n / bands);
    const int c = lo + int(g.next() % uint64_t(std::max(1, hi - lo)));
    return sample(e, c, g);
}
int bands_of(Elem e, int nargs) {
    if (!is_fp(e)) return std::min(classes(e), nargs >= 3 ? 16 : 64);
    if (nargs >= 3) return 16;
    return e == Elem::f32 ? 32 : 64;
}

std::vector<uint64_t> float_specials(Elem e, bool short_list) {
    std::vector<uint64_t> v;
    const bool s = e == Elem::f32;
    auto add = [&](double x) { v.push_back(from_d(e, x)); v.push_back(from_d(e, x) ^ sign_bit(e)); };
    auto addb = [&](uint64_t b) { v.push_back(b); v.push_back(b ^ sign_bit(e)); };
    add(0.0);
    addb(1);                                                  // smallest subnormal
    addb(s ? 0x007fffffull : 0x000fffffffffffffull);          // largest subnormal
    addb(s ? 0x00800000ull : 0x0010000000000000ull);          // smallest normal
    add(1.0);
    add(0.5);
    add(2.0);
    add(1.5);
    add(s ? double(0x1.fffffep127f) : 0x1.fffffffffffffp1023);
    add(INFINITY);
    addb(s ? 0x7fc00000ull : 0x7ff8000000000000ull);          // quiet NaN
    addb(s ? 0x7f800001ull : 0x7ff0000000000001ull);          // signalling NaN
    if (short_list) return v;
    addb(s ? 0x00800001ull : 0x0010000000000001ull);
    addb(s ? 0x7fc12345ull : 0x7ff8000012345678ull);          // payloads
    addb(s ? 0x7fbfffffull : 0x7ff7ffffffffffffull);
    for (double x : {3.0, 10.0, 100.0, 0.1, 0.25, 0.75, 1e-3, 1e6, 1e10, 1e20, 1e30})
        add(x);
    add(s ? double(nextafterf(1.0f, 0.0f)) : nextafter(1.0, 0.0));
    add(s ? double(nextafterf(1.0f, 2.0f)) : nextafter(1.0, 2.0));
    const int emin = s ? -149 : -1074, emax = s ? 127 : 1023;
    for (int k = emin; k <= emax; ++k) add(ldexp(1.0, k));
    return v;
}
std::vector<uint64_t> int_specials(Elem e) {
    std::vector<uint64_t> v;
    const bool wide = size_of(e) == 8;
    const uint64_t mask = wide ? ~0ull : 0xffffffffull;
    for (int64_t x : {0, 1, -1, 2, -2, 3, -3, 7, -7, 10, -10, 31, 32, 63, 64, 100, 127, 128, 149, 150, 254, 255, 1023, 1024,
                      1074, 1075, 2098, 65536, -65536, 0x55555555, 1 << 24, (1 << 24) + 1, -(1 << 24) - 1})
        v.push_back(uint64_t(x) & mask);
    if (wide) {
        for (uint64_t x : {0x7fffffffffffffffull, 0x8000000000000000ull, 0x8000000000000001ull, 0xffffffffffffffffull,
                           0x7ffffffffffffffeull, 1ull << 53, (1ull << 53) + 1, 1ull << 32, 0xffffffffull, 0x80000000ull,
                           0x7fffffffull, 0x0020000000000001ull, 0xfff0000000000001ull})
            v.push_back(x);
    } else {
        for (uint64_t x : {0x7fffffffull, 0x80000000ull, 0x80000001ull, 0xffffffffull, 0x7ffffffeull, 0x00ffffffull})
            v.push_back(x);
    }
    return v;
}
// Hard points of the reference and their neighbours, both signs.
std::vector<uint64_t> edge_values(const Ref& r, Elem e, int ulps) {
    std::vector<uint64_t> v;
    for (double x : r.edges) {
        const uint64_t b = from_d(e, x);
        if (isinf(to_d(e, b))) continue;
        for (int k = -ulps; k <= ulps; ++k) {
            const uint64_t c = b + uint64_t(int64_t(k));
            if (!is_nan_bits(e, c)) { v.push_back(c); v.push_back(c ^ sign_bit(e)); }
        }
    }
    return v;
}

bool in_domain(const Ref& r, const SigDesc& sig, Cls cls, const Input& in) {
    if (cls != Cls::half || r.half_lim == 0) return true;
    for (int i = 0; i < sig.nin; ++i)
        if (is_fp(sig.in[i])) {
            const double x = to_d(sig.in[i], in[size_t(i)]);
            if (isfinite(x) && fabs(x) > r.half_lim) return false;
        }
    return true;
}

} // namespace

std::vector<Input> make_inputs(const Ref& r, const SigDesc& sig, Cls cls, const Options& o) {
    std::vector<Input> v;
    const int n = sig.nin;
    Rng g{o.seed * 0x2545f4914f6cdd1dull + std::hash<std::string>{}(r.stem)};
    // Special and hard values: all of them for one argument, crosses of the
    // short lists (and of the hard points with them) for more.
    std::vector<uint64_t> sp[3], sh[3];
    for (int i = 0; i < n; ++i) {
        const Elem e = sig.in[i];
        if (is_fp(e)) {
            sp[i] = float_specials(e, n > 1);
            auto ed = edge_values(r, e, n > 1 ? 1 : 3);
            sh[i] = float_specials(e, true);
            if (n == 3) sh[i].resize(16);
            sp[i].insert(sp[i].end(), ed.begin(), ed.end());
        } else {
            sp[i] = int_specials(e);
            sh[i] = sp[i];
            if (n == 3) sh[i].resize(16);
        }
    }
    if (n == 1) {
        for (uint64_t a : sp[0]) v.push_back({a, 0, 0});
    } else if (n == 2) {
        for (uint64_t a : sh[0])
            for (uint64_t b : sh[1]) v.push_back({a, b, 0});
        for (uint64_t a : sp[0])
            for (size_t j = 0; j < sh[1].size(); j += 3) v.push_back({a, sh[1][j], 0});
        for (uint64_t b : sp[1])
            for (size_t j = 0; j < sh[0].size(); j += 3) v.push_back({sh[0][j], b, 0});
    } else {
        for (uint64_t a : sh[0])
            for (uint64_t b : sh[1])
                for (uint64_t c : sh[2]) v.push_back({a, b, c});
    }
    // Random samples: per class (one argument) or per pair / triple of bands.
    const double target = o.smoke ? 2048 : 131072 * o.scale;
    auto arg0 = [&](uint64_t def) {
        if (!o.have_range) return def;
        const double u = double(g.next() >> 11) * 0x1p-53;
        return from_d(sig.in[0], o.lo + (o.hi - o.lo) * u);
    };
    if (o.have_range) {
        for (long k = 0; k < long(target); ++k) {
            Input in{};
            for (int i = 0; i < n; ++i) in[size_t(i)] = sample(sig.in[i], int(g.next() % uint64_t(classes(sig.in[i]))), g);
            in[0] = arg0(in[0]);
            v.push_back(in);
        }
    } else if (n == 1) {
        const int c = classes(sig.in[0]);
        const int per = std::max(1, int(target / c));
        for (int k = 0; k < c; ++k)
            for (int j = 0; j < per; ++j) v.push_back({sample(sig.in[0], k, g), 0, 0});
    } else {
        int b[3] = {1, 1, 1}, cells = 1;
        for (int i = 0; i < n; ++i) cells *= (b[i] = bands_of(sig.in[i], n));
        const int per = std::max(1, int(target / cells));
        for (int cell = 0; cell < cells; ++cell) {
            int rest = cell, band[3] = {};
            for (int i = 0; i < n; ++i) band[i] = rest % b[i], rest /= b[i];
            for (int j = 0; j < per; ++j) {
                Input in{};
                for (int i = 0; i < n; ++i) in[size_t(i)] = sample_band(sig.in[i], band[i], b[i], g);
                v.push_back(in);
            }
        }
    }
    std::vector<Input> out;
    out.reserve(v.size());
    for (const auto& in : v)
        if (in_domain(r, sig, cls, in)) out.push_back(in);
    return out;
}

namespace {

uint64_t read_bits(const uint8_t* p, int size) {
    uint64_t b = 0;
    memcpy(&b, p, size_t(size));
    return b;
}

struct Slot {
    Elem e = Elem::none;
    int size = 0;
};

// Error of one result slot and whether its bits break an exact rule.
void compare(const Want& w, Slot s, uint64_t got, bool cr_bound, double& err, bool& bad) {
    err = 0;
    bad = false;
    if (w.kind == Want::none || s.e == Elem::none) return;
    if (is_fp(s.e)) {
        if (w.kind == Want::exact && w.has_bits && got == w.b) return;  // the exact bits: no error to measure
        const bool gn = is_nan_bits(s.e, got);
        if (s.e == Elem::f32) {
            const float g = __builtin_bit_cast(float, uint32_t(got));
            err = (isfinite(g) && mpfr_number_p(w.v)) ? ulp_error_fast(g, w.v) : ulp_error(g, w.v);
        } else {
            err = ulp_error(__builtin_bit_cast(double, got), w.v);
        }
        if (w.has_bits && (w.kind == Want::exact || cr_bound)) {
            const bool wn = is_nan_bits(s.e, w.b);
            bad = !(got == w.b || (gn && wn && !w.nan_bits));
        }
        return;
    }
    if (got != w.b) {
        bad = true;
        const bool sgn = s.e == Elem::i32 || s.e == Elem::i64;
        long double a, b;
        if (s.size == 4) a = sgn ? (long double)int32_t(uint32_t(got)) : (long double)uint32_t(got), b = sgn ? (long double)int32_t(uint32_t(w.b)) : (long double)uint32_t(w.b);
        else a = sgn ? (long double)int64_t(got) : (long double)got, b = sgn ? (long double)int64_t(w.b) : (long double)w.b;
        err = double(fabsl(a - b));
    }
}

// Relative error of a floating-point result whose exact value is a finite
// normal number of its format (0 elsewhere), or absolute error of one whose
// exact value is finite (0 elsewhere); infinity for a non-finite result.
double rel_or_abs_error(const Want& w, Elem e, uint64_t got, bool relative) {
    if (w.kind == Want::none || !is_fp(e) || !mpfr_number_p(w.v)) return 0;
    const double v = mpfr_get_d(w.v, MPFR_RNDN);
    if (relative && (mpfr_zero_p(w.v) || fabs(v) < (e == Elem::f32 ? 0x1p-126 : 0x1p-1022) ||
                     fabs(v) > (e == Elem::f32 ? 0x1.fffffep127 : 0x1.fffffffffffffp1023)))
        return 0;
    const double g = e == Elem::f32 ? double(__builtin_bit_cast(float, uint32_t(got))) : __builtin_bit_cast(double, got);
    if (!isfinite(g)) return INFINITY;
    mpfr_t d;
    mpfr_init2(d, 64);
    mpfr_set_d(d, g, MPFR_RNDN);
    mpfr_sub(d, d, w.v, MPFR_RNDN);
    const double q = fabs(mpfr_get_d(d, MPFR_RNDN)) / (relative ? fabs(v) : 1.0);
    mpfr_clear(d);
    return q;
}

struct Acc {  // per-thread statistics of one export
    ExportStats s;
    int64_t first_bad_at = -1, first_diff_at = -1;
};

void merge(Acc& into, const Acc& a) {
    ExportStats& d = into.s;
    const ExportStats& s = a.s;
    d.n += s.n;
    for (int i = 0; i < 4; ++i) d.over[i] += s.over[i];
    if (s.worst_at >= 0 && (s.max_ulp > d.max_ulp || (s.max_ulp == d.max_ulp && (d.worst_at < 0 || s.worst_at < d.worst_at)))) {
        d.max_ulp = s.max_ulp;
        d.worst = s.worst;
        d.worst_at = s.worst_at;
    }
    if (s.max_err > d.max_err) d.max_err = s.max_err, d.worst_err = s.worst_err;
    d.bits_bad += s.bits_bad;
    if (a.first_bad_at >= 0 && (into.first_bad_at < 0 || a.first_bad_at < into.first_bad_at)) into.first_bad_at = a.first_bad_at, d.first_bad = s.first_bad;
    d.width_diff += s.width_diff;
    if (a.first_diff_at >= 0 && (into.first_diff_at < 0 || a.first_diff_at < into.first_diff_at)) into.first_diff_at = a.first_diff_at, d.first_diff = s.first_diff;
}

void run_chunk(const std::vector<const abi::Export*>& xs, const Ref& ref, const Input* in, size_t n, int64_t base,
               Ctx& ctx, std::vector<Acc>& acc, const Options& o, std::string* plot) {
    const SigDesc& d = xs[0]->sig;
    std::vector<abi::BatchResult> res(xs.size());
    for (size_t e = 0; e < xs.size(); ++e) {
        const abi::Export& x = *xs[e];
        const size_t w = size_t(x.width), lanes = size_t(storage_lanes(x.width));
        const size_t calls = (n + w - 1) / w;
        std::vector<std::vector<uint8_t>> bufs(size_t(d.nin));
        std::vector<const uint8_t*> ptrs;
        for (int i = 0; i < d.nin; ++i) {
            const int sz = size_of(d.in[i]);
            auto& b = bufs[size_t(i)];
            b.assign(calls * lanes * size_t(sz), 0);
            for (size_t c = 0; c < calls; ++c)
                for (size_t j = 0; j < lanes; ++j) {
                    size_t l = c * w + std::min(j, w - 1);
                    if (l >= n) l = n - 1;
                    memcpy(&b[(c * lanes + j) * size_t(sz)], &in[l][size_t(i)], size_t(sz));
                }
            ptrs.push_back(b.data());
        }
        res[e] = abi::call_batch(x, ptrs, calls);
    }
    Slot slot[2];
    slot[0] = {d.out[0], size_of(d.out[0])};
    const Elem e1 = d.nout > 1 ? d.out[1] : d.ptr;
    slot[1] = {e1, size_of(e1)};
    std::vector<uint64_t> base_bits(2);
    for (size_t l = 0; l < n; ++l) {
        ctx.reset();
        ctx.a = in[l].data();
        ref.eval(ctx);
        for (size_t e = 0; e < xs.size(); ++e) {
            const abi::Export& x = *xs[e];
            const size_t w = size_t(x.width), lanes = size_t(storage_lanes(x.width));
            const size_t c = l / w, j = l % w;
            uint64_t got[2] = {0, 0};
            got[0] = read_bits(&res[e].outs[0][(c * lanes + j) * size_t(slot[0].size)], slot[0].size);
            if (d.nout > 1) got[1] = read_bits(&res[e].outs[1][(c * lanes + j) * size_t(slot[1].size)], slot[1].size);
            else if (d.ptr != Elem::none) got[1] = read_bits(&res[e].ptr[(c * lanes + j) * size_t(slot[1].size)], slot[1].size);
            Acc& a = acc[e];
            ExportStats& s = a.s;
            double err = 0;
            bool bad = false;
            for (int k = 0; k < 2; ++k) {
                double ek;
                bool bk;
                compare(ctx.w[k], slot[k], got[k], s.bound.kind == Bound::cr, ek, bk);
                if (ek > err || isnan(ek)) err = isnan(ek) ? INFINITY : ek;
                bad |= bk;
            }
            const int64_t at = base + int64_t(l);
            if (s.bound.kind == Bound::relative || s.bound.kind == Bound::absolute)
                for (int k = 0; k < 2; ++k) {
                    const double q = rel_or_abs_error(ctx.w[k], slot[k].e, got[k], s.bound.kind == Bound::relative);
                    if (q > s.max_err) s.max_err = q, s.worst_err = in[l];
                }
            ++s.n;
            if (err > 0.5) ++s.over[0];
            if (err > 1) ++s.over[1];
            if (err > 2) ++s.over[2];
            if (err > 4) ++s.over[3];
            if (s.worst_at < 0 || err > s.max_ulp) { s.max_ulp = err; s.worst = in[l]; s.worst_at = at; }
            if (bad) {
                if (a.first_bad_at < 0) a.first_bad_at = at, s.first_bad = in[l];
                ++s.bits_bad;
            }
            if (e == 0) {
                base_bits[0] = got[0];
                base_bits[1] = got[1];
                if (plot && is_fp(d.in[0])) {
                    char b[64];
                    snprintf(b, sizeof b, "%.17g %.6g\n", to_d(d.in[0], in[l][0]), err);
                    *plot += b;
                }
            } else if ((got[0] != base_bits[0] || got[1] != base_bits[1]) && !nan_sent_beside_fired_lane(x, base_bits[0], got[0])) {
                if (a.first_diff_at < 0) a.first_diff_at = at, s.first_diff = in[l];
                ++s.width_diff;
            }
        }
    }
    (void)o;
}

} // namespace

ComboResult measure(const std::vector<const abi::Export*>& xs, const Options& o) {
    ComboResult r;
    const abi::Export& x0 = *xs.at(0);
    r.stem = x0.stem;
    r.T = x0.elem;
    r.cls = x0.cls;
    r.ref = find_ref(x0.stem);
    if (!r.ref) {
        for (auto* x : xs) { ExportStats s; s.x = x; r.xs.push_back(s); }
        return r;
    }
    const Ref& ref = *r.ref;
    const SigDesc& sig = x0.sig;
    const Elem fpT = is_fp(x0.elem) ? x0.elem : Elem::f32;
    const Bound bound = bound_of(ref, fpT, x0.cls);
    r.exhaustive = o.exhaustive && sig.nin == 1 && (sig.in[0] == Elem::f32 || sig.in[0] == Elem::i32 || sig.in[0] == Elem::u32);

    std::vector<Input> inputs;
    if (!r.exhaustive) inputs = make_inputs(ref, sig, x0.cls, o);
    const uint64_t count = r.exhaustive ? (1ull << 32) : uint64_t(inputs.size());
    const uint64_t chunk = r.exhaustive ? 65536 : 2048;
    const uint64_t nchunks = (count + chunk - 1) / chunk;
    int nt = o.threads > 0 ? o.threads : int(std::thread::hardware_concurrency());
    if (nt < 1) nt = 1;
    if (uint64_t(nt) > nchunks) nt = int(std::max<uint64_t>(1, nchunks));

    std::atomic<uint64_t> next{0};
    std::mutex mu;
    std::vector<std::vector<Acc>> per(size_t(nt), std::vector<Acc>(xs.size()));
    for (auto& v : per)
        for (size_t e = 0; e < xs.size(); ++e) v[e].s.x = xs[e], v[e].s.bound = bound;
    auto work = [&](int t) {
        Ctx ctx(fpT, sig);
        std::vector<Input> buf;
        std::string plot;
        for (;;) {
            const uint64_t k = next.fetch_add(1);
            if (k >= nchunks) break;
            if (r.exhaustive && k % 1024 == 0) {
                fprintf(stderr, "\r%s: %3d %%", x0.name.c_str(), int(k * 100 / nchunks));
                fflush(stderr);
            }
            const uint64_t b = k * chunk, n = std::min(chunk, count - b);
            const Input* in;
            if (r.exhaustive) {
                buf.resize(size_t(n));
                for (uint64_t i = 0; i < n; ++i) buf[size_t(i)] = {b + i, 0, 0};
                in = buf.data();
            } else {
                in = inputs.data() + b;
            }
            plot.clear();
            run_chunk(xs, ref, in, size_t(n), int64_t(b), ctx, per[size_t(t)], o, o.plot ? &plot : nullptr);
            if (o.plot && !plot.empty()) {
                std::lock_guard<std::mutex> g(mu);
                fputs(plot.c_str(), o.plot);
            }
        }
    };
    std::vector<std::thread> th;
    for (int t = 1; t < nt; ++t) th.emplace_back(work, t);
    work(0);
    for (auto& t : th) t.join();

    if (r.exhaustive) fprintf(stderr, "\r%s: done  \n", x0.name.c_str());
    r.inputs = count;
    for (size_t e = 0; e < xs.size(); ++e) {
        Acc a = per[0][e];
        for (int t = 1; t < nt; ++t) merge(a, per[size_t(t)][e]);
        ExportStats& s = a.s;
        switch (bound.kind) {
        case Bound::none: s.pass = true; break;
        case Bound::cr: s.pass = s.bits_bad == 0 && !(s.max_ulp > 0.5); break;
        case Bound::within: s.pass = s.bits_bad == 0 && !(s.max_ulp > bound.ulps); break;
        case Bound::relative: s.pass = s.bits_bad == 0 && !(s.max_err > bound.rel); break;
        case Bound::absolute: s.pass = s.bits_bad == 0 && !(s.max_err > bound.abs); break;
        }
        r.xs.push_back(s);
    }
    return r;
}

std::vector<std::vector<const abi::Export*>> group(const std::vector<abi::Export>& xs) {
    std::vector<std::vector<const abi::Export*>> g;
    for (const auto& x : xs) {
        if (!x.fn) continue;
        if (g.empty() || g.back()[0]->stem != x.stem || g.back()[0]->elem != x.elem || g.back()[0]->cls != x.cls ||
            g.back()[0]->sig.in[0] != x.sig.in[0] || g.back()[0]->sig.out[0] != x.sig.out[0])
            g.push_back({});
        g.back().push_back(&x);
    }
    return g;
}

std::string combo_name(const abi::Export& x) {
    std::string n = x.name.substr(abi::kExportPrefix.size());
    const std::string w = std::to_string(x.width);
    const size_t at = n.size() - strlen(cls_suffix(x.cls)) - w.size();
    return n.substr(0, at) + n.substr(at + w.size());
}

std::string show_input(const SigDesc& sig, const Input& in) {
    std::string s;
    for (int i = 0; i < sig.nin; ++i) {
        char b[96];
        const Elem e = sig.in[i];
        if (e == Elem::f32) snprintf(b, sizeof b, "%.9g (0x%08x)", to_d(e, in[size_t(i)]), unsigned(in[size_t(i)]));
        else if (e == Elem::f64) snprintf(b, sizeof b, "%.17g (0x%016llx)", to_d(e, in[size_t(i)]), (unsigned long long)in[size_t(i)]);
        else if (e == Elem::i32) snprintf(b, sizeof b, "%d", int32_t(uint32_t(in[size_t(i)])));
        else if (e == Elem::u32) snprintf(b, sizeof b, "%u", uint32_t(in[size_t(i)]));
        else if (e == Elem::i64) snprintf(b, sizeof b, "%lld", (long long)in[size_t(i)]);
        else snprintf(b, sizeof b, "%llu", (unsigned long long)in[size_t(i)]);
        if (i) s += ", ";
        s += b;
    }
    return s;
}

std::string show_ulp(double u) {
    if (isinf(u)) return "inf";
    char b[32];
    snprintf(b, sizeof b, u >= 1e4 ? "%.3g" : "%.3f", u);
    return b;
}

} // namespace nepa::acc
