#include "tools/accuracy/bounds.h"

#include <stdio.h>
#include <stdlib.h>

#include "tools/accuracy/registry.h"

namespace nepa::acc {

namespace {

// The words of the registry's bound and _half columns.
constexpr Bound cr{Bound::cr, 0.5};
constexpr Bound unbounded{};
constexpr Bound ulps(double n) { return {Bound::within, n}; }
constexpr Bound rel(double r) { return {Bound::relative, 0, r}; }
constexpr Bound absolute(double a) { return {Bound::absolute, 0, 0, a}; }
constexpr double everywhere = 0;
constexpr double within(double a) { return a; }

struct Line {
    std::string_view stem;
    Bound full32, full64, native32, native64;
    double half_lim;
};
constexpr Line kLines[] = {
#define NEPA_BOUND_LINE(stem, reference, full32, full64, native32, native64, half, edges, bench, pad, sleef, libm) \
    {#stem, full32, full64, native32, native64, half},
    NEPA_REGISTRY(NEPA_BOUND_LINE)
#undef NEPA_BOUND_LINE
};

const Line& line_of(std::string_view stem) {
    for (const Line& l : kLines)
        if (l.stem == stem) return l;
    fprintf(stderr, "no registry line for %.*s\n", int(stem.size()), stem.data());
    abort();
}

} // namespace

std::string Bound::text() const {
    char b[32];
    switch (kind) {
    case none: return "-";
    case cr: return "cr";
    case relative: snprintf(b, sizeof b, "r%.2g", rel); return b;
    case absolute: snprintf(b, sizeof b, "a%.2g", abs); return b;
    default: snprintf(b, sizeof b, "%g", ulps); return b;
    }
}

Bound bound_of(std::string_view stem, Elem T, Cls c) {
    const Line& l = line_of(stem);
    const bool d = T == Elem::f64;
    switch (c) {
    case Cls::full: return d ? l.full64 : l.full32;
    case Cls::native:
    case Cls::rm: return d ? l.native64 : l.native32;
    case Cls::half: return ulps(8192);
    }
    return {};
}

double half_limit(std::string_view stem) { return line_of(stem).half_lim; }

} // namespace nepa::acc
