// The accuracy bound of every class of every stem, from the registry
// (tools/accuracy/registry.h): what the accuracy tool holds each export to
// and what the family tests read, so that each bound has one home.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

#include "frame/signature.h"

namespace nepa::acc {

// The accuracy bound of one class of one stem and element type.
struct Bound {
    enum Kind : uint8_t { none, within, cr, relative, absolute };
    Kind kind = none;
    double ulps = 0;  // within: the bound in ulps; cr: 0.5
    double rel = 0;   // relative: the largest relative error of a normal result
    double abs = 0;   // absolute: the largest absolute error of a finite result
    std::string text() const;
};

// The bound of class c of stem for element type T (f32 for the integer
// stems): the full-precision and _native bounds of the registry, the _rm
// class held to the _native bound (it runs that class's path or one as
// accurate), _half to 8192 ulps.  The stem must be in the registry.
Bound bound_of(std::string_view stem, Elem T, Cls c);

// Where the _half bound applies: |x| <= the limit (0: everywhere).
double half_limit(std::string_view stem);

} // namespace nepa::acc
