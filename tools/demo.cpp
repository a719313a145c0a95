// The main job: loads the library, calls a few exports through the real
// calling convention and prints what they return.
#include <stdio.h>
#include <string.h>

#include <string>

#include "tools/abi/call.h"

using namespace nepa;

namespace {

// The list is copied whole into a buffer sized from width alone, so it must hold no more values
// than storage_bytes allows for. Lanes the list leaves out stay zero.
abi::Bytes f32s(std::initializer_list<float> v, int width) {
    abi::Bytes b(size_t(abi::storage_bytes(Elem::f32, width)), 0);
    memcpy(b.data(), std::data(v), v.size() * 4);
    return b;
}
// Same rule with 8-byte lanes. The floor3 demo passes four doubles at width 3, which needs at
// least 32 bytes of storage.
abi::Bytes f64s(std::initializer_list<double> v, int width) {
    abi::Bytes b(size_t(abi::storage_bytes(Elem::f64, width)), 0);
    memcpy(b.data(), std::data(v), v.size() * 8);
    return b;
}

// Prints x.width lanes of each result, so a padding lane, such as the fourth of a 3-wide vector,
// is not shown.
void show(const abi::Export& x, const abi::CallResult& r) {
    printf("%-32s", x.name.c_str());
    const int n = x.width;
    for (size_t o = 0; o < r.outs.size(); ++o) {
        const Elem e = x.sig.out[o];
        for (int i = 0; i < n; ++i) {
            // memcpy reads the lane without alignment or aliasing trouble. Nine significant digits
            // identify any float uniquely, and 17 do the same for a double.
            if (e == Elem::f32) { float f; memcpy(&f, &r.outs[o][size_t(i) * 4], 4); printf(" %.9g", double(f)); }
            else if (e == Elem::f64) { double f; memcpy(&f, &r.outs[o][size_t(i) * 8], 8); printf(" %.17g", f); }
            else { uint32_t u; memcpy(&u, &r.outs[o][size_t(i) * size_of(e)], 4); printf(" %d", int32_t(u)); }
        }
        if (o + 1 < r.outs.size()) printf(" |");
    }
    if (x.sig.ptr != Elem::none) {  // the second result, through the pointer
        printf(" | *p:");
        const Elem e = x.sig.ptr;
        for (int i = 0; i < n; ++i) {
            if (e == Elem::f32) { float f; memcpy(&f, &r.ptr_out[size_t(i) * 4], 4); printf(" %.9g", double(f)); }
            else if (e == Elem::f64) { double f; memcpy(&f, &r.ptr_out[size_t(i) * 8], 8); printf(" %.17g", f); }
            else { int32_t v; memcpy(&v, &r.ptr_out[size_t(i) * 4], 4); printf(" %d", v); }
        }
    }
    if (!r.violations.empty()) printf("   CONVENTION VIOLATED: %s", r.violations.c_str());
    printf("\n");
}

} // namespace

int main() {
    auto xs = abi::export_list();
    // Must come before the count below and the calls, which both go by x.fn.
    abi::bind(xs);
    int missing = 0;
    for (auto& x : xs) missing += x.fn == nullptr;
    printf("__ocl_nepa_w5: %zu exports listed, %d missing from the library\n\n", xs.size(), missing);
    // Returns a pointer into xs, or null for an unlisted name; xs must not grow or be reordered
    // while the pointer is in use.
    auto find = [&](const std::string& name) -> const abi::Export* {
        for (auto& x : xs)
            if (x.name == name) return &x;
        return nullptr;
    };
    struct Demo { const char* name; std::vector<abi::Bytes> args; };
    // One buffer per argument, each built with the width that the export's name ends in. Some
    // lanes are edge cases: in the last fmaf4 lane, 0.1f * 10 - 1 gives about 1.49e-8 when fused,
    // but 0 if the product is rounded to float first.
    const Demo demos[] = {
        {"__ocl_nepa_w5_fabsf4", {f32s({-1.5f, 2.0f, -0.0f, -3e38f}, 4)}},
        {"__ocl_nepa_w5_roundf8", {f32s({0.5f, -0.5f, 1.5f, 2.5f, -2.5f, 0.49999997f, 8388607.5f, -0.3f}, 8)}},
        {"__ocl_nepa_w5_floor3", {f64s({-0.5, 2.7, -3.2, 99.0}, 3)}},
        {"__ocl_nepa_w5_fmaxf4", {f32s({1.0f, __builtin_nanf(""), -0.0f, 3.0f}, 4), f32s({2.0f, 5.0f, 0.0f, 3.0f}, 4)}},
        {"__ocl_nepa_w5_maxmag2", {f64s({-3.0, 2.0}, 2), f64s({2.0, -2.0}, 2)}},
        {"__ocl_nepa_w5_fdim16", {f64s({5, 3, 3, -3, -5, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}, 16),
                                  f64s({3, 5, 3, -5, -3, 0, 1e308, -1e308, 1, 1, 1, 1, 1, 1, 1, 1}, 16)}},
        {"__ocl_nepa_w5_expf8", {f32s({0.0f, 1.0f, -1.0f, 10.0f, 88.0f, 89.0f, -104.0f, 0.5f}, 8)}},
        {"__ocl_nepa_w5_log2", {f64s({2.718281828459045, 1e-300}, 2)}},
        {"__ocl_nepa_w5_sqrtf4", {f32s({2.0f, 0.0f, -1.0f, 1e-40f}, 4)}},
        {"__ocl_nepa_w5_divf4", {f32s({1.0f, 1.0f, -0.0f, 7.0f}, 4), f32s({3.0f, 0.0f, 5.0f, 2.0f}, 4)}},
        {"__ocl_nepa_w5_fmaf4", {f32s({0x1p-100f, 2.0f, 1.0f, 0.1f}, 4), f32s({-0x1p-100f, 3.0f, 1.0f, 10.0f}, 4),
                                 f32s({0.0f, 1.0f, -1.0f, -1.0f}, 4)}},
        {"__ocl_nepa_w5_remquof4", {f32s({7.0f, -7.0f, 5.5f, 1.0f}, 4), f32s({2.0f, 2.0f, 1.0f, 0.0f}, 4)}},
        {"__ocl_nepa_w5_frexp2", {f64s({48.0, -0.375}, 2)}},
    };
    int bad = 0;
    for (const auto& d : demos) {
        const abi::Export* x = find(d.name);
        // An export that is unlisted or unbound is reported and skipped, without affecting the
        // exit status.
        if (!x || !x->fn) { printf("%-32s (not built)\n", d.name); continue; }
        const auto r = abi::call(*x, d.args);
        // Counts calls with a violation; the printed values themselves are not checked against
        // expected ones.
        bad += !r.violations.empty();
        show(*x, r);
    }
    return bad ? 1 : 0;
}
