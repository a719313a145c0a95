// Test helpers: typed calls of exports through the real calling convention.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "tools/abi/call.h"

namespace nepa::test {

// Export names (tools/abi/names.h).
using abi::class_suffix;
using abi::export_name;

// Every export of the list, bound to the built library.
const std::vector<abi::Export>& exports();
// One export by name (fails the test when it is missing).
const abi::Export& find(const std::string& name);
// The exports of one combination, widths 1, 2, 3, 4, 8, 16.
std::vector<const abi::Export*> family(const std::string& stem, Elem elem, Cls cls = Cls::full);

// A vector of the export's storage size from lane values (missing lanes 0).
template <class T> abi::Bytes pack(const std::vector<T>& lanes, int width) {
    abi::Bytes b(size_t(storage_lanes(width)) * sizeof(T), 0);
    memcpy(b.data(), lanes.data(), std::min(lanes.size(), size_t(storage_lanes(width))) * sizeof(T));
    return b;
}
template <class T> std::vector<T> unpack(const abi::Bytes& b) {
    std::vector<T> v(b.size() / sizeof(T));
    memcpy(v.data(), b.data(), v.size() * sizeof(T));
    return v;
}

// Calls x and fails the test on any breach of the calling convention.
abi::CallResult call_checked(const abi::Export& x, const std::vector<abi::Bytes>& args, const abi::CallOptions& o = {});

// Convenience for one- and two-argument exports with one result of type R.
template <class R, class... A>
std::vector<R> call(const abi::Export& x, const std::vector<A>&... args) {
    const auto r = call_checked(x, {pack(args, x.width)...});
    auto v = unpack<R>(r.outs.at(0));
    v.resize(size_t(x.width));
    return v;
}
template <class R, class... A>
std::vector<R> call(const std::string& name, const std::vector<A>&... args) {
    return call<R>(find(name), args...);
}

constexpr uint32_t bits_of(float f) { return __builtin_bit_cast(uint32_t, f); }
constexpr uint64_t bits_of(double f) { return __builtin_bit_cast(uint64_t, f); }
constexpr float f32(uint32_t b) { return __builtin_bit_cast(float, b); }
constexpr double f64(uint64_t b) { return __builtin_bit_cast(double, b); }

// Bit-exact comparison with a readable failure.
#define EXPECT_BITS_EQ(a, b) EXPECT_EQ(::nepa::test::bits_of(a), ::nepa::test::bits_of(b)) << (a) << " vs " << (b)

} // namespace nepa::test
