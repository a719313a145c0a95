/*
 * Reads a tab-separated table of where each export takes its arguments and leaves its results, and
 * calls exports accordingly. read() turns each row into an entry, checking that the places add up
 * to the operand's size; call() relies on that to scatter argument bytes over registers and a
 * stack image, run the export, and gather the results again. library_exports() is independent of
 * the table: it lists the names found in the loaded library's own PE or ELF structures.
 */
#include "tests/support/export_table.h"

#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tools/abi/trampoline.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <elf.h>
#endif

namespace nepa::table {

// read() requires each of these in the header, in whatever order, and accepts further columns.
const std::vector<std::string>& columns() {
    static const std::vector<std::string> c = {"name",  "ordinal",     "stem",       "type", "width",
                                               "class", "form",        "stack_bytes", "hidden_ptr", "arg1",
                                               "arg2",  "arg3",        "result1",    "result2", "out_ptr"};
    return c;
}

namespace {

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> v;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) v.push_back(cur);
    // getline gives no empty last field after a trailing separator; without this a row ending in
    // an empty cell would come out one cell short of the header.
    if (!s.empty() && s.back() == sep) v.push_back("");
    return v;
}

bool number(const std::string& s, int& n) {
    // Nine digits at most keep atoi within int. An empty string, a sign or a blank is refused, and
    // n is then left alone.
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    n = atoi(s.c_str());
    return true;
}

// "xmm3", "xmm0+4", "ymm2", "eax", "edx", "stack+36", "result+128".
bool parse_location(const std::string& s, Loc& p) {
    const size_t plus = s.find('+');
    const std::string head = s.substr(0, plus), tail = plus == std::string::npos ? "" : s.substr(plus + 1);
    if (head == "eax" || head == "edx") {
        p.kind = head == "eax" ? Loc::eax : Loc::edx;
        // The general registers take no offset, so "eax+2" is refused.
        return plus == std::string::npos;
    }
    if (head == "stack" || head == "result") {
        p.kind = head == "stack" ? Loc::stack : Loc::result;
        // An offset is required here: a bare "stack" has an empty tail, which number() refuses.
        return number(tail, p.n);
    }
    if (head.size() == 4 && (head.compare(0, 3, "xmm") == 0 || head.compare(0, 3, "ymm") == 0) && head[3] >= '0' &&
        head[3] <= '7') {
        p.kind = head[0] == 'x' ? Loc::xmm : Loc::ymm;
        p.n = head[3] - '0';
        if (plus == std::string::npos) return true;
        // The offset is a byte within the 16 of an xmm register; ymm registers take none.
        return p.kind == Loc::xmm && number(tail, p.byte) && p.byte < 16;
    }
    return false;
}

// Bytes a location holds when `left` bytes of the operand remain.
int location_bytes(const Loc& p, int left) {
    // Stack and result places have no limit of their own and take all that is left. With 12 bytes
    // left, "xmm0+8" holds 8 and the next place gets 4.
    int cap = left;
    if (p.kind == Loc::xmm) cap = 16 - p.byte;
    else if (p.kind == Loc::ymm) cap = 32;
    else if (p.kind == Loc::eax || p.kind == Loc::edx) cap = 4;
    return cap < left ? cap : left;
}

} // namespace

bool parse_operand(const std::string& cell, Operand& o) {
    o = Operand{};
    // An absent operand parses successfully and leaves o in its default state.
    if (cell == "-") return true;
    const std::vector<std::string> f = split(cell, ':');
    static const char* const types[] = {"f32", "f64", "i32", "u32", "i64", "u64"};
    bool known = false;
    for (const char* t : types) known |= f.size() == 3 && f[0] == t;
    if (!known || !number(f[1], o.bytes) || o.bytes == 0) return false;
    o.type = f[0];
    for (const std::string& s : split(f[2], ',')) {
        Loc p;
        if (!parse_location(s, p)) return false;
        o.place.push_back(p);
    }
    // The locations hold exactly the operand's bytes.
    int left = o.bytes;
    // "f64:32:xmm0,xmm1" goes from 32 to 16 to 0 and passes; xmm0 alone would leave 16 and fail,
    // and a third place would find nothing left to hold.
    for (const Loc& p : o.place) {
        if (left == 0) return false;
        left -= location_bytes(p, left);
    }
    return left == 0;
}

// Stops at the first bad row and returns the entries before it, so error has to be looked at even
// when the result is not empty. error is written only on failure, not cleared here.
std::vector<Entry> read(const std::string& path, std::string& error) {
    std::vector<Entry> v;
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) {
        error = "cannot read " + path;
        return v;
    }
    std::map<std::string, size_t> col;
    const std::vector<std::string> head = split(line, '\t');
    for (size_t i = 0; i < head.size(); ++i) col[head[i]] = i;
    for (const std::string& c : columns())
        if (!col.count(c)) {
            error = path + ": no column " + c;
            return v;
        }
    for (int ln = 2; std::getline(in, line); ++ln) {
        const std::vector<std::string> f = split(line, '\t');
        const std::string where = path + ":" + std::to_string(ln) + ": ";
        if (f.size() != head.size()) {
            error = where + std::to_string(f.size()) + " cells, the header has " + std::to_string(head.size());
            return v;
        }
        // The names used with this are all in columns(), whose presence was checked above; an
        // unknown one would be inserted by col[] and silently read cell 0.
        auto at = [&](const char* c) -> const std::string& { return f[col[c]]; };
        Entry e;
        e.name = at("name");
        e.stem = at("stem");
        e.type = at("type");
        e.cls = at("class");
        e.form = at("form");
        bool ok = number(at("ordinal"), e.ordinal) && number(at("width"), e.width) &&
                  number(at("stack_bytes"), e.stack_bytes) && (e.form == "register" || e.form == "memory");
        // For "-" the entry keeps its default; call() takes a value of 0 or more as a slot offset.
        if (at("hidden_ptr") != "-") {
            Loc h;
            ok = ok && parse_location(at("hidden_ptr"), h) && h.kind == Loc::stack;
            e.hidden_ptr = h.n;
        }
        for (const char* c : {"arg1", "arg2", "arg3", "result1", "result2"}) {
            Operand o;
            ok = ok && parse_operand(at(c), o);
            // The first letter tells arguments from results. Absent operands are not stored, so
            // the vectors are packed, and call() expects exactly as many arguments as are present.
            if (o.present()) (c[0] == 'a' ? e.args : e.results).push_back(o);
        }
        // The operand's byte count is the size of the memory pointed to, while its one stack place
        // is the slot of the pointer itself.
        ok = ok && parse_operand(at("out_ptr"), e.out_ptr) &&
             (!e.out_ptr.present() || (e.out_ptr.place.size() == 1 && e.out_ptr.place[0].kind == Loc::stack));
        if (!ok) {
            error = where + "a cell does not parse: " + line;
            return v;
        }
        v.push_back(e);
    }
    if (v.empty()) error = path + ": no entries";
    return v;
}

// --- the call ----------------------------------------------------------------

namespace {

constexpr uint8_t kGuard = 0xa5;
constexpr size_t kArgsAt = 40 * 1024;  // in abi::call_stack(), below its state slot

// An output area between guard bytes, at an address that is not 16-byte aligned.
struct Area {
    Bytes b;
    size_t size;
    // 33 guard bytes go before the area and 63 after it. The odd offset from the vector's aligned
    // start is what spoils the alignment.
    explicit Area(size_t n) : b(n + 96, kGuard), size(n) {}
    uint8_t* data() { return b.data() + 33; }
    bool guards_intact() const {
        for (size_t i = 0; i < b.size(); ++i)
            if ((i < 33 || i >= 33 + size) && b[i] != kGuard) return false;
        return true;
    }
};

// The furthest end of the operands in k: 16 bytes at result+0 and 16 at result+16 need 32. Without
// such operands it is 0, and the area is guards only.
int area_bytes(const std::vector<Operand>& ops, Loc::Kind k) {
    int n = 0;
    for (const Operand& o : ops)
        for (const Loc& p : o.place)
            if (p.kind == k && p.n + o.bytes > n) n = p.n + o.bytes;
    return n;
}

} // namespace

Outcome call(const Entry& e, void* fn, const std::vector<Bytes>& args) {
    Outcome out;
    if (args.size() != e.args.size()) {
        out.error = e.name + ": " + std::to_string(args.size()) + " arguments given";
        return out;
    }
    uint8_t* const argp = abi::call_stack() + kArgsAt + 8;  // esp on entry = argp - 4: 4-byte alignment only
    nepa_call_state st;
    memset(&st, 0, sizeof st);
    // Stack arguments and pointers are collected here, each checked against stack_bytes, and
    // copied to the real stack in one go once nothing has failed. Bytes that no operand covers
    // stay zero.
    Bytes image(size_t(e.stack_bytes), 0);
    auto reg = [&](const Loc& p) { return st.ymm_in[p.n] + p.byte; };
    for (size_t i = 0; i < args.size(); ++i) {
        const Operand& o = e.args[i];
        if (int(args[i].size()) != o.bytes) {
            out.error = e.name + ": argument " + std::to_string(i + 1) + " has the wrong size";
            return out;
        }
        int done = 0;
        for (const Loc& p : o.place) {
            // Arguments fill their places in order: 32 bytes in xmm0,xmm1 put bytes 0 to 15 in the
            // first and 16 to 31 in the second.
            const int n = location_bytes(p, o.bytes - done);
            if (p.kind == Loc::stack && p.n + n <= e.stack_bytes) memcpy(image.data() + p.n, args[i].data() + done, size_t(n));
            else if (p.kind == Loc::xmm || p.kind == Loc::ymm) memcpy(reg(p), args[i].data() + done, size_t(n));
            else {
                out.error = e.name + ": argument " + std::to_string(i + 1) + " has no place to go";
                return out;
            }
            done += n;
        }
    }
    // Both areas must exist before the pointers to them go into the image, and must not be resized
    // until the results are read.
    Area result(size_t(area_bytes(e.results, Loc::result)));
    Area ptr_area(size_t(e.out_ptr.bytes));
    auto put_pointer = [&](int off, uint8_t* p) {
        // Pointers are 4 bytes in this calling convention, so the address is stored as 32 bits.
        const uint32_t a = uint32_t(uintptr_t(p));
        if (off >= 0 && off + 4 <= e.stack_bytes) memcpy(image.data() + off, &a, 4);
        else out.error = e.name + ": a pointer slot outside the argument area";
    };
    if (e.hidden_ptr >= 0) put_pointer(e.hidden_ptr, result.data());
    if (e.out_ptr.present()) put_pointer(e.out_ptr.place[0].n, ptr_area.data());
    // put_pointer can only record a failure, so it is checked here, before the export runs with a
    // missing pointer.
    if (!out.error.empty()) return out;
    memcpy(argp, image.data(), image.size());
    st.target = uint32_t(uintptr_t(fn));
    st.gpr_in[0] = 0x0b0b0b0b;
    st.gpr_in[1] = 0x05050505;
    st.gpr_in[2] = 0x0d0d0d0d;
    st.gpr_in[3] = 0x0e0e0e0e;
    // The usual x86 defaults for SSE and x87: exceptions masked, rounding to nearest.
    st.mxcsr_in = 0x1f80;
    st.fcw_in = 0x037f;
    abi::call_at(st, argp);

    // The reverse of the argument loop. An 8-byte integer in eax,edx takes bytes 0 to 3 from eax
    // and 4 to 7 from edx.
    for (const Operand& o : e.results) {
        Bytes r(size_t(o.bytes));
        int done = 0;
        for (const Loc& p : o.place) {
            const int n = location_bytes(p, o.bytes - done);
            const uint8_t* from = p.kind == Loc::xmm || p.kind == Loc::ymm ? st.ymm_out[p.n] + p.byte
                                  : p.kind == Loc::eax                      ? reinterpret_cast<const uint8_t*>(&st.eax)
                                  : p.kind == Loc::edx                      ? reinterpret_cast<const uint8_t*>(&st.edx)
                                  : p.kind == Loc::result                   ? result.data() + p.n
                                                                              : nullptr;
            // Only a stack place gets here.
            if (!from) {
                out.error = e.name + ": a result on the stack";
                return out;
            }
            memcpy(r.data() + done, from, size_t(n));
            done += n;
        }
        out.results.push_back(r);
    }
    out.out.assign(ptr_area.data(), ptr_area.data() + ptr_area.size);
    // These checks append to error and keep the results, so one outcome can report several faults
    // together with the values.
    if (!result.guards_intact()) out.error += e.name + ": written beyond the result area; ";
    if (!ptr_area.guards_intact()) out.error += e.name + ": written beyond the output pointer's bytes; ";
    // A function returning through a hidden pointer must hand that pointer back in eax.
    if (e.hidden_ptr >= 0 && st.eax != uint32_t(uintptr_t(result.data())))
        out.error += e.name + ": eax is not the hidden result pointer; ";
    return out;
}

// --- the library's own list --------------------------------------------------

std::vector<Symbol> library_exports(const void* fn, std::string& error) {
    std::vector<Symbol> v;
#if defined(_WIN32)
    HMODULE h = nullptr;
    // The flags make the second argument an address inside the module instead of a name, and leave
    // the reference count alone, so there is no handle to free.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const char*>(fn), &h)) {
        error = "no module holds the address";
        return v;
    }
    const auto* base = reinterpret_cast<const uint8_t*>(h);
    // The offsets in the PE headers count from the load address, hence base in each step.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (!dir.VirtualAddress) {
        error = "no export directory";
        return v;
    }
    const auto* ed = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    const auto* names = reinterpret_cast<const uint32_t*>(base + ed->AddressOfNames);
    const auto* ords = reinterpret_cast<const uint16_t*>(base + ed->AddressOfNameOrdinals);
    // The ordinal array holds indexes into the function table, without the base: index 0 with Base
    // 1 is ordinal 1.
    for (uint32_t k = 0; k < ed->NumberOfNames; ++k)
        v.push_back({reinterpret_cast<const char*>(base + names[k]), int(ords[k] + ed->Base)});
    if (ed->NumberOfFunctions != ed->NumberOfNames) error = "exports without a name";
#else
    Dl_info info;
    if (!dladdr(fn, &info) || !info.dli_fname) {
        error = "no shared object holds the address";
        return v;
    }
    // The symbols are read from the file on disk because the section headers need not be mapped in
    // memory.
    std::ifstream f(info.dli_fname, std::ios::binary);
    const Bytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto* eh = reinterpret_cast<const Elf32_Ehdr*>(b.data());
    // The size is tested first, so an unreadable file, which gives an empty b, is refused before
    // its header is touched.
    if (b.size() < sizeof(Elf32_Ehdr) || memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0) {
        error = std::string("not an ELF file: ") + info.dli_fname;
        return v;
    }
    const auto* sh = reinterpret_cast<const Elf32_Shdr*>(b.data() + eh->e_shoff);
    for (int i = 0; i < eh->e_shnum; ++i) {
        if (sh[i].sh_type != SHT_DYNSYM) continue;
        const auto* sym = reinterpret_cast<const Elf32_Sym*>(b.data() + sh[i].sh_offset);
        // For a symbol table, sh_link is the index of the section with its strings.
        const char* str = reinterpret_cast<const char*>(b.data() + sh[sh[i].sh_link].sh_offset);
        // Entry 0 is the reserved null symbol, and undefined symbols are imports. ELF has no
        // ordinals, so 0 is stored.
        for (size_t k = 1; k < sh[i].sh_size / sizeof(Elf32_Sym); ++k)
            if (sym[k].st_shndx != SHN_UNDEF) v.push_back({str + sym[k].st_name, 0});
    }
#endif
    return v;
}

} // namespace nepa::table
