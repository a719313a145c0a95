/*
 * Runs objdump through a pipe and turns its text listing into instruction records. A label line
 * sets the function name that the instruction lines after it inherit, and for PE files also
 * whether they are skipped as data, so the lines have to be handled in order.
 */
#include "tests/support/disasm.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <set>

namespace nepa::test {

std::string trim(const std::string& s) {
    // A blank string gives npos for both searches, so testing a alone is enough.
    const size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<Insn> disassemble(const std::string& objdump, const std::string& path, std::string& error) {
    error.clear();
    // -w keeps all bytes of an instruction on one line and -z lists runs of zeros instead of
    // eliding them.
    const std::string cmd = objdump + " -d -w -z '" + path + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        error = "cannot run " + cmd;
        return {};
    }
    static const std::set<std::string> prefixes = {"lock", "rep", "repz", "repnz", "repe", "repne", "data16",
                                                   "addr16", "addr32", "cs", "ds", "ss", "es", "fs", "gs",
                                                   "notrack", "bnd", "{vex}", "{vex3}", "{evex}", "{disp32}"};
    std::vector<Insn> v;
    std::string function;
    bool pe = false;  // PE symbols carry an extra leading underscore: functions are named without it
    // The PE linker places the constructor and destructor lists (a -1, the
    // pointers, a 0) in .text: data, whose bytes objdump lists as code.
    bool data = false;
    char line[4096];
    while (fgets(line, sizeof line, p)) {
        std::string s(line);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        // This header line comes before the first label, so pe is settled before any name is
        // handled.
        if (s.find("file format pe") != std::string::npos) pe = true;
        if (s.size() > 2 && s.back() == ':' && s.find('<') != std::string::npos) {  // "0000b3f0 <name>:"
            function = s.substr(s.find('<') + 1, s.rfind('>') - s.find('<') - 1);
            // Compared before the underscore is removed below, since the list names are matched
            // with both leading underscores.
            data = pe && (function == "__CTOR_LIST__" || function == "__DTOR_LIST__" ||
                          function.rfind(".ctors", 0) == 0 || function.rfind(".dtors", 0) == 0);
            if (pe && !function.empty() && function[0] == '_') function.erase(0, 1);
            continue;
        }
        if (data) continue;
        // "  b3f0:\t55 89 e5 \tpush   %ebp": address, bytes, instruction
        const size_t t1 = s.find('\t');
        if (t1 == std::string::npos) continue;
        const size_t t2 = s.find('\t', t1 + 1);
        if (t2 == std::string::npos) continue;
        std::string address = trim(s.substr(0, t1));
        if (address.empty() || address.back() != ':') continue;
        Insn in;
        in.function = function;
        in.pe = pe;
        address.pop_back();
        in.address = address;
        // "55 89 e5 " gives three bytes. The blanks are skipped by hand so that the loop sees the
        // tab: strtoul would pass over it and could read a mnemonic such as "add" as hex.
        for (const char* b = s.c_str() + t1 + 1; *b && *b != '\t';) {
            char* end;
            const unsigned long v = strtoul(b, &end, 16);
            if (end == b) break;
            in.bytes.push_back(uint8_t(v));
            b = end;
            while (*b == ' ') ++b;
        }
        // The instruction after its prefixes, then its operands.
        const std::string insn = s.substr(t2 + 1);
        size_t at = 0;
        std::string word;
        // For "lock cmpxchg %ecx,(%edx)" the first word is a prefix, so word ends as "cmpxchg" and
        // at stands just behind it. A line of prefixes alone leaves the mnemonic empty.
        for (;;) {
            const size_t a = insn.find_first_not_of(" \t", at);
            if (a == std::string::npos) { word.clear(); at = insn.size(); break; }
            const size_t e = std::min(insn.find_first_of(" \t", a), insn.size());
            word = insn.substr(a, e - a);
            at = e;
            if (!prefixes.count(word)) break;
        }
        in.mnemonic = word;
        in.operands = trim(insn.substr(at));
        v.push_back(in);
    }
    const int rc = pclose(p);
    // The records read so far are returned even when error is set.
    if (rc != 0) error = cmd + " failed";
    else if (v.empty()) error = "no instructions in " + path;
    return v;
}

std::string branch_target(const Insn& in) {
    const std::string& o = in.operands;
    const size_t lt = o.find('<');
    if (o.find('*') != std::string::npos || lt == std::string::npos) return "";
    // "b400 <name+0x12>" gives "name": the first + or > ends it.
    std::string t = o.substr(lt + 1, o.find_first_of("+>", lt) - lt - 1);
    if (in.pe && !t.empty() && t[0] == '_') t.erase(0, 1);
    return t;
}

} // namespace nepa::test
