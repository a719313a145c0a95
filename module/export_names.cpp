// Prints the export names of the list, in ascending byte order, one a line;
// with --version-script, the linker version script that exports exactly them;
// with --def, the module-definition file of the DLL, which exports them by
// their plain names with the ordinals 1 to N in that order; with --header
// TEMPLATE VERSION, the public header: the template (include/ocl_nepa_w5.h.in)
// with its line @NEPA_DECLARATIONS@ replaced by every export declared, in the
// list's sections, and @NEPA_VERSION_MAJOR@, @NEPA_VERSION_MINOR@ and
// @NEPA_VERSION_PATCH@ by the numbers of VERSION (major.minor.patch, the
// package's version).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
