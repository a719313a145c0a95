// Calling an export through its real calling convention, from a byte image
// of its arguments, and reading back everything the convention promises.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "frame/signature.h"
#include "tools/abi/names.h"
#include "tools/abi/trampoline.h"

namespace nepa::abi {

using Bytes = std::vector<uint8_t>;

// One export: its name, signature, width and entry address.
struct Export {
    std::string name, stem;
    Elem elem;  // the element type of the export's name (T of the list entry)
    Cls cls;
    int width;
    SigDesc sig;
    Layout lay;
    void* fn = nullptr;
};

// The exports of the list (all of them, or those whose name matches).
std::vector<Export> export_list();
// Opens the built library (path from NEPA_LIB or the build tree) and fills in
// the entry addresses; aborts with a message when the library is missing.
void* open_library();
void bind(std::vector<Export>& xs);
// An export's address in a loaded library (nullptr when it has none).
void* symbol(void* lib, const char* name);

// What the unused lanes of width-1 and width-2 argument registers hold with
// junk_upper (and what registers that carry nothing hold in any case).
enum class Junk { quiet_nan, signalling_nan, infinity, huge, subnormal, random };

struct CallOptions {
    int misalign = 12;          // esp mod 16 on entry (12 is the usual i386 alignment)
    bool junk_upper = false;    // fill unused lanes of argument registers with junk
    bool junk_high = false;     // fill the upper 128 bits of every register that carries
                                // no 256-bit argument with junk (else they are zero)
    uint32_t mxcsr = 0x1f80;    // caller's MXCSR (status flags included)
    uint16_t fcw = 0x037f;      // caller's x87 control word
    Junk junk = Junk::quiet_nan;
    uint32_t seed = 0;          // varies the junk, the unread stack bytes and the output addresses
};

struct CallResult {
    std::vector<Bytes> outs;  // each result vector, storage bytes (width 3 as 4)
    Bytes ptr_out;            // bytes behind the output pointer
    nepa_call_state st;       // the raw register state after the call
    int stack_used = 0;       // bytes below the entry stack pointer that the call changed
    // Contract checks, each empty when fine, else a description.
    std::string violations;
};

// Where the convention puts the arguments and results of a signature at a
// width, derived here from the convention's rules independently of the
// frame's own derivation (frame/signature.h), so that the two check each
// other.  The harness calls every export by this one.
Layout convention(const SigDesc& d, int width);
// Empty when the two layouts agree, else the fields that differ.
std::string layout_diff(const Layout& frame, const Layout& expected);

// Calls x with the given argument vectors (each of storage size, width 3 as
// 4 elements) and checks the convention's promises: the frame's layout agrees
// with the convention; ebx, esi, edi, ebp and esp preserved; argument area and
// caller frame untouched; exactly the convention's byte counts written behind
// the output pointer and through the hidden pointer (unaligned addresses,
// guard bytes around both), eax = the hidden pointer in the memory form; MXCSR control
// bits and x87 control word unchanged and no status flag cleared; the x87
// register stack empty; the upper halves of all ymm registers zero where the
// result is not in 256-bit registers (of those that were zero on entry: with
// junk_high, of those that carry a 256-bit argument).  Exports with a pointer
// output or a memory-form result are called twice (different fill of the
// output areas) to tell written bytes from untouched ones.
CallResult call(const Export& x, const std::vector<Bytes>& args, const CallOptions& o = {});

// Element helpers.
int storage_bytes(Elem e, int width);

} // namespace nepa::abi
