/*
 * Collects recorded maximum errors from Markdown tables and turns their rows into Records.
 * read_records passes each .md file of a directory to parse_records, which looks for maxima marker
 * lines, reads the fields of a marker, finds the columns they name in the header of the table
 * below, and then walks the rows. The words of a name cell are resolved against the export list
 * through Names, so one row can yield several records. Problems are gathered as text beside the
 * rows, and parsing goes on with the next row or marker.
 */
#include "tools/accuracy/records.h"

#include <ctype.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/abi/names.h"
#include "tools/accuracy/measure.h"

namespace nepa::acc {

namespace {

// The casts matter: isspace on a negative char is undefined. A blank string comes out empty, since
// b stops at a.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && isspace((unsigned char)s[a])) ++a;
    while (b > a && isspace((unsigned char)s[b - 1])) --b;
    return s.substr(a, b - a);
}

// Removes backticks anywhere in the text, not only at its ends; trimming comes second so that
// blanks inside the ticks go too.
std::string unquote(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '`'), s.end());
    return trim(s);
}

// What a word of a name cell names.
struct Named {
    std::string stem;
    Elem type = Elem::none;  // none: a stem, the type given elsewhere
    Cls cls = Cls::full;
};

// Lookup from the words of a table to exports. emplace keeps the first entry under a key, so
// further exports with the same stem or combination name change nothing. find returns pointers
// into the maps, valid only while this object lives.
class Names {
public:
    explicit Names(const std::vector<abi::Export>& xs) {
        for (const auto& x : xs) {
            stems_.emplace(x.stem, Named{x.stem, Elem::none, Cls::full});
            const Named n{x.stem, x.elem, x.cls};
            // Cut by length without a check, so export names must begin with kExportPrefix; substr
            // throws on a name shorter than that.
            names_.emplace(x.name.substr(abi::kExportPrefix.size()), n);
            names_.emplace(combo_name(x), n);
        }
    }
    // A stem first (its type comes from the cell or the marker), then an
    // export or combination name.
    const Named* find(std::string w, bool typed) const {
        if (w.compare(0, abi::kExportPrefix.size(), abi::kExportPrefix) == 0) w = w.substr(abi::kExportPrefix.size());
        // Stem entries carry no type. Without one from the cell or the marker, only names that
        // bring their own type can match.
        if (typed) {
            auto s = stems_.find(w);
            if (s != stems_.end()) return &s->second;
        }
        auto n = names_.find(w);
        return n == names_.end() ? nullptr : &n->second;
    }

private:
    std::map<std::string, Named> stems_, names_;
};

Elem type_word(const std::string& w) { return w == "f32" ? Elem::f32 : w == "f64" ? Elem::f64 : Elem::none; }

// key=value and key="value" pairs of a marker line; false on a syntax error.
bool marker_fields(const std::string& s, std::map<std::string, std::string>& kv, std::string& err) {
    size_t i = 0;
    while (true) {
        while (i < s.size() && isspace((unsigned char)s[i])) ++i;
        if (i >= s.size()) return true;
        const size_t eq = s.find('=', i);
        // The key is everything up to the next '=', so a stray word before a key becomes part of
        // it and is rejected later as an unknown key.
        if (eq == std::string::npos) { err = "no '=' in \"" + s.substr(i) + "\""; return false; }
        const std::string key = trim(s.substr(i, eq - i));
        i = eq + 1;
        std::string val;
        if (i < s.size() && s[i] == '"') {
            const size_t q = s.find('"', i + 1);
            if (q == std::string::npos) { err = "unclosed quote"; return false; }
            val = s.substr(i + 1, q - i - 1);
            i = q + 1;
        } else {
            // An unquoted value may run to the end of the string; min turns the npos of that case
            // into the size. Values with blanks need quotes.
            const size_t e = std::min(s.size(), s.find_first_of(" \t", i));
            val = s.substr(i, e - i);
            i = e;
        }
        if (!kv.emplace(key, val).second) { err = "key " + key + " given twice"; return false; }
    }
}

// The column a marker names: a header as written, or its number from 1.
int column(const std::vector<std::string>& head, const std::string& c, std::string& err) {
    // An all-digit name is a number: "3" gives index 2, and "0" gives -1, which is refused.
    // Failures set err but success never clears it, so a caller can resolve several columns and
    // test err once.
    if (!c.empty() && std::all_of(c.begin(), c.end(), [](char ch) { return isdigit((unsigned char)ch); })) {
        const int k = atoi(c.c_str()) - 1;
        if (k < 0 || k >= int(head.size())) { err = "no column " + c; return -1; }
        return k;
    }
    int at = -1;
    for (size_t k = 0; k < head.size(); ++k)
        if (head[k] == c) {
            // A repeated header is ambiguous, so it is an error rather than a silent choice of the
            // first.
            if (at >= 0) { err = "two columns \"" + c + "\": give its number"; return -1; }
            at = int(k);
        }
    if (at < 0) err = "no column \"" + c + "\"";
    return at;
}

// The number that opens a cell, as written, and what follows it.
bool leading_number(const std::string& cell, std::string& figure, double& v, std::string& rest) {
    const std::string s = unquote(cell);
    char* end = nullptr;
    v = strtod(s.c_str(), &end);
    const size_t n = size_t(end - s.c_str());
    // n is 0 when strtod converts nothing. The negated comparison refuses NaN as well as negative
    // values. For "2.5 (x)" the figure is "2.5" and rest is "(x)".
    if (n == 0 || !(v >= 0)) return false;
    figure = s.substr(0, n);
    rest = trim(s.substr(n));
    return true;
}

} // namespace

// Splits a table row into trimmed cells; an empty result means the line is not a row, which
// callers use to detect the end of a table. The outer bars are skipped and an escaped bar is kept
// as text: "| a | b\|c |" gives "a" and "b|c".
std::vector<std::string> table_cells(const std::string& line) {
    const std::string t = trim(line);
    if (t.size() < 2 || t.front() != '|' || t.back() != '|') return {};
    std::vector<std::string> cells;
    std::string cur;
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i] == '\\' && t[i + 1] == '|') { cur += '|'; ++i; continue; }
        if (t[i] == '|') { cells.push_back(trim(cur)); cur.clear(); continue; }
        cur += t[i];
    }
    cells.push_back(trim(cur));
    return cells;
}

Records parse_records(const std::string& text, const std::string& file, const std::vector<abi::Export>& xs) {
    static const std::string kOpen = "<!-- maxima", kClose = "-->";
    const Names names(xs);
    Records out;
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    for (size_t li = 0; li < lines.size(); ++li) {
        const std::string m = trim(lines[li]);
        if (m.compare(0, kOpen.size(), kOpen) != 0) continue;
        auto fail = [&](size_t line, const std::string& what) { out.errors.push_back(file + ":" + std::to_string(line + 1) + ": " + what); };
        // The length test keeps the opening and closing marks from overlapping, so the substr
        // length below cannot wrap around.
        if (m.size() < kOpen.size() + kClose.size() || m.compare(m.size() - kClose.size(), kClose.size(), kClose) != 0) {
            fail(li, "a maxima marker ends with -->");
            continue;
        }
        std::map<std::string, std::string> kv;
        std::string err;
        if (!marker_fields(m.substr(kOpen.size(), m.size() - kOpen.size() - kClose.size()), kv, err)) { fail(li, err); continue; }
        for (const auto& [k, v] : kv)
            if (k != "source" && k != "type" && k != "name" && k != "function" && k != "only" && k != "max" && k != "at")
                err = "unknown key " + k;
        // kv[...] inserts an empty value for a missing key, so from here on an absent key and an
        // empty one are treated alike. The err.empty() guards keep the first problem found.
        const std::string source = kv["source"] == "exhaustive" ? "exhaustive sweep" : kv["source"] == "long" ? "long run" : "";
        const Elem mtype = type_word(kv["type"]);
        if (err.empty() && source.empty()) err = "source is exhaustive or long";
        if (err.empty() && !kv["type"].empty() && mtype == Elem::none) err = "type is f32 or f64";
        if (err.empty() && kv["max"].empty()) err = "no max column";
        // Equal emptiness means both or neither were given; exactly one is required.
        if (err.empty() && kv["name"].empty() == kv["function"].empty()) err = "one of name and function";
        if (err.empty() && !kv["function"].empty() && (mtype == Elem::none || !names.find(kv["function"], true)))
            err = "function needs a stem and a type";
        if (!err.empty()) { fail(li, err); continue; }

        // The table right below.
        size_t t = li + 1;
        while (t < lines.size() && trim(lines[t]).empty()) ++t;
        const std::vector<std::string> head = t < lines.size() ? table_cells(lines[t]) : std::vector<std::string>{};
        // The line after the header is taken as the separator by its cell count alone; its content
        // is not examined.
        if (head.empty() || t + 1 >= lines.size() || table_cells(lines[t + 1]).size() != head.size()) {
            fail(li, "no table below the marker");
            continue;
        }
        const int cmax = column(head, kv["max"], err);
        const int cname = kv["name"].empty() ? -1 : column(head, kv["name"], err);
        const bool at_paren = kv["at"] == "(max)";
        const int cat = kv["at"].empty() || at_paren ? -1 : column(head, kv["at"], err);
        int conly = -1;
        std::string only_text;
        if (!kv["only"].empty()) {
            // Splits at the last '=', so the header may contain one but the text may not: "a=b=c"
            // is column "a=b" with text "c".
            const size_t eq = kv["only"].rfind('=');
            if (eq == std::string::npos) err = "only is \"COLUMN=TEXT\"";
            else conly = column(head, kv["only"].substr(0, eq), err), only_text = kv["only"].substr(eq + 1);
        }
        if (!err.empty()) { fail(li, err); continue; }

        size_t got = 0;
        for (size_t r = t + 2; r < lines.size(); ++r) {
            const std::vector<std::string> c = table_cells(lines[r]);
            if (c.empty()) break;
            // Rows of another width are dropped before any indexing, which keeps the column
            // numbers below in range.
            if (c.size() != head.size()) { fail(r, "a row of " + std::to_string(c.size()) + " cells"); continue; }
            if (conly >= 0 && c[size_t(conly)] != only_text) continue;
            // A dash means no figure was recorded: the row is passed over without an error and
            // does not count towards got.
            if (unquote(c[size_t(cmax)]) == "-") continue;
            Record rec;
            std::string rest;
            if (!leading_number(c[size_t(cmax)], rec.figure, rec.max, rest)) { fail(r, "no figure in \"" + c[size_t(cmax)] + "\""); continue; }
            if (at_paren && rest.size() >= 2 && rest.front() == '(' && rest.back() == ')') rec.at = rest.substr(1, rest.size() - 2);
            if (cat >= 0) rec.at = unquote(c[size_t(cat)]);
            rec.source = source;
            rec.where = file + ":" + std::to_string(r + 1);

            // The functions the row is of.
            std::vector<Named> fns;
            bool other_class = false;
            if (cname < 0) {
                fns.push_back({kv["function"], mtype, Cls::full});
            } else {
                std::string cell = unquote(c[size_t(cname)]);
                std::replace(cell.begin(), cell.end(), ',', ' ');
                std::vector<std::string> words;
                std::istringstream ws(cell);
                for (std::string w; ws >> w;) words.push_back(w);
                Elem cell_type = Elem::none;
                for (const auto& w : words)
                    if (type_word(w) != Elem::none) cell_type = type_word(w);
                // A type in the cell overrides the marker's, and the last one wins if there are
                // several. With type=f32 on the marker, a cell holding a stem and "f64" is
                // recorded as f64.
                const Elem type = cell_type != Elem::none ? cell_type : mtype;
                for (const auto& w : words) {
                    const Named* n = names.find(w, type != Elem::none);
                    // Words that resolve to nothing, such as the type words, are ignored; only a
                    // cell without a single known function is an error.
                    if (!n) continue;
                    Named f = *n;
                    // A stem takes the row's type, while an export or combination name has its own
                    // and must agree with it.
                    if (f.type == Elem::none) f.type = type;
                    else if (type != Elem::none && f.type != type) {
                        fail(r, w + " is not of the type " + elem_name(type));
                        continue;
                    }
                    if (f.cls == Cls::full || f.cls == Cls::rm) fns.push_back(f);
                    else other_class = true;
                }
                if (fns.empty() && !other_class) fail(r, "no function named in \"" + c[size_t(cname)] + "\"");
            }
            for (const Named& f : fns) {
                rec.stem = f.stem;
                rec.type = f.type;
                rec.cls = f.cls;
                out.rows.push_back(rec);
                ++got;
            }
        }
        // Also reached when every row was filtered out, dashed or faulty, so a marker that yields
        // nothing does not go unnoticed.
        if (got == 0) fail(li, "the table records no full-precision or _rm maximum");
    }
    return out;
}

Records read_records(const std::string& dir, const std::vector<abi::Export>& xs) {
    namespace fs = std::filesystem;
    Records all;
    std::vector<fs::path> files;
    std::error_code ec;
    // With ec, a directory that cannot be opened gives an empty range instead of an exception; the
    // test after the loop reports it. Subdirectories are not entered.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".md") files.push_back(e.path());
    if (ec) {
        all.errors.push_back(dir + ": " + ec.message());
        return all;
    }
    // Directory order is unspecified; sorting keeps the order of rows and errors stable between
    // runs.
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        Records r = parse_records(ss.str(), p.string(), xs);
        all.rows.insert(all.rows.end(), r.rows.begin(), r.rows.end());
        all.errors.insert(all.errors.end(), r.errors.begin(), r.errors.end());
    }
    return all;
}

} // namespace nepa::acc
