// The DLL as a Windows module: its export table, its imports, its entry,
// loading and unloading, and threads that come after it.
//
// This program loads the library itself (never through the harness's cached
// handle), so that it can unload it and see it gone.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/shapes.h"
#include "tests/support/inputs.h"

namespace nepa::test {
namespace {

// Used both to load the module and to match the name stored in its export directory. That match is
// case-sensitive, so the spelling here must be exact.
const char* const kDll = "__ocl_nepa_w5.dll";

// A module handle is the address where the image is mapped, so the headers can be read straight
// from memory. The 32-bit header layout fits only a PE32 module.
const IMAGE_NT_HEADERS32* nt_of(HMODULE h) {
    const auto* base = reinterpret_cast<const uint8_t*>(h);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
}
// Turns an offset from the image base (an RVA) into a pointer. This holds for a loaded module
// only: in the file on disk sections sit at other offsets, which is why symbol_rva does its own
// arithmetic.
template <class T> const T* at(HMODULE h, uint32_t rva) {
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(h) + rva);
}
// Finds the section whose half-open address range holds rva. The result is null for an address
// outside them all, such as one in the headers, so callers must check it before reading the flags.
const IMAGE_SECTION_HEADER* section_of(HMODULE h, uint32_t rva) {
    const IMAGE_NT_HEADERS32* nt = nt_of(h);
    const IMAGE_SECTION_HEADER* s = IMAGE_FIRST_SECTION(nt);
    for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i)
        if (rva >= s[i].VirtualAddress && rva < s[i].VirtualAddress + std::max(s[i].Misc.VirtualSize, s[i].SizeOfRawData))
            return &s[i];
    return nullptr;
}

// std::string compares bytes as unsigned values, which is the order a PE name table needs for the
// loader's binary search by name.
std::vector<std::string> sorted_list() {
    std::vector<std::string> v;
    for (const auto& x : abi::export_list()) v.push_back(x.name);
    std::sort(v.begin(), v.end());
    return v;
}

// Holds one reference to the module for the length of a test. The destructor also runs when an
// ASSERT returns early, so the module does not stay loaded for the Loading test, which requires it
// to be absent at its start.
struct Library {
    HMODULE h = LoadLibraryA(kDll);
    ~Library() {
        if (h) FreeLibrary(h);
    }
};

TEST(ExportTable, NamesInByteOrderWithOrdinalsOneToN) {
    Library lib;
    ASSERT_NE(lib.h, nullptr) << "cannot load " << kDll << ": error " << GetLastError();
    const IMAGE_NT_HEADERS32* nt = nt_of(lib.h);
    const IMAGE_DATA_DIRECTORY dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(dir.VirtualAddress, 0u);
    const auto* ed = at<IMAGE_EXPORT_DIRECTORY>(lib.h, dir.VirtualAddress);
    EXPECT_STREQ(at<char>(lib.h, ed->Name), kDll);
    const std::vector<std::string> want = sorted_list();
    EXPECT_EQ(ed->Base, 1u);
    ASSERT_EQ(ed->NumberOfFunctions, want.size()) << "address table entries";
    ASSERT_EQ(ed->NumberOfNames, want.size()) << "names";
    const auto* names = at<uint32_t>(lib.h, ed->AddressOfNames);
    const auto* ords = at<uint16_t>(lib.h, ed->AddressOfNameOrdinals);
    const auto* fns = at<uint32_t>(lib.h, ed->AddressOfFunctions);
    int bad = 0;
    // Stops after about ten problems. One export can add up to three, so a run may report as many
    // as twelve.
    for (size_t k = 0; k < want.size() && bad < 10; ++k) {
        const std::string name = at<char>(lib.h, names[k]);
        // The ordinal table stores zero-based indexes into the address table, without Base: entry
        // 0 stands for ordinal 1. Requiring ords[k] == k is also what lets fns[k] below be taken
        // as the address of name k.
        if (name != want[k] || ords[k] != k) {
            ++bad;
            ADD_FAILURE() << "name " << k << ": " << name << " with ordinal " << ords[k] + ed->Base << "; want "
                          << want[k] << " with ordinal " << k + 1;
        }
        // Code, not a forwarder (which would point into the export directory) nor data.
        const uint32_t rva = fns[k];
        const IMAGE_SECTION_HEADER* s = section_of(lib.h, rva);
        const bool forwarder = rva >= dir.VirtualAddress && rva < dir.VirtualAddress + dir.Size;
        if (!s || !(s->Characteristics & IMAGE_SCN_MEM_EXECUTE) || forwarder) {
            ++bad;
            ADD_FAILURE() << want[k] << " does not point into code";
        }
        // Binding by name and by ordinal gives the same address.
        const FARPROC by_name = GetProcAddress(lib.h, want[k].c_str());
        const FARPROC by_ordinal = GetProcAddress(lib.h, MAKEINTRESOURCEA(k + 1));
        // Both lookups must also agree with the address read directly from the table, so a
        // forwarded or redirected result would show up here.
        if (by_name != by_ordinal || by_name != at<void>(lib.h, rva)) {
            ++bad;
            ADD_FAILURE() << want[k] << ": by name " << (void*)by_name << ", by ordinal " << (void*)by_ordinal;
        }
    }
    // With ordinals running from 1 to n, n + 1 is the first one that must fail.
    EXPECT_EQ(GetProcAddress(lib.h, MAKEINTRESOURCEA(want.size() + 1)), nullptr) << "an ordinal beyond the list";
    // The entry must be absent under its plain and its stdcall-decorated name; the Entry tests
    // find it through the symbol table instead.
    EXPECT_EQ(GetProcAddress(lib.h, "DllMain"), nullptr);
    EXPECT_EQ(GetProcAddress(lib.h, "DllMain@12"), nullptr);
}

// The imports of a loaded module: DLL (lower case) to its function names.
std::map<std::string, std::set<std::string>> imports_of(HMODULE h) {
    std::map<std::string, std::set<std::string>> m;
    const IMAGE_DATA_DIRECTORY dir = nt_of(h)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The descriptor array ends at an entry whose Name is zero. Without an import directory d
    // would point at the image base, so the directory address is tested before d is read.
    for (const auto* d = at<IMAGE_IMPORT_DESCRIPTOR>(h, dir.VirtualAddress); dir.VirtualAddress && d->Name; ++d) {
        std::string n = at<char>(h, d->Name);
        // DLL names are case-insensitive on Windows, so lower case makes maps from two modules
        // comparable and merges repeated descriptors of one DLL.
        std::transform(n.begin(), n.end(), n.begin(), [](char c) { return char(tolower(c)); });
        auto& fs = m[n];
        // Walks the lookup table, not FirstThunk, because the loader overwrites the latter with
        // resolved addresses. A zero entry ends it. An import by ordinal 12 is recorded as "#12".
        for (const auto* t = at<IMAGE_THUNK_DATA32>(h, d->OriginalFirstThunk); t->u1.AddressOfData; ++t)
            fs.insert(IMAGE_SNAP_BY_ORDINAL32(t->u1.Ordinal)
                          ? "#" + std::to_string(IMAGE_ORDINAL32(t->u1.Ordinal))
                          : std::string(reinterpret_cast<const char*>(at<IMAGE_IMPORT_BY_NAME>(h, t->u1.AddressOfData)->Name)));
    }
    return m;
}
std::string show(const std::map<std::string, std::set<std::string>>& m) {
    std::string s;
    for (const auto& [dll, fs] : m) {
        s += "\n  " + dll + ":";
        for (const auto& f : fs) s += " " + f;
    }
    return s;
}

// The library imports what the runtime's start-up imports in a DLL of the
// entry alone, and nothing more: KERNEL32.dll and msvcrt.dll, no runtime DLL
// of the compiler, nothing delay-loaded, nothing that reads files, the
// environment or the registry.
TEST(Imports, OnlyWhatTheStartUpNeeds) {
    Library lib;
    ASSERT_NE(lib.h, nullptr);
    HMODULE bare = LoadLibraryA("startup_only.dll");
    ASSERT_NE(bare, nullptr) << "cannot load startup_only.dll: error " << GetLastError();
    // The maps own copies of their strings, so the second module can be freed before they are
    // compared.
    const auto mine = imports_of(lib.h), startup = imports_of(bare);
    FreeLibrary(bare);
    EXPECT_EQ(mine, startup) << "the library:" << show(mine) << "\nthe start-up alone:" << show(startup);
    std::set<std::string> dlls;
    for (const auto& [dll, fs] : mine) {
        dlls.insert(dll);
        // Equality with the start-up alone would still pass if both imported such a function, so
        // the names are searched too. The match is a case-sensitive substring: "File" catches
        // CreateFileA and "env" catches getenv.
        for (const auto& f : fs)
            for (const char* reads : {"File", "Reg", "Environment", "env", "open", "read", "Profile", "CommandLine"})
                EXPECT_EQ(f.find(reads), std::string::npos) << dll << " " << f;
    }
    EXPECT_EQ(dlls, (std::set<std::string>{"kernel32.dll", "msvcrt.dll"}));
    // Delay-loaded DLLs have a directory of their own, which imports_of does not read.
    EXPECT_EQ(nt_of(lib.h)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].VirtualAddress, 0u);
    std::cout << "imports:" << show(mine) << "\n";
}

// --- the entry ----------------------------------------------------------------

// The address of a symbol of the DLL's COFF symbol table (the library's own
// entry is not exported), 0 when it has none.
uint32_t symbol_rva(HMODULE h, const char* want) {
    char path[MAX_PATH];
    if (!GetModuleFileNameA(h, path, sizeof path)) return 0;
    // The loader does not map the COFF symbol table, so the DLL is read again from disk and the
    // pointers below use file offsets.
    std::ifstream f(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < sizeof(IMAGE_DOS_HEADER)) return 0;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(b.data());
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(b.data() + dos->e_lfanew);
    const IMAGE_FILE_HEADER& fh = nt->FileHeader;
    if (!fh.PointerToSymbolTable) return 0;
    const IMAGE_SECTION_HEADER* sec = IMAGE_FIRST_SECTION(nt);
    const uint8_t* syms = b.data() + fh.PointerToSymbolTable;
    // The string table follows the last symbol record directly, and long names are stored as
    // offsets from its start.
    const char* strings = reinterpret_cast<const char*>(syms + fh.NumberOfSymbols * IMAGE_SIZEOF_SYMBOL);
    for (DWORD i = 0; i < fh.NumberOfSymbols; ++i) {
        const auto* s = reinterpret_cast<const IMAGE_SYMBOL*>(syms + i * IMAGE_SIZEOF_SYMBOL);
        // A name of up to eight bytes sits in the record itself, with no terminator when it fills
        // all eight, hence strnlen. If the first four bytes are zero, the name is in the string
        // table: "_DllMain@12" has 11 characters and takes that path.
        std::string name = s->N.Name.Short ? std::string(reinterpret_cast<const char*>(s->N.ShortName), strnlen(reinterpret_cast<const char*>(s->N.ShortName), 8))
                                           : std::string(strings + s->N.Name.Long);
        // Section numbers start at 1; zero and negative ones mark undefined, absolute and debug
        // symbols, which have no address in a section. Value is an offset within the section, so
        // adding the section's address gives an RVA.
        if (name == want && s->SectionNumber > 0) return sec[s->SectionNumber - 1].VirtualAddress + s->Value;
        // Auxiliary records fill slots of the same table and would be misread as symbols. A symbol
        // with one of them moves i on by two in total.
        i += s->NumberOfAuxSymbols;
    }
    return 0;
}

using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
const DWORD kReasons[] = {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH};

TEST(Entry, OwnEntryReturnsOneForEveryReasonAndDoesNothingElse) {
    Library lib;
    ASSERT_NE(lib.h, nullptr);
    // The symbol carries the 32-bit stdcall decoration: a leading underscore and the 12 bytes of
    // its three arguments.
    const uint32_t rva = symbol_rva(lib.h, "_DllMain@12");
    ASSERT_NE(rva, 0u) << "no DllMain in the DLL's symbol table";
    // mov $1, %eax; ret $12
    const uint8_t code[] = {0xb8, 0x01, 0x00, 0x00, 0x00, 0xc2, 0x0c, 0x00};
    EXPECT_EQ(memcmp(at<uint8_t>(lib.h, rva), code, sizeof code), 0) << "the entry does more than return 1";
    const Entry entry = reinterpret_cast<Entry>(const_cast<void*>(at<void>(lib.h, rva)));
    for (DWORD reason : kReasons) {
        // A marker value: if the entry made a call that set the thread's last error, the check
        // after it would see the change.
        SetLastError(12345);
        EXPECT_EQ(entry(lib.h, reason, nullptr), 1) << "reason " << reason;
        EXPECT_EQ(GetLastError(), 12345u) << "reason " << reason;
    }
}

// The image's entry point is the runtime's DLL start-up, which the loader
// calls; for thread attach and detach it answers 1 again.
TEST(Entry, StartUpAnswersThreadAttachAndDetach) {
    Library lib;
    ASSERT_NE(lib.h, nullptr);
    const uint32_t ep = nt_of(lib.h)->OptionalHeader.AddressOfEntryPoint;
    ASSERT_NE(ep, 0u);
    EXPECT_EQ(ep, symbol_rva(lib.h, "_DllMainCRTStartup@12")) << "the entry point is not the runtime's DLL start-up";
    const Entry start = reinterpret_cast<Entry>(const_cast<void*>(at<void>(lib.h, ep)));
    // Only the thread reasons are sent. A process attach or detach would run the runtime's
    // initialisation or teardown a second time on a module the loader still manages.
    EXPECT_EQ(start(lib.h, DLL_THREAD_ATTACH, nullptr), 1);
    EXPECT_EQ(start(lib.h, DLL_THREAD_DETACH, nullptr), 1);
}

// --- loading, unloading, threads ------------------------------------------------

// Every export on a few dozen argument tuples: the bytes of every result,
// and what went wrong (no assertion here: threads call it too).
struct Results {
    // One entry per call, in export-list order, so two runs over the same list can be compared as
    // a whole.
    std::vector<abi::Bytes> bytes;
    std::string problems;
};
Results results_of(HMODULE h) {
    Results res;
    auto xs = abi::export_list();
    for (auto& x : xs) {
        // Looked up anew for the given handle, since an address from an earlier load need not hold
        // after the library is reloaded.
        x.fn = abi::symbol(h, x.name.c_str());
        if (!x.fn) {
            res.problems += x.name + " is not exported; ";
            continue;
        }
        // The arguments are fixed so that each run, in whichever thread or load, asks for the same
        // tuples.
        const auto cs = cases(x.sig, 8, 99);
        const int lanes = storage_lanes(x.width);
        // The step gives at most five calls per export, spread over the list: 100 tuples give a
        // step of 21 and starts at 0, 21, 42, 63 and 84.
        for (size_t b = 0; b < cs.size(); b += cs.size() / 5 + 1) {
            std::vector<abi::Bytes> args;
            for (int i = 0; i < x.sig.nin; ++i) {
                std::vector<Bits> v;
                // Wraps round at the end so that the last vector is still full: with 12 tuples,
                // four lanes from 9 take 9, 10, 11 and 0.
                for (int l = 0; l < lanes; ++l) v.push_back(cs[(b + size_t(l)) % cs.size()].at(size_t(i)));
                args.push_back(pack_bits(x.sig.in[i], v, x.width));
            }
            const auto r = abi::call(x, args);
            if (!r.violations.empty() && res.problems.size() < 2000) res.problems += x.name + ": " + r.violations;
            // Returned values and those written through the pointer go into one buffer, so a
            // single comparison covers both.
            abi::Bytes out;
            for (const auto& o : r.outs) out.insert(out.end(), o.begin(), o.end());
            out.insert(out.end(), r.ptr_out.begin(), r.ptr_out.end());
            res.bytes.push_back(out);
        }
    }
    return res;
}

// The bytes of the loaded image's writable sections.
std::vector<uint8_t> writable_bytes(HMODULE h) {
    std::vector<uint8_t> v;
    const IMAGE_NT_HEADERS32* nt = nt_of(h);
    const IMAGE_SECTION_HEADER* s = IMAGE_FIRST_SECTION(nt);
    for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i)
        if (s[i].Characteristics & IMAGE_SCN_MEM_WRITE) {
            const uint8_t* p = at<uint8_t>(h, s[i].VirtualAddress);
            // Uses the size in memory, not in the file, so zero-initialised data with no bytes on
            // disk is included.
            v.insert(v.end(), p, p + s[i].Misc.VirtualSize);
        }
    return v;
}

TEST(Loading, UnloadAndReloadGiveTheSameResultsAndCallsWriteNoModuleData) {
    // If something else held a reference, FreeLibrary below would not unload the module and the
    // reload would prove nothing. GetModuleHandleA itself adds no reference.
    ASSERT_EQ(GetModuleHandleA(kDll), nullptr) << "loaded before the test";
    HMODULE h = LoadLibraryA(kDll);
    ASSERT_NE(h, nullptr);
    // Taken after loading, so what the start-up wrote is already in it and only the calls can make
    // a difference.
    const std::vector<uint8_t> data_before = writable_bytes(h);
    const Results first = results_of(h);
    EXPECT_EQ(first.problems, "");
    EXPECT_EQ(writable_bytes(h), data_before) << "calling the exports changed the module's writable data";
    ASSERT_TRUE(FreeLibrary(h));
    EXPECT_EQ(GetModuleHandleA(kDll), nullptr) << "still loaded after FreeLibrary";
    h = LoadLibraryA(kDll);
    ASSERT_NE(h, nullptr);
    // A fresh snapshot is needed because the new load may land at another address, which changes
    // relocated pointers in the data. Only the results are compared across loads.
    const std::vector<uint8_t> reloaded = writable_bytes(h);
    const Results again = results_of(h);
    EXPECT_EQ(again.problems, "");
    EXPECT_EQ(writable_bytes(h), reloaded) << "calling the exports changed the module's writable data";
    EXPECT_TRUE(again.bytes == first.bytes) << "results differ after reloading";
    ASSERT_TRUE(FreeLibrary(h));
    EXPECT_EQ(GetModuleHandleA(kDll), nullptr);
}

// The input and output of one thread. Each thread writes only its own job, and the test reads the
// results after waiting for both.
struct ThreadJob {
    HMODULE h;
    Results results;
};
DWORD WINAPI thread_main(LPVOID p) {
    auto* job = static_cast<ThreadJob*>(p);
    job->results = results_of(job->h);
    return 0;
}

// Threads started after the library was loaded (so it saw their attach)
// call every export, two at the same time, and get what the loading thread
// got.
TEST(Threads, ThreadsStartedAfterLoadingGetTheSameResults) {
    Library lib;
    ASSERT_NE(lib.h, nullptr);
    // The reference is computed before either thread starts, so it comes from calls that ran
    // alone.
    const Results want = results_of(lib.h);
    EXPECT_EQ(want.problems, "");
    ThreadJob jobs[2];
    HANDLE t[2];
    for (int i = 0; i < 2; ++i) {
        jobs[i].h = lib.h;
        // The thread gets a pointer into this function's stack frame, so jobs must stay alive
        // until the wait below has ended.
        t[i] = CreateThread(nullptr, 0, thread_main, &jobs[i], 0, nullptr);
        ASSERT_NE(t[i], nullptr);
    }
    // Waits for both threads, for at most ten minutes (the limit is in milliseconds).
    EXPECT_EQ(WaitForMultipleObjects(2, t, TRUE, 600000), WAIT_OBJECT_0);
    for (int i = 0; i < 2; ++i) {
        CloseHandle(t[i]);
        EXPECT_EQ(jobs[i].results.problems, "") << "thread " << i;
        EXPECT_TRUE(jobs[i].results.bytes == want.bytes) << "thread " << i << " got other results";
    }
}

} // namespace
} // namespace nepa::test
