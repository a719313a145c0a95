// A caller that knows the exports only from the export table (exports.tsv,
// installed as share/ocl_nepa_w5/exports.tsv; its columns are described in
// docs/calling-convention.md), as a compiler's back end would: it reads the
// table, places the arguments where an entry's cells say, calls through the
// register-image trampoline and reads the results back from the places the
// cells give.  It uses nothing of the frame's headers.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace nepa::table {

using Bytes = std::vector<uint8_t>;

// One location of an operand's place.  An operand fills its locations in byte
// order: a 128-bit register takes up to 16 bytes from `byte` on, a 256-bit
// register 32, eax and edx 4 each; a stack or result-area location takes the
// rest.
struct Loc {
    enum Kind { xmm, ymm, eax, edx, stack, result } kind = xmm;
    int n = 0;     // register number, or the byte offset in the argument area (stack) or the result area
    int byte = 0;  // first byte inside a 128-bit register (xmm0+4)
};

struct Operand {
    std::string type;  // f32, f64, i32, u32, i64 or u64; empty when the cell is "-"
    int bytes = 0;     // storage bytes (a width-3 vector counted as 4 elements)
    std::vector<Loc> place;
    bool present() const { return !type.empty(); }
};

struct Entry {
    std::string name, stem, type, cls, form;
    int ordinal = 0, width = 0, stack_bytes = 0;
    int hidden_ptr = -1;             // stack offset of the hidden result pointer (memory form), else -1
    std::vector<Operand> args;       // the cells arg1 .. arg3 that are not "-"
    std::vector<Operand> results;    // result1, result2
    Operand out_ptr;                 // the pointer's stack slot; the bytes written through it
};

// The table's columns in their order, as its header line names them.
const std::vector<std::string>& columns();

// Reads the table at path, finding every column by its header name.  error is
// empty when the file was read and every cell parsed.
std::vector<Entry> read(const std::string& path, std::string& error);

// One operand cell ("f64:64:ymm0,ymm1", "i32:4:stack+8", "-").
bool parse_operand(const std::string& cell, Operand& o);

struct Outcome {
    std::vector<Bytes> results;  // each result's bytes, as the entry sizes them
    Bytes out;                   // the bytes behind the output pointer
    std::string error;           // empty when the call kept to the entry
};

// Calls fn, the export of entry e, with each argument's bytes (each of its
// cell's size): the stack image, the hidden result pointer and the output
// pointer as the entry places them, every vector register that carries
// nothing zero, 4-byte stack alignment only, the default MXCSR and x87
// control word.  Checks that nothing is written beyond the result area and
// the output area and, in the memory form, that eax holds the hidden pointer.
Outcome call(const Entry& e, void* fn, const std::vector<Bytes>& args);

// The names that the library holding the code at `fn` exports, with their
// ordinals in the PE form (0 in the ELF form, which has none), read from the
// loaded DLL's export directory or the shared object's dynamic symbol table.
struct Symbol {
    std::string name;
    int ordinal = 0;
};
std::vector<Symbol> library_exports(const void* fn, std::string& error);

} // namespace nepa::table
