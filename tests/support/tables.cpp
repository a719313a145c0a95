/*
 * Slides a window over the case table, wrapping at its end so that short tables still fill wide
 * vectors, and compares the lanes each width owns bit for bit while gathering the calls' status
 * flags.
 */
#include "tests/support/tables.h"

namespace nepa::test {

uint32_t run_table(const std::string& stem, Elem e, const std::vector<Case>& cases, const abi::CallOptions& o, Cls cls,
                   bool every_lane) {
    const auto xs = family(stem, e, cls);
    EXPECT_EQ(xs.size(), 6u) << stem << ": not six widths in the list";
    uint32_t flags = 0;
    const size_t c = cases.size();
    if (c == 0) {
        ADD_FAILURE() << stem << ": empty table";
        return 0;
    }
    int reported = 0;
    for (const abi::Export* x : xs) {
        const SigDesc& d = x->sig;
        const int lanes = storage_lanes(x->width), own = x->width == 3 ? 3 : x->width;
        // With 5 cases at width 4, step 1 makes five calls and puts every case in every lane; step
        // 4 makes two, the second holding cases 4, 0, 1, 2.
        const size_t step = every_lane ? 1 : size_t(own);
        for (size_t j = 0; j < c; j += step) {
            std::vector<abi::Bytes> args;
            for (int a = 0; a < d.nin; ++a) {
                std::vector<Bits> v;
                for (int l = 0; l < lanes; ++l) v.push_back(cases[(j + size_t(l)) % c].x.at(size_t(a)));
                args.push_back(pack_bits(d.in[a], v, x->width));
            }
            const auto r = call_checked(*x, args, o);
            flags |= r.st.mxcsr_out & 0x3f;
            if (r.outs.empty()) continue;
            for (int l = 0; l < own; ++l) {
                const Case& k = cases[(j + size_t(l)) % c];
                const Bits got = lane_of(d.out[0], r.outs[0], l);
                if (got == k.want) continue;
                // The 21st mismatch ends the run, remaining widths included, so the flags returned
                // cover only the calls made so far.
                if (++reported > 20) return flags;
                std::string in;
                for (size_t a = 0; a < k.x.size(); ++a) in += (a ? ", " : "") + show(d.in[a], k.x[a]);
                ADD_FAILURE() << x->name << " lane " << l << " (" << in << "): want " << show(d.out[0], k.want)
                              << ", got " << show(d.out[0], got);
            }
        }
    }
    return flags;
}

} // namespace nepa::test
