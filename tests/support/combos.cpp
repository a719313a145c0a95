/*
 * Keeps the width-1 rows of the export list as one combination each and labels them for test
 * names.
 */
#include <gtest/gtest.h>

#include "tests/support/combos.h"

namespace nepa::test {

const std::vector<Combo>& combos() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<Combo> cs = [] {
        std::vector<Combo> v;
        static const char* const elems[] = {"", "f32", "f64", "i32", "u32", "i64", "u64"};
        static const char* const classes[] = {"", "_native", "_half", "_rm"};
        for (const auto& x : abi::export_list()) {
            if (x.width != 1) continue;
            // Enum values index both arrays, so their order must follow the enums'.
            std::string label = x.stem + "_" + elems[int(x.elem)] + classes[int(x.cls)];
            v.push_back({x.stem, x.elem, x.cls, label});
        }
        return v;
    }();
    return cs;
}

std::string combo_label(const testing::TestParamInfo<Combo>& p) { return p.param.label; }

} // namespace nepa::test
