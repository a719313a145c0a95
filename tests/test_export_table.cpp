// The export table (exports.tsv, installed as share/ocl_nepa_w5/exports.tsv)
// and the calling convention's document: the table holds exactly the
// library's exports, each with the layout the frame builds and the harness
// works out for itself; the document names the table's columns and the
// memory-form exports as they are; and a caller that knows the exports only
// from the table (tests/support/export_table.h) calls exports of every shape
// correctly: known values, and the harness's results for every export.
//
// NEPA_EXPORT_TABLE and NEPA_CONVENTION_DOC name another table and document
// (the installed ones, in the install tests), NEPA_LIB another library.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "tests/support/export_table.h"
#include "tests/support/inputs.h"
#include "tests/support/results.h"
#include "tests/support/support.h"

namespace nepa::test {
namespace {

std::string path_from(const char* var, const char* fallback) {
    const char* e = getenv(var);
    return e && *e ? e : fallback;
}

const std::vector<table::Entry>& entries() {
    static std::string error;
    static const std::vector<table::Entry> v = table::read(path_from("NEPA_EXPORT_TABLE", NEPA_EXPORT_TABLE), error);
    EXPECT_EQ(error, "");
    return v;
}

const table::Entry& entry(const std::string& name) {
    for (const auto& e : entries())
        if (e.name == name) return e;
    ADD_FAILURE() << name << " is not in the export table";
    abort();
}

// The library's exports by name.
const std::map<std::string, const abi::Export*>& by_name() {
    static const std::map<std::string, const abi::Export*> m = [] {
        std::map<std::string, const abi::Export*> r;
        for (const auto& x : exports()) r[x.name] = &x;
        return r;
    }();
    return m;
}

Elem elem_named(const std::string& t) {
    static const std::map<std::string, Elem> m = {{"f32", Elem::f32}, {"f64", Elem::f64}, {"i32", Elem::i32},
                                                  {"u32", Elem::u32}, {"i64", Elem::i64}, {"u64", Elem::u64}};
    const auto it = m.find(t);
    return it == m.end() ? Elem::none : it->second;
}
const char* class_named(Cls c) {
    static const char* const n[] = {"full", "native", "half", "rm"};
    return n[int(c)];
}

// The lines of one section of the document (from its heading to the next
// heading of the same or a higher level).
std::vector<std::string> doc_section(const std::string& heading) {
    std::ifstream in(path_from("NEPA_CONVENTION_DOC", NEPA_CONVENTION_DOC));
    EXPECT_TRUE(in.good()) << "no document at " << path_from("NEPA_CONVENTION_DOC", NEPA_CONVENTION_DOC);
    const size_t level = heading.find(' ');
    std::vector<std::string> v;
    bool in_section = false, in_code = false;
    for (std::string l; std::getline(in, l);) {
        if (l.compare(0, 3, "```") == 0) in_code = !in_code;
        const bool head = !in_code && !l.empty() && l[0] == '#' && l.find(' ') <= level;
        if (head) in_section = l == heading;
        else if (in_section) v.push_back(l);
    }
    EXPECT_FALSE(v.empty()) << "no section \"" << heading << "\" in the document";
    return v;
}

// --- the table against the library and the frame ------------------------------

TEST(ExportTable, HeaderIsTheDocumentedColumns) {
    std::ifstream in(path_from("NEPA_EXPORT_TABLE", NEPA_EXPORT_TABLE));
    std::string head;
    ASSERT_TRUE(std::getline(in, head));
    std::string want;
    for (const auto& c : table::columns()) want += (want.empty() ? "" : "\t") + c;
    EXPECT_EQ(head, want);
    // The document's list of fields, its section's first table: a row
    // "| `column` | ..." each, in order.
    std::vector<std::string> documented;
    bool in_table = false;
    for (const std::string& l : doc_section("### Columns")) {
        if (in_table && l.compare(0, 1, "|") != 0) break;
        in_table = l.compare(0, 1, "|") == 0;
        if (l.compare(0, 3, "| `") == 0) documented.push_back(l.substr(3, l.find('`', 3) - 3));
    }
    EXPECT_EQ(documented, table::columns());
}

TEST(ExportTable, OneEntryPerExportInByteOrderWithOrdinals) {
    const auto& es = entries();
    ASSERT_EQ(es.size(), exports().size());
    for (size_t k = 0; k < es.size(); ++k) {
        const table::Entry& e = es[k];
        EXPECT_EQ(e.ordinal, int(k + 1)) << e.name;
        if (k > 0) EXPECT_LT(es[k - 1].name, e.name) << "not in ascending byte order";
        const auto it = by_name().find(e.name);
        ASSERT_NE(it, by_name().end()) << e.name << " is not in the export list";
        const abi::Export& x = *it->second;
        EXPECT_EQ(e.stem, x.stem) << e.name;
        EXPECT_EQ(elem_named(e.type), x.elem) << e.name;
        EXPECT_EQ(e.width, x.width) << e.name;
        EXPECT_EQ(e.cls, class_named(x.cls)) << e.name;
    }
}

// What the library itself exports (names, and in the PE form the ordinals)
// is exactly the table; every entry binds by name.
TEST(ExportTable, IsExactlyWhatTheLibraryExports) {
    const auto& es = entries();
    ASSERT_FALSE(es.empty());
    void* lib = abi::open_library();
    void* first = abi::symbol(lib, es[0].name.c_str());
    ASSERT_NE(first, nullptr) << es[0].name;
    std::string error;
    std::vector<table::Symbol> syms = table::library_exports(first, error);
    EXPECT_EQ(error, "");
    std::sort(syms.begin(), syms.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(syms.size(), es.size()) << "exports of the library against entries of the table";
    int bad = 0;
    for (size_t k = 0; k < es.size() && bad < 10; ++k) {
        const bool pe = syms[k].ordinal != 0;
        if (syms[k].name == es[k].name && (!pe || syms[k].ordinal == es[k].ordinal) && abi::symbol(lib, es[k].name.c_str()))
            continue;
        ++bad;
        ADD_FAILURE() << "the library exports " << syms[k].name << " (ordinal " << syms[k].ordinal << "), the table has "
                      << es[k].name << " (ordinal " << es[k].ordinal << ")";
    }
}

// An entry's cells as a Layout, for the frame's and the harness's.
Layout layout_of(const table::Entry& e) {
    Layout l;
    l.memory = e.form == "memory";
    l.stack_bytes = e.stack_bytes;
    for (size_t i = 0; i < e.args.size(); ++i) {
        const table::Operand& o = e.args[i];
        const table::Loc& p = o.place.at(0);
        l.in_bytes[i] = o.bytes;
        if (p.kind == table::Loc::stack) {
            l.in_reg[i] = -1;
            l.in_off[i] = p.n;
        } else {
            l.in_reg[i] = p.n;
            l.in_nreg[i] = int(o.place.size());
            l.in_ymm[i] = p.kind == table::Loc::ymm;
        }
    }
    for (size_t i = 0; i < e.results.size(); ++i) {
        const table::Operand& o = e.results[i];
        const table::Loc& p = o.place.at(0);
        l.out_bytes[i] = o.bytes;
        if (p.kind == table::Loc::result) l.res_bytes += o.bytes;
        else if (p.kind == table::Loc::eax || p.kind == table::Loc::edx) l.out_int_gpr = true;
        else if (i == 1 && p.kind == table::Loc::xmm && p.n == 0) l.out_packed = true;
        else {
            l.out_reg[i] = p.n;
            l.out_nreg[i] = int(o.place.size());
            l.out_ymm[i] = p.kind == table::Loc::ymm;
        }
    }
    if (e.out_ptr.present()) {
        l.ptr_off = e.out_ptr.place[0].n;
        l.ptr_bytes = e.out_ptr.bytes;
    }
    return l;
}

TEST(ExportTable, EveryEntryHasTheLayoutOfTheFrameAndOfTheHarness) {
    int bad = 0;
    for (const table::Entry& e : entries()) {
        const auto it = by_name().find(e.name);
        ASSERT_NE(it, by_name().end()) << e.name;
        const abi::Export& x = *it->second;
        std::string why;
        // The operands' element types are the signature's.
        if (int(e.args.size()) != x.sig.nin || int(e.results.size()) != x.sig.nout) why += "operand count; ";
        for (int i = 0; i < x.sig.nin && i < int(e.args.size()); ++i)
            if (elem_named(e.args[size_t(i)].type) != x.sig.in[i]) why += "type of argument " + std::to_string(i + 1) + "; ";
        for (int i = 0; i < x.sig.nout && i < int(e.results.size()); ++i)
            if (elem_named(e.results[size_t(i)].type) != x.sig.out[i]) why += "type of result " + std::to_string(i + 1) + "; ";
        if (elem_named(e.out_ptr.type) != x.sig.ptr) why += "type of the pointer output; ";
        // A memory-form entry has its hidden pointer in the first slot, the
        // vectors from 32 bytes above it, and returns it in eax.
        if ((e.hidden_ptr >= 0) != (e.form == "memory") || (e.hidden_ptr > 0)) why += "hidden pointer; ";
        const Layout l = layout_of(e);
        const std::string frame = abi::layout_diff(x.lay, l), harness = abi::layout_diff(abi::convention(x.sig, x.width), l);
        if (!frame.empty()) why += "the frame's layout: " + frame;
        if (!harness.empty()) why += "the harness's layout: " + harness;
        if (!why.empty() && ++bad <= 10) ADD_FAILURE() << e.name << ": " << why;
    }
}

// The document lists the exports of the memory form: exactly the table's.
TEST(ConventionDocument, ListsExactlyTheMemoryFormExports) {
    std::set<std::string> documented, table_memory;
    for (const std::string& l : doc_section("## The memory form"))
        for (size_t at = l.find("__ocl_nepa_w5_"); at != std::string::npos; at = l.find("__ocl_nepa_w5_", at + 1))
            documented.insert(l.substr(at, l.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_", at) - at));
    for (const auto& e : entries())
        if (e.form == "memory") table_memory.insert(e.name);
    EXPECT_EQ(documented, table_memory);
    EXPECT_EQ(table_memory.size(), 33u);
}

// --- a back end's calls, from the table alone -----------------------------------

// One operand's lanes as numbers, repeated to fill the operand (every
// integer and every value of both floating-point types is exact in a long
// double); or, with `bits`, as bit patterns.
struct Lanes {
    std::vector<long double> v;
    bool bits = false;
};
Lanes raw(std::initializer_list<long double> v) { return {v, true}; }

table::Bytes encode(const table::Operand& o, const Lanes& l) {
    table::Bytes b(size_t(o.bytes));
    const int size = o.type == "f32" || o.type == "i32" || o.type == "u32" ? 4 : 8;
    for (int k = 0; k * size < o.bytes; ++k) {
        const long double x = l.v[size_t(k) % l.v.size()];
        uint64_t u;
        if (l.bits) u = uint64_t(x);
        else if (o.type == "f32") u = __builtin_bit_cast(uint32_t, float(x));
        else if (o.type == "f64") u = __builtin_bit_cast(uint64_t, double(x));
        else if (o.type[0] == 'u') u = uint64_t(x);
        else u = uint64_t(int64_t(x));
        memcpy(b.data() + k * size, &u, size_t(size));
    }
    return b;
}

// Bytes as hexadecimal elements of the operand's size, for the messages.
std::string hex(const table::Bytes& b, const table::Operand& o) {
    const size_t size = o.type == "f32" || o.type == "i32" || o.type == "u32" ? 4 : 8;
    std::string s;
    for (size_t k = 0; k + size <= b.size(); k += size) {
        uint64_t u = 0;
        memcpy(&u, b.data() + k, size);
        char t[24];
        snprintf(t, sizeof t, size == 4 ? " %08llx" : " %016llx", (unsigned long long)u);
        s += t;
    }
    return s;
}

struct Known {
    const char* name;
    std::vector<Lanes> args;
    std::vector<Lanes> results;  // each result's lanes, then the output pointer's
};

// Exports of every shape: the register form at every size class, width-1
// integers on the stack and in eax and edx, output pointers, the packed
// pair at width 1, the memory form with and without a pointer, conversions
// whose source and result differ in size, and the pad of width 3 (lane 3 of
// each argument holds junk that the kernel replaces).
const Known kKnown[] = {
    {"__ocl_nepa_w5_fabsf1", {{{-1.5}}}, {{{1.5}}}},                                          // 4 bytes in xmm0
    {"__ocl_nepa_w5_copysign2", {{{1.5, -2}}, {{-1, 1}}}, {{{-1.5, 2}}}},                     // 16 bytes, xmm0 and xmm1
    {"__ocl_nepa_w5_fdimf4", {{{5, 1, -2, 8}}, {{2, 3, -7, 8}}}, {{{3, 0, 5, 0}}}},
    {"__ocl_nepa_w5_fma4", {{{1, 2, 3, 4}}, {{2}}, {{0.5}}}, {{{2.5, 4.5, 6.5, 8.5}}}},       // ymm0-2
    {"__ocl_nepa_w5_hypotf16", {{{3, 6, 12, 24}}, {{4, 8, 16, 32}}}, {{{5, 10, 20, 40}}}},    // ymm0-1, ymm2-3
    {"__ocl_nepa_w5_fabs16", {{{-1, 2, -3, 4, -5}}}, {{{1, 2, 3, 4, 5}}}},                    // ymm0-3
    {"__ocl_nepa_w5_ceilf3", {{{-1.5, 0.25, 2, -5}}}, {{{-1, 1, 2, 1}}}},                     // lane 3: ceil(0.75)
    {"__ocl_nepa_w5_idivrem1", {{{-7}}, {{2}}}, {{{-3}}, {{-1}}}},                            // stack; eax, edx
    {"__ocl_nepa_w5_udiv1", {{{4294967295.0L}}, {{16}}}, {{{268435455}}}},
    {"__ocl_nepa_w5_ilogb1", {{{1024}}}, {{{10}}}},                                           // f64 in xmm0, i32 in eax
    {"__ocl_nepa_w5_nan1", {raw({5})}, {raw({0x7ff8000000000005ull})}},                       // u64 on the stack
    {"__ocl_nepa_w5_ldexpf1", {{{1.5}}, {{4}}}, {{{24}}}},                                    // xmm0 and the stack
    {"__ocl_nepa_w5_cvtfptoi64rtzsat1", {{{-3.75}}}, {{{-3}}}},                               // i64 in eax and edx
    {"__ocl_nepa_w5_cvti64tofprte1", {{{-1099511627776.0L}}}, {{{-1099511627776.0L}}}},        // i64 on the stack
    {"__ocl_nepa_w5_cvtfp64tofp32rte4", {{{1, -2.5, 0x1p-3, 1e300}}}, {{{1, -2.5, 0x1p-3, __builtin_huge_vall()}}}},
    {"__ocl_nepa_w5_cvtfptoi64rtzsatf16", {{{0.5, -1.5, 7.75, 1e30}}}, {{{0, -1, 7, 9223372036854775807.0L}}}},
    {"__ocl_nepa_w5_cvtu64tofprtef8", {{{0, 1, 18446744073709551615.0L, 1ull << 40}}}, {{{0, 1, 0x1p64, 0x1p40}}}},
    {"__ocl_nepa_w5_cvti32tofprte4", {{{-1, 2, 1 << 30, -2147483648.0L}}}, {{{-1, 2, 1 << 30, -2147483648.0L}}}},
    {"__ocl_nepa_w5_frexpf3", {{{8, 0.5, -3, 100}}}, {{{0.5, 0.5, -0.75, 0.75}}, {{4, 0, 2, 0}}}},  // 16 bytes behind the pointer
    {"__ocl_nepa_w5_modf4", {{{2.5, -1.25, 3, 0.5}}}, {{{0.5, -0.25, 0, 0.5}}, {{2, -1, 3, 0}}}},
    {"__ocl_nepa_w5_remquof4", {{{7, 10, -7, 5}}, {{2, 3, 2, 5}}}, {{{-1, 1, 1, 0}}, {{4, 3, -4, 1}}}},
    {"__ocl_nepa_w5_lgammarf1", {{{1}}}, {{{0}}, {{1}}}},
    {"__ocl_nepa_w5_sincosregf1", {{{-0.0L}}}, {{{-0.0L}}, {{1}}}},                           // both in xmm0
    {"__ocl_nepa_w5_sincosreg1", {{{0}}}, {{{0}}, {{1}}}},
    {"__ocl_nepa_w5_sincosregf16", {{{0, -0.0L}}}, {{{0, -0.0L}}, {{1}}}},                     // ymm0-1, ymm2-3
    {"__ocl_nepa_w5_sincosreg16", {{{0, -0.0L}}}, {{{0, -0.0L}}, {{1}}}},                      // memory: 256 bytes
    {"__ocl_nepa_w5_fdim16", {{{3.5, 1, -2, 8}}, {{1, 3, -7, 8}}}, {{{2.5, 0, 5, 0}}}},        // memory
    {"__ocl_nepa_w5_fmaf16", {{{1, 2, 3, -4}}, {{2}}, {{1}}}, {{{3, 5, 7, -7}}}},               // memory, f32
    {"__ocl_nepa_w5_fma8", {{{1, 2, 3, -4}}, {{2}}, {{1}}}, {{{3, 5, 7, -7}}}},                 // memory, f64
    {"__ocl_nepa_w5_ldexp16", {{{1, -1.5}}, {{0, 1, 2, -3}}}, {{{1, -3, 4, -0.1875}}}},        // memory, f64 and i32
    {"__ocl_nepa_w5_remquo16", {{{7, 10, -7, 5}}, {{2, 3, 2, 5}}}, {{{-1, 1, 1, 0}}, {{4, 3, -4, 1}}}},  // memory, pointer at 288
    // arg1, arg2, arg3 are the OpenCL C built-in's parameters in order:
    // atan2(y, x), ldexp, pown, rootn (x, n), fma(a, b, c) = a * b + c.
    {"__ocl_nepa_w5_atan2f1", {{{0}}, {{-1}}}, {{{3.14159265358979323846L}}}},               // (x, y) would give -pi/2
    {"__ocl_nepa_w5_atan2pi4", {{{0, 1, -1, 1}}, {{-1, 0, 0, 1}}}, {{{1, 0.5, -0.5, 0.25}}}},
    {"__ocl_nepa_w5_powf4", {{{2, 3, 0.5, 10}}, {{3, 2, -1, 0}}}, {{{8, 9, 2, 1}}}},
    {"__ocl_nepa_w5_pown2", {{{2, -3}}, {{3, 2}}}, {{{8, 9}}}},
    {"__ocl_nepa_w5_rootnf1", {{{-8}}, {{3}}}, {{{-2}}}},
    {"__ocl_nepa_w5_fmodf4", {{{7, 2, -7, 9}}, {{2, 7, 3, 0.5}}}, {{{1, 2, -1, 0}}}},
    {"__ocl_nepa_w5_div2", {{{6, 1}}, {{3, 4}}}, {{{2, 0.25}}}},
    {"__ocl_nepa_w5_nextafterf1", {{{1}}, {{2}}}, {raw({0x3f800001})}},
    {"__ocl_nepa_w5_fmaf1", {{{2}}, {{3}}, {{1}}}, {{{7}}}},                                 // b * c + a, a * c + b: 5
};

TEST(TableCaller, KnownValuesOfEveryShape) {
    for (const Known& k : kKnown) {
        const table::Entry& e = entry(k.name);
        void* fn = abi::symbol(abi::open_library(), k.name);
        ASSERT_NE(fn, nullptr) << k.name;
        ASSERT_EQ(k.args.size(), e.args.size()) << k.name;
        ASSERT_EQ(k.results.size(), e.results.size() + (e.out_ptr.present() ? 1 : 0)) << k.name;
        std::vector<table::Bytes> args;
        for (size_t i = 0; i < e.args.size(); ++i) args.push_back(encode(e.args[i], k.args[i]));
        const table::Outcome r = table::call(e, fn, args);
        EXPECT_EQ(r.error, "") << k.name;
        for (size_t i = 0; i < e.results.size(); ++i)
            EXPECT_EQ(hex(r.results.at(i), e.results[i]), hex(encode(e.results[i], k.results[i]), e.results[i]))
                << k.name << ", result " << i + 1;
        if (e.out_ptr.present())
            EXPECT_EQ(hex(r.out, e.out_ptr), hex(encode(e.out_ptr, k.results.back()), e.out_ptr)) << k.name << ", through the pointer";
    }
}

// Every export, called once on random arguments and once on edge values by
// the table's caller and by the harness (which works out each layout for
// itself): the same result bytes and the same bytes behind the pointer.
TEST(TableCaller, EveryExportAsTheHarnessCallsIt) {
    int bad = 0;
    for (const table::Entry& e : entries()) {
        const abi::Export& x = *by_name().at(e.name);
        ASSERT_NE(x.fn, nullptr) << e.name;
        Rng r(fnv(kFnv, e.name.data(), e.name.size()));
        for (int round = 0; round < 2; ++round) {
            std::vector<table::Bytes> args;
            for (const table::Operand& o : e.args) {
                const Elem el = elem_named(o.type);
                std::vector<Bits> lanes;
                for (int k = 0; k < storage_lanes(e.width); ++k)
                    lanes.push_back(round == 0 ? random_value(el, r) : specials(el)[r.below(uint32_t(specials(el).size()))]);
                args.push_back(pack_bits(el, lanes, e.width));
            }
            const table::Outcome t = table::call(e, x.fn, args);
            const abi::CallResult h = abi::call(x, args);
            std::string why = t.error + h.violations;
            if (t.results != h.outs) why += "results differ; ";
            if (t.out != h.ptr_out) why += "bytes behind the pointer differ; ";
            if (!why.empty() && ++bad <= 10) ADD_FAILURE() << e.name << (round ? " (edge values): " : ": ") << why;
        }
    }
}

} // namespace
} // namespace nepa::test
