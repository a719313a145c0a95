// The polynomial records of the constant blocks (frame/poly.h) as the error
// test reads them: tests/poly_rows.cpp compiles each kernel source that
// holds records, without its kernels and without AVX, and registers the
// records of every file, header or source, that defines some.
#pragma once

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

struct Register {
    Register(const char* path, std::initializer_list<const approx::Poly*> r) { files().push_back({path, r}); }
};

} // namespace nepa::test::polys

#define NEPA_POLY_CAT2(a, b) a##b
#define NEPA_POLY_CAT(a, b) NEPA_POLY_CAT2(a, b)
// The records that the file `path` defines, by address.
#define NEPA_POLY_FILE(path, ...) \
    static const ::nepa::test::polys::Register NEPA_POLY_CAT(nepa_poly_file_, __LINE__){path, {__VA_ARGS__}};
