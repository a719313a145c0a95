// A library's or object file's code as objdump lists it, one record per
// instruction, with the function it belongs to (PE names without their extra
// leading underscore, the platform's stack probe under the library's name
// for it).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace nepa::test {

struct Insn {
    std::string function, address, mnemonic, operands;
    std::vector<uint8_t> bytes;
    bool pe = false;  // from a PE file (whose symbols carry an extra underscore)
    std::string text() const { return function + "+" + address + ": " + mnemonic + " " + operands; }
};

// Runs `objdump -d -w -z` over path, leaving out the constructor and
// destructor lists that a PE file keeps in its code section.  error is empty
// when objdump ran and listed at least one instruction, else what went wrong.
std::vector<Insn> disassemble(const std::string& objdump, const std::string& path, std::string& error);

// The function a call or jump goes to ("" when indirect or unnamed), with
// the PE underscore removed.
std::string branch_target(const Insn& in);

std::string trim(const std::string& s);

} // namespace nepa::test
