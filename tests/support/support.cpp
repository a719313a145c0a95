/*
 * Binds the export list once, on first use, into a single vector that is not changed afterwards,
 * so the references and pointers the lookups return into it stay valid between tests.
 */
#include "tests/support/support.h"

namespace nepa::test {

const std::vector<abi::Export>& exports() {
    static const std::vector<abi::Export> xs = [] {
        auto v = abi::export_list();
        abi::bind(v);
        return v;
    }();
    return xs;
}

const abi::Export& find(const std::string& name) {
    for (const auto& x : exports())
        if (x.name == name) {
            if (!x.fn) ADD_FAILURE() << name << " is listed but not exported";
            return x;
        }
    ADD_FAILURE() << name << " is not in the export list";
    // There is no export to return a reference to, so the whole process stops, not just the test.
    abort();
}

std::vector<const abi::Export*> family(const std::string& stem, Elem elem, Cls cls) {
    std::vector<const abi::Export*> v;
    for (const auto& x : exports())
        if (x.stem == stem && x.elem == elem && x.cls == cls) v.push_back(&x);
    return v;
}

abi::CallResult call_checked(const abi::Export& x, const std::vector<abi::Bytes>& args, const abi::CallOptions& o) {
    auto r = abi::call(x, args, o);
    EXPECT_EQ(r.violations, "") << x.name;
    return r;
}

} // namespace nepa::test
