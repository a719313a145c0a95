// The report's summary against the records of the exhaustive sweeps and long
// runs: docs/report.md shows for every function and element type a largest
// error no smaller than any that docs/sweeps records for it, and every record
// has its row there.  Reads files only; runs no sweep.
#include <gtest/gtest.h>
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
                            "| function | max ulp |\n|---|---|\n| sinhf | 2.0237 |\n| coshf | 1.8414 |\n| tanhf | 1.0265 |\n";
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
TEST(SweepRecords, TheMarkedTablesGiveTheirFullPrecisionMaxima) {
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
        "| four terms (before) | 4.076 | 1.00000739 | 1.984 | 3.016 |\n| five terms | 3.559 | 1.00000761 | 1.984 | 3.016 |\n";
    const Records r = parse_records(md, "x.md", exports());
    ASSERT_TRUE(r.errors.empty()) << joined(r.errors);
    struct Want { const char* stem; Elem type; const char* source; const char* figure; double max; const char* at; const char* where; };
    const Want want[] = {
        {"sin", Elem::f32, "exhaustive sweep", "2.581", 2.581, "0xc3914288", "x.md:6"},
        {"sincosreg", Elem::f32, "exhaustive sweep", "2.860", 2.860, "0x40f8f933", "x.md:8"},
        {"asin", Elem::f64, "long run", "2.833", 2.833, "0x3fe04a1b599c373e", "x.md:14"},
        {"atan2", Elem::f32, "long run", "3.195", 3.195, "0x1614bc97, 0x16125084", "x.md:16"},
        {"lgamma", Elem::f64, "long run", "0.697", 0.697, "", "x.md:21"},
        {"lgammar", Elem::f64, "long run", "0.697", 0.697, "", "x.md:21"},
        {"erf", Elem::f64, "long run", "2.413", 2.413, "", "x.md:22"},
        {"acosh", Elem::f64, "long run", "3.559", 3.559, "1.00000761", "x.md:28"},
    };
    ASSERT_EQ(r.rows.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const Record& g = r.rows[i];
        const Want& w = want[i];
        EXPECT_EQ(g.stem, w.stem) << i;
        EXPECT_EQ(g.type, w.type) << i;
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
