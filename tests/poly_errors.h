// The polynomial records of the constant blocks (frame/poly.h) as the error
// test reads them: tests/poly_rows.cpp compiles each kernel source that
// holds records, without its kernels and without AVX, and registers the
// records of every file, header or source, that defines some.
#pragma once

#include <stddef.h>

#include <initializer_list>
#include <vector>

#include "frame/poly.h"

namespace nepa::test::polys {

// The records defined in one file of the source tree.
struct File {
    const char* path;  // relative to the source tree
    std::vector<const approx::Poly*> records;
};

// Every registered file (tests/test_poly_errors.cpp).
std::vector<File>& files();

// One record by its address, or an array of them (`every`).
struct Records {
    const approx::Poly* first;
    size_t n = 1;
    Records(const approx::Poly* p) : first(p) {}
    Records(const approx::Poly* p, size_t count) : first(p), n(count) {}
};
template <size_t N> Records every(const approx::Poly (&a)[N]) { return {a, N}; }

struct Register {
    Register(const char* path, std::initializer_list<Records> r) {
        File f{path, {}};
        for (const Records& x : r)
            for (size_t i = 0; i < x.n; ++i) f.records.push_back(x.first + i);
        files().push_back(f);
    }
};

} // namespace nepa::test::polys

#define NEPA_POLY_CAT2(a, b) a##b
#define NEPA_POLY_CAT(a, b) NEPA_POLY_CAT2(a, b)
// The records that the file `path` defines, by address (an array through `every`).
#define NEPA_POLY_FILE(path, ...) \
    static const ::nepa::test::polys::Register NEPA_POLY_CAT(nepa_poly_file_, __LINE__){path, {__VA_ARGS__}};
