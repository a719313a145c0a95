// The instruction-set audit and the module's shape.
//
// The target has AVX and nothing newer: the disassembled library must hold no
// FMA, AVX2, AVX-512, F16C, BMI1/BMI2, LZCNT or POPCNT instruction and no
// 256-bit integer operation, and nothing in it touches MXCSR.  The
// special-case routines are legacy-encoded SSE2 and x87 code: no VEX
// instruction and nothing beyond SSE2 in their object files.  Functions that
// use only 128-bit registers execute no VZEROUPPER, the f32 and f64 kernels
// of widths 1 and 2 use no 256-bit register at all, a kernel clears the
// upper halves before calling its routine, and fast paths do not branch per
// lane.  The code takes its PC base by a call of the next instruction, never
// by calling a thunk.  Nothing in the library depends on the direction flag
// or changes it (no string instruction, no cld, std or popf), and nothing
// addresses the stack below the stack pointer (no negative displacement
// from esp), so a signal delivered on the same stack at any instruction
// overwrites nothing the code still needs.
//
// The module: an ELF32 i386 shared object with the SONAME
// __ocl_nepa_w5.so.<major> that needs nothing, runs nothing at load or unload,
// has no writable data of its own and no text relocations, and exports exactly
// the expanded list, all functions.
#include <ctype.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/disasm.h"
#include "tests/support/support.h"

namespace nepa::test {
namespace {

std::string library_path() {
    const char* env = getenv("NEPA_LIB");
    return env && *env ? env : NEPA_LIB_PATH;
}

// The routines' object files of the build (NEPA_ROUTINE_OBJECTS, '|'
// separated, names those of another build, such as the DLL's).
std::vector<std::string> routine_objects() {
    std::vector<std::string> v;
    const char* env = getenv("NEPA_ROUTINE_OBJECTS");
    std::stringstream s(env && *env ? env : NEPA_ROUTINE_OBJECTS);
    std::string p;
    while (std::getline(s, p, '|'))
        if (!p.empty()) v.push_back(p);
    return v;
}

// --- disassembly --------------------------------------------------------------

std::vector<Insn> disassemble(const std::string& path) {
    std::string error;
    std::vector<Insn> v = test::disassemble(NEPA_OBJDUMP, path, error);
    EXPECT_TRUE(error.empty()) << error;
    return v;
}

bool starts(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool has(const std::string& s, const char* p) { return s.find(p) != std::string::npos; }
uint32_t hex(const std::string& s) { return uint32_t(strtoul(s.c_str(), nullptr, 16)); }

// A call of the next instruction: how the shared object's code takes its PC
// base (the address is popped at once; it calls nothing).
bool calls_next_instruction(const Insn& in) {
    return in.mnemonic == "call" && !in.operands.empty() && isxdigit(uint8_t(in.operands[0])) &&
           hex(in.operands) == hex(in.address) + in.bytes.size();
}

// The first opcode byte after legacy prefixes.
uint8_t opcode_byte(const Insn& in) {
    static const std::set<uint8_t> legacy = {0x66, 0x67, 0xf2, 0xf3, 0x2e, 0x3e, 0x26, 0x64, 0x65, 0x36, 0xf0};
    for (uint8_t b : in.bytes)
        if (!legacy.count(b)) return b;
    return 0;
}

// Why an instruction is beyond AVX (empty when it is not).
std::string beyond_avx(const Insn& in) {
    const std::string& m = in.mnemonic;
    const std::string& o = in.operands;
    if (opcode_byte(in) == 0x62) return "EVEX encoding (AVX-512)";
    if (has(o, "%zmm") || has(o, "{%k") || has(o, "{z}") || has(o, "{1to") || has(o, "-sae}") || has(o, "{sae}"))
        return "AVX-512 operand";
    for (int k = 0; k < 8; ++k)
        if (has(o, ("%k" + std::to_string(k)).c_str())) return "AVX-512 mask register";
    for (const char* p : {"vfmadd", "vfmsub", "vfnmadd", "vfnmsub"})
        if (starts(m, p)) return "FMA";
    if (m == "vcvtph2ps" || m == "vcvtps2ph") return "F16C";
    for (const char* p : {"vpbroadcast", "vbroadcasti128", "vperm2i128", "vpermd", "vpermq", "vpermps", "vpermpd",
                          "vpgather", "vgather", "vinserti128", "vextracti128", "vpmaskmov", "vpsllv", "vpsrlv",
                          "vpsrav", "vpblendd"})
        if (starts(m, p)) return "AVX2";
    if ((m == "vbroadcastss" || m == "vbroadcastsd") && starts(o, "%xmm")) return "AVX2 (broadcast from a register)";
    const bool ymm = has(o, "%ymm");
    if (ymm && starts(m, "vp") && m != "vpermilps" && m != "vpermilpd" && m != "vperm2f128" && m != "vptest")
        return "AVX2 (256-bit integer operation)";
    if (ymm && (m == "vmpsadbw" || m == "vmovntdqa")) return "AVX2 (256-bit integer operation)";
    static const std::set<std::string> bits = {"andn", "bextr", "blsi", "blsmsk", "blsr", "bzhi", "mulx", "pdep",
                                               "pext", "rorx", "sarx", "shlx", "shrx", "tzcnt", "lzcnt", "popcnt"};
    if (bits.count(m)) return "BMI1/BMI2/LZCNT/POPCNT";
    return "";
}

// Instructions that read or write MXCSR (nothing in the library may).
bool touches_mxcsr(const Insn& in) {
    const std::string& m = in.mnemonic;
    return m == "ldmxcsr" || m == "stmxcsr" || m == "vldmxcsr" || m == "vstmxcsr" || starts(m, "fxsave") ||
           starts(m, "fxrstor") || starts(m, "xsave") || starts(m, "xrstor");
}

// String instructions (movs, cmps, stos, lods, scas, ins, outs, with or
// without a repeat prefix), whose direction the flag decides, and the
// instructions that set or clear the flag (cld, std, popf), by their opcode
// byte: objdump's mnemonics for them vary with operand size and prefixes.
std::string direction_flag_use(const Insn& in) {
    const uint8_t op = opcode_byte(in);
    if ((op >= 0x6c && op <= 0x6f) || (op >= 0xa4 && op <= 0xa7) || (op >= 0xaa && op <= 0xaf))
        return "string instruction";
    if (op == 0xfc || op == 0xfd || op == 0x9d) return "writes the direction flag";
    return "";
}

// A memory operand (or lea) at a negative displacement from esp: data kept
// below the stack pointer, which a signal handler's frame would overwrite.
bool below_esp(const Insn& in) {
    const std::string& o = in.operands;
    for (size_t at = o.find("(%esp"); at != std::string::npos; at = o.find("(%esp", at + 1)) {
        size_t k = at;
        while (k > 0 && isxdigit(uint8_t(o[k - 1]))) --k;
        if (k >= 3 && k < at && o.compare(k - 3, 3, "-0x") == 0) return true;
    }
    return false;
}

// SSE3, SSSE3 and SSE4 instructions: beyond what the routines may use.
bool beyond_sse2(const Insn& in) {
    static const std::set<std::string> s = {
        "addsubps", "addsubpd", "haddps", "haddpd", "hsubps", "hsubpd", "lddqu", "movddup", "movshdup", "movsldup",
        "fisttp", "fisttps", "fisttpl", "fisttpll", "pabsb", "pabsw", "pabsd", "palignr", "phaddw", "phaddd",
        "phaddsw", "phsubw", "phsubd", "phsubsw", "pmaddubsw", "pmulhrsw", "pshufb", "psignb", "psignw", "psignd",
        "blendps", "blendpd", "blendvps", "blendvpd", "dpps", "dppd", "extractps", "insertps", "movntdqa",
        "mpsadbw", "packusdw", "pblendvb", "pblendw", "pcmpeqq", "pextrb", "pextrd", "pextrq", "phminposuw",
        "pinsrb", "pinsrd", "pinsrq", "pmaxsb", "pmaxsd", "pmaxud", "pmaxuw", "pminsb", "pminsd", "pminud",
        "pminuw", "pmuldq", "pmulld", "ptest", "roundps", "roundpd", "roundss", "roundsd", "pcmpestri",
        "pcmpestrm", "pcmpistri", "pcmpistrm", "pcmpgtq", "crc32", "crc32b", "crc32w", "crc32l"};
    return s.count(in.mnemonic) || starts(in.mnemonic, "pmovsx") || starts(in.mnemonic, "pmovzx");
}

// The audit reads files and never loads the library (which may be the DLL,
// NEPA_LIB): the export list here is unbound.
const std::vector<abi::Export>& exports() {
    static const std::vector<abi::Export> xs = abi::export_list();
    return xs;
}

const std::vector<Insn>& library_code() {
    static const std::vector<Insn> v = disassemble(library_path());
    return v;
}

void report(const std::vector<std::string>& bad, const char* what) {
    std::string s;
    for (size_t i = 0; i < bad.size() && i < 30; ++i) s += "\n  " + bad[i];
    EXPECT_TRUE(bad.empty()) << bad.size() << " " << what << ":" << s;
}

// Fails on every instruction of the library for which rule gives a reason.
void audit_library(std::string (*rule)(const Insn&), const char* what) {
    std::vector<std::string> bad;
    for (const Insn& in : library_code()) {
        const std::string why = rule(in);
        if (!why.empty()) bad.push_back(why + ": " + in.text());
    }
    report(bad, what);
}

TEST(IsaAudit, NothingBeyondAvxInTheLibrary) { audit_library(beyond_avx, "instructions beyond AVX"); }

TEST(IsaAudit, NothingTouchesMxcsr) {
    std::vector<std::string> bad;
    for (const Insn& in : library_code())
        if (touches_mxcsr(in)) bad.push_back(in.text());
    report(bad, "instructions that read or write MXCSR");
}

// The caller's direction flag may be either way: the library reads it
// nowhere and leaves it as it is.
TEST(IsaAudit, NothingUsesOrChangesTheDirectionFlag) {
    audit_library(direction_flag_use, "instructions that depend on the direction flag or change it");
}

// Every function keeps its data at or above esp (the stack probe reads
// below it through another register, and keeps nothing there).
TEST(IsaAudit, NothingBelowTheStackPointer) {
    std::vector<std::string> bad;
    size_t esp_operands = 0;
    for (const Insn& in : library_code()) {
        esp_operands += has(in.operands, "(%esp");
        if (below_esp(in)) bad.push_back(in.text());
    }
    EXPECT_GT(esp_operands, 1000u) << "no stack operands found in the disassembly";
    report(bad, "instructions that address the stack below esp");
}

// VZEROUPPER belongs only where 256-bit registers are used, and the f32 and
// f64 kernels of widths 1 and 2 use none.
TEST(IsaAudit, VzeroupperOnlyWhere256BitRegistersAreUsed) {
    std::map<std::string, std::pair<bool, bool>> use;  // function: (uses ymm, has vzeroupper)
    for (const Insn& in : library_code()) {
        auto& u = use[in.function];
        u.first |= has(in.operands, "%ymm");
        u.second |= in.mnemonic == "vzeroupper";
    }
    std::vector<std::string> bad;
    for (const auto& [f, u] : use)
        if (u.second && !u.first) bad.push_back(f);
    report(bad, "functions that execute VZEROUPPER but use no 256-bit register");

    std::vector<std::string> wide;
    int seen = 0;
    for (const auto& x : exports()) {
        if (x.width > 2 || (x.elem != Elem::f32 && x.elem != Elem::f64)) continue;
        const auto it = use.find(x.name);
        if (it == use.end()) continue;
        ++seen;
        if (it->second.first || it->second.second) wide.push_back(x.name);
    }
    EXPECT_GT(seen, 0) << "no kernel found in the disassembly";
    report(wide, "f32/f64 kernels of width 1 or 2 that use 256-bit registers");
}

// Fast paths never branch per lane: a kernel that calls nothing (no lane
// mask, no special-case routine) has no conditional jump at all, and no
// kernel branches on the sign of a lane word (what a compiler's per-lane
// expansion of a vector select looks like).
TEST(IsaAudit, FastPathsDoNotBranchPerLane) {
    std::set<std::string> names;
    for (const auto& x : exports()) names.insert(x.name);
    std::map<std::string, std::vector<const Insn*>> code;
    for (const Insn& in : library_code())
        if (names.count(in.function)) code[in.function].push_back(&in);
    EXPECT_FALSE(code.empty()) << "no kernel found in the disassembly";
    std::vector<std::string> bad;
    for (const auto& [f, insns] : code) {
        bool calls = false;
        for (const Insn* in : insns)
            calls |= in->mnemonic == "call" && !calls_next_instruction(*in);
        for (const Insn* in : insns) {
            const std::string& m = in->mnemonic;
            const bool cond = m.size() >= 2 && m[0] == 'j' && m != "jmp";
            if ((cond && !calls) || m == "js" || m == "jns") bad.push_back(in->text());
        }
    }
    report(bad, "conditional jumps in fast paths");
}

// A kernel that has used 256-bit registers clears their upper halves before
// it calls its (legacy-SSE) special-case routine: in address order, no call
// follows a 256-bit instruction without a VZEROUPPER between them.
TEST(IsaAudit, VzeroupperBeforeEveryRoutineCall) {
    std::set<std::string> names;
    for (const auto& x : exports()) names.insert(x.name);
    std::vector<std::string> bad;
    std::string fn;
    bool dirty = false;
    for (const Insn& in : library_code()) {
        if (in.function != fn) {
            fn = in.function;
            dirty = false;
        }
        // A kernel with a lane mask continues in its own slow path (a local
        // function that takes the argument registers as they came); the
        // routine calls happen there.
        const bool slow_path = has(fn, "4slowEPKh");
        if (!names.count(fn) && !slow_path) continue;
        if (has(in.operands, "%ymm")) dirty = true;
        if (in.mnemonic == "vzeroupper") dirty = false;
        // The stack probe keeps the vector registers (the arguments are still
        // in ymm0-3 when it runs): no VZEROUPPER before it.
        if (in.mnemonic == "call" && !calls_next_instruction(in) && !has(in.operands, "4slowEPKh") &&
            !has(in.operands, "nepa_stack_probe") && dirty)
            bad.push_back(in.text());
    }
    report(bad, "routine calls with dirty upper halves");
}

// Sine and cosine: the stack probe is called by the three kernels that probe
// before their slow paths (f64 sin, sincos and sincosreg at width 16, full
// precision) and by no other code of the library; the unwind check holds
// their slow paths' frames to the probe sizes.
TEST(IsaAudit, StackProbeOnlyInTheLargeFrames) {
    const std::set<std::string> allowed = {"__ocl_nepa_w5_sin16", "__ocl_nepa_w5_sincos16", "__ocl_nepa_w5_sincosreg16"};
    std::set<std::string> names;
    for (const auto& x : exports()) names.insert(x.name);
    std::set<std::string> callers;
    for (const Insn& in : library_code())
        if (in.mnemonic == "call" && has(in.operands, "nepa_stack_probe")) callers.insert(in.function);
    std::vector<std::string> bad;
    for (const auto& c : callers)
        if (!allowed.count(c)) bad.push_back(c);
    report(bad, "functions that call the stack probe");
    for (const auto& n : allowed)
        if (names.count(n)) EXPECT_TRUE(callers.count(n)) << n << " does not probe";
}

// Sine and cosine, and the paired sine-cosine: the f32 kernels of widths 3
// and 4 compute in 128-bit registers too, slow paths included (no 256-bit
// register, no VZEROUPPER).
TEST(IsaAudit, SineCosineF32Widths3And4Use128BitRegisters) {
    std::map<std::string, bool> wide;  // function: uses ymm or vzeroupper
    for (const Insn& in : library_code()) wide[in.function] |= has(in.operands, "%ymm") || in.mnemonic == "vzeroupper";
    int seen = 0;
    std::vector<std::string> bad;
    for (const auto& [fn, w] : wide) {
        // The export itself, or its slow path (mangled: fam::sin or fam::cos
        // of float, width 3 or 4).
        bool ours = false;
        for (const char* stem : {"sinf", "cosf", "sincosf", "sincosregf"})
            for (int wd : {3, 4})
                for (Cls cls : {Cls::full, Cls::native, Cls::half, Cls::rm}) ours |= fn == export_name(stem, wd, cls);
        const bool slow = has(fn, "4slowEPKh") &&
                          (has(fn, "fam3sinIfL") || has(fn, "fam3cosIfL") || has(fn, "fam6sincosIfL") || has(fn, "fam9sincosregIfL")) &&
                          (has(fn, "ELi3EE4slow") || has(fn, "ELi4EE4slow"));
        if (!ours && !slow) continue;
        ++seen;
        if (w) bad.push_back(fn);
    }
    if (std::any_of(exports().begin(), exports().end(), [](const auto& x) { return x.name == "__ocl_nepa_w5_sinf4"; }))
        EXPECT_GE(seen, 32) << "sine and cosine kernels or slow paths not found";
    report(bad, "f32 sine/cosine functions of width 3 or 4 that use 256-bit registers");
}

// A call of the stack probe (in the DLL the platform's, read under the same name).
bool calls_stack_probe(const Insn& in) { return in.mnemonic == "call" && has(in.operands, "<nepa_stack_probe>"); }

// Kernels call nothing but their slow path, their special-case routine and,
// in the three kernels that probe the stack (f64 width-16 sin, sincos and
// sincosreg, full precision, or their slow paths), the stack probe: nothing
// imported, nothing through a pointer; a fast path calls no routine, a slow
// path no slow path.
TEST(IsaAudit, KernelsCallOnlyTheirOwnCode) {
    std::set<std::string> names;
    for (const auto& x : exports()) names.insert(x.name);
    // The three kernels and the mark of their slow paths' mangled names.
    const std::map<std::string, std::string> big = {{"__ocl_nepa_w5_sin16", "fam3sinIdLNS_3ClsE0E"},
                                                    {"__ocl_nepa_w5_sincos16", "fam6sincosIdLNS_3ClsE0E"},
                                                    {"__ocl_nepa_w5_sincosreg16", "fam9sincosregIdLNS_3ClsE0E"}};
    auto big_kernel_of = [&](const std::string& f) -> std::string {
        if (big.count(f)) return f;
        for (const auto& [k, mark] : big)
            if (has(f, mark.c_str()) && has(f, "ELi16EE4slowEPKh")) return k;
        return "";
    };
    std::vector<std::string> bad;
    std::set<std::string> probing;  // the big kernels that call the probe (themselves or in their slow path)
    int calls = 0;
    for (const Insn& in : library_code()) {
        const std::string& f = in.function;
        const bool slow = has(f, "4slowEPKh");
        if (!names.count(f) && !slow) continue;
        const std::string& m = in.mnemonic;
        if (m != "call" && m != "jmp") continue;
        const std::string& o = in.operands;
        const size_t lt = o.find('<');
        std::string target = lt == std::string::npos ? "" : o.substr(lt + 1, o.find_first_of("+>", lt) - lt - 1);
        if (m == "jmp" && (target == f || target == "_" + f)) continue;  // a jump within the function
        if (calls_next_instruction(in)) continue;                          // the PC base
        ++calls;
        if (calls_stack_probe(in)) {
            const std::string k = big_kernel_of(f);
            if (k.empty()) bad.push_back("stack probe: " + in.text());
            else probing.insert(k);
            continue;
        }
        if (o.find('*') != std::string::npos || target.empty()) { bad.push_back("indirect: " + in.text()); continue; }
        if (has(target, "get_pc_thunk")) continue;  // PcBaseWithoutThunks reports these
        // A probe the compiler inserts for a large frame (the PE toolchain's
        // ___chkstk_ms leaves esp alone, unlike the probe the kernels call).
        if (has(target, "chkstk") || has(target, "alloca")) { bad.push_back("compiler's stack probe: " + in.text()); continue; }
        if (has(target, "4slowEPKh")) {
            if (slow) bad.push_back("slow path calls a slow path: " + in.text());
            continue;
        }
        // Every export has its own code: no call into another export.
        if (target.rfind("___ocl_nepa_w5_", 0) == 0) target.erase(0, 1);  // PE
        if (names.count(target)) { bad.push_back("another export's code: " + in.text()); continue; }
        if (has(target, "@plt") || has(target, "__imp_")) bad.push_back("import: " + in.text());
        else if (!slow) bad.push_back("routine called from the fast path: " + in.text());
    }
    EXPECT_GT(calls, 0) << "no calls found";
    for (const auto& [k, mark] : big)
        if (names.count(k)) EXPECT_TRUE(probing.count(k)) << k << " never calls the stack probe";
    report(bad, "calls that kernels may not make");
}

TEST(IsaAudit, RoutinesAreLegacySse2AndX87) {
    const auto objs = routine_objects();
    ASSERT_FALSE(objs.empty()) << "no special-case routine objects";
    std::vector<std::string> bad;
    for (const auto& o : objs) {
        for (const Insn& in : disassemble(o)) {
            const uint8_t op = opcode_byte(in);
            if (in.mnemonic.empty() || in.mnemonic[0] == 'v' || op == 0xc4 || op == 0xc5 || op == 0x62)
                bad.push_back("VEX/EVEX in " + o + ": " + in.text());
            else if (beyond_sse2(in)) bad.push_back("beyond SSE2 in " + o + ": " + in.text());
            else if (!beyond_avx(in).empty()) bad.push_back(beyond_avx(in) + " in " + o + ": " + in.text());
            else if (touches_mxcsr(in)) bad.push_back("MXCSR access in " + o + ": " + in.text());
        }
    }
    report(bad, "instructions not allowed in special-case routines");
}

// The x87 control word in the special-case routines: only the routines
// that compute in x87 registers write it (f64 tgamma, lgamma and lgammar,
// f32 lgamma and lgammar: they switch to 64-bit precision and restore it),
// and only they and the fma routines read it; no x87 integer store, whose
// conversions would need it.  f32 tgamma computes in SSE2 and touches it
// not at all.
TEST(IsaAudit, X87ControlWordOnlyWhereItBelongs) {
    auto x87_gamma = [](const std::string& f) {
        return has(f, "lgamma_special") || has(f, "lgammar_special") || has(f, "tgamma_special") ||
               has(f, "lgammaf_special") || has(f, "lgammarf_special");
    };
    std::vector<std::string> bad;
    for (const auto& o : routine_objects()) {
        for (const Insn& in : disassemble(o)) {
            const std::string& m = in.mnemonic;
            if (starts(m, "fldcw") && !x87_gamma(in.function)) bad.push_back("control word written: " + in.text());
            if ((starts(m, "fnstcw") || starts(m, "fstcw")) && !x87_gamma(in.function) && !has(in.function, "fma"))
                bad.push_back("control word read: " + in.text());
            if (starts(m, "fist")) bad.push_back("x87 integer store: " + in.text());
        }
    }
    report(bad, "x87 control word accesses outside the gamma-family routines that compute in x87 and the fma routines");
}

// The kernels: none writes the x87 control word, and only the fma kernels
// read it (their fast paths check its rounding field, which their routines
// follow, before keeping any lane on the vector path).
TEST(IsaAudit, X87ControlWordInKernelsOnlyReadByFma) {
    std::set<std::string> names, fma;
    for (const auto& x : exports()) {
        names.insert(x.name);
        if (x.stem == "fma") fma.insert(x.name);
    }
    std::vector<std::string> bad;
    std::set<std::string> reading;
    for (const Insn& in : library_code()) {
        const std::string& f = in.function;
        if (!names.count(f) && !has(f, "4slowEPKh")) continue;
        const std::string& m = in.mnemonic;
        if (starts(m, "fldcw")) bad.push_back("control word written: " + in.text());
        if (starts(m, "fnstcw") || starts(m, "fstcw")) {
            if (!fma.count(f) && !has(f, "fam3fmaI")) bad.push_back("control word read: " + in.text());
            else reading.insert(f);
        }
    }
    report(bad, "x87 control word accesses in kernels other than fma");
    EXPECT_EQ(fma.size(), 18u);
    for (const auto& n : fma) EXPECT_TRUE(reading.count(n)) << n << " does not read the x87 control word";
}

// The fma kernels whose fast path keeps everything in registers (f32 widths 1
// to 4 in both classes, f64 widths 2 and 4) read the x87 control word there
// without a frame: up to the fast path's return (GCC lays the slow branch out
// after it) no ebp is saved and esp is not aligned.  The frame a slot for the
// control word would take in these functions is a realigned one.
TEST(IsaAudit, FmaFastPathsInRegistersReadTheControlWordWithoutAFrame) {
    std::set<std::string> kernels;
    for (int w : {1, 2, 3, 4})
        for (Cls c : {Cls::full, Cls::rm}) kernels.insert(export_name("fma", Elem::f32, w, c));
    for (int w : {2, 4}) kernels.insert(export_name("fma", Elem::f64, w));
    std::set<std::string> returned, reading;
    std::vector<std::string> bad;
    for (const Insn& in : library_code()) {
        const std::string& f = in.function;
        if (!kernels.count(f) || returned.count(f)) continue;
        const std::string& m = in.mnemonic;
        if (m == "ret") returned.insert(f);
        else if (starts(m, "fnstcw")) reading.insert(f);
        else if ((m == "push" && in.operands == "%ebp") || (m == "and" && has(in.operands, ",%esp")) || m == "leave")
            bad.push_back(in.text());
    }
    report(bad, "frame instructions on the fast paths");
    for (const auto& k : kernels) {
        EXPECT_TRUE(returned.count(k)) << k << ": no return found";
        EXPECT_TRUE(reading.count(k)) << k << " does not read the x87 control word before its fast path's return";
    }
}

// The audit's own rules on a few instructions of each kind.
TEST(IsaAudit, RulesRecogniseTheForbiddenForms) {
    auto insn = [](const char* m, const char* o, std::vector<uint8_t> b = {0xc5}) {
        Insn i;
        i.mnemonic = m;
        i.operands = o;
        i.bytes = b;
        return i;
    };
    EXPECT_NE(beyond_avx(insn("vfmadd231ps", "%xmm2,%xmm1,%xmm0", {0xc4})), "");
    EXPECT_NE(beyond_avx(insn("vpaddd", "%ymm2,%ymm1,%ymm0")), "");
    EXPECT_NE(beyond_avx(insn("vpbroadcastd", "%xmm0,%xmm1", {0xc4})), "");
    EXPECT_NE(beyond_avx(insn("vbroadcastss", "%xmm0,%ymm1", {0xc4})), "");
    EXPECT_NE(beyond_avx(insn("vextracti128", "$0x1,%ymm0,%xmm1", {0xc4})), "");
    EXPECT_NE(beyond_avx(insn("vmovaps", "%zmm1,%zmm0", {0x62})), "");
    EXPECT_NE(beyond_avx(insn("vaddps", "%xmm1,%xmm2,%xmm0{%k1}", {0x62})), "");
    EXPECT_NE(beyond_avx(insn("kmovw", "%k1,%eax", {0xc5})), "");
    EXPECT_NE(beyond_avx(insn("tzcnt", "%eax,%edx", {0xf3, 0x0f, 0xbc})), "");
    EXPECT_NE(beyond_avx(insn("shlx", "%eax,%ebx,%ecx", {0xc4})), "");
    EXPECT_NE(beyond_avx(insn("vcvtph2ps", "%xmm0,%ymm0", {0xc4})), "");
    EXPECT_EQ(beyond_avx(insn("vbroadcastss", "0x10(%eax),%ymm1", {0xc4})), "");
    EXPECT_EQ(beyond_avx(insn("vpermilps", "$0x1b,%ymm0,%ymm1", {0xc4})), "");
    EXPECT_EQ(beyond_avx(insn("vperm2f128", "$0x1,%ymm0,%ymm1,%ymm2", {0xc4})), "");
    EXPECT_EQ(beyond_avx(insn("vextractf128", "$0x1,%ymm0,%xmm1", {0xc4})), "");
    EXPECT_EQ(beyond_avx(insn("vpand", "%xmm2,%xmm1,%xmm0")), "");
    EXPECT_EQ(beyond_avx(insn("vandps", "%ymm2,%ymm1,%ymm0")), "");
    EXPECT_EQ(beyond_avx(insn("vroundpd", "$0x4,%ymm0,%ymm0", {0xc4})), "");
    EXPECT_TRUE(beyond_sse2(insn("roundsd", "$0x4,%xmm0,%xmm0", {0x66})));
    EXPECT_TRUE(beyond_sse2(insn("pmovzxbd", "%xmm0,%xmm1", {0x66})));
    EXPECT_FALSE(beyond_sse2(insn("movsd", "(%eax),%xmm0", {0xf2})));
    EXPECT_TRUE(touches_mxcsr(insn("stmxcsr", "(%esp)", {0x0f})));
    EXPECT_NE(direction_flag_use(insn("rep stos", "%eax,%es:(%edi)", {0xf3, 0xab})), "");
    EXPECT_NE(direction_flag_use(insn("movsb", "%ds:(%esi),%es:(%edi)", {0xa4})), "");
    EXPECT_NE(direction_flag_use(insn("repz cmpsb", "%es:(%edi),%ds:(%esi)", {0xf3, 0xa6})), "");
    EXPECT_NE(direction_flag_use(insn("lods", "%ds:(%esi),%eax", {0xad})), "");
    EXPECT_NE(direction_flag_use(insn("std", "", {0xfd})), "");
    EXPECT_NE(direction_flag_use(insn("cld", "", {0xfc})), "");
    EXPECT_NE(direction_flag_use(insn("popf", "", {0x9d})), "");
    EXPECT_EQ(direction_flag_use(insn("movsd", "(%eax),%xmm0", {0xf2, 0x0f, 0x10})), "");
    EXPECT_EQ(direction_flag_use(insn("test", "$0x1,%al", {0xa8, 0x01})), "");
    EXPECT_EQ(direction_flag_use(insn("vmovsd", "%xmm1,%xmm0,%xmm0", {0xc5, 0xfb, 0x10})), "");
    EXPECT_TRUE(below_esp(insn("mov", "%eax,-0x4(%esp)", {0x89})));
    EXPECT_TRUE(below_esp(insn("vmovaps", "%xmm0,-0x20(%esp,%eax,1)", {0xc5})));
    EXPECT_TRUE(below_esp(insn("lea", "-0x1000(%esp),%eax", {0x8d})));
    EXPECT_FALSE(below_esp(insn("mov", "0x4(%esp),%eax", {0x8b})));
    EXPECT_FALSE(below_esp(insn("mov", "(%esp),%eax", {0x8b})));
    EXPECT_FALSE(below_esp(insn("mov", "-0x4(%ebp),%eax", {0x8b})));
    EXPECT_FALSE(below_esp(insn("vmovaps", "-0x40(%eax),%ymm0", {0xc5})));
    Insn next = insn("call", "736c5 <__ocl_nepa_w5_fabsf8+0x5>", {0xe8, 0, 0, 0, 0});
    next.address = "736c0";
    EXPECT_TRUE(calls_next_instruction(next));
    Insn thunk = insn("call", "212e2 <__x86.get_pc_thunk.ax>", {0xe8, 0x1d, 0xdc, 0xfa, 0xff});
    thunk.address = "736c0";
    EXPECT_FALSE(calls_next_instruction(thunk));
}

// --- the module -------------------------------------------------------------

struct Elf {
    std::vector<uint8_t> b;
    const Elf32_Ehdr* eh() const { return reinterpret_cast<const Elf32_Ehdr*>(b.data()); }
    const Elf32_Shdr* sh(int i) const { return reinterpret_cast<const Elf32_Shdr*>(b.data() + eh()->e_shoff) + i; }
    const Elf32_Phdr* ph(int i) const { return reinterpret_cast<const Elf32_Phdr*>(b.data() + eh()->e_phoff) + i; }
    const char* str(int strtab, uint32_t off) const { return reinterpret_cast<const char*>(b.data() + sh(strtab)->sh_offset + off); }
    std::string section_name(int i) const { return str(eh()->e_shstrndx, sh(i)->sh_name); }
};

const Elf& module() {
    static const Elf e = [] {
        Elf e;
        std::ifstream f(library_path(), std::ios::binary);
        e.b.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        return e;
    }();
    return e;
}

// The GOT's address in the shared object (0 in another file).
uint32_t got_address() {
    const Elf& e = module();
    if (e.b.size() < sizeof(Elf32_Ehdr) || memcmp(e.eh()->e_ident, ELFMAG, SELFMAG) != 0) return 0;
    for (int i = 0; i < e.eh()->e_shnum; ++i) {
        const Elf32_Shdr* s = e.sh(i);
        if (s->sh_type != SHT_SYMTAB) continue;
        const auto* sym = reinterpret_cast<const Elf32_Sym*>(e.b.data() + s->sh_offset);
        for (size_t k = 1; k < s->sh_size / sizeof(Elf32_Sym); ++k)
            if (!strcmp(e.str(int(s->sh_link), sym[k].st_name), "_GLOBAL_OFFSET_TABLE_")) return sym[k].st_value;
    }
    return 0;
}

// The PC base: no code calls a thunk for it.  Each call of the next
// instruction is followed by the pop of the address it pushed and the add of
// the GOT's distance from there, and in the shared object that sum is the
// GOT's address, in every function of the library.
TEST(IsaAudit, PcBaseWithoutThunks) {
    const bool elf = module().b.size() >= SELFMAG && memcmp(module().b.data(), ELFMAG, SELFMAG) == 0;
    const uint32_t got = got_address();
    if (elf) ASSERT_NE(got, 0u) << "no _GLOBAL_OFFSET_TABLE_ in the symbol table of " << library_path();
    const std::vector<Insn>& code = library_code();
    std::vector<std::string> bad;
    int bases = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const Insn& in = code[i];
        if (in.mnemonic == "call" && has(in.operands, "get_pc_thunk")) bad.push_back("thunk call: " + in.text());
        if (!calls_next_instruction(in)) continue;
        ++bases;
        if (i + 2 >= code.size() || code[i + 1].mnemonic != "pop" || code[i + 2].mnemonic != "add") {
            bad.push_back("not followed by pop and add: " + in.text());
            continue;
        }
        const Insn &pop = code[i + 1], &add = code[i + 2];
        const size_t comma = add.operands.find(',');
        if (hex(pop.address) != hex(in.address) + in.bytes.size() || !starts(add.operands, "$0x") ||
            comma == std::string::npos || add.operands.substr(comma + 1) != pop.operands)
            bad.push_back("not the GOT's distance added to the popped address: " + add.text());
        else if (elf && hex(pop.address) + hex(add.operands.substr(1)) != got)
            bad.push_back("PC base not the GOT: " + add.text());
    }
    if (elf) EXPECT_GT(bases, 1000) << "PC bases not found";
    report(bad, "PC bases not taken by a call of the next instruction");
}

TEST(Module, Elf32I386SharedObject) {
    const Elf& e = module();
    ASSERT_GE(e.b.size(), sizeof(Elf32_Ehdr)) << library_path();
    const Elf32_Ehdr* h = e.eh();
    ASSERT_EQ(memcmp(h->e_ident, ELFMAG, SELFMAG), 0);
    EXPECT_EQ(h->e_ident[EI_CLASS], ELFCLASS32);
    EXPECT_EQ(h->e_ident[EI_DATA], ELFDATA2LSB);
    EXPECT_EQ(h->e_machine, EM_386);
    EXPECT_EQ(h->e_type, ET_DYN);
}

TEST(Module, DynamicSectionNeedsNothingAndRunsNothing) {
    const Elf& e = module();
    ASSERT_GE(e.b.size(), sizeof(Elf32_Ehdr));
    bool found = false;
    std::string soname;
    for (int i = 0; i < e.eh()->e_shnum; ++i) {
        const Elf32_Shdr* s = e.sh(i);
        if (s->sh_type != SHT_DYNAMIC) continue;
        found = true;
        const auto* d = reinterpret_cast<const Elf32_Dyn*>(e.b.data() + s->sh_offset);
        for (size_t k = 0; k < s->sh_size / sizeof(Elf32_Dyn) && d[k].d_tag != DT_NULL; ++k) {
            const Elf32_Sword t = d[k].d_tag;
            if (t == DT_SONAME) soname = e.str(int(s->sh_link), d[k].d_un.d_val);
            EXPECT_NE(t, DT_NEEDED) << "needs " << e.str(int(s->sh_link), d[k].d_un.d_val);
            for (Elf32_Sword bad : {DT_INIT, DT_FINI, DT_INIT_ARRAY, DT_FINI_ARRAY, DT_PREINIT_ARRAY, DT_INIT_ARRAYSZ,
                                    DT_FINI_ARRAYSZ, DT_PREINIT_ARRAYSZ, DT_TEXTREL})
                EXPECT_NE(t, bad) << "dynamic tag " << t;
            if (t == DT_FLAGS) EXPECT_EQ(d[k].d_un.d_val & DF_TEXTREL, 0u) << "text relocations";
        }
    }
    EXPECT_TRUE(found) << "no dynamic section";
    EXPECT_EQ(soname, NEPA_SONAME);
}

TEST(Module, NoWritableDataNoInitCodeNoTls) {
    const Elf& e = module();
    ASSERT_GE(e.b.size(), sizeof(Elf32_Ehdr));
    for (int i = 0; i < e.eh()->e_shnum; ++i) {
        const Elf32_Shdr* s = e.sh(i);
        const std::string n = e.section_name(i);
        if (n == ".data" || n == ".bss") EXPECT_EQ(s->sh_size, 0u) << n << " is not empty";
        for (const char* bad : {".init", ".fini", ".init_array", ".fini_array", ".preinit_array", ".ctors", ".dtors",
                                ".tdata", ".tbss"})
            EXPECT_NE(n, bad) << "the module has a " << n << " section";
        if ((s->sh_flags & SHF_ALLOC) && (s->sh_flags & SHF_WRITE) && s->sh_size)
            EXPECT_TRUE(n == ".got" || n == ".dynamic") << "writable section " << n;
        EXPECT_FALSE(s->sh_flags & SHF_TLS) << n;
    }
    // Every writable segment lies inside the part made read-only after
    // relocation, and the stack is not executable.
    const Elf32_Phdr* relro = nullptr;
    bool stack = false;
    for (int i = 0; i < e.eh()->e_phnum; ++i) {
        const Elf32_Phdr* p = e.ph(i);
        if (p->p_type == PT_GNU_RELRO) relro = p;
        if (p->p_type == PT_GNU_STACK) {
            stack = true;
            EXPECT_FALSE(p->p_flags & PF_X) << "executable stack";
        }
        EXPECT_NE(p->p_type, PT_TLS);
        EXPECT_NE(p->p_type, PT_INTERP);
    }
    EXPECT_TRUE(stack);
    for (int i = 0; i < e.eh()->e_phnum; ++i) {
        const Elf32_Phdr* p = e.ph(i);
        if (p->p_type != PT_LOAD || !(p->p_flags & PF_W)) continue;
        ASSERT_NE(relro, nullptr) << "writable segment without RELRO";
        EXPECT_GE(p->p_vaddr, relro->p_vaddr);
        EXPECT_LE(p->p_vaddr + p->p_memsz, relro->p_vaddr + relro->p_memsz) << "writable data outside RELRO";
    }
}

TEST(Module, DynamicSymbolsAreExactlyTheExportList) {
    std::ifstream lf(NEPA_EXPORT_LIST);
    std::vector<std::string> list;
    for (std::string s; std::getline(lf, s);)
        if (!s.empty()) list.push_back(s);
    ASSERT_FALSE(list.empty()) << NEPA_EXPORT_LIST;
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << "the list is not in ascending byte order";
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end()) << "duplicate names";
    EXPECT_EQ(list.size(), exports().size()) << "the expanded list and the harness's list differ";

    const Elf& e = module();
    ASSERT_GE(e.b.size(), sizeof(Elf32_Ehdr));
    std::vector<std::string> syms;
    for (int i = 0; i < e.eh()->e_shnum; ++i) {
        const Elf32_Shdr* s = e.sh(i);
        if (s->sh_type != SHT_DYNSYM) continue;
        const auto* sym = reinterpret_cast<const Elf32_Sym*>(e.b.data() + s->sh_offset);
        for (size_t k = 1; k < s->sh_size / sizeof(Elf32_Sym); ++k) {
            const std::string n = e.str(int(s->sh_link), sym[k].st_name);
            EXPECT_NE(sym[k].st_shndx, SHN_UNDEF) << "imports " << n;
            EXPECT_EQ(ELF32_ST_TYPE(sym[k].st_info), STT_FUNC) << n << " is not a function";
            EXPECT_EQ(ELF32_ST_BIND(sym[k].st_info), STB_GLOBAL) << n;
            EXPECT_EQ(ELF32_ST_VISIBILITY(sym[k].st_other), STV_DEFAULT) << n;
            EXPECT_GT(sym[k].st_size, 0u) << n;
            syms.push_back(n);
        }
    }
    std::sort(syms.begin(), syms.end());
    EXPECT_EQ(syms, list);
}

} // namespace
} // namespace nepa::test
