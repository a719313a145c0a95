#include "tests/support/results.h"

#include <string.h>

#include <algorithm>

namespace nepa::test {

uint64_t fnv(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        memcpy(&w, b + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
    }
    for (; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    return h;
}

namespace {

constexpr uint64_t P1 = 0x9e3779b185ebca87ull, P2 = 0xc2b2ae3d27d4eb4full, P3 = 0x165667b19e3779f9ull,
                   P4 = 0x85ebca77c2b2ae63ull, P5 = 0x27d4eb2f165667c5ull;

constexpr uint64_t rotl(uint64_t x, int r) { return x << r | x >> (64 - r); }
uint64_t read64(const uint8_t* p) {
    uint64_t w;
    memcpy(&w, p, 8);
    return w;
}
uint64_t round64(uint64_t acc, uint64_t lane) { return rotl(acc + lane * P2, 31) * P1; }
uint64_t merge64(uint64_t h, uint64_t v) { return (h ^ round64(0, v)) * P1 + P4; }

} // namespace

// The lanes start at seed + P1 + P2, seed + P2, seed and seed - P1 (seed 0).
void Xxh64::update(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    total_ += n;
    if (used_) {
        const size_t k = std::min(n, sizeof buf_ - used_);
        memcpy(buf_ + used_, b, k);
        used_ += k, b += k, n -= k;
        if (used_ < sizeof buf_) return;
        for (int i = 0; i < 4; ++i) v_[i] = round64(v_[i], read64(buf_ + 8 * i));
        used_ = 0;
    }
    for (; n >= 32; b += 32, n -= 32)
        for (int i = 0; i < 4; ++i) v_[i] = round64(v_[i], read64(b + 8 * i));
    memcpy(buf_, b, n);
    used_ = n;
}

uint64_t Xxh64::digest() const {
    uint64_t h;
    if (total_ >= 32) {
        h = rotl(v_[0], 1) + rotl(v_[1], 7) + rotl(v_[2], 12) + rotl(v_[3], 18);
        for (uint64_t v : v_) h = merge64(h, v);
    } else {
        h = P5;
    }
    h += total_;
    const uint8_t* b = buf_;
    size_t n = used_;
    for (; n >= 8; b += 8, n -= 8) h = rotl(h ^ round64(0, read64(b)), 27) * P1 + P4;
    if (n >= 4) {
        uint32_t w;
        memcpy(&w, b, 4);
        h = rotl(h ^ uint64_t(w) * P1, 23) * P2 + P3;
        b += 4, n -= 4;
    }
    for (; n; ++b, --n) h = rotl(h ^ *b * P5, 11) * P1;
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    return h ^ h >> 32;
}

uint64_t xxh64(const void* p, size_t n) {
    Xxh64 h;
    h.update(p, n);
    return h.digest();
}

std::vector<abi::Export> bound_exports() {
    auto xs = abi::export_list();
    abi::bind(xs);
    return xs;
}

std::vector<Args> export_cases(const abi::Export& x, int n_random) {
    return cases(x.sig, n_random, fnv(kFnv, x.stem.data(), x.stem.size()) ^ uint64_t(x.elem));
}

int own_lanes(const abi::Export& x) { return x.width == 3 ? 3 : x.width; }

size_t calls_for(const abi::Export& x, size_t tuples) {
    const size_t own = size_t(own_lanes(x));
    return (tuples + own - 1) / own;
}

std::vector<abi::Bytes> call_args(const abi::Export& x, const std::vector<Args>& cs, size_t first, size_t n,
                                  size_t calls) {
    const SigDesc& d = x.sig;
    const size_t lanes = size_t(storage_lanes(x.width)), own = size_t(own_lanes(x));
    std::vector<abi::Bytes> args;
    for (int i = 0; i < d.nin; ++i) {
        const size_t sz = size_t(size_of(d.in[i]));
        abi::Bytes b(calls * lanes * sz);
        for (size_t c = 0; c < calls; ++c)
            for (size_t l = 0; l < lanes; ++l)
                memcpy(&b[(c * lanes + l) * sz], &cs[(first + c * own + l) % n].at(size_t(i)), sz);
        args.push_back(std::move(b));
    }
    return args;
}

std::string show_args(const abi::Export& x, const Args& a) {
    std::string s = "(";
    for (int i = 0; i < x.sig.nin; ++i) s += (i ? ", " : "") + show(x.sig.in[i], a.at(size_t(i)));
    return s + ")";
}

} // namespace nepa::test
