#!/usr/bin/env python3
"""Checks that a build's unwind tables (.eh_frame) describe its code, and
that every frame fits the stack it may take.

For every function of the library (every FDE, and every function symbol or
call target that has none, which fails) the instructions reachable from the
entry are walked with capstone: direct and conditional branches are followed
both ways; calls are not entered (the callee returns with esp unchanged, as
cdecl says), except the call of the next instruction whose return address is
popped for the PC base, the stack probe, which returns with esp lowered by
the size in eax, and in the DLL's start-up code the stdcall functions
(_f@N, __imp__f@N), which remove their N bytes of arguments, and the
runtime's ___chkstk_ms, which touches the pages of the size in eax and keeps
every register; returns, indirect jumps and jumps out of the function end a
path.  Along the way esp, ebp and every register that holds a stack address
are simulated as the CFA plus a constant, or as an aligned base plus a
constant after `and $-2^k, %esp`, and the stack slots are tracked that hold
the caller's ebx, esi, edi, ebp and the return address.  At every
instruction the CFA and the saved registers that the table's row gives
(pyelftools) are compared with the simulation; each disagreement is reported
with its function, address and instruction.

The frames: each function's frame runs from its CFA to the lowest esp it
sets, every realignment taken at its worst (the stack pointer a multiple of
4).  A function entered from outside, or by a call or jump with no stack
probe before it on its path, may take at most a page (4096 bytes); one
entered after the stack probe must lie within what the probe touched (from
the esp at the probe down by its eax) below its CFA; after a probe a
function's own esp stays within the touched region; a frame lowered by eax
(sized at run time) is allowed only where ___chkstk_ms touched it first.  The report gives
the largest frame, each probe with the frame it is called for and the bytes
to spare, and every function that breaks a rule or whose esp the simulation
does not bound.

    check_unwind.py LIBRARY            the check; exit status 1 on any failure
    check_unwind.py --frames LIBRARY   the same, then every function's frame
                                       and probe sizes, largest first
    check_unwind.py --convention DOC LIBRARY
                                       the same, and the exports that call the
                                       stack probe with the size in eax each
                                       passes are exactly the table of DOC
                                       whose columns are `kernel` and `bytes
                                       in eax`
    check_unwind.py --planted COPY LIBRARY
                                       the self-test: writes COPY, the library
                                       with three faults in three functions:
                                       one DW_CFA_def_cfa_offset of an export
                                       moved by 4, the eax of the stack probe
                                       of the first export that calls it made
                                       256 bytes too few for the frame it
                                       prepares, and
                                       a function's `sub $imm32, %esp` grown
                                       by a page, past a page; it
                                       passes only if the check of COPY fails
                                       and reports each of them

LIBRARY is the ELF shared object or the PE DLL (its .eh_frame and COFF symbol
table read from its sections with pefile).
"""

import argparse
import bisect
import collections
import io
import multiprocessing
import os
import re
import struct
import sys

import capstone
from capstone import x86 as X
from elftools.dwarf.callframe import CallFrameInfo, FDE, RegisterRule
from elftools.dwarf.dwarf_expr import DWARFExprParser
from elftools.dwarf.structs import DWARFStructs
from elftools.elf.elffile import ELFFile
import pefile

# DWARF register numbers of i386, which index the simulated registers.
EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI, EIP = range(9)
REG_NAMES = ['eax', 'ecx', 'edx', 'ebx', 'esp', 'ebp', 'esi', 'edi', 'eip']
SAVED = (EBX, ESI, EDI, EBP)      # what a kernel preserves for its caller
GPR_OF = {}                       # capstone register name -> DWARF number
for n, names in enumerate([('eax', 'ax', 'al', 'ah'), ('ecx', 'cx', 'cl', 'ch'), ('edx', 'dx', 'dl', 'dh'),
                           ('ebx', 'bx', 'bl', 'bh'), ('esp', 'sp', 'spl'), ('ebp', 'bp', 'bpl'),
                           ('esi', 'si', 'sil'), ('edi', 'di', 'dil')]):
    for name in names:
        GPR_OF[name] = n

# Probes that return with esp lowered by eax: the library's own and the
# runtime's (___chkstk, also named __alloca).
LOWERING_PROBES = {'nepa_stack_probe', '_nepa_stack_probe', '___chkstk', '__alloca'}
# The runtime's probe that leaves esp (and every register) alone, called
# before its caller lowers esp by eax itself (a frame sized at run time).
TOUCHING_PROBES = {'___chkstk_ms'}
# The compiler's PC thunks, which load the return address into one register.
PC_THUNK = re.compile(r'^__x86\.get_pc_thunk\.(ax|bx|cx|dx|si|di|bp)$')

# ---------------------------------------------------------------------------
# Symbolic values: a linear form over symbols plus a constant, as a pair
# (terms, k) with terms a sorted tuple of (symbol, coefficient).  Symbols:
# 'cfa'; 'al@ADDR', the value that `and` at ADDR gave a stack address;
# 'var@ADDR', the unknown amount by which the instruction at ADDR moved a
# stack address (a run-time allocation); 'in:REG', a register's value on
# entry; 'ra', the return address; 'at:ADDR', the contents of the static
# word at ADDR.  None is a value the simulation does not know.


def signed(k):
    k &= 0xffffffff
    return k - (1 << 32) if k >= 1 << 31 else k


def const(k):
    return ((), signed(k))


def sym(name, k=0):
    return (((name, 1),), k)


CFA = sym('cfa')
RA = sym('ra')


def entry(reg):
    return sym('in:' + REG_NAMES[reg])


def add(v, w):
    if v is None or w is None:
        return None
    terms = dict(v[0])
    for s, c in w[0]:
        terms[s] = terms.get(s, 0) + c
    terms = tuple(sorted((s, c) for s, c in terms.items() if c))
    return (terms, v[1] + w[1]) if terms else const(v[1] + w[1])


def neg(v):
    return None if v is None else (tuple((s, -c) for s, c in v[0]), -v[1]) if v[0] else const(-v[1])


def offset(v, k):
    return None if v is None else (v[0], v[1] + k) if v[0] else const(v[1] + k)


def static_word(v):
    """The address of the static word whose contents v is, or None."""
    if v is not None and len(v[0]) == 1 and v[0][0][0].startswith('at:') and v[0][0][1] == 1 and not v[1]:
        return int(v[0][0][0][3:], 16)
    return None


def is_stack(v):
    return v is not None and any(s == 'cfa' or s.startswith('al@') for s, _ in v[0])


def show(v):
    """A value as the report writes it: cfa-8, al@63200-16, in:ebx, 0x1070."""
    if v is None:
        return 'unknown'
    if not v[0]:
        return hex(v[1])
    out = ''
    for s, c in v[0]:
        if s.startswith('al@'):
            s = 'aligned@' + s[3:]
        out += ('' if not out and c == 1 else '+' if c == 1 else '-' if c == -1 else '%+d*' % c) + s
    return out + ('%+d' % v[1] if v[1] else '')


# ---------------------------------------------------------------------------
# Frames.  A function's frame runs from its CFA down to the lowest esp it
# sets (the return address that each of its calls pushes belongs to the
# callee).  The stack grows into a guard page only when no access lands more
# than a page below what was touched before; the caller's call has touched
# the return address at cfa-4, so a frame of at most a page is safe whatever
# order it takes its words in.  A larger one needs the stack probe, which
# touches every page from the caller's esp down to esp - eax, from the top;
# the frame it prepares must then lie within that region: what is below it,
# the frames of the routines that frame calls, is a page at most again.

PAGE = 4096


def bound(v, origins, low=True):
    """The lowest (or the highest) offset from the CFA that the stack address
    v can have, or None where the simulation does not bound it.  The stack
    pointer is a multiple of 4 (the CFA too), so `and $-2^k` of an address r
    lowers it by 2^k - 4 + (r mod 4) at most, and by 0 at least."""
    if v is None:
        return None
    terms, k = v
    if terms == (('cfa', 1),):
        return k
    if len(terms) == 1 and terms[0][0].startswith('al@') and terms[0][1] == 1:
        worst = None
        for base, alignment in origins.get(int(terms[0][0][3:], 16), ()):
            b = bound(base, origins, low)
            if b is None:
                return None
            if low:
                b -= alignment - 4 + base[1] % 4
            worst = b if worst is None else min(worst, b) if low else max(worst, b)
        return None if worst is None else worst + k
    return None


def lowest(v, origins):
    return bound(v, origins, True)


def least_gap(a, b, origins):
    """The least that a - b can be for stack addresses a and b (exact where
    both lie on the same base), or None where the simulation does not bound
    it; a size probed by the runtime's probe ('probed@ADDR') is not negative."""
    d = add(a, neg(b))
    if d is not None and all(t.startswith('probed@') and c > 0 for t, c in d[0]):
        return d[1]          # exact, or more by a probed size, which is not negative
    la, hb = bound(a, origins, True), bound(b, origins, False)
    return None if la is None or hb is None else la - hb


# ---------------------------------------------------------------------------
# The library's image: code, .eh_frame, function symbols, exports.

class Image:
    def __init__(self, path):
        self.path = path
        with open(path, 'rb') as f:
            self.raw = f.read()
        self.code = []            # (start, end, bytes) of executable sections
        self.code_files = []      # (start, end, file offset) of the same
        self.functions = {}       # address -> [names] of function symbols
        self.labels = {}          # address -> [names] of other code symbols (call targets)
        self.exports = set()      # addresses of exported functions
        self.thunks = {}          # PE: address -> name of the linker's import thunks
        self.data_names = {}      # PE: address -> [names] of every symbol (the import slots' among them)
        self.rodata = []          # PE: (start, bytes) of the sections that are not writable
        self.symtab_note = ''
        if self.raw[:4] == b'\x7fELF':
            self.form = 'ELF'
            self._load_elf()
        elif self.raw[:2] == b'MZ':
            self.form = 'PE'
            self._load_pe()
        else:
            raise SystemExit('%s: neither ELF nor PE' % path)

    def _load_elf(self):
        elf = ELFFile(io.BytesIO(self.raw))
        if elf['e_machine'] != 'EM_386':
            raise SystemExit('%s: not an i386 ELF' % self.path)
        for s in elf.iter_sections():
            if s['sh_flags'] & 4 and s['sh_type'] == 'SHT_PROGBITS':     # SHF_EXECINSTR
                self.code.append((s['sh_addr'], s['sh_addr'] + s['sh_size'], s.data()))
                self.code_files.append((s['sh_addr'], s['sh_addr'] + s['sh_size'], s['sh_offset']))
        eh = elf.get_section_by_name('.eh_frame')
        if eh is None:
            raise SystemExit('%s: no .eh_frame' % self.path)
        self.eh = (eh['sh_offset'], eh['sh_addr'], eh['sh_size'])
        tab = elf.get_section_by_name('.symtab') or elf.get_section_by_name('.dynsym')
        count = 0
        for s in tab.iter_symbols():
            if s['st_shndx'] in ('SHN_UNDEF', 'SHN_ABS') or not self.in_code(s['st_value']):
                continue
            if s['st_info']['type'] == 'STT_FUNC':
                self.functions.setdefault(s['st_value'], []).append(s.name)
                count += 1
            elif s.name:
                self.labels.setdefault(s['st_value'], []).append(s.name)
        self.symtab_note = '%s: %d function symbols' % (tab.name, count)
        dyn = elf.get_section_by_name('.dynsym')
        for s in dyn.iter_symbols() if dyn else ():
            if s['st_info']['type'] == 'STT_FUNC' and s['st_shndx'] != 'SHN_UNDEF' and \
                    s['st_info']['bind'] in ('STB_GLOBAL', 'STB_WEAK'):
                self.exports.add(s['st_value'])

    def _load_pe(self):
        pe = pefile.PE(data=self.raw, fast_load=True)
        pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY['IMAGE_DIRECTORY_ENTRY_EXPORT']])
        base = pe.OPTIONAL_HEADER.ImageBase
        fh = pe.FILE_HEADER
        symoff, nsyms = fh.PointerToSymbolTable, fh.NumberOfSymbols
        strtab = symoff + 18 * nsyms

        def string(o):
            return self.raw[strtab + o:self.raw.index(b'\0', strtab + o)].decode()

        def section_name(s):
            name = s.Name.rstrip(b'\0').decode()
            # long names stand in the COFF string table ("/4")
            return string(int(name[1:])) if name.startswith('/') and symoff else name

        sections = [(section_name(s), s) for s in pe.sections]
        eh = None
        iat = (0, 0)
        for name, s in sections:
            start = base + s.VirtualAddress
            if not s.Characteristics & 0x80000000:                         # not IMAGE_SCN_MEM_WRITE
                self.rodata.append((start, s.get_data()[:s.Misc_VirtualSize]))
            if s.Characteristics & 0x20000000:                            # IMAGE_SCN_MEM_EXECUTE
                data = s.get_data()[:s.Misc_VirtualSize]
                self.code.append((start, start + len(data), data))
                self.code_files.append((start, start + len(data), s.PointerToRawData))
            if name == '.eh_frame':
                eh = (s.PointerToRawData, start, min(s.Misc_VirtualSize, s.SizeOfRawData))
            if name == '.idata':
                iat = (start, start + s.Misc_VirtualSize)
        if eh is None:
            raise SystemExit('%s: no .eh_frame section' % self.path)
        self.eh = eh
        if hasattr(pe, 'DIRECTORY_ENTRY_EXPORT'):
            for e in pe.DIRECTORY_ENTRY_EXPORT.symbols:
                self.exports.add(base + e.address)
        # The COFF symbol table: functions are the symbols of type 0x20; other
        # code symbols (assembler labels such as the runtime's probe) count as
        # functions where code calls them.
        typed = untyped = 0
        i = 0
        while i < nsyms:
            rec = self.raw[symoff + 18 * i:symoff + 18 * i + 18]
            value, secno, typ, scl, naux = struct.unpack('<IhHBB', rec[8:18])
            name = string(struct.unpack('<I', rec[4:8])[0]) if rec[:4] == b'\0\0\0\0' \
                else rec[:8].rstrip(b'\0').decode()
            i += 1 + naux
            if secno <= 0 or scl not in (2, 3) or name.startswith('.'):   # extern or static, not a section
                continue
            addr = base + sections[secno - 1][1].VirtualAddress + value
            self.data_names.setdefault(addr, []).append(name)
            if not self.in_code(addr):
                continue
            if typ == 0x20:
                self.functions.setdefault(addr, []).append(name)
                typed += 1
            else:
                self.labels.setdefault(addr, []).append(name)
                untyped += 1
        self.symtab_note = ('COFF symbol table: %d symbols, %d functions (type 0x20), %d other code labels'
                            % (nsyms, typed, untyped) if symoff else 'no COFF symbol table (functions from the FDEs)')
        # The linker's import thunks: a function that is one `jmp *` through
        # the import address table.
        for addr, names in self.functions.items():
            b = self.read(addr, 6)
            if b[:2] == b'\xff\x25' and iat[0] <= struct.unpack('<I', b[2:6])[0] < iat[1]:
                self.thunks[addr] = names[0]

    def file_offset(self, addr):
        for start, end, off in self.code_files:
            if start <= addr < end:
                return off + addr - start
        raise ValueError('%x is not in the code' % addr)

    def in_code(self, addr):
        return any(s <= addr < e for s, e, _ in self.code)

    def read(self, addr, n):
        for s, e, data in self.code:
            if s <= addr < e:
                return data[addr - s:addr - s + n]
        return b''

    def names(self, addr):
        return self.functions.get(addr, []) + self.labels.get(addr, [])

    def name(self, addr):
        names = list(dict.fromkeys(self.names(addr)))
        return '/'.join(names) if names else 'fn@%x' % addr

    def static_callee(self, addr):
        """The names of what a call through the static word at addr reaches:
        the word's own (an import slot's) and, when the word is read-only,
        the names of the function it points to."""
        names = list(self.data_names.get(addr, []))
        for start, data in self.rodata:
            if start <= addr <= start + len(data) - 4:
                names += self.names(struct.unpack_from('<I', data, addr - start)[0])
        return names

    def callee_pops(self, names):
        """The bytes of arguments that a callee removes: the N of a Windows
        stdcall name _f@N (or of its import slot __imp__f@N); 0 for cdecl."""
        if self.form != 'PE':
            return 0
        for n in names:
            m = re.match(r'^(?:__imp_)?_[^@]+@(\d+)$', n)
            if m:
                return int(m.group(1))
        return 0

    def eh_frame(self):
        off, addr, size = self.eh
        data = self.raw[off:off + size]
        structs = DWARFStructs(little_endian=True, dwarf_format=32, address_size=4)
        return CallFrameInfo(io.BytesIO(data), len(data), addr, structs, for_eh_frame=True), data, structs

    def fde_offsets(self):
        """The offsets of the entries of .eh_frame, from their length words."""
        off, _, size = self.eh
        data = self.raw[off:off + size]
        out, at = [], 0
        while at + 4 <= len(data):
            length = struct.unpack_from('<I', data, at)[0]
            if length == 0:
                break
            cie_ptr = struct.unpack_from('<I', data, at + 4)[0]
            if cie_ptr:
                out.append(at)
            at += 4 + length
        return out


# ---------------------------------------------------------------------------
# The walk of one function.

class State:
    __slots__ = ('regs', 'mem', 'floor')

    def __init__(self, regs, mem, floor=None):
        self.regs = regs          # list of 8 values
        self.mem = mem            # dict: address value -> 4-byte value
        # (the lowest address a stack probe touched on this path, and whose
        # region it is: 'handed' where the probe lowered esp for the
        # function entered next, 'own' where the function lowers esp into it
        # itself), or None where no probe ran
        self.floor = floor

    def copy(self):
        return State(list(self.regs), dict(self.mem), self.floor)


def join(a, b):
    """The values both states agree on; False when a already covers b.  A
    path without a probe joined with one that has probed has no probe."""
    regs = [x if x == y else None for x, y in zip(a.regs, b.regs)]
    mem = {k: v for k, v in a.mem.items() if b.mem.get(k) == v}
    floor = a.floor if a.floor == b.floor else None
    if regs == a.regs and len(mem) == len(a.mem) and floor == a.floor:
        return False
    return State(regs, mem, floor)


class Insn:
    """What the walk needs of one instruction, taken from capstone's detail."""
    __slots__ = ('addr', 'size', 'id', 'mnemonic', 'ops', 'writes', 'groups')

    def __init__(self, i):
        self.addr, self.size, self.id = i.address, i.size, i.id
        self.mnemonic = i.mnemonic
        self.ops = []
        for o in i.operands:
            if o.type == X.X86_OP_REG:
                self.ops.append(('reg', i.reg_name(o.reg), o.size, o.access))
            elif o.type == X.X86_OP_IMM:
                self.ops.append(('imm', o.imm & 0xffffffff, o.size, o.access))
            elif o.type == X.X86_OP_MEM:
                m = o.mem
                base = i.reg_name(m.base) if m.base else None
                index = i.reg_name(m.index) if m.index else None
                self.ops.append(('mem', (base, index, m.scale, m.disp, bool(m.segment)), o.size, o.access))
        self.writes = {GPR_OF[i.reg_name(r)] for r in i.regs_access()[1] if i.reg_name(r) in GPR_OF}
        self.groups = set(i.groups)


class Walker:
    def __init__(self, image):
        self.image = image
        # the operands in Intel order (destination first); the report's text in AT&T syntax
        self.md = capstone.Cs(capstone.CS_ARCH_X86, capstone.CS_MODE_32)
        self.md.detail = True
        self.att = capstone.Cs(capstone.CS_ARCH_X86, capstone.CS_MODE_32)
        self.att.syntax = capstone.CS_OPT_SYNTAX_ATT
        self.cache = {}

    def text(self, addr):
        for _, _, mnemonic, op_str in self.att.disasm_lite(self.image.read(addr, 16), addr, 1):
            return (mnemonic + ' ' + op_str).strip()
        return '(undecodable)'

    def decode(self, addr):
        insn = self.cache.get(addr)
        if insn is None:
            for i in self.md.disasm(self.image.read(addr, 16), addr, 1):
                insn = Insn(i)
            self.cache[addr] = insn
        return insn

    def linear(self, start, end):
        """The instructions of a range in a linear sweep."""
        out, at = [], start
        while at < end:
            chunk = self.image.read(at, end - at)
            n = 0
            for i in self.md.disasm(chunk, at):
                out.append(i.address)
                n += i.size
            if n == 0:
                out.append(at)    # an undecodable byte
                n = 1
            at += n
        return out


def reg_value(state, name):
    r = GPR_OF.get(name)
    if r is None:
        return None
    if name not in REG_NAMES:      # a part of a register
        return None
    return state.regs[r]


def address(state, m):
    base, index, scale, disp, seg = m
    if seg:
        return None
    v = const(0) if base is None else reg_value(state, base)
    if index is not None and index != 'eiz':
        iv = reg_value(state, index)
        if iv is None or iv[0]:
            return None
        v = offset(v, iv[1] * scale)
    return offset(v, disp)


def store(state, addr, size, value):
    """A write of size bytes: the slots it covers lose their contents."""
    if addr is None:
        return False
    for k in [k for k in state.mem if k[0] == addr[0] and addr[1] - 3 <= k[1] < addr[1] + size]:
        del state.mem[k]
    if value is not None and size == 4:
        state.mem[addr] = value
    return True


def load(state, addr):
    return None if addr is None else state.mem.get(addr)


def operand(state, op):
    kind, v, size, _ = op
    if kind == 'imm':
        return const(v)
    if kind == 'reg':
        return reg_value(state, v) if size == 4 else None
    if kind == 'mem':
        if size != 4:
            return None
        if v[0] is None and v[1] is None and not v[4]:
            return sym('at:%x' % (v[3] & 0xffffffff))    # a word of static data, such as an import slot
        return load(state, address(state, v))


def write_operand(state, op, value, notes):
    kind, v, size, _ = op
    if kind == 'reg':
        r = GPR_OF.get(v)
        if r is not None:
            state.regs[r] = value if size == 4 else None
    elif kind == 'mem':
        if not store(state, address(state, v), size, value):
            notes['stores through an address with an index or an unknown base'] += 1


def step(insn, state, notes, origins):
    """The state after insn (the walk handles control flow itself).  Each
    `and $-2^k` of a stack address records in origins what it aligned."""
    s = state.copy()
    r = s.regs
    ops, iid = insn.ops, insn.id
    if iid == X.X86_INS_PUSH:
        value = operand(s, ops[0])
        size = ops[0][2]
        r[ESP] = offset(r[ESP], -size)
        store(s, r[ESP], size, value)
    elif iid == X.X86_INS_POP:
        value = load(s, r[ESP]) if ops[0][2] == 4 else None
        r[ESP] = offset(r[ESP], ops[0][2])
        write_operand(s, ops[0], value, notes)
    elif iid == X.X86_INS_LEAVE:
        r[ESP] = r[EBP]
        r[EBP] = load(s, r[ESP])
        r[ESP] = offset(r[ESP], 4)
    elif iid == X.X86_INS_MOV and ops[0][2] == 4:
        write_operand(s, ops[0], operand(s, ops[1]), notes)
    elif iid == X.X86_INS_LEA and ops[0][2] == 4:
        write_operand(s, ops[0], address(s, ops[1][1]), notes)
    elif iid in (X.X86_INS_ADD, X.X86_INS_SUB) and ops[0][0] == 'reg' and ops[0][2] == 4:
        w = operand(s, ops[1])
        if w is None and is_stack(operand(s, ops[0])):
            w = sym('var@%x' % insn.addr)            # a run-time size: the stack address moves by an unknown amount
        v = add(operand(s, ops[0]), w if iid == X.X86_INS_ADD else neg(w))
        write_operand(s, ops[0], v, notes)
    elif iid == X.X86_INS_AND and ops[0][0] == 'reg' and ops[0][2] == 4 and ops[1][0] == 'imm':
        v, m = operand(s, ops[0]), ops[1][1]
        alignment = -m & 0xffffffff
        if v is not None and not v[0]:
            v = const(v[1] & m)
        elif is_stack(v) and alignment and alignment & (alignment - 1) == 0:
            origins.setdefault(insn.addr, set()).add((v, alignment))
            v = sym('al@%x' % insn.addr)              # aligned down to 2^k: a new base
        else:
            v = None
        write_operand(s, ops[0], v, notes)
    elif iid == X.X86_INS_XCHG and ops[0][0] == ops[1][0] == 'reg':
        if ops[0][1] != ops[1][1]:
            a, b = operand(s, ops[0]), operand(s, ops[1])
            write_operand(s, ops[0], b, notes)
            write_operand(s, ops[1], a, notes)
    else:
        for op in ops:
            if op[0] == 'mem' and op[3] & capstone.CS_AC_WRITE:
                write_operand(s, op, None, notes)
        for w in insn.writes:
            if w == ESP and r[ESP] is not None:
                notes['not modelled: %s writes esp' % insn.mnemonic] += 1
            r[w] = None
    return s


class FunctionCheck:
    """The walk of one FDE from its entry and the comparison with its rows."""

    def __init__(self, walker, image, fde, parser):
        self.w, self.image, self.parser = walker, image, parser
        self.start = fde.header['initial_location']
        self.end = self.start + fde.header['address_range']
        table = fde.get_decoded().table
        self.rows = table
        self.pcs = [row['pc'] for row in table]
        self.name = image.name(self.start)
        self.disagreements = {}        # (address, what) -> text
        self.notes = collections.Counter()
        self.unknown = {}              # address -> why its CFA could not be compared
        self.calls = set()
        self.tails = set()
        self.checked = set()
        self.reached = set()
        # The frame: esp at every instruction reached with no probe on the
        # path (value -> first address), esp and the probe's floor where one
        # has probed, the probes (address, size in eax, esp at the call) and
        # the calls and jumps out (callee, the callee's CFA, the floor).
        self.origins = {}
        self.esps = {}
        self.probed = set()
        self.probes = set()
        self.allocations = set()
        self.sites = set()

    def row(self, addr):
        i = bisect.bisect_right(self.pcs, addr) - 1
        return self.rows[i] if i >= 0 else None

    def evaluate(self, expr, state):
        stack = []
        for op in self.parser.parse_expr(expr):
            name = op.op_name
            if name.startswith('DW_OP_breg'):
                stack.append(offset(state.regs[int(name[10:])], op.args[0]))
            elif name.startswith('DW_OP_lit'):
                stack.append(const(int(name[9:])))
            elif name.startswith('DW_OP_const'):
                stack.append(const(op.args[0]))
            elif name == 'DW_OP_plus_uconst' and stack:
                stack.append(offset(stack.pop(), op.args[0]))
            elif name in ('DW_OP_plus', 'DW_OP_minus') and len(stack) >= 2:
                b, a = stack.pop(), stack.pop()
                stack.append(add(a, b if name == 'DW_OP_plus' else neg(b)))
            elif name == 'DW_OP_deref' and stack:
                stack.append(load(state, stack.pop()))
            else:
                raise NotImplementedError(name)
        return stack[-1] if stack else None

    def expression(self, expr):
        return '[%s]' % '; '.join(' '.join([o.op_name[6:]] + [str(a) for a in o.args])
                                  for o in self.parser.parse_expr(expr))

    def describe(self, rule):
        return self.expression(rule.expr) if rule.expr is not None else '%s%+d' % (REG_NAMES[rule.reg], rule.offset)

    def report(self, insn, what, text):
        key = (insn.addr, what)
        if key not in self.disagreements:
            self.disagreements[key] = '+0x%-5x %x: %-40s %s' % (insn.addr - self.start, insn.addr,
                                                                 self.w.text(insn.addr), text)

    def compare(self, insn, state):
        """The row at insn against the simulated state before it runs."""
        row = self.row(insn.addr)
        cfa = row['cfa']
        try:
            found = self.evaluate(cfa.expr, state) if cfa.expr is not None else offset(state.regs[cfa.reg], cfa.offset)
        except NotImplementedError as e:
            self.unknown.setdefault(insn.addr, 'not modelled: CFA expression with %s' % e)
            return
        if found is None:
            reg = 'the registers of the expression' if cfa.expr is not None else REG_NAMES[cfa.reg]
            self.unknown.setdefault(insn.addr, '%s unknown to the simulation' % reg)
            return
        self.checked.add(insn.addr)
        if found != CFA:
            if cfa.expr is None:
                v = state.regs[cfa.reg]
                true = neg(add(v, neg(CFA)))          # CFA - reg
                expect = '%s%+d' % (REG_NAMES[cfa.reg], signed(true[1])) if not true[0] else \
                    'not a fixed offset from %s (%s = %s)' % (REG_NAMES[cfa.reg], REG_NAMES[cfa.reg], show(v))
            else:
                held = ['%s%+d' % (REG_NAMES[i], signed(neg(add(v, neg(CFA)))[1])) for i, v in enumerate(state.regs)
                        if v is not None and v[0] == CFA[0]]
                held += ['the word at %s' % show(k) for k, v in state.mem.items() if v == CFA]
                expect = '%s (the expression gives %s)' % (', '.join(held) or 'not known', show(found))
            self.report(insn, 'cfa', 'CFA: table %s, code %s' % (self.describe(cfa), expect))
        for reg in SAVED + (EIP,):
            want = RA if reg == EIP else entry(reg)
            rule = row.get(reg)
            kind = rule.type if rule is not None else RegisterRule.SAME_VALUE
            what = "the return address" if reg == EIP else "the caller's " + REG_NAMES[reg]
            if kind == RegisterRule.SAME_VALUE:
                have = state.regs[reg] if reg != EIP else None
                if have != want:
                    where = [show(k) for k, v in state.mem.items() if v == want]
                    self.report(insn, REG_NAMES[reg], '%s: table in %s (no rule), code %s' % (
                        REG_NAMES[reg], REG_NAMES[reg], 'at ' + ', '.join(where) if where else
                        '%s holds %s' % (REG_NAMES[reg], show(have))))
                continue
            if kind == RegisterRule.OFFSET:
                slot, table = offset(CFA, rule.arg), 'at cfa%+d' % rule.arg
            elif kind == RegisterRule.EXPRESSION:
                try:
                    slot = self.evaluate(rule.arg, state)
                except NotImplementedError as e:
                    self.report(insn, REG_NAMES[reg], '%s: not modelled: a rule with %s' % (REG_NAMES[reg], e))
                    continue
                table = 'at %s = %s' % (self.expression(rule.arg), show(slot))
            elif kind == RegisterRule.REGISTER:
                if state.regs[rule.arg] != want:
                    self.report(insn, REG_NAMES[reg], '%s: table in %s, which holds %s' % (
                        REG_NAMES[reg], REG_NAMES[rule.arg], show(state.regs[rule.arg])))
                continue
            else:
                self.report(insn, REG_NAMES[reg], '%s: table %s rule, which the code does not need' % (
                    REG_NAMES[reg], kind))
                continue
            if load(state, slot) != want:
                where = [show(k) for k, v in state.mem.items() if v == want]
                here = 'in %s' % REG_NAMES[reg] if reg != EIP and state.regs[reg] == want else ''
                self.report(insn, REG_NAMES[reg], '%s: table %s, which holds %s; %s is %s' % (
                    REG_NAMES[reg], table, show(load(state, slot)), what,
                    ('at ' + ', '.join(where)) if where else here or 'nowhere the simulation knows'))

    def walk(self):
        regs = [entry(r) for r in range(8)]
        regs[ESP] = offset(CFA, -4)
        start_state = State(regs, {offset(CFA, -4): RA})
        states = {}
        work = [(self.start, start_state)]
        while work:
            addr, arriving = work.pop()
            insn = self.w.decode(addr)
            if insn is None:
                self.notes['undecodable bytes at %x' % addr] += 1
                continue
            self.reached.add(addr)
            self.compare(insn, arriving)
            if arriving.floor is None:
                self.esps.setdefault(arriving.regs[ESP], addr)
            else:
                self.probed.add((addr, arriving.regs[ESP], arriving.floor))
            old = states.get(addr)
            if old is None:
                state = arriving
            else:
                state = join(old, arriving)
                if state is False:
                    continue
            states[addr] = state
            for target, after, jump in self.successors(insn, state):
                if self.start <= target < self.end:
                    work.append((target, after))
                elif jump:
                    self.tails.add(target)
                    self.sites.add((target, offset(state.regs[ESP], 4), state.floor))
                else:
                    self.notes['paths that end in a call that does not return'] += 1

    def successors(self, insn, state):
        nxt = insn.addr + insn.size
        groups, iid = insn.groups, insn.id
        if capstone.CS_GRP_RET in groups or capstone.CS_GRP_IRET in groups or \
                iid in (X.X86_INS_UD2, X.X86_INS_HLT, X.X86_INS_INT3):
            return []
        if capstone.CS_GRP_CALL in groups:
            s = state.copy()
            op = insn.ops[0] if insn.ops else None
            target = op[1] if op and op[0] == 'imm' else None
            if target == nxt:                              # the PC base: the next address is pushed
                s.regs[ESP] = offset(s.regs[ESP], -4)
                store(s, s.regs[ESP], 4, const(nxt))
                return [(nxt, s, False)]
            if target is not None:
                self.calls.add(target)
            names = self.image.names(target) if target is not None else []
            probe = LOWERING_PROBES.intersection(names)
            if TOUCHING_PROBES.intersection(names):
                # every page from esp down to esp - eax is touched; the
                # caller lowers esp by eax (a frame sized at run time, or
                # one above a page that the compiler probes)
                if s.regs[EAX] is None:
                    s.regs[EAX] = sym('probed@%x' % insn.addr)
                s.floor = (add(s.regs[ESP], neg(s.regs[EAX])), 'own')
                self.allocations.add(insn.addr)
                return [(nxt, s, False)]
            if not probe:
                self.sites.add((target, state.regs[ESP], state.floor))
            thunk = [m.group(1) for m in map(PC_THUNK.match, self.image.names(target) if target else []) if m]
            if thunk:
                s.regs[GPR_OF['e' + thunk[0]]] = const(nxt)
                return [(nxt, s, False)]
            if probe:
                size = s.regs[EAX]
                if size is None or size[0]:
                    self.notes['not modelled: stack probe with an unknown size'] += 1
                    self.probes.add((insn.addr, None, state.regs[ESP]))
                    s.regs[ESP] = None
                else:
                    self.probes.add((insn.addr, size[1], state.regs[ESP]))
                    s.regs[ESP] = offset(s.regs[ESP], -size[1])
                    # every page from the caller's esp down to here is touched
                    s.floor = (s.regs[ESP], 'handed')
                s.regs[EAX] = None
            else:
                if target is not None:
                    pops = self.image.callee_pops(self.image.names(target))
                elif static_word(operand(s, op)) is not None:
                    # through an import slot, or a register loaded from one
                    pops = self.image.callee_pops(self.image.static_callee(static_word(operand(s, op))))
                else:
                    pops = 0
                    self.notes['indirect calls of unknown functions, taken as cdecl'] += 1
                if pops:
                    self.notes['calls of stdcall functions (the callee removes its arguments)'] += 1
                for reg in (EAX, ECX, EDX):
                    s.regs[reg] = None
                s.regs[ESP] = offset(s.regs[ESP], pops)
                esp = s.regs[ESP]
                # the callee's frame lies below esp
                for k in [k for k in s.mem if esp is None or (k[0] == esp[0] and k[1] < esp[1])]:
                    del s.mem[k]
            return [(nxt, s, False)]
        if capstone.CS_GRP_JUMP in groups:
            op = insn.ops[0] if insn.ops else None
            if op is None or op[0] != 'imm':
                self.notes['indirect jumps (end of a path)'] += 1
                return []
            if iid == X.X86_INS_JMP:
                return [(op[1], state, True)]
            return [(op[1], state, True), (nxt, state, False)]
        return [(nxt, step(insn, state, self.notes, self.origins), False)]

    def frame(self):
        """The frame as the walk found it: its size over the paths on which
        no probe ran (None where an esp is not bounded, with the addresses),
        the probes (address, size, the probed region's top from the CFA at
        worst), the calls of ___chkstk_ms, the places where the function goes
        below what a probe touched, and the calls and jumps out (callee, the
        room the probe leaves below the callee's CFA: None for no probe or a
        region the function takes itself, 'unknown' where the simulation
        cannot tell)."""
        size, unbounded = 0, []
        for v, addr in self.esps.items():
            low = lowest(v, self.origins)
            if low is None:
                unbounded.append(addr)
            else:
                size = max(size, -low)
        below = sorted(addr for addr, esp, (floor, _) in self.probed
                       if least_gap(esp, floor, self.origins) is None or least_gap(esp, floor, self.origins) < 0)
        probes = sorted(((addr, n, lowest(esp, self.origins)) for addr, n, esp in self.probes),
                        key=lambda p: (p[0], str(p[1])))
        sites = set()
        for target, cfa, floor in self.sites:
            if floor is None or floor[1] == 'own':
                sites.add((target, None))
            else:
                room = least_gap(cfa, floor[0], self.origins)
                sites.add((target, 'unknown' if room is None else room))
        return dict(frame=None if unbounded else size, unbounded=sorted(unbounded), below_probe=below,
                    probes=probes, allocations=sorted(self.allocations), sites=sites)

    def unreached(self):
        """The instructions of the FDE's range that no path reaches, by kind."""
        kinds = collections.Counter()
        for a in self.w.linear(self.start, self.end):
            if a in self.reached:
                continue
            insn = self.w.decode(a)
            kinds['padding (nop, xchg %ax,%ax, lea 0(%reg),%reg)' if insn is not None and is_padding(insn) else
                  'other: ' + (insn.mnemonic if insn is not None else 'undecodable')] += 1
        return kinds


def is_padding(insn):
    ops = insn.ops
    if insn.id == X.X86_INS_NOP:
        return True
    if insn.id == X.X86_INS_XCHG and len(ops) == 2 and ops[0] == ops[1]:
        return True
    if insn.id == X.X86_INS_LEA and ops[0][0] == 'reg' and ops[1][0] == 'mem':
        base, index, _, disp, seg = ops[1][1]
        return base == ops[0][1] and index in (None, 'eiz') and disp == 0 and not seg
    return False


# ---------------------------------------------------------------------------
# Workers: each checks a share of the FDEs.

_image = None


def _init(path):
    global _image, _cfi, _walker, _parser
    _image = Image(path)
    _cfi, _, structs = _image.eh_frame()
    _walker = Walker(_image)
    _parser = DWARFExprParser(structs)


def _check(offsets):
    out = []
    for off in offsets:
        fde = _cfi._parse_entry_at(off)
        if not isinstance(fde, FDE):
            continue
        fc = FunctionCheck(_walker, _image, fde, _parser)
        fc.walk()
        out.append(dict(start=fc.start, end=fc.end, name=fc.name, reached=len(fc.reached), checked=len(fc.checked),
                        unknown=collections.Counter(v for a, v in fc.unknown.items() if a not in fc.checked),
                        notes=fc.notes, unreached=fc.unreached(),
                        calls=fc.calls, tails=fc.tails,
                        disagreements=[fc.disagreements[k] for k in sorted(fc.disagreements)],
                        keys=sorted(fc.disagreements), **fc.frame()))
    _walker.cache.clear()
    return out


def frames(image, results, byaddr):
    """Every frame against its limit: a page where the function is entered
    from outside or by a call or jump with no stack probe before it on the
    path; after a probe, the room between the callee's CFA and the lowest
    address the probe touched.  Returns (failures, the report's lines)."""
    probes = {a for a in byaddr if LOWERING_PROBES.intersection(image.names(a))}
    entered = collections.defaultdict(set)       # callee -> {(caller, room)}
    for r in results:
        for target, room in r['sites']:
            if target in byaddr:
                entered[target].add((r['start'], room))
    failures, lines = [], []
    measured, largest, over = 0, (0, None), []
    for r in results:
        a, size = r['start'], r['frame']
        if a in probes:
            continue
        if size is None:
            failures.append('%s (%x): frame not bounded: esp unknown to the simulation at %s' % (
                r['name'], a, ', '.join('%x' % x for x in r['unbounded'][:4])))
            continue
        measured += 1
        for addr, n, _ in r['probes']:
            if n is None:
                failures.append('%s +0x%x %x: a stack probe with a size the simulation does not know' % (
                    r['name'], addr - a, addr))
        for addr in r['below_probe']:
            failures.append('%s +0x%x %x: esp below the lowest address its stack probe touched' % (
                r['name'], addr - a, addr))
        ways = set(entered.get(a, ()))
        if a in image.exports or not ways:
            ways.add((None, None))
        if all(room is None for _, room in ways):
            largest = max(largest, (size, r['name']), key=lambda x: x[0])
        if size > PAGE:
            over.append(r['name'])
        def how(caller):
            return 'from outside' if caller is None else 'from %s' % byaddr[caller]['name']
        bare = sorted((how(caller) for caller, room in ways if room is None))
        if bare and size > PAGE:
            failures.append('%s (%x): a frame of %d bytes, more than a page (%d), entered %s%s with no stack probe'
                            % (r['name'], a, size, PAGE, bare[0], ' (and %d other ways)' % (len(bare) - 1)
                               if len(bare) > 1 else ''))
        for caller, room in sorted(ways, key=str):
            if room == 'unknown':
                failures.append('%s (%x): entered %s after a stack probe, at a depth the simulation does not know' % (
                    r['name'], a, how(caller)))
            elif room is not None and size > room:
                failures.append('%s (%x): a frame of %d bytes, entered %s after a stack probe that touched %d '
                                'bytes below its CFA: %d too few' % (r['name'], a, size, how(caller), room, size - room))
    lines.append('frames: %d measured, from the CFA to the lowest esp (realignments at their worst); the largest '
                 'entered with no stack probe: %d bytes (%s); more than a page (%d): %d%s' % (
                     measured, largest[0], largest[1], PAGE, len(over), ' (%s)' % ', '.join(over) if over else ''))
    allocating = [r['name'] for r in results if r['allocations']]
    if allocating:
        lines.append('frames whose pages %s touches before esp is lowered into them: %d (%s)' % (
            '/'.join(sorted(TOUCHING_PROBES)), len(allocating), ', '.join(allocating)))
    calls = [(r, p) for r in results for p in r['probes']]
    lines.append('stack probe calls: %d (the probe\'s own extent is the size in eax at each call)' % len(calls))
    for r, (addr, n, top) in calls:
        after = ['%s (frame %d: %s)' % (byaddr[t]['name'], byaddr[t]['frame'], 'within, %d bytes to spare' % (
                     room - byaddr[t]['frame']) if byaddr[t]['frame'] <= room else '%d bytes too few' % (
                     byaddr[t]['frame'] - room))
                 for t, room in sorted(r['sites'], key=str)
                 if isinstance(room, int) and t in byaddr and byaddr[t]['frame'] is not None]
        lines.append('  %s +0x%x: eax %s, touched from cfa%s down%s' % (
            r['name'], addr - r['start'], n, '%+d' % top if top is not None else ' (unknown)',
            '; after it, entered with that many bytes below their CFA: ' + ', '.join(after) if after else ''))
    return failures, lines


def documented_probes(doc):
    """The table of the convention's document whose columns are `kernel` and
    `bytes in eax`: {export name: size}."""
    rows, head = {}, None
    with open(doc, encoding='utf-8') as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip('|').split('|')] if line.lstrip().startswith('|') else None
            if cells is None:
                if rows:
                    break
                head = None
            elif head is None:
                head = cells
            elif head == ['kernel', 'bytes in eax'] and not set(cells[0]) <= set('-:'):
                rows[cells[0].strip('`')] = int(cells[1])
    if not rows:
        raise SystemExit('%s: no table with the columns "kernel" and "bytes in eax"' % doc)
    return rows


def probe_sizes(image, results, doc):
    """Failures where the exports that call the stack probe, and the sizes they
    pass it, are not the document's table."""
    # A PE symbol carries one more leading underscore than the export's name.
    code = collections.defaultdict(set)
    for r in results:
        if r['start'] in image.exports:
            for _, n, _ in r['probes']:
                code[r['name'][1:] if image.form == 'PE' else r['name']].add(n)
    documented = documented_probes(doc)
    failures = []
    for name in sorted(set(code) | set(documented)):
        sizes, want = sorted(code.get(name, ()), key=str), documented.get(name)
        if sizes != ([want] if want is not None else []):
            failures.append('%s: the stack probe %s in the code, %s in %s' % (
                name, 'with %s in eax' % ', '.join(map(str, sizes)) if sizes else 'not called',
                'with %d in eax' % want if want is not None else 'not listed', os.path.basename(doc)))
    return failures, ['stack probe sizes of the exports against %s: %d listed, %d called in the code' % (
        os.path.basename(doc), len(documented), len(code))]


def check(path, jobs, out=sys.stdout, doc=None):
    """Runs the check; returns (failures, per-function results).  With doc,
    also the exports' stack probe sizes against its table."""
    image = Image(path)
    offsets = image.fde_offsets()
    chunks = [offsets[i::64] for i in range(64)]
    if jobs > 1:
        with multiprocessing.get_context('fork').Pool(jobs, _init, (path,)) as pool:
            parts = pool.map(_check, chunks, chunksize=1)
    else:
        _init(path)
        parts = [_check(c) for c in chunks]
    results = sorted((r for p in parts for r in p), key=lambda r: r['start'])
    byaddr = {r['start']: r for r in results}

    # Functions: the FDEs, the function symbols, and what code calls or jumps to.
    called = collections.defaultdict(set)
    for r in results:
        for t in r['calls'] | r['tails']:
            called[t].add(r['start'])
    covered = [(r['start'], r['end']) for r in results]
    starts = [c[0] for c in covered]

    def inside(a):
        i = bisect.bisect_right(starts, a) - 1
        return i >= 0 and covered[i][0] <= a < covered[i][1]

    # What the exports reach, through calls and jumps.
    reach, todo = set(), [a for a in image.exports]
    while todo:
        a = todo.pop()
        if a in reach:
            continue
        reach.add(a)
        if a in byaddr:
            todo.extend(byaddr[a]['calls'] | byaddr[a]['tails'])
    failures = []
    no_fde, platform, thunks = [], [], []
    candidates = set(image.functions) | {t for t in called if image.in_code(t)}
    for a in sorted(candidates):
        if a in byaddr:
            continue
        if inside(a):
            if a in image.functions:
                continue            # a second symbol inside a described function (an alias or a part)
            callers = sorted(called[a])
            failures.append('%s (%x): called or jumped to from %s, inside another function\'s frame description'
                            % (image.name(a), a, ', '.join(byaddr[c]['name'] for c in callers)))
            continue
        if a in image.thunks:
            thunks.append(a)
        elif image.form == 'PE' and a not in reach:
            platform.append(a)
        else:
            no_fde.append(a)
    for a in no_fde:
        callers = sorted(called[a])
        failures.append('%s (%x): no frame description%s' % (
            image.name(a), a, ', called by %d functions (%s%s)' % (
                len(callers), ', '.join(byaddr[c]['name'] for c in callers[:3]), ', ...' if len(callers) > 3 else '')
            if callers else ''))

    total = collections.Counter()
    unknown, notes, unreached = collections.Counter(), collections.Counter(), collections.Counter()
    bad_functions = []
    for r in results:
        total['reached'] += r['reached']
        total['checked'] += r['checked']
        unknown.update(r['unknown'])
        notes.update(r['notes'])
        unreached.update(r['unreached'])
        if r['disagreements']:
            bad_functions.append(r)
    ndis = sum(len(r['disagreements']) for r in results)

    p = lambda *a: print(*a, file=out)
    p('unwind tables of %s (%s)' % (path, image.form))
    p('  %s' % image.symtab_note)
    p('  functions: %d (%d with a frame description, %d exported); frame descriptions walked: %d'
      % (len(byaddr) + len(no_fde) + len(platform) + len(thunks), len(byaddr), len(image.exports), len(results)))
    if thunks:
        p('  import thunks of the linker, one jmp through the import table, no frame description: %d (%s)'
          % (len(thunks), ', '.join(image.thunks[a] for a in thunks)))
    if platform:
        p('  runtime start-up code that no export reaches, no frame description: %d (%s)'
          % (len(platform), ', '.join(image.name(a) for a in platform)))
    p('  instructions reachable from the entries: %d; checked against their rows: %d' % (total['reached'],
                                                                                       total['checked']))
    p('  not checked (reachable, the CFA not known to the simulation): %d%s' % (
        sum(unknown.values()), ''.join('\n    %s: %d' % kv for kv in sorted(unknown.items()))))
    p('  not walked (in a frame description, unreachable from its entry): %d%s' % (
        sum(unreached.values()), ''.join('\n    %s: %d' % kv for kv in sorted(unreached.items()))))
    for k, v in sorted(notes.items()):
        p('  %s: %d%s' % (k, v, ' (taken not to touch the saved-register slots)' if k.startswith('stores') else ''))
    p('  disagreements: %d in %d functions; functions without a frame description: %d' % (
        ndis, len(bad_functions), len(no_fde)))
    frame_failures, frame_lines = frames(image, results, byaddr)
    if doc:
        doc_failures, doc_lines = probe_sizes(image, results, doc)
        frame_failures += doc_failures
        frame_lines += doc_lines
    for line in frame_lines:
        p('  ' + line)
    for f in failures + frame_failures:
        p('FAIL ' + f)
    failures.extend(frame_failures)
    for r in bad_functions:
        p('FAIL %s (%x..%x): %d disagreements' % (r['name'], r['start'], r['end'], len(r['disagreements'])))
        for d in r['disagreements']:
            p('    ' + d)
        failures.extend(r['disagreements'])
    p('unwind check: %s' % ('FAILED' if failures else 'passed'))
    return failures, results


# ---------------------------------------------------------------------------
# The self-test: a copy with three faults planted in three functions, each
# of which the check must report: one row's CFA offset moved by 4, a stack
# probe 256 bytes too small for the frame it is called for, and a frame
# grown by a page, past a page, with no probe.

def row_key(row):
    """A decoded row as plain values (pyelftools' rules compare by identity)."""
    return tuple((k, (v.reg, v.offset, v.expr) if k == 'cfa' else v if k == 'pc' else (v.type, v.arg))
                 for k, v in sorted(row.items(), key=lambda kv: str(kv[0])))


class Planter:
    """The library's image, its frame descriptions and a walker of single
    functions, and the bytes of the copy being planted."""

    def __init__(self, path):
        self.image = Image(path)
        self.cfi, self.data, self.structs = self.image.eh_frame()
        self.parser = DWARFExprParser(self.structs)
        self.walker = Walker(self.image)
        self.fdes = {}
        for off in self.image.fde_offsets():
            fde = self.cfi._parse_entry_at(off)
            if isinstance(fde, FDE):
                self.fdes[fde.header['initial_location']] = fde
        self.raw = bytearray(self.image.raw)

    def walk(self, start):
        fc = FunctionCheck(self.walker, self.image, self.fdes[start], self.parser)
        fc.walk()
        return fc

    def insns(self, start):
        fde = self.fdes[start]
        return [self.walker.decode(a) for a in self.walker.linear(start, start + fde.header['address_range'])]

    def put(self, addr, fmt, value):
        struct.pack_into(fmt, self.raw, self.image.file_offset(addr), value)

    def row(self):
        """In the first frame description of an export that has one, the
        one-byte operand n of a DW_CFA_def_cfa_offset becomes n + 4.  The byte
        is found by trying each candidate and keeping the one whose decoding
        (pyelftools) differs from the original in that operand alone.
        Returns (function, first address of the changed rows, old, new)."""
        image, data, structs = self.image, self.data, self.structs
        eh_offset, eh_address, _ = image.eh
        for off in image.fde_offsets():
            fde = self.cfi._parse_entry_at(off)
            start = fde.header['initial_location']
            if start not in image.exports:
                continue
            old = [(i.opcode, i.args) for i in fde.instructions]
            for at in range(off + 17, off + 4 + fde.header['length'] - 1):
                n = data[at + 1]
                if data[at] != 0x0e or not 0 < n < 0x7c or (0x0e, [n]) not in old:
                    continue
                changed_data = bytearray(data)
                changed_data[at + 1] = n + 4
                changed = CallFrameInfo(io.BytesIO(bytes(changed_data)), len(data), eh_address, structs,
                                        for_eh_frame=True)._parse_entry_at(off)
                new = [(i.opcode, i.args) for i in changed.instructions]
                diff = [k for k, (x, y) in enumerate(zip(old, new)) if x != y]
                if len(new) != len(old) or len(diff) != 1 or new[diff[0]] != (0x0e, [n + 4]):
                    continue
                rows = [x['pc'] for x, y in zip(fde.get_decoded().table, changed.get_decoded().table)
                        if row_key(x) != row_key(y)]
                self.raw[eh_offset + at + 1] = n + 4
                return image.name(start), rows[0], n, n + 4
        raise SystemExit('no frame description of an export has a DW_CFA_def_cfa_offset with a one-byte operand')

    def probe(self):
        """In the first export that calls the stack probe as the kernels do
        (`mov $N, %eax`, the call, `add $N, %esp`), N becomes 256 less than
        what the function it then enters needs.  Returns (that function,
        its frame, the room the smaller probe leaves it)."""
        for start in sorted(self.image.exports):
            if start not in self.fdes:
                continue
            code = self.insns(start)
            for a, b, c in zip(code, code[1:], code[2:]):
                if None in (a, b, c) or self.image.read(a.addr, 1) != b'\xb8' or \
                        self.image.read(c.addr, 2) != b'\x81\xc4' or b.id != X.X86_INS_CALL or \
                        b.ops[0][0] != 'imm' or not LOWERING_PROBES.intersection(self.image.names(b.ops[0][1])):
                    continue
                n = a.ops[1][1]
                entered = [(t, room) for t, room in self.walk(start).frame()['sites'] if isinstance(room, int)]
                if len(entered) != 1 or entered[0][0] not in self.fdes:
                    continue
                target, room = entered[0]
                size = self.walk(target).frame()['frame']
                if size is None or n - (room - size) - 256 <= 0:
                    continue
                smaller = n - (room - size) - 256
                self.put(a.addr + 1, '<I', smaller)
                self.put(c.addr + 2, '<I', smaller)
                return self.image.name(target), size, size - 256
        raise SystemExit('no export calls the stack probe with `mov $N, %eax` and `add $N, %esp` around it')

    def page(self, avoid):
        """In the first function that no probe prepares for, whose CFA is
        not esp-based where it lowers esp by `sub $imm32, %esp`, the
        immediate grows by a page, and with it the frame.  Returns (that
        function, its frame before)."""
        for start in sorted(self.fdes):
            if start in self.image.exports or self.image.name(start) in avoid:
                continue
            fc = self.walk(start)
            frame = fc.frame()
            if frame['probes'] or frame['allocations'] or frame['frame'] is None:
                continue
            code = self.insns(start)
            for a, b in zip(code, code[1:]):
                if a is None or b is None or self.image.read(a.addr, 2) != b'\x81\xec':
                    continue
                cfa = fc.row(b.addr)['cfa']
                if cfa.expr is None and cfa.reg == ESP:
                    continue
                self.put(a.addr + 2, '<I', a.ops[1][1] + PAGE)
                return self.image.name(start), frame['frame']
        raise SystemExit('no function lowers esp by `sub $imm32, %esp` where its CFA is not esp-based')


def self_test(path, copy, jobs):
    planter = Planter(path)
    name, pc, old, new = planter.row()
    entered, size, room = planter.probe()
    grown, frame = planter.page({name, entered})
    with open(copy, 'wb') as f:
        f.write(planter.raw)
    print('planted in %s:\n    %s, the rows from %x: CFA offset %d -> %d\n'
          '    the stack probe before %s: %d bytes below its CFA for its frame of %d\n'
          '    %s: its frame of %d bytes grown by a page' % (copy, name, pc, old, new, entered, room, size, grown, frame))
    failures, results = check(copy, jobs, out=io.StringIO())
    fn = next(r for r in results if r['name'] == name)
    hits = [[d for d, k in zip(fn['disagreements'], fn['keys'])
             if k == (pc, 'cfa') and re.search(r'CFA: table (\w+)%s, code \1%s$' % (
                 re.escape('%+d' % new), re.escape('%+d' % old)), d)],
            [f for f in failures if f.startswith(entered + ' ') and
             'a frame of %d bytes' % size in f and 'touched %d bytes below its CFA: 256 too few' % room in f],
            [f for f in failures if f.startswith(grown + ' ') and
             re.search(r': a frame of \d+ bytes, more than a page \(%d\), entered .* with no stack probe$' % PAGE, f)]]
    missing = [what for what, h in zip(('the planted row', 'the planted probe', 'the planted frame'), hits) if not h]
    if not failures or missing:
        print('self-test FAILED: the check of the copy %s' % (
            'passed' if not failures else 'did not report ' + ', '.join(missing)))
        return 1
    print('the check of the copy fails (%d failures) and reports each planted fault:\n    %s %s\n    %s\n    %s' % (
        len(failures), name, hits[0][0], hits[1][0], hits[2][0]))
    print('self-test passed')
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('library')
    ap.add_argument('--planted', metavar='COPY', help='the self-test: write COPY with three planted faults and check it')
    ap.add_argument('--jobs', type=int, default=min(4, os.cpu_count() or 1))
    ap.add_argument('--frames', action='store_true', help='after the check, every function\'s frame, largest first')
    ap.add_argument('--convention', metavar='DOC', help='also hold the exports\' stack probe sizes to the table of DOC')
    args = ap.parse_args()
    if args.planted:
        return self_test(args.library, args.planted, args.jobs)
    failures, results = check(args.library, args.jobs, doc=args.convention)
    if args.frames:
        print('frame\tprobes (eax)\tfunction')
        for r in sorted(results, key=lambda r: (-(r['frame'] or 0), r['name'])):
            print('%s\t%s\t%s' % (r['frame'], ','.join(str(n) for _, n, _ in r['probes']) or '-', r['name']))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
