// Prints the export names of the list, in ascending byte order, one a line;
// with --version-script, the linker version script that exports exactly them;
// with --def, the module-definition file of the DLL, which exports them by
// their plain names with the ordinals 1 to N in that order.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "module/exports.inc"

int main(int argc, char** argv) {
    std::vector<std::string> names;
    static const char* const widths[] = {"1", "2", "3", "4", "8", "16"};
#define NEPA_NAME(stem, fsuf, T, csuf, C, SHAPE)                                             \
    for (const char* w : widths) names.push_back(std::string("__ocl_nepa_w5_") + #stem #fsuf + w + #csuf);
    NEPA_EXPORTS_ALL(NEPA_NAME)
#undef NEPA_NAME
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end()) {
        std::fprintf(stderr, "export list: duplicate name\n");
        return 1;
    }
    const bool script = argc > 1 && std::strcmp(argv[1], "--version-script") == 0;
    const bool def = argc > 1 && std::strcmp(argv[1], "--def") == 0;
    if (def) {
        std::printf("LIBRARY \"__ocl_nepa_w5.dll\"\nEXPORTS\n");
        for (size_t i = 0; i < names.size(); ++i) std::printf("    %s @%zu\n", names[i].c_str(), i + 1);
        return 0;
    }
    if (script) std::printf("{\n  global:\n");
    for (const auto& n : names) std::printf(script ? "    %s;\n" : "%s\n", n.c_str());
    if (script) std::printf("  local:\n    *;\n};\n");
    return 0;
}
