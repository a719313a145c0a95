// The same bits from both forms of the library.
//
//   nepa_results --write FILE      (the shared object) records every export's
//                                  results on the generic test inputs
//   nepa_results --compare FILE    (the DLL) computes them again and fails
//                                  unless every byte agrees
//   nepa_results --compare FILE --new-thread
//                                  (the DLL) the same, in a thread created
//                                  for it, every call made with the x87
//                                  control word that thread starts with
//                                  (53-bit precision on Windows, where the
//                                  main thread's runtime sets 64 bits)
//
// Every export of the list is called on the argument tuples of the width
// tests (the cross product of the edge values, edge values against random
// ones, random tuples), each tuple in every lane it can take in turn, in the
// default rounding mode, and on the first part of them in the three other
// modes.  The record holds, per export, a digest of the arguments (both
// sides must have generated the same ones) and one digest per call of
// everything the call returns: the result registers or the memory-form
// result area, and the bytes behind the output pointer.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "frame/shapes.h"
#include "tests/support/results.h"

#if defined(_WIN32)
#include <windows.h>
#endif

using namespace nepa;
using namespace nepa::test;

namespace {

constexpr int kRandom = 300;
constexpr size_t kOtherModes = 256;  // tuples also run in the other three rounding modes

struct Record {
    uint64_t args = 0;
    std::vector<uint64_t> calls;
    std::vector<std::string> what;  // for reports: the call's mode and first lane's arguments
};

// One export's calls on the test tuples, in the order both sides make them.
Record run(const abi::Export& x, bool describe, uint16_t fcw) {
    Record rec;
    Xxh64 all_args;
    const std::vector<Args> cs = export_cases(x, kRandom);
    for (int mode = 0; mode < 4; ++mode) {
        const size_t n = mode == 0 ? cs.size() : std::min(cs.size(), kOtherModes);
        for (size_t b = 0, call = 0; b < n; b += size_t(own_lanes(x)), ++call) {
            const std::vector<abi::Bytes> args = call_args(x, cs, b, n);
            for (const auto& a : args) all_args.update(a.data(), a.size());
            abi::CallOptions o;
            o.mxcsr = 0x1f80u | uint32_t(mode) << 13;
            o.fcw = fcw;
            o.seed = uint32_t(call);
            const abi::CallResult r = abi::call(x, args, o);
            Xxh64 h;
            for (const auto& out : r.outs) h.update(out.data(), out.size());
            h.update(r.ptr_out.data(), r.ptr_out.size());
            rec.calls.push_back(h.digest());
            if (describe) rec.what.push_back("rounding mode " + std::to_string(mode) + ", lane 0 " + show_args(x, cs[b % n]));
        }
    }
    rec.args = all_args.digest();
    return rec;
}

int write(const char* path) {
    FILE* f = fopen(path, "wb");
    if (!f) { perror(path); return 1; }
    int missing = 0;
    for (const auto& x : bound_exports()) {
        if (!x.fn) { fprintf(stderr, "%s is not exported\n", x.name.c_str()); ++missing; continue; }
        const Record r = run(x, false, 0x037f);
        const uint32_t len = uint32_t(x.name.size()), n = uint32_t(r.calls.size());
        fwrite(&len, 4, 1, f);
        fwrite(x.name.data(), 1, len, f);
        fwrite(&r.args, 8, 1, f);
        fwrite(&n, 4, 1, f);
        fwrite(r.calls.data(), 8, n, f);
    }
    if (fclose(f) != 0) { perror(path); return 1; }
    return missing ? 1 : 0;
}

int compare(const char* path, uint16_t fcw) {
    FILE* f = fopen(path, "rb");
    if (!f) { perror(path); return 1; }
    std::map<std::string, Record> want;
    for (;;) {
        uint32_t len, n;
        if (fread(&len, 4, 1, f) != 1) break;
        std::string name(len, '\0');
        Record r;
        if (fread(name.data(), 1, len, f) != len || fread(&r.args, 8, 1, f) != 1 || fread(&n, 4, 1, f) != 1) break;
        r.calls.resize(n);
        if (fread(r.calls.data(), 8, n, f) != n) break;
        want[name] = std::move(r);
    }
    fclose(f);
    int bad = 0, compared = 0;
    const auto xs = bound_exports();
    for (const auto& x : xs) {
        const auto it = want.find(x.name);
        if (it == want.end()) { fprintf(stderr, "%s: no results of the shared object\n", x.name.c_str()); ++bad; continue; }
        if (!x.fn) { fprintf(stderr, "%s is not exported\n", x.name.c_str()); ++bad; continue; }
        const Record got = run(x, true, fcw);
        ++compared;
        if (got.args != it->second.args || got.calls.size() != it->second.calls.size()) {
            fprintf(stderr, "%s: the two sides generated different arguments\n", x.name.c_str());
            ++bad;
            continue;
        }
        int shown = 0;
        for (size_t c = 0; c < got.calls.size(); ++c)
            if (got.calls[c] != it->second.calls[c]) {
                if (shown++ == 0) ++bad;
                if (shown <= 3) fprintf(stderr, "%s: call %zu differs: %s\n", x.name.c_str(), c, got.what[c].c_str());
            }
    }
    if (want.size() != xs.size()) {
        fprintf(stderr, "the shared object's record has %zu exports, the list %zu\n", want.size(), xs.size());
        ++bad;
    }
    printf("%d exports compared at x87 control word 0x%04x, %d differ\n", compared, fcw, bad);
    return bad ? 1 : 0;
}

#if defined(_WIN32)
struct ThreadJob {
    const char* path;
    uint16_t fcw;
    int rc;
};
DWORD WINAPI compare_in_thread(LPVOID p) {
    auto* j = static_cast<ThreadJob*>(p);
    asm volatile("fnstcw %0" : "=m"(j->fcw));
    printf("new thread: x87 control word 0x%04x\n", j->fcw);
    if ((j->fcw & 0x0300) == 0x0300) {
        // A thread at 64-bit precision would compare what the main thread does.
        fprintf(stderr, "the new thread starts at 64-bit x87 precision: nothing to compare\n");
        j->rc = 1;
        return 0;
    }
    j->rc = compare(j->path, j->fcw);
    return 0;
}

int compare_new_thread(const char* path) {
    ThreadJob j{path, 0, 1};
    HANDLE t = CreateThread(nullptr, 0, compare_in_thread, &j, 0, nullptr);
    if (!t) { fprintf(stderr, "CreateThread failed: error %lu\n", GetLastError()); return 1; }
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    return j.rc;
}
#endif

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--write") == 0) return write(argv[2]);
    if (argc == 3 && strcmp(argv[1], "--compare") == 0) return compare(argv[2], 0x037f);
#if defined(_WIN32)
    if (argc == 4 && strcmp(argv[1], "--compare") == 0 && strcmp(argv[3], "--new-thread") == 0)
        return compare_new_thread(argv[2]);
#endif
    fprintf(stderr, "usage: %s --write FILE | --compare FILE [--new-thread]\n", argv[0]);
    return 2;
}
