// Prints the export names of the list, in ascending byte order, one a line;
// with --version-script, the linker version script that exports exactly them;
// with --def, the module-definition file of the DLL, which exports them by
// their plain names with the ordinals 1 to N in that order; with --header
// TEMPLATE VERSION, the public header: the template (include/ocl_nepa_w5.h.in)
// with its line @NEPA_DECLARATIONS@ replaced by every export declared, in the
// list's sections, and @NEPA_VERSION_MAJOR@, @NEPA_VERSION_MINOR@ and
// @NEPA_VERSION_PATCH@ by the numbers of VERSION (major.minor.patch, the
// package's version); with --table, the export table: a line per export, in
// the same order, with where each argument and result travels, worked out
// by the frame's own layout() (frame/signature.h) from the entry's signature
// (its columns are described in docs/calling-convention.md).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/shapes.h"
#include "module/exports.inc"

namespace {

const char* const kWidths[] = {"1", "2", "3", "4", "8", "16"};

struct Section {
    const char* title;
    std::vector<std::string> names;
};

// The six names of one entry, widths in ascending order.
void add_names(std::vector<std::string>& v, const char* stem_fsuf, const char* csuf) {
    for (const char* w : kWidths) v.push_back(std::string("__ocl_nepa_w5_") + stem_fsuf + w + csuf);
}

// --- the export table --------------------------------------------------------

struct Entry {
    std::string name, stem;
    nepa::Elem elem;
    nepa::Cls cls;
    int width;
    nepa::SigDesc sig;
};

void add_entries(std::vector<Entry>& v, const char* stem, const char* stem_fsuf, const char* csuf, nepa::Elem e,
                 nepa::Cls c, const nepa::SigDesc& d) {
    for (const char* w : kWidths)
        v.push_back({std::string("__ocl_nepa_w5_") + stem_fsuf + w + csuf, stem, e, c, std::atoi(w), d});
}

const char* elem_name(nepa::Elem e) {
    static const char* const n[] = {"-", "f32", "f64", "i32", "u32", "i64", "u64"};
    return n[int(e)];
}
const char* class_name(nepa::Cls c) {
    static const char* const n[] = {"full", "native", "half", "rm"};
    return n[int(c)];
}

// One operand: element type, bytes, place (a comma-separated list of the
// locations it fills in byte order).
std::string operand(nepa::Elem e, int bytes, const std::string& place) {
    return std::string(elem_name(e)) + ":" + std::to_string(bytes) + ":" + place;
}
std::string registers(int first, int count, bool ymm) {
    std::string s;
    for (int r = first; r < first + count; ++r) s += (s.empty() ? "" : ",") + std::string(ymm ? "ymm" : "xmm") + std::to_string(r);
    return s;
}
std::string stack(int off) { return "stack+" + std::to_string(off); }

void print_table(const std::vector<Entry>& entries) {
    std::printf("name\tordinal\tstem\ttype\twidth\tclass\tform\tstack_bytes\thidden_ptr\targ1\targ2\targ3\tresult1\tresult2\tout_ptr\n");
    int ordinal = 0;
    for (const Entry& x : entries) {
        const nepa::SigDesc& d = x.sig;
        const nepa::Layout l = nepa::layout(d, x.width);
        std::string args[3], res[2];
        for (int i = 0; i < d.nin; ++i)
            args[i] = operand(d.in[i], l.in_bytes[i],
                              l.memory || l.in_nreg[i] == 0 ? stack(l.in_off[i]) : registers(l.in_reg[i], l.in_nreg[i], l.in_ymm[i]));
        for (int i = 0; i < d.nout; ++i) {
            std::string place;
            if (l.memory) place = "result+" + std::to_string(i == 0 ? 0 : l.out_bytes[0]);
            else if (l.out_int_gpr) place = d.nout == 2 ? (i == 0 ? "eax" : "edx") : l.out_bytes[i] == 8 ? "eax,edx" : "eax";
            else if (l.out_packed) place = i == 0 ? "xmm0" : "xmm0+" + std::to_string(l.out_bytes[0]);
            else place = registers(l.out_reg[i], l.out_nreg[i], l.out_ymm[i]);
            res[i] = operand(d.out[i], l.out_bytes[i], place);
        }
        const std::string ptr = d.ptr == nepa::Elem::none ? "-" : operand(d.ptr, l.ptr_bytes, stack(l.ptr_off));
        auto cell = [](const std::string& s) { return s.empty() ? "-" : s.c_str(); };
        std::printf("%s\t%d\t%s\t%s\t%d\t%s\t%s\t%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", x.name.c_str(), ++ordinal,
                    x.stem.c_str(), elem_name(x.elem), x.width, class_name(x.cls), l.memory ? "memory" : "register",
                    l.stack_bytes, l.memory ? "stack+0" : "-", cell(args[0]), cell(args[1]), cell(args[2]), cell(res[0]),
                    cell(res[1]), ptr.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names;
#define NEPA_NAME(stem, fsuf, T, csuf, C, SHAPE) add_names(names, #stem #fsuf, #csuf);
    NEPA_EXPORTS_ALL(NEPA_NAME)
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end()) {
        std::fprintf(stderr, "export list: duplicate name\n");
        return 1;
    }
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "--table") == 0) {
        std::vector<Entry> entries;
#define NEPA_ENTRY(stem, fsuf, T, csuf, C, SHAPE)                                                \
    add_entries(entries, #stem, #stem #fsuf, #csuf, nepa::elem_of<T>(), nepa::Cls::C,              \
                nepa::describe<nepa::sig::SHAPE::of<T>>);
        NEPA_EXPORTS_ALL(NEPA_ENTRY)
#undef NEPA_ENTRY
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
        print_table(entries);
        return 0;
    }
    if (std::strcmp(mode, "--header") == 0) {
        std::vector<Section> sections;
#define NEPA_SECTION(title, list)                                                             \
    sections.push_back({title, {}});                                                          \
    {                                                                                         \
        std::vector<std::string>& section_names = sections.back().names;                      \
        list(NEPA_SECTION_NAME)                                                               \
    }
#define NEPA_SECTION_NAME(stem, fsuf, T, csuf, C, SHAPE) add_names(section_names, #stem #fsuf, #csuf);
        NEPA_EXPORT_SECTIONS(NEPA_SECTION)
#undef NEPA_SECTION_NAME
#undef NEPA_SECTION
        // The sections hold the whole list, each name once.
        std::vector<std::string> all;
        for (const auto& s : sections) all.insert(all.end(), s.names.begin(), s.names.end());
        std::sort(all.begin(), all.end());
        if (all != names) {
            std::fprintf(stderr, "export list: the header's sections (NEPA_EXPORT_SECTIONS) do not hold "
                                 "every entry of NEPA_EXPORTS_ALL exactly once\n");
            return 1;
        }
        std::ifstream in(argc > 2 ? argv[2] : "");
        std::stringstream text;
        text << in.rdbuf();
        std::string t = text.str();
        const std::string marker = "@NEPA_DECLARATIONS@\n";
        if (!in || t.find(marker) == std::string::npos) {
            std::fprintf(stderr, "export list: no header template with a line %s", marker.c_str());
            return 1;
        }
        unsigned v[3];
        char end;
        if (argc < 4 || std::sscanf(argv[3], "%u.%u.%u%c", &v[0], &v[1], &v[2], &end) != 3) {
            std::fprintf(stderr, "export list: --header needs the version as major.minor.patch\n");
            return 1;
        }
        const char* const fields[] = {"@NEPA_VERSION_MAJOR@", "@NEPA_VERSION_MINOR@", "@NEPA_VERSION_PATCH@"};
        for (int i = 0; i < 3; ++i) {
            const std::string f = fields[i];
            for (size_t p; (p = t.find(f)) != std::string::npos;) t.replace(p, f.size(), std::to_string(v[i]));
        }
        const size_t at = t.find(marker);
        std::fputs(t.substr(0, at).c_str(), stdout);
        for (const auto& s : sections) {
            std::printf("\n/* %s */\n", s.title);
            for (const auto& n : s.names) std::printf("void %s(void);\n", n.c_str());
        }
        std::fputs(t.substr(at + marker.size()).c_str(), stdout);
        return 0;
    }
    if (std::strcmp(mode, "--def") == 0) {
        std::printf("LIBRARY \"__ocl_nepa_w5.dll\"\nEXPORTS\n");
        for (size_t i = 0; i < names.size(); ++i) std::printf("    %s @%zu\n", names[i].c_str(), i + 1);
        return 0;
    }
    const bool script = std::strcmp(mode, "--version-script") == 0;
    if (script) std::printf("{\n  global:\n");
    for (const auto& n : names) std::printf(script ? "    %s;\n" : "%s\n", n.c_str());
    if (script) std::printf("  local:\n    *;\n};\n");
    return 0;
}
