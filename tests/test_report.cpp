// The report's summary against the records of the exhaustive sweeps and long
// runs: docs/report.md shows for every function and element type a largest
// error no smaller than any full-precision one that docs/sweeps records for
// it, and every such record has its row there; the README's `_rm` figures
// are the `_rm` records.  Reads files only; runs no sweep.
#include <ctype.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tools/accuracy/records.h"
#include "tools/accuracy/reference.h"

using namespace nepa;
using namespace nepa::acc;

namespace {

const std::vector<nepa::abi::Export>& exports() {
    static const std::vector<nepa::abi::Export> xs = nepa::abi::export_list();
    return xs;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string unquote(std::string s) {
    std::string o;
    for (char c : s)
        if (c != '`') o += c;
    return o;
}

// The largest known error of each row of the summary ("stem type" -> the
// cell), from its table: the first one under "## Summary", columns found by
// their headers.
std::map<std::string, std::string> summary_rows(const std::string& md, std::vector<std::string>& problems) {
    std::map<std::string, std::string> rows;
    std::istringstream in(md);
    std::string l;
    while (std::getline(in, l) && l != "## Summary") {}
    while (std::getline(in, l) && table_cells(l).empty()) {}
    const std::vector<std::string> head = table_cells(l);
    int cf = -1, ct = -1, cm = -1;
    for (size_t i = 0; i < head.size(); ++i) {
        if (head[i] == "function") cf = int(i);
        else if (head[i] == "type") ct = int(i);
        else if (head[i].rfind("largest known error", 0) == 0) cm = int(i);
    }
    if (cf < 0 || ct < 0 || cm < 0) {
        problems.push_back("no summary table with the columns function, type and largest known error");
        return rows;
    }
    std::getline(in, l);  // the separator
    while (std::getline(in, l)) {
        const std::vector<std::string> c = table_cells(l);
        if (c.empty()) break;
        if (c.size() != head.size()) continue;
        rows[unquote(c[size_t(cf)]) + " " + c[size_t(ct)]] = c[size_t(cm)];
    }
    return rows;
}

// What is wrong with a summary against the records.
std::vector<std::string> check(const std::string& report_md, const Records& recs) {
    std::vector<std::string> problems;
    const auto rows = summary_rows(report_md, problems);
    for (const Record& r : recs.rows) {
        if (r.cls != Cls::full) continue;  // the summary is of full precision
        const std::string key = r.stem + " " + elem_name(r.type);
        auto it = rows.find(key);
        if (it == rows.end()) {
            problems.push_back(r.where + ": " + key + " has no row in the summary");
            continue;
        }
        char* end = nullptr;
        const double shown = strtod(it->second.c_str(), &end);
        if (end == it->second.c_str() || shown < r.max)
            problems.push_back(r.where + ": the summary shows " + it->second + " for " + key + ", the " + r.source + " found " + r.figure);
    }
    return problems;
}

// What is wrong with the README's `_rm` figures against the records: in the
// row of the classes' table that opens with `_rm`, every figure (a number
// with a decimal point, or one followed by "ulp") is the largest error
// recorded for the f32 `_rm` export of the function named in backquotes
// nearest before it, to the digits written.
std::vector<std::string> rm_figure_problems(const std::string& readme, const Records& recs) {
    std::vector<std::string> problems;
    std::istringstream in(readme);
    std::string text;
    for (std::string l; std::getline(in, l);) {
        const std::vector<std::string> c = table_cells(l);
        if (c.empty() || c[0] != "`_rm`") continue;
        for (size_t i = 1; i < c.size(); ++i) text += c[i] + " ";
        break;
    }
    if (text.empty()) return {"no row of the `_rm` class"};
    std::string name;
    int figures = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '`') {
            const size_t e = text.find('`', i + 1);
            name = text.substr(i + 1, e == std::string::npos ? std::string::npos : e - i - 1);
            i = e == std::string::npos ? text.size() : e + 1;
            continue;
        }
        if (!isdigit((unsigned char)text[i]) || (i > 0 && (isalnum((unsigned char)text[i - 1]) || text[i - 1] == '^' || text[i - 1] == '.'))) {
            ++i;
            continue;
        }
        size_t e = i;
        while (e < text.size() && isdigit((unsigned char)text[e])) ++e;
        size_t decimals = 0;
        if (e + 1 < text.size() && text[e] == '.' && isdigit((unsigned char)text[e + 1]))
            for (++e; e < text.size() && isdigit((unsigned char)text[e]); ++e) ++decimals;
        const std::string fig = text.substr(i, e - i);
        const bool ulp_after = text.compare(e, 4, " ulp") == 0;
        i = e;
        if (decimals == 0 && !ulp_after) continue;  // a count, a power (2^32)
        ++figures;
        const Record* rec = nullptr;
        for (const Record& r : recs.rows)
            if (r.cls == Cls::rm && r.type == Elem::f32 && r.stem == name && (!rec || r.max > rec->max)) rec = &r;
        if (!rec) {
            problems.push_back(fig + " after `" + name + "`: no `_rm` record of " + (name.empty() ? "a function" : name));
            continue;
        }
        if (fabs(atof(fig.c_str()) - rec->max) > 0.5 * pow(10.0, -double(decimals)) * (1 + 1e-9))
            problems.push_back(fig + " after `" + name + "`: the " + rec->source + " found " + rec->figure + " (" + rec->where + ")");
    }
    if (figures == 0) problems.push_back("no figure in the `_rm` row");
    return problems;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + "\n";
    return s;
}

} // namespace

// The committed report and records.
TEST(ReportSummary, NoFunctionShowsLessThanItsRecords) {
    const Records recs = read_records(NEPA_SOURCE_DIR "/docs/sweeps", exports());
    EXPECT_TRUE(recs.errors.empty()) << joined(recs.errors);
    EXPECT_GE(recs.rows.size(), 60u);  // the f32 sweeps and f64 long runs of eight subsystems
    const std::vector<std::string> problems = check(read_file(NEPA_SOURCE_DIR "/docs/report.md"), recs);
    EXPECT_TRUE(problems.empty()) << "regenerate the report with tools/report.sh:\n" << joined(problems);
}

// The check sees a figure below a record and a record without a row.
TEST(ReportSummary, TheCheckFindsALowerFigureAndAMissingRow) {
    const std::string rec = "<!-- maxima source=exhaustive type=f32 name=function max=\"max ulp\" -->\n"
                            "| function | max ulp |\n|---|---|\n| sinhf | 2.0237 |\n| coshf | 1.8414 |\n| tanhf | 1.0265 |\n"
                            "| expf16_rm | 2.9324 |\n";  // of another class: the summary is of full precision
    const Records r = parse_records(rec, "rec.md", exports());
    ASSERT_TRUE(r.errors.empty()) << joined(r.errors);
    const std::string report = "# Report\n\n## Summary\n\ntext\n\n"
                               "| function | type | largest known error, full precision (ulps) | found by |\n|---|---|---|---|\n"
                               "| `sinh` | f32 | 2.0237 | exhaustive sweep |\n| `cosh` | f32 | 1.589 | sample |\n"
                               "| `tanh` | f64 | 2.163 | long run |\n\n## Accuracy\n\n| `tanh` | f32 | 9 | sample |\n";
    const auto p = check(report, r);
    ASSERT_EQ(p.size(), 2u) << joined(p);
    EXPECT_EQ(p[0], "rec.md:5: the summary shows 1.589 for cosh f32, the exhaustive sweep found 1.8414");
    EXPECT_EQ(p[1], "rec.md:6: tanh f32 has no row in the summary");
    EXPECT_EQ(check("## Summary\n\n| function | type | bound |\n|---|---|---|\n", r).at(0),
              "no summary table with the columns function, type and largest known error");
}

// How a record's table is read: its names, classes, types, inputs and filters.
TEST(SweepRecords, TheMarkedTablesGiveTheirFullPrecisionAndRmMaxima) {
    const std::string md =
        "Text above.\n\n"
        "<!-- maxima source=exhaustive type=f32 name=export max=\"max ulp (at)\" at=(max) -->\n"
        "| export | max ulp (at) | max abs error, \\|x\\| <= 10000 |\n|---|---|---|\n"
        "| sinf16 | 2.581 (0xc3914288) | - |\n"
        "| sinf16_native | 2524.7 (0xc5fdeca2) | 1.5e-4 |\n"
        "| `__ocl_nepa_w5_sincosregf16`, sines | 2.860 (0x40f8f933) | - |\n"
        "| cosf16 | - | - |\n\n"
        "<!-- maxima source=long name=function only=\"class=full\" max=worst at=at -->\n"
        "| function | class | worst | at |\n|---|---|---|---|\n"
        "| asin f64 | full | 2.833 ulp | 0x3fe04a1b599c373e |\n| asin f64 | native | 1.005e-09 | 0xbfe |\n"
        "| atan2 f32 | full | 3.195 ulp | 0x1614bc97, 0x16125084 |\n\n"
        "<!-- maxima source=long type=f64 name=function max=\"max ulp\" -->\n"
        "| function | max ulp |\n|---|---|\n| lgamma, lgammar | 0.697 |\n| erf | 2.413 |\n\n"
        "<!-- maxima source=long type=f64 function=acosh only=\"acosh=five terms\" max=\"near 1\" at=3 -->\n"
        "| acosh | near 1 | at | above 2 | at |\n|---|---|---|---|---|\n"
        "| four terms (before) | 4.076 | 1.00000739 | 1.984 | 3.016 |\n| five terms | 3.559 | 1.00000761 | 1.984 | 3.016 |\n\n"
        "<!-- maxima source=exhaustive type=f32 name=export max=\"max ulp\" at=at -->\n"
        "| export | max ulp | at |\n|---|---|---|\n| `expf16_rm` | 2.9324 | 0xc0bc884d |\n| expf16_half | 2169 | 0x42b17180 |\n"
        "| `sincosf16_rm`, cosines | 2524.7 | 0xc4e61a56 |\n\n"
        "<!-- maxima source=long name=function max=worst -->\n"
        "| function | worst |\n|---|---|\n| powf_rm | 2448.5 |\n| powf_native | 2448.5 |\n";
    const Records r = parse_records(md, "x.md", exports());
    ASSERT_TRUE(r.errors.empty()) << joined(r.errors);
    struct Want { const char* stem; Elem type; Cls cls; const char* source; const char* figure; double max; const char* at; const char* where; };
    const Cls F = Cls::full, RM = Cls::rm;
    const Want want[] = {
        {"sin", Elem::f32, F, "exhaustive sweep", "2.581", 2.581, "0xc3914288", "x.md:6"},
        {"sincosreg", Elem::f32, F, "exhaustive sweep", "2.860", 2.860, "0x40f8f933", "x.md:8"},
        {"asin", Elem::f64, F, "long run", "2.833", 2.833, "0x3fe04a1b599c373e", "x.md:14"},
        {"atan2", Elem::f32, F, "long run", "3.195", 3.195, "0x1614bc97, 0x16125084", "x.md:16"},
        {"lgamma", Elem::f64, F, "long run", "0.697", 0.697, "", "x.md:21"},
        {"lgammar", Elem::f64, F, "long run", "0.697", 0.697, "", "x.md:21"},
        {"erf", Elem::f64, F, "long run", "2.413", 2.413, "", "x.md:22"},
        {"acosh", Elem::f64, F, "long run", "3.559", 3.559, "1.00000761", "x.md:28"},
        {"exp", Elem::f32, RM, "exhaustive sweep", "2.9324", 2.9324, "0xc0bc884d", "x.md:33"},
        {"sincos", Elem::f32, RM, "exhaustive sweep", "2524.7", 2524.7, "0xc4e61a56", "x.md:35"},
        {"pow", Elem::f32, RM, "long run", "2448.5", 2448.5, "", "x.md:40"},
    };
    ASSERT_EQ(r.rows.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const Record& g = r.rows[i];
        const Want& w = want[i];
        EXPECT_EQ(g.stem, w.stem) << i;
        EXPECT_EQ(g.type, w.type) << i;
        EXPECT_EQ(g.cls, w.cls) << i;
        EXPECT_EQ(g.source, w.source) << i;
        EXPECT_EQ(g.figure, w.figure) << i;
        EXPECT_DOUBLE_EQ(g.max, w.max) << i;
        EXPECT_EQ(g.at, w.at) << i;
        EXPECT_EQ(g.where, w.where) << i;
    }
}

// A marker or a table that cannot be read is an error, never a record lost
// in silence.
TEST(SweepRecords, WhatCannotBeReadIsAnError) {
    const std::string table = "\n| function | max ulp | max ulp |\n|---|---|---|\n| sinhf | 2.0 | 1.0 |\n";
    struct Case { std::string md, error; };
    const Case cases[] = {
        {"<!-- maxima source=exhaustive type=f32 name=function max=\"max ulp\" -->" + table, "two columns \"max ulp\": give its number"},
        {"<!-- maxima source=exhaustive type=f32 name=function max=3 bound=4 -->" + table, "unknown key bound"},
        {"<!-- maxima source=sample type=f32 name=function max=3 -->" + table, "source is exhaustive or long"},
        {"<!-- maxima source=long type=f16 name=function max=3 -->" + table, "type is f32 or f64"},
        {"<!-- maxima source=long type=f32 name=function -->" + table, "no max column"},
        {"<!-- maxima source=long type=f32 max=3 -->" + table, "one of name and function"},
        {"<!-- maxima source=long type=f32 name=function max=4 -->" + table, "no column 4"},
        {"<!-- maxima source=long type=f32 name=fn max=3 -->" + table, "no column \"fn\""},
        {"<!-- maxima source=long type=f32 name=function max=3\n" + table, "a maxima marker ends with -->"},
        {"<!-- maxima source=long type=f32 name=function max=3 -->\n\ntext\n", "no table below the marker"},
        {"<!-- maxima source=long type=f64 name=function max=3 -->" + table, "sinhf is not of the type f64"},
        {"<!-- maxima source=long type=f32 name=function max=3 -->\n| function | x | y |\n|---|---|---|\n| sines | 1 | 2.0 |\n",
         "no function named in \"sines\""},
        {"<!-- maxima source=long type=f32 name=function max=3 -->\n| function | x | y |\n|---|---|---|\n| sinhf | 1 | n/a |\n",
         "no figure in \"n/a\""},
    };
    for (const Case& c : cases) {
        const Records r = parse_records(c.md, "y.md", exports());
        bool found = false;
        for (const auto& e : r.errors) found |= e.find(": " + c.error) != std::string::npos;
        EXPECT_TRUE(found) << "expected \"" << c.error << "\" for\n" << c.md << "got\n" << joined(r.errors);
    }
}

// The README's `_rm` row against the records: each figure is the record of
// the function named right before it, rounded as written.
TEST(ReadmeRmFigures, EachIsTheRecordOfTheFunctionBeforeIt) {
    const std::string rec = "<!-- maxima source=exhaustive type=f32 name=export max=\"max ulp\" -->\n"
                            "| export | max ulp |\n|---|---|\n| expf16_rm | 2.9324 |\n| exp2f16_rm | 1.0987 |\n| logf16 | 1.531 |\n";
    const Records r = parse_records(rec, "rm.md", exports());
    ASSERT_TRUE(r.errors.empty()) << joined(r.errors);
    const std::string head = "| class | f32 | f64 |\n|---|---|---|\n| `_half` | within 8192 ulps, 5,000 measured | - |\n";
    struct Case { std::string row; std::vector<std::string> problems; };
    const Case cases[] = {
        {"| `_rm` | over all 2^32 inputs `exp` 2.93 ulps and `exp2` 1.10 ulps, 13 functions | - |", {}},
        {"| `_rm` | `exp` 2.932 ulps, `exp2` 1.1 | - |", {}},
        {"| `_rm` | `exp` 2.94 ulps, `exp2` 1.10 ulps | - |", {"2.94 after `exp`: the exhaustive sweep found 2.9324 (rm.md:4)"}},
        {"| `_rm` | `exp` 1.10 ulps, `exp2` 2.93 ulps | - |",
         {"1.10 after `exp`: the exhaustive sweep found 2.9324 (rm.md:4)", "2.93 after `exp2`: the exhaustive sweep found 1.0987 (rm.md:5)"}},
        {"| `_rm` | for `exp` and `exp2` (measured within 2.93 and 1.10 ulps) | - |", {"2.93 after `exp2`: the exhaustive sweep found 1.0987 (rm.md:5)"}},
        {"| `_rm` | `exp` 3 ulps | - |", {}},
        {"| `_rm` | `exp` 2 ulps | - |", {"2 after `exp`: the exhaustive sweep found 2.9324 (rm.md:4)"}},
        {"| `_rm` | `log` 1.53 ulps | - |", {"1.53 after `log`: no `_rm` record of log"}},
        {"| `_rm` | within 2.93 ulps | - |", {"2.93 after ``: no `_rm` record of a function"}},
        {"| `_rm` | as accurate as its twin | - |", {"no figure in the `_rm` row"}},
        {"| `_rmx` | `exp` 2.93 ulps | - |", {"no row of the `_rm` class"}},
    };
    for (const Case& c : cases) EXPECT_EQ(rm_figure_problems(head + c.row + "\n", r), c.problems) << c.row;
}

// The committed README and records.
TEST(ReadmeRmFigures, TheReadmeGivesTheRecords) {
    const Records recs = read_records(NEPA_SOURCE_DIR "/docs/sweeps", exports());
    ASSERT_TRUE(recs.errors.empty()) << joined(recs.errors);
    const std::vector<std::string> p = rm_figure_problems(read_file(NEPA_SOURCE_DIR "/README.md"), recs);
    EXPECT_TRUE(p.empty()) << "README.md, the `_rm` row of the classes' table:\n" << joined(p);
}
