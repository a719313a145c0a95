// Every export's result bits against a committed digest.
//
//   nepa_digest --write FILE    records one digest per export
//   nepa_digest --add FILE      (shared object's build only) records the
//                               digests of the exports FILE has no line for,
//                               every other line left as it is
//   nepa_digest --check FILE [--baseline LIB]
//                               computes them again and lists the exports
//                               whose digest differs (with --baseline, the
//                               first input on which each differs from LIB)
//                               and those FILE has no line for
//   nepa_digest --marks FILE    (shared object's build only) checks the
//                               file's reciprocal marks against the code of
//                               the library (NEPA_LIB: the DLL as well)
//
// Each export is called, through the batch loop, on the argument tuples of
// its combination, the same at every width, each tuple in one lane of one
// call: the cross product of the edge values (of the shorter lists for three
// arguments), edge values against random ones and 4,000 random tuples
// (tests/support/results.h); the family's lane-mask bounds and the stem's
// hard points in the registry, each with its neighbours
// (tests/support/bounds.h); 2^17 tuples around the kernels' working ranges.
// All in the default
// environment: MXCSR 0x1f80 and x87 control word 0x037f, set here (the
// platforms' defaults differ).  An export's digest is the XXH64 value
// (tests/support/results.h) of its result bytes, call after call: the result
// vectors (registers or memory-form result area, at storage size), then the
// bytes written through the output pointer.
//
// Exports whose code, or any code it calls, holds a reciprocal or
// reciprocal-square-root approximation instruction (rcpps, rsqrtps, their
// scalar and VEX forms) give bits that depend on the processor's tables: the
// file marks them "rcp" and records the processor it was written on; on a
// processor of another vendor, family or model they are skipped.
#include <cpuid.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>

#include "tests/support/disasm.h"
#endif

#include "tools/abi/batch.h"
#include "tests/support/bounds.h"
#include "tests/support/results.h"

using namespace nepa;
using namespace nepa::test;

namespace {

constexpr int kRandom = 4000;  // random tuples per export, beside the edge values

// --- the processor -------------------------------------------------------------

struct Cpu {
    std::string vendor, brand;
    unsigned family = 0, model = 0, stepping = 0;
    std::string line() const {
        char t[64];
        snprintf(t, sizeof t, " family %u model %u stepping %u: ", family, model, stepping);
        return vendor + t + brand;
    }
    // The reciprocal tables are those of one processor model.
    bool same_model(const Cpu& o) const { return vendor == o.vendor && family == o.family && model == o.model; }
};

Cpu this_cpu() {
    Cpu c;
    unsigned a, b, cc, d;
    __cpuid(0, a, b, cc, d);
    char v[13] = {};
    memcpy(v, &b, 4), memcpy(v + 4, &d, 4), memcpy(v + 8, &cc, 4);
    c.vendor = v;
    __cpuid(1, a, b, cc, d);
    const unsigned base = (a >> 8) & 15;
    c.family = base == 15 ? base + ((a >> 20) & 0xff) : base;
    c.model = base == 6 || base == 15 ? ((a >> 4) & 15) | ((a >> 12) & 0xf0) : (a >> 4) & 15;
    c.stepping = a & 15;
    __cpuid(0x80000000u, a, b, cc, d);
    if (a >= 0x80000004u) {
        char s[49] = {};
        for (unsigned i = 0; i < 3; ++i) {
            __cpuid(0x80000002u + i, a, b, cc, d);
            memcpy(s + 16 * i, &a, 4), memcpy(s + 16 * i + 4, &b, 4);
            memcpy(s + 16 * i + 8, &cc, 4), memcpy(s + 16 * i + 12, &d, 4);
        }
        std::string t = s;
        t.erase(0, t.find_first_not_of(' '));
        t.erase(t.find_last_not_of(' ') + 1);
        c.brand = t;
    }
    return c;
}

bool parse_cpu(const std::string& s, Cpu& c) {
    char vendor[32];
    int at = 0;
    if (sscanf(s.c_str(), "%31s family %u model %u stepping %u: %n", vendor, &c.family, &c.model, &c.stepping, &at) < 4 ||
        at == 0)
        return false;
    c.vendor = vendor;
    c.brand = s.substr(size_t(at));
    return true;
}

// --- the calls -----------------------------------------------------------------

// Every width of a combination takes the same tuples: the generic ones
// (edge values, edge values against random ones, kRandom random), those at
// the family's lane-mask bounds and its stem's hard points
// (tests/support/bounds.h), and kDense drawn where the kernels' polynomials
// do their work, so that a change in the last bit of a high-order
// coefficient shows.
constexpr size_t kDense = 1 << 17;

// A value for the dense sample.  Floating point: half of them of magnitude
// 2^-10 to 16 (three in four) or near 1 (1 + d or 1 - d/2, d from 2^-24 to
// 1), of either sign; the other half, and integers, from random_value.
Bits dense_value(Elem e, Rng& r) {
    if ((e != Elem::f32 && e != Elem::f64) || r.below(2)) return random_value(e, r);
    const bool f32 = e == Elem::f32;
    const int mant = f32 ? 23 : 52;
    const uint64_t sign = r.below(2) ? uint64_t(1) << (f32 ? 31 : 63) : 0, frac = r.next() >> (64 - mant);
    if (r.below(4)) {  // 2^-10 <= |x| < 16
        const uint64_t ex = uint64_t((f32 ? 127 : 1023) - 10 + int(r.below(14)));
        return sign | ex << mant | frac;
    }
    const int k = 1 + int(r.below(24));  // d in [2^-k, 2^(1-k))
    if (f32) {
        const float d = __builtin_bit_cast(float, uint32_t(127 - k) << 23 | uint32_t(frac));
        return uint32_t(sign) | __builtin_bit_cast(uint32_t, r.below(2) ? 1.0f + d : 1.0f - d / 2);
    }
    const double d = __builtin_bit_cast(double, uint64_t(1023 - k) << 52 | frac);
    return sign | __builtin_bit_cast(uint64_t, r.below(2) ? 1.0 + d : 1.0 - d / 2);
}

struct Run {
    std::vector<abi::Bytes> args;  // per argument, call after call
    abi::BatchResult res;  // with keep only
    size_t calls = 0;
    uint64_t args_digest = 0;
    uint64_t digest = 0;
};

// The argument tuples of the exports of one combination (its widths follow
// one another in the list), by argument: made once for all of them.  Seeded
// by the stem and element type (every class of a stem, and both forms of
// the library, get the same dense tuples).
struct Tuples {
    std::string key;
    size_t n = 0;
    std::vector<std::vector<Bits>> cols;  // cols[i][t]: argument i of tuple t
    const Tuples& of(const abi::Export& x) {
        const std::string k = x.stem + "/" + std::to_string(int(x.elem)) + "/" + std::to_string(int(x.cls));
        if (k == key) return *this;
        key = k;
        const uint64_t seed = fnv(kFnv, x.stem.data(), x.stem.size()) ^ uint64_t(x.elem);
        std::vector<Args> cs = export_cases(x, kRandom);
        for (Args& a : bound_cases(x, seed ^ 0x5851f42d4c957f2dull)) cs.push_back(std::move(a));
        const size_t nin = size_t(x.sig.nin);
        n = cs.size() + kDense;
        cols.assign(nin, std::vector<Bits>(n));
        for (size_t t = 0; t < cs.size(); ++t)
            for (size_t i = 0; i < nin; ++i) cols[i][t] = cs[t][i];
        Rng g(seed ^ 0xd1b54a32d192ed03ull);
        for (size_t t = cs.size(); t < n; ++t)
            for (size_t i = 0; i < nin; ++i) cols[i][t] = dense_value(x.sig.in[i], g);
        return *this;
    }
};

// The argument vectors of the calls that put every tuple in one call's own
// lanes: call c holds tuple (c * own_lanes + l) mod n in storage lane l.
std::vector<abi::Bytes> call_args(const abi::Export& x, const Tuples& t, size_t calls) {
    const size_t lanes = size_t(storage_lanes(x.width)), own = size_t(own_lanes(x));
    std::vector<abi::Bytes> args;
    for (int i = 0; i < x.sig.nin; ++i) {
        const size_t sz = size_t(size_of(x.sig.in[i]));
        const std::vector<Bits>& col = t.cols[size_t(i)];
        abi::Bytes b(calls * lanes * sz);
        for (size_t c = 0; c < calls; ++c)
            for (size_t l = 0; l < lanes; ++l) memcpy(&b[(c * lanes + l) * sz], &col[(c * own + l) % t.n], sz);
        args.push_back(std::move(b));
    }
    return args;
}

// keep: hold the results (for first_difference); call false: the
// arguments and their digest alone.
Run run(const abi::Export& x, Tuples& tuples, bool keep = false, bool call = true) {
    Run r;
    const Tuples& t = tuples.of(x);
    r.calls = calls_for(x, t.n);
    r.args = call_args(x, t, r.calls);
    Xxh64 args, results;
    for (const auto& a : r.args) args.update(a.data(), a.size());
    r.args_digest = args.digest();
    if (!call) return r;
    // Called in runs of kChunk calls, whose buffers the heap hands out again
    // (large blocks, mapped and unmapped every time, cost more than the calls).
    constexpr size_t kChunk = 256;
    const Layout& l = x.lay;
    for (size_t c0 = 0; c0 < r.calls; c0 += kChunk) {
        const size_t n = std::min(kChunk, r.calls - c0);
        std::vector<const uint8_t*> p;
        for (int i = 0; i < x.sig.nin; ++i) p.push_back(r.args[size_t(i)].data() + c0 * size_t(l.in_bytes[i]));
        const abi::BatchResult b = abi::call_batch(x, p, n);
        for (size_t c = 0; c < n; ++c) {
            for (int k = 0; k < x.sig.nout; ++k)
                results.update(b.outs[k].data() + c * size_t(l.out_bytes[k]), size_t(l.out_bytes[k]));
            results.update(b.ptr.data() + c * size_t(l.ptr_bytes), size_t(l.ptr_bytes));
        }
        if (keep) {
            for (int k = 0; k < x.sig.nout; ++k) r.res.outs[k].insert(r.res.outs[k].end(), b.outs[k].begin(), b.outs[k].end());
            r.res.ptr.insert(r.res.ptr.end(), b.ptr.begin(), b.ptr.end());
        }
    }
    r.digest = results.digest();
    return r;
}

struct Digest {
    bool done = false;  // false where the library lacks the export
    uint64_t args = 0, digest = 0;
    size_t lanes = 0;
};

// What digest_all does for one export: nothing, its argument digest alone,
// or both digests.
enum Work : char { skip, args_only, full };

// The digests of all exports (or as work says), combinations shared out
// among threads.
std::vector<Digest> digest_all(const std::vector<abi::Export>& xs, const std::vector<Work>& work_of = {}) {
    std::vector<size_t> starts;  // the first export of each combination
    for (size_t i = 0; i < xs.size(); ++i)
        if (i == 0 || xs[i].stem != xs[i - 1].stem || xs[i].elem != xs[i - 1].elem || xs[i].cls != xs[i - 1].cls)
            starts.push_back(i);
    starts.push_back(xs.size());
    std::vector<Digest> out(xs.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        Tuples tuples;
        for (size_t g; (g = next++) + 1 < starts.size();)
            for (size_t i = starts[g]; i < starts[g + 1]; ++i) {
                const Work w = work_of.empty() ? full : work_of[i];
                if (!xs[i].fn || w == skip) continue;
                const Run r = run(xs[i], tuples, false, w == full);
                out[i] = {true, r.args_digest, r.digest, r.calls * size_t(own_lanes(xs[i]))};
            }
    };
    // (more threads gain nothing natively and lose under wine, whose heap
    // they contend for)
    const unsigned n = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> ts;
    for (unsigned t = 1; t < n; ++t) ts.emplace_back(work);
    work();
    for (auto& t : ts) t.join();
    return out;
}

// The first lane on which two runs of one export differ, as text.
std::string first_difference(const abi::Export& x, const Run& a, const Run& b) {
    const Layout& l = x.lay;
    const SigDesc& d = x.sig;
    for (size_t c = 0; c < a.calls; ++c)
        for (int k = 0; k < out_count(d); ++k) {
            const bool ptr = k >= d.nout;
            const size_t bytes = size_t(ptr ? l.ptr_bytes : l.out_bytes[k]);
            const uint8_t* p = (ptr ? a.res.ptr.data() : a.res.outs[k].data()) + c * bytes;
            const uint8_t* q = (ptr ? b.res.ptr.data() : b.res.outs[k].data()) + c * bytes;
            const Elem e = out_elem(d, k);
            const size_t sz = size_t(size_of(e));
            for (size_t lane = 0; lane * sz < bytes; ++lane) {
                if (memcmp(p + lane * sz, q + lane * sz, sz) == 0) continue;
                Bits u = 0, v = 0;
                memcpy(&u, p + lane * sz, sz);
                memcpy(&v, q + lane * sz, sz);
                std::string where = "lane " + std::to_string(lane) + " (the width-3 pad)";
                if (int(lane) < own_lanes(x)) {
                    Args t;
                    for (int i = 0; i < d.nin; ++i) {
                        Bits arg = 0;
                        const size_t isz = size_t(size_of(d.in[i]));
                        memcpy(&arg, &a.args[size_t(i)][(c * size_t(storage_lanes(x.width)) + lane) * isz], isz);
                        t.push_back(arg);
                    }
                    where = "arguments " + show_args(x, t);
                }
                return where + ": " + (ptr ? "output pointer" : "result " + std::to_string(k)) + " " + show(e, u) +
                       ", the baseline's " + show(e, v);
            }
        }
    return "no lane differs";
}

void default_environment() {
    const uint32_t mxcsr = 0x1f80;
    const uint16_t fcw = 0x037f;
    asm volatile("ldmxcsr %0" ::"m"(mxcsr));
    asm volatile("fldcw %0" ::"m"(fcw));
}

// --- the reciprocal marks --------------------------------------------------------

#if !defined(_WIN32)
std::string library_path() {
    const char* env = getenv("NEPA_LIB");
    return env && *env ? env : NEPA_LIB_PATH;
}

// The exports whose code, or code it calls or jumps to, holds a reciprocal
// or reciprocal-square-root approximation.
bool rcp_exports(const std::vector<abi::Export>& xs, std::set<std::string>& out) {
    static const std::set<std::string> approx = {"rcpps", "rcpss", "vrcpps", "vrcpss",
                                                 "rsqrtps", "rsqrtss", "vrsqrtps", "vrsqrtss"};
    std::string error;
    const std::vector<Insn> code = disassemble(NEPA_OBJDUMP, library_path(), error);
    if (!error.empty()) {
        fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::set<std::string> functions, holds;
    std::map<std::string, std::set<std::string>> callees;
    for (const Insn& in : code) {
        functions.insert(in.function);
        if (approx.count(in.mnemonic)) holds.insert(in.function);
        if (in.mnemonic == "call" || in.mnemonic[0] == 'j') {
            const std::string t = branch_target(in);
            if (!t.empty() && t != in.function) callees[in.function].insert(t);
        }
    }
    bool ok = true;
    for (const auto& x : xs) {
        if (!functions.count(x.name)) {
            fprintf(stderr, "%s: no code of its own name in %s\n", x.name.c_str(), library_path().c_str());
            ok = false;
            continue;
        }
        std::set<std::string> seen = {x.name};
        std::vector<std::string> todo = {x.name};
        bool found = false;
        while (!todo.empty() && !found) {
            const std::string f = todo.back();
            todo.pop_back();
            found = holds.count(f) > 0;
            for (const auto& t : callees[f])
                if (seen.insert(t).second) todo.push_back(t);
        }
        if (found) out.insert(x.name);
    }
    return ok;
}
#endif

// --- the file --------------------------------------------------------------------

struct Line {
    uint64_t digest = 0;
    bool rcp = false;
};
struct File {
    Cpu cpu;
    std::string cpu_text;  // the cpu line as written
    uint64_t inputs = 0;
    std::map<std::string, Line> lines;
    std::vector<std::string> order;  // the names in the file's order
};

bool read_file(const char* path, File& f) {
    FILE* in = fopen(path, "r");
    if (!in) { perror(path); return false; }
    char buf[1024];
    bool cpu = false, inputs = false, ok = true;
    while (fgets(buf, sizeof buf, in)) {
        std::string s(buf);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        if (s.empty() || s[0] == '#') continue;
        if (s.rfind("cpu ", 0) == 0) { cpu = parse_cpu(s.substr(4), f.cpu), f.cpu_text = s.substr(4); continue; }
        unsigned long long h;
        char name[256], mark[16] = {};
        if (sscanf(s.c_str(), "inputs %llx", &h) == 1) { f.inputs = h, inputs = true; continue; }
        const int got = sscanf(s.c_str(), "%255s %llx %15s", name, &h, mark);
        if (got < 2 || (got == 3 && strcmp(mark, "rcp") != 0)) {
            fprintf(stderr, "%s: cannot read the line \"%s\"\n", path, s.c_str());
            ok = false;
            continue;
        }
        if (!f.lines.count(name)) f.order.push_back(name);
        f.lines[name] = {h, got == 3};
    }
    fclose(in);
    if (!cpu || !inputs) fprintf(stderr, "%s: no cpu or inputs line\n", path);
    return ok && cpu && inputs;
}

// The inputs line: the argument digests of the exports that have a line, in
// the order of the export list (so that a line added later leaves the
// others' value as it was).
struct Inputs {
    Xxh64 h;
    void add(const Digest& d) { h.update(&d.args, 8); }
    uint64_t value() const { return h.digest(); }
};

#if !defined(_WIN32)
std::string line_text(const std::string& name, const Line& l) {
    char t[320];
    snprintf(t, sizeof t, "%s %016llx%s\n", name.c_str(), (unsigned long long)l.digest, l.rcp ? " rcp" : "");
    return t;
}

bool write_file(const char* path, const std::string& cpu, uint64_t inputs, const std::string& body) {
    FILE* f = fopen(path, "w");
    if (!f) { perror(path); return false; }
    fprintf(f,
            "# The result bits of every export: one 64-bit digest per export of its results on fixed, seeded\n"
            "# inputs (tests/digest.cpp).  Regenerate only when a change is meant to alter result bits:\n"
            "#     build/tests/nepa_digest --write tests/digest/exports.txt\n"
            "# New exports get their lines, every other line left as it is, from\n"
            "#     build/tests/nepa_digest --add tests/digest/exports.txt\n"
            "# Exports marked rcp depend on the processor's reciprocal approximations and are compared only\n"
            "# on a processor of the vendor, family and model below.\n");
    fprintf(f, "cpu %s\ninputs %016llx\n%s", cpu.c_str(), (unsigned long long)inputs, body.c_str());
    if (fclose(f) != 0) { perror(path); return false; }
    return true;
}

// The file's marks against the library's code: the number that differ.
int mark_differences(const std::vector<abi::Export>& xs, const File& want, const char* path) {
    std::set<std::string> rcp;
    if (!rcp_exports(xs, rcp)) return 1;
    int bad = 0;
    for (const auto& x : xs) {
        const auto it = want.lines.find(x.name);
        if (it != want.lines.end() && it->second.rcp != (rcp.count(x.name) > 0)) {
            fprintf(stderr, "%s: %s the reciprocal approximations in %s, marked otherwise in %s\n", x.name.c_str(),
                    rcp.count(x.name) ? "uses" : "does not use", library_path().c_str(), path);
            ++bad;
        }
    }
    return bad;
}

int marks(const char* path) {
    File want;
    if (!read_file(path, want)) return 1;
    const int bad = mark_differences(abi::export_list(), want, path);
    printf("reciprocal marks: %d differ from the code of %s\n", bad, library_path().c_str());
    return bad ? 1 : 0;
}

int write(const char* path) {
    const auto xs = bound_exports();
    if (unmatched_bounds(xs)) return 1;
    std::set<std::string> rcp;
    if (!rcp_exports(xs, rcp)) return 1;
    std::string body;
    Inputs inputs;
    size_t lanes = 0;
    const std::vector<Digest> ds = digest_all(xs);
    for (size_t i = 0; i < xs.size(); ++i) {
        const abi::Export& x = xs[i];
        if (!ds[i].done) { fprintf(stderr, "%s is not exported\n", x.name.c_str()); return 1; }
        inputs.add(ds[i]);
        lanes += ds[i].lanes;
        body += line_text(x.name, {ds[i].digest, rcp.count(x.name) > 0});
    }
    if (!write_file(path, this_cpu().line(), inputs.value(), body)) return 1;
    printf("%zu exports, %zu lanes each on average, %zu marked rcp\n", xs.size(), lanes / xs.size(), rcp.size());
    return 0;
}

// Lines for the exports of the list that the file lacks, every other line as
// it was; the file stays in the order of the list (lines of exports no
// longer in the list at its end, where --check names them).  The lines kept
// must have been written from the arguments of today, and a new export that
// uses the reciprocal approximations can only be added on the processor
// model the file names.
int add(const char* path) {
    File f;
    if (!read_file(path, f)) return 1;
    const auto xs = bound_exports();
    if (unmatched_bounds(xs)) return 1;
    std::vector<bool> call(xs.size());
    std::vector<Work> kept_work(xs.size()), new_work(xs.size());
    size_t missing = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        if ((call[i] = !f.lines.count(xs[i].name))) ++missing;
        kept_work[i] = call[i] ? skip : args_only;
        new_work[i] = call[i] ? full : skip;
    }
    if (!missing) {
        printf("%s has a line for every export: nothing to add\n", path);
        return 0;
    }
    std::set<std::string> rcp;
    if (!rcp_exports(xs, rcp)) return 1;
    const Cpu cpu = this_cpu();
    int bad = 0;
    for (size_t i = 0; i < xs.size(); ++i)
        if (call[i] && rcp.count(xs[i].name) && !cpu.same_model(f.cpu)) {
            fprintf(stderr, "%s uses the reciprocal approximations: its line can only be written on a processor of "
                            "the model %s names (%s), not on this one (%s)\n",
                    xs[i].name.c_str(), path, f.cpu_text.c_str(), cpu.line().c_str());
            ++bad;
        }
    if (bad) return 1;
    // The arguments of the lines kept first, then the new exports' calls.
    std::vector<Digest> ds = digest_all(xs, kept_work);
    Inputs kept;
    for (size_t i = 0; i < xs.size(); ++i)
        if (!call[i]) kept.add(ds[i]);
    if (kept.value() != f.inputs) {
        fprintf(stderr, "The arguments are not those %s was written from: its lines cannot be kept beside new ones.  "
                        "Rewrite it (--write) only when a change is meant to alter result bits.\n", path);
        return 1;
    }
    const std::vector<Digest> added = digest_all(xs, new_work);
    Inputs all;
    std::string body;
    for (size_t i = 0; i < xs.size(); ++i) {
        const abi::Export& x = xs[i];
        if (call[i]) ds[i] = added[i];
        if (!ds[i].done) { fprintf(stderr, "%s is not exported\n", x.name.c_str()); return 1; }
        all.add(ds[i]);
        body += line_text(x.name, call[i] ? Line{ds[i].digest, rcp.count(x.name) > 0} : f.lines[x.name]);
    }
    std::set<std::string> names;
    for (const auto& x : xs) names.insert(x.name);
    for (const auto& name : f.order)
        if (!names.count(name)) body += line_text(name, f.lines[name]);
    if (!write_file(path, f.cpu_text, all.value(), body)) return 1;
    printf("%zu lines added to %s, %zu left as they were\n", missing, path, f.lines.size());
    return 0;
}
#endif

int check(const char* path, const char* baseline) {
    File want;
    if (!read_file(path, want)) return 1;
    const auto xs = bound_exports();
    const Cpu cpu = this_cpu();
    const bool same_cpu = cpu.same_model(want.cpu);
    void* base = nullptr;
    if (baseline) {
#if defined(_WIN32)
        base = reinterpret_cast<void*>(LoadLibraryA(baseline));
#else
        base = dlopen(baseline, RTLD_NOW | RTLD_LOCAL);
#endif
        if (!base) { fprintf(stderr, "cannot load %s\n", baseline); return 1; }
    }
    int bad = unmatched_bounds(xs), compared = 0, skipped = 0;
#if !defined(_WIN32)
    // The code's reciprocal marks, read beside the calls.
    int marks_bad = 0;
    std::thread scan([&] { marks_bad = mark_differences(xs, want, path); });
#endif
    Inputs inputs;
    std::vector<std::string> differ, lacking;
    const std::vector<Digest> ds = digest_all(xs);
    for (size_t i = 0; i < xs.size(); ++i) {
        const abi::Export& x = xs[i];
        if (!ds[i].done) { fprintf(stderr, "%s is not exported\n", x.name.c_str()); ++bad; continue; }
        const auto it = want.lines.find(x.name);
        if (it == want.lines.end()) { lacking.push_back(x.name); ++bad; continue; }
        inputs.add(ds[i]);
        if (it->second.rcp && !same_cpu) { ++skipped; continue; }
        ++compared;
        if (ds[i].digest == it->second.digest) continue;
        ++bad;
        std::string s = x.name;
        if (base) {
            abi::Export y = x;
            y.fn = abi::symbol(base, x.name.c_str());
            Tuples tuples;
            s += y.fn ? ": " + first_difference(x, run(x, tuples, true), run(y, tuples, true)) : ": not in the baseline";
        }
        differ.push_back(s);
    }
#if !defined(_WIN32)
    scan.join();
    bad += marks_bad;
#endif
    std::set<std::string> names;
    for (const auto& x : xs) names.insert(x.name);
    for (const auto& [name, line] : want.lines) {
        if (!names.count(name)) { fprintf(stderr, "%s: in %s, not in the export list\n", name.c_str(), path); ++bad; }
    }
    if (inputs.value() != want.inputs) {
        fprintf(stderr, "The arguments are not those the digest was written from: the inputs of the tests changed, "
                        "and every digest with them (the file's inputs line %016llx, the arguments of the exports it "
                        "has lines for give %016llx).\n",
                (unsigned long long)want.inputs, (unsigned long long)inputs.value());
        ++bad;
    }
    if (!lacking.empty()) {
        fprintf(stderr, "%zu exports of the list have no line in %s:\n", lacking.size(), path);
        for (const auto& s : lacking) fprintf(stderr, "  %s\n", s.c_str());
        fprintf(stderr, "(new exports: build/tests/nepa_digest --add %s computes their lines and leaves every other "
                        "line as it is)\n", path);
    }
    if (!differ.empty()) {
        fprintf(stderr, "%zu exports give other bits than recorded in %s:\n", differ.size(), path);
        for (const auto& s : differ) fprintf(stderr, "  %s\n", s.c_str());
        if (!base)
            fprintf(stderr, "(--baseline <library built from the digest's commit> shows the first input on which "
                            "each differs)\n");
    }
    if (skipped)
        printf("skipped %d exports that use the reciprocal approximations: this processor (%s) is not the model "
               "the digest was written on (%s)\n", skipped, cpu.line().c_str(), want.cpu.line().c_str());
    printf("%d exports compared, %d skipped, %zu differ, %zu without a line\n", compared, skipped, differ.size(),
           lacking.size());
    return bad ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    default_environment();
#if !defined(_WIN32)
    if (argc == 3 && strcmp(argv[1], "--write") == 0) return write(argv[2]);
    if (argc == 3 && strcmp(argv[1], "--add") == 0) return add(argv[2]);
    if (argc == 3 && strcmp(argv[1], "--marks") == 0) return marks(argv[2]);
#endif
    if (argc == 3 && strcmp(argv[1], "--check") == 0) return check(argv[2], nullptr);
    if (argc == 5 && strcmp(argv[1], "--check") == 0 && strcmp(argv[3], "--baseline") == 0)
        return check(argv[2], argv[4]);
    fprintf(stderr, "usage: %s --write FILE | --add FILE | --check FILE [--baseline LIB] | --marks FILE\n", argv[0]);
    return 2;
}
