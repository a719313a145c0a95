// The combinations of the export list (stem, element type, class), for
// value-parameterized tests that cover every family, built or added later.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/abi/call.h"

namespace nepa::test {

struct Combo {
    std::string stem;
    Elem elem;
    Cls cls;
    std::string label;  // a test-name form: stem, element type, class
};
const std::vector<Combo>& combos();
std::string combo_label(const testing::TestParamInfo<Combo>& p);
inline void PrintTo(const Combo& c, std::ostream* os) { *os << c.label; }

} // namespace nepa::test
