// nepa_accuracy: the error in ulps of built exports against MPFR.
//
//   nepa_accuracy [options] [selection ...]
//
// A selection is `all` (the default), a stem (`exp`: every element type and
// class), a combination spelled as an export name without its width
// (`expf`, `exp_native`, `sqrtf_half`), or one export (`expf8`, with or
// without the __ocl_nepa_w5_ prefix).
//
// Options:
//   --smoke          a few thousand inputs per combination
//   --scale=X        X times the default random samples (131072 per combination)
//   --exhaustive     every input of one-argument exports of f32, i32 or u32 sources
//                    (others as usual)
//   --range=LO:HI    random samples of the first argument uniform in [LO, HI]
//   --threads=N      worker threads (default: all cores)
//   --seed=N         random seed
//   --filter=TEXT    only combinations whose name contains TEXT
//   --markdown=FILE  also write the table as Markdown
//   --summary=FILE   write one line per function and element type, tab-separated:
//                    the full-precision combination's name, the stem, the element
//                    type, the classes measured, the largest known error of the
//                    full-precision exports, what found it (sample, exhaustive
//                    sweep, long run) and at which input, the largest error of
//                    this run's sample, their bound, and whether every measured
//                    export of the function and type is within its bound
//   --records=DIR    with --summary: the largest full-precision errors recorded
//                    by the exhaustive sweeps and long runs in DIR/*.md
//                    (tools/accuracy/records.h) count as known errors too
//   --plot=FILE      write "x ulp" for every input of the first selected export,
//                    below a line that names it: "# logf1 (log, f32, full
//                    precision, width 1)"
//   --failures       list only exports that fail or whose widths disagree
// The exit status is 1 when an export with a bound leaves it, or when the
// widths of a combination disagree.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tools/accuracy/measure.h"
#include "tools/accuracy/records.h"

using namespace nepa;
using namespace nepa::acc;

namespace {

std::string short_name(const abi::Export& x) { return x.name.substr(abi::kExportPrefix.size()); }

bool selected(const abi::Export& x, const std::vector<std::string>& sel) {
    if (sel.empty()) return true;
    for (const auto& s : sel) {
        if (s == "all" || s == x.stem || s == x.name || s == short_name(x) || s == combo_name(x)) return true;
    }
    return false;
}

// What the summary keeps of one function and element type.
struct Summary {
    std::string combo;    // the full-precision combination's name
    std::string classes;  // the classes measured, in list order
    bool have_full = false;
    double full_max = 0;  // the largest error of the full-precision exports
    std::string full_at;  // and its input
    Bound full_bound;
    bool ok = true;       // every measured export within its bound, widths agreeing
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<std::string> sel;
    std::string md_path, plot_path, summary_path, records_dir, filter;
    bool failures_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto val = [&](const char* k) -> const char* {
            const size_t n = strlen(k);
            return a.compare(0, n, k) == 0 ? argv[i] + n : nullptr;
        };
        if (a == "--smoke") o.smoke = true;
        else if (a == "--exhaustive") o.exhaustive = true;
        else if (a == "--failures") failures_only = true;
        else if (const char* v = val("--scale=")) o.scale = atof(v);
        else if (const char* v = val("--threads=")) o.threads = atoi(v);
        else if (const char* v = val("--seed=")) o.seed = strtoull(v, nullptr, 0);
        else if (const char* v = val("--markdown=")) md_path = v;
        else if (const char* v = val("--summary=")) summary_path = v;
        else if (const char* v = val("--records=")) records_dir = v;
        else if (const char* v = val("--filter=")) filter = v;
        else if (const char* v = val("--plot=")) plot_path = v;
        else if (const char* v = val("--range=")) {
            o.have_range = sscanf(v, "%lf:%lf", &o.lo, &o.hi) == 2;
            if (!o.have_range) { fprintf(stderr, "bad --range\n"); return 2; }
        } else if (a == "-h" || a == "--help") {
            printf("usage: nepa_accuracy [--smoke] [--scale=X] [--exhaustive] [--range=LO:HI] [--threads=N] [--seed=N]\n"
                   "                     [--filter=TEXT] [--markdown=FILE] [--summary=FILE] [--records=DIR]\n"
                   "                     [--plot=FILE] [--failures]\n"
                   "                     [all | stem | combination | export ...]\n");
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        } else {
            sel.push_back(a);
        }
    }

    auto xs = abi::export_list();
    abi::bind(xs);
    std::vector<abi::Export> chosen;
    for (const auto& x : xs)
        if (x.fn && selected(x, sel) && combo_name(x).find(filter) != std::string::npos) chosen.push_back(x);
    if (chosen.empty()) {
        fprintf(stderr, "nothing built matches the selection\n");
        return 2;
    }
    FILE* plot = nullptr;
    FILE* plot_file = nullptr;
    if (!plot_path.empty()) {
        plot = fopen(plot_path.c_str(), "w");
        if (!plot) { perror(plot_path.c_str()); return 2; }
        plot_file = plot;
    }
    FILE* md = nullptr;
    if (!md_path.empty()) {
        md = fopen(md_path.c_str(), "w");
        if (!md) { perror(md_path.c_str()); return 2; }
        fprintf(md, "| export | max ulp | at input | >0.5 | >1 | >2 | >4 | bits off | widths differ | bound | pass |\n"
                    "|---|---|---|---|---|---|---|---|---|---|---|\n");
    }
    printf("%-34s %10s %8s %8s %8s %8s %8s %8s %6s %5s  %s\n", "export", "max ulp", "n", ">0.5", ">1", ">2", ">4",
           "bits off", "bound", "pass", "worst input");
    int failed = 0, no_ref = 0, exports = 0;
    std::vector<std::pair<std::string, Elem>> order;  // stems in list order, then element types
    std::map<std::pair<std::string, Elem>, Summary> sums;
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& g : group(chosen)) {
        Options oc = o;
        oc.plot = plot;
        plot = nullptr;  // the first selected combination only, its first export
        if (oc.plot)
            fprintf(oc.plot, "# %s (%s, %s, %s, width %d)\n", short_name(*g[0]).c_str(), g[0]->stem.c_str(), elem_name(g[0]->elem),
                    g[0]->cls == Cls::full ? "full precision" : cls_suffix(g[0]->cls), g[0]->width);
        const ComboResult r = measure(g, oc);
        const SigDesc& sig = g[0]->sig;
        const auto key = std::make_pair(g[0]->stem, g[0]->elem);
        Summary& sum = sums[key];
        if (sum.classes.empty()) order.push_back(key);
        const char* cname = g[0]->cls == Cls::full ? "full" : cls_suffix(g[0]->cls) + 1;
        sum.classes += (sum.classes.empty() ? "" : ", ") + std::string(cname);
        if (g[0]->cls == Cls::full) sum.combo = combo_name(*g[0]);
        for (const auto& s : r.xs) {
            ++exports;
            if (!r.ref) {
                ++no_ref;
                printf("%-34s  no reference\n", s.x->name.c_str());
                if (md) fprintf(md, "| `%s` | no reference | | | | | | | | | |\n", short_name(*s.x).c_str());
                continue;
            }
            const bool ok = s.pass && s.width_diff == 0;
            failed += !ok;
            sum.ok &= ok;
            if (s.x->cls == Cls::full) {
                if (!sum.have_full || s.max_ulp > sum.full_max) {
                    sum.full_max = s.max_ulp;
                    sum.full_at = show_input(sig, s.worst);
                }
                sum.full_bound = s.bound;
                sum.have_full = true;
            }
            const char* verdict = s.bound.kind == Bound::none ? (s.width_diff ? "WIDTH" : "-") : ok ? "yes" : "NO";
            if (!failures_only || !ok) {
                printf("%-34s %10s %8llu %8llu %8llu %8llu %8llu %8llu %6s %5s  %s\n", s.x->name.c_str(), show_ulp(s.max_ulp).c_str(),
                       (unsigned long long)s.n, (unsigned long long)s.over[0], (unsigned long long)s.over[1],
                       (unsigned long long)s.over[2], (unsigned long long)s.over[3], (unsigned long long)s.bits_bad,
                       s.bound.text().c_str(), verdict, show_input(sig, s.worst).c_str());
                if (s.bound.kind == Bound::relative || s.bound.kind == Bound::absolute)
                    printf("%-34s   max %s error %.3g at %s\n", "", s.bound.kind == Bound::relative ? "relative" : "absolute",
                           s.max_err, show_input(sig, s.worst_err).c_str());
                if (s.bits_bad) printf("%-34s   first result off its exact bits at %s\n", "", show_input(sig, s.first_bad).c_str());
                if (s.width_diff)
                    printf("%-34s   %llu lanes differ from %s, first at %s\n", "", (unsigned long long)s.width_diff,
                           g[0]->name.c_str(), show_input(sig, s.first_diff).c_str());
            }
            if (md)
                fprintf(md, "| `%s` | %s | %s | %llu | %llu | %llu | %llu | %llu | %llu | %s | %s |\n", short_name(*s.x).c_str(),
                        show_ulp(s.max_ulp).c_str(), show_input(sig, s.worst).c_str(), (unsigned long long)s.over[0],
                        (unsigned long long)s.over[1], (unsigned long long)s.over[2], (unsigned long long)s.over[3],
                        (unsigned long long)s.bits_bad, (unsigned long long)s.width_diff, s.bound.text().c_str(), verdict);
        }
        fflush(stdout);
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    printf("\n%d exports measured, %d failing, %d without a reference (%.1f s)\n", exports, failed, no_ref, secs);
    if (md) fclose(md);
    if (!summary_path.empty()) {
        // The largest recorded error of each function and type.
        std::map<std::pair<std::string, Elem>, Record> recorded;
        if (!records_dir.empty()) {
            const Records rs = read_records(records_dir, xs);
            for (const auto& e : rs.errors) fprintf(stderr, "%s\n", e.c_str());
            if (!rs.errors.empty()) return 2;
            for (const Record& r : rs.rows) {
                if (r.cls != Cls::full) continue;  // the summary's figure is full precision's
                auto [it, fresh] = recorded.emplace(std::make_pair(r.stem, r.type), r);
                if (!fresh && r.max > it->second.max) it->second = r;
            }
        }
        FILE* f = fopen(summary_path.c_str(), "w");
        if (!f) { perror(summary_path.c_str()); return 2; }
        // The element types of a stem side by side: f32 first.
        std::map<std::string, size_t> rank;
        for (const auto& k : order) rank.emplace(k.first, rank.size());
        std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
            return a.first != b.first ? rank[a.first] < rank[b.first] : a.second < b.second;
        });
        for (const auto& k : order) {
            const Summary& m = sums[k];
            // The largest known error: the sample's, or a record's above it.
            std::string known = "-", by = "-", at = "-";
            if (m.have_full) {
                known = show_ulp(m.full_max), by = "sample";
                if (m.full_max > 0) at = m.full_at;
                auto r = recorded.find(k);
                if (r != recorded.end() && r->second.max >= m.full_max) {
                    known = r->second.figure, by = r->second.source;
                    at = r->second.at.empty() ? "-" : r->second.at;
                }
            }
            fprintf(f, "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", m.combo.empty() ? "-" : m.combo.c_str(), k.first.c_str(),
                    elem_name(k.second), m.classes.c_str(), known.c_str(), by.c_str(), at.c_str(),
                    m.have_full ? show_ulp(m.full_max).c_str() : "-", m.have_full ? m.full_bound.text().c_str() : "-", m.ok ? "yes" : "NO");
        }
        fclose(f);
    }
    if (plot_file) fclose(plot_file);
    return failed ? 1 : 0;
}
