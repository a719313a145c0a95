// Special-case routines of f64 tgamma: every lane of its kernels comes here.
//
// The routine computes in the x87 registers with a 64-bit significand: on
// entry it reads the control word and, when the precision control is not
// already 64 bits, sets it (every other bit kept); it restores the caller's
// word before it returns, after the result has been stored.  The final value
// is rounded once to f64 by that store, under the caller's rounding control.
// Special cases are decided on the bits and in SSE2 double arithmetic; every
// conversion to an integer is done in SSE2, never by the x87 unit.
//
// tgamma: degree-15 polynomials on [1, 2) in three pieces; from 2 up, per
// block of sixteen integers, c_j times eleven real quadratics in the
// fraction, times the integer factors down to the block; for negative
// arguments the reflection formula with sin(pi t)/pi by its series.
#include "special/special_routines.h"

#include <emmintrin.h>

#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::special {

namespace {

#define NEPA_R inline __attribute__((always_inline))

using ld = long double;

NEPA_R double opaque(double v) {
    asm("" : "+x"(v));
    return v;
}
NEPA_R double fb(uint64_t b) { return f64_of(b); }
NEPA_R void putd(double* r, double v) { memcpy(r, &v, 8); }

// An x87 extended value from its sign-and-exponent word and significand.
constexpr ld ext(uint16_t se, uint64_t sig) {
    ld v = ld(sig);
    int e = int(se & 0x7fff) - 16383 - 63;
    for (; e > 0; --e) v *= 2;
    for (; e < 0; ++e) v *= 0.5L;
    return (se & 0x8000) ? -v : v;
}
struct X { uint16_t se; uint64_t sig; };
struct XPair { uint16_t ase; uint64_t asig; uint16_t bse; uint64_t bsig; };

// The caller's precision control switched to 64 bits for the routine's
// lifetime, when it is not so already.
struct Precision64 {
    uint16_t saved;
    bool changed;
    NEPA_R Precision64() {
        asm volatile("fnstcw %0" : "=m"(saved) : : "memory");
        changed = (saved & 0x0300) != 0x0300;
        if (changed) {
            const uint16_t w = uint16_t(saved | 0x0300);
            asm volatile("fldcw %0" : : "m"(w) : "memory");
        }
    }
    NEPA_R void restore() const {
        if (changed) asm volatile("fldcw %0" : : "m"(saved) : "memory");
    }
};

// ===========================================================================
// tgamma
#include "special/tgamma_f64_rows.inc"

struct TgammaF64Consts {
    ld d[11];          // d1 .. d10 (d[0] unused)
    ld U[16], V[16], W[16];
    ld x0;
    ld c[12];
    ld a[12][11], b[12][11];
    ld K;
};

constexpr XPair ROW0[11] = {
    {0x4000, 0xef0e85c9ae40abe2, 0x4000, 0xfbbdd58608a0d172}, {0x4000, 0xca2049ddb4096dd8, 0x4000, 0xfdd0316d1e078301},
    {0x4000, 0x99a203b4dc2d1a8c, 0x4001, 0x8630b760468c15e4}, {0x3fff, 0xbf5d9d9c0c295570, 0x4001, 0x93ede20e47d9152e},
    {0x3ffd, 0xe8dd037deb833bab, 0x4001, 0xa86f3a38c77d6b19}, {0xbffe, 0xb6ae39a2a36aa03a, 0x4001, 0xc44fb47e90584083},
    {0xc000, 0x804960dc2850277b, 0x4001, 0xe863ee77e1c45981}, {0xc000, 0xd9f3973841c09f80, 0x4002, 0x8ac15be238b9d70e},
    {0xc001, 0x9c198a676f8a2239, 0x4002, 0xa5d94b6592350ef4}, {0xc001, 0xc98b7dae02be3226, 0x4002, 0xc379db3e20a148b3},
    {0xc001, 0xe9caf31ac69301ba, 0x4002, 0xdaca49b73974f6c9},
};
constexpr XPair ROWS[11][11] = {
    {NEPA_TGAMMA_F64_ROW1}, {NEPA_TGAMMA_F64_ROW2}, {NEPA_TGAMMA_F64_ROW3}, {NEPA_TGAMMA_F64_ROW4},
    {NEPA_TGAMMA_F64_ROW5}, {NEPA_TGAMMA_F64_ROW6}, {NEPA_TGAMMA_F64_ROW7}, {NEPA_TGAMMA_F64_ROW8},
    {NEPA_TGAMMA_F64_ROW9}, {NEPA_TGAMMA_F64_ROW10}, {NEPA_TGAMMA_F64_ROW11},
};
constexpr X D[10] = {{0xbfff, 0xd28d3312983e9918}, {0x3ffe, 0xcfce5a015e236291}, {0xbffc, 0xc354723906db36ba},
                     {0x3ff9, 0xd63402e79a853175}, {0xbff6, 0x99c0b552303d5b21}, {0x3ff2, 0x9ba38cfd59c8aa1d},
                     {0xbfed, 0xea124c68e704c5cb}, {0x3fe9, 0x87e4c97f9cf09b92}, {0xbfe3, 0xfafcecb86536f655},
                     {0x3fde, 0xbcbc4342112f52a2}};
constexpr X U[16] = {{0x3ffe, 0xfffff1781fdbee84}, {0xbffe, 0x93c30fd9781dba88}, {0x3ffe, 0xfd23cd9741b460b8},
                     {0xbffe, 0xe7e82d0c613a8de4}, {0x3ffe, 0xf9535027c1b1f795}, {0xbffe, 0xf41312a8572ed346},
                     {0x3ffe, 0xe96254a2407a5eac}, {0xbffe, 0xcf579312ad7ead72}, {0x3ffe, 0xa6605f2721f787ce},
                     {0xbffd, 0xe7f236ebfb9f774e}, {0x3ffd, 0x87445235f4688cc5}, {0xbffb, 0xfd84f35b70cd9ae2},
                     {0x3ffa, 0xb5d5e9e5104fa995}, {0xbff8, 0xba55a9a1fc883523}, {0x3ff5, 0xf1f75d3c561cbbaf},
                     {0xbff2, 0x9533f9d3723b448c}};
constexpr X V[16] = {{0x3ffe, 0xe2b6e4153a57746c}, {0x3fc6, 0xf4f8fbc7c0c9d317}, {0x3ffd, 0xdb629fb9bbdc1c4e},
                     {0xbffc, 0x85d74fa063e81476}, {0x3ffc, 0xa4c08baf0a559479}, {0xbffb, 0xbcfbbd5786537e9a},
                     {0x3ffb, 0x8f4bde8883232364}, {0xbffa, 0xc038e6e3261568f9}, {0x3ffa, 0x85a262c6f8feef71},
                     {0xbff9, 0xb6f91cb5c371177b}, {0x3ff8, 0xfb14010fb3697785}, {0xbff8, 0xac8fd5e11f6eead8},
                     {0x3ff7, 0xe366db2fb27b7ecd}, {0xbff7, 0xc53f83645d4597fc}, {0x3ff3, 0xea6de925e6eb8c8f},
                     {0xbff7, 0xd038092400619677}};
constexpr X W[16] = {{0x3fff, 0x8000000000000000}, {0xbffe, 0x93c467e37db0c536}, {0x3ffe, 0xfd32c611d8a881d0},
                     {0xbffe, 0xe8508c7990a0dac0}, {0x3ffe, 0xfb52882a095b18a4}, {0xbffe, 0xfb64074ced2658fb},
                     {0x3ffe, 0xfe3f02e5edb6811e}, {0xbffe, 0xfef9caee2cb5b533}, {0x3ffe, 0xff8153bd42e71a4f},
                     {0xbffe, 0xffa5ef3959089e94}, {0x3ffe, 0xff173b7e66fd1d61}, {0xbffe, 0xfb73d31793068463},
                     {0x3ffe, 0xecf7dddfd27c9223}, {0xbffe, 0xc4ded71c782f76c8}, {0x3ffd, 0xf5b5413f95e1c282},
                     {0xbffc, 0xa405530b067ecd3c}};
constexpr X C[12] = {{0x3fe1, 0x810e496a1afec895}, {0x4005, 0xd97f0f87ec791954}, {0x4054, 0xaacd45931c3ff634},
                     {0x40ac, 0xbd6c0e2477ec12cb}, {0x410b, 0xb7fcae86e6e10d5a}, {0x416f, 0xd9f4b012edafef2f},
                     {0x41d8, 0xa090530d79e32d2e}, {0x4244, 0xb8a297a2dc0630db}, {0x42b3, 0xeba1a43d34ee61ee},
                     {0x4326, 0x80a0260dcb3ec9ac}, {0x439a, 0xc3b693f344b0e6fe}, {0x3fff, 0x8000000000000000}};

constexpr TgammaF64Consts make_tgamma() {
    TgammaF64Consts k{};
    for (int i = 0; i < 10; ++i) k.d[i + 1] = ext(D[i].se, D[i].sig);
    for (int i = 0; i < 16; ++i) {
        k.U[i] = ext(U[i].se, U[i].sig);
        k.V[i] = ext(V[i].se, V[i].sig);
        k.W[i] = ext(W[i].se, W[i].sig);
    }
    k.x0 = ext(0x3fff, 0xbb16c31ab5f1fc00);
    for (int j = 0; j < 12; ++j) k.c[j] = ext(C[j].se, C[j].sig);
    for (int i = 0; i < 11; ++i) {
        k.a[0][i] = ext(ROW0[i].ase, ROW0[i].asig);
        k.b[0][i] = ext(ROW0[i].bse, ROW0[i].bsig);
        for (int j = 1; j < 12; ++j) {
            k.a[j][i] = ext(ROWS[j - 1][i].ase, ROWS[j - 1][i].asig);
            k.b[j][i] = ext(ROWS[j - 1][i].bse, ROWS[j - 1][i].bsig);
        }
    }
    k.K = ext(0x3bec, 0xba5d5869211696ff);
    return k;
}
constexpr TgammaF64Consts TG64 = make_tgamma();

// Horner's rule for a degree-15 polynomial in extended arithmetic.
NEPA_R ld poly15(const ld (&p)[16], ld f) {
    ld r = p[15];
    for (int i = 14; i >= 0; --i) r = p[i] + f * r;
    return r;
}

// n odd, for an integral double 0 <= n < 2^52.
NEPA_R bool odd_int(double n) {
    const double S52 = fb(0x4338000000000000ull);
    const double h = n * 0.5;
    return ((h + S52) - S52) != h;
}

NEPA_R int tgamma_body(const double* px, double* pr) {
    const auto& c = TG64;
    uint64_t xb;
    memcpy(&xb, px, 8);
    const double x = fb(xb);
    const uint64_t ab = xb & 0x7fffffffffffffffull;
    const bool neg = xb >> 63;
    const double S52 = fb(0x4338000000000000ull);
    if ((ab >> 52) == 0x7ff) {
        if (xb == 0xfff0000000000000ull) {
            const double z = opaque(0.0);
            putd(pr, -z / z);
            return domain;
        }
        putd(pr, opaque(x) + x);
        return ok;
    }
    if (ab == 0) { putd(pr, 1.0 / opaque(x)); return pole; }
    if (ab <= 0x0004000000000000ull) {
        const double big = opaque(neg ? fb(0xfe70000000000000ull) : fb(0x7e70000000000000ull));
        putd(pr, big * fb(0x7e70000000000000ull));
        return overflow;
    }
    const double a = fb(ab);
    double n = 0;
    if (neg) {
        if ((ab >> 52) >= 0x433) {
            const double z = opaque(0.0);
            putd(pr, z / z);
            return domain;
        }
        n = (opaque(a) + S52) - S52;
        if (n > a) n = n - 1.0;
        if (a == n) {
            const double z = opaque(0.0);
            putd(pr, z / z);
            return domain;
        }
        if (x < -185.0) {
            const double g = opaque(odd_int(n) ? fb(0x0170000000000000ull) : fb(0x8170000000000000ull));
            putd(pr, g * fb(0x0170000000000000ull));
            return ok;
        }
    } else if (x >= fb(0x406573fae561f648ull)) {
        const double h = opaque(fb(0x7e70000000000000ull));
        putd(pr, h * h);
        return overflow;
    }
    ld s = 0;
    if (neg) {
        const double r = (opaque(a) + S52) - S52;
        const double t0 = a - r;
        const double t = t0 < 0 ? -t0 : t0;
        const ld T = t;
        const ld w = T * T;
        ld p = c.d[10];
        for (int i = 9; i >= 1; --i) p = p * w + c.d[i];
        s = p * (w * T) + T;
    }
    n = (opaque(a) + S52) - S52;
    if (n > a) n = n - 1.0;
    const int ni = _mm_cvttsd_si32(_mm_set_sd(n));  // SSE2; n <= 185 here
    const bool e = (ni & 1) == 0;
    ld res;
    if (a >= 2.0) {
        const double f = a - n;
        const int j = ni >> 4;
        const int m = j == 0 ? ni - 2 : ni - 16 * j;
        const ld F_ = f;
        const ld ff = F_ * F_;
        ld Q = c.c[j];
        for (int i = 0; i < 11; ++i) Q = Q * ((ff + c.a[j][i] * F_) + c.b[j][i]);
        ld Fp = 1.0L;
        for (int i = 1; i <= m; ++i) Fp = Fp * ld(a - double(i));
        if (!neg) {
            res = Fp * Q;
        } else {
            const ld Dd = ((s * ld(a)) * Q) * Fp;
            ld R = 1.0L / Dd;
            if (x < -176.0) R = R * c.K;
            res = e ? -R : R;
        }
    } else {
        const ld A = a;
        const ld z = a >= 1.0 ? A : 1.0L + A;
        ld P;
        if ((ab >> 52) == 0) {
            P = c.W[0];
        } else if (z >= 1.5L) {
            P = poly15(c.U, ld(double(z - 1.0L)));
        } else if (z >= 1.25L) {
            P = poly15(c.V, ld(double(z - c.x0)));
        } else {
            P = poly15(c.W, ld(double(z - 1.0L)));
        }
        if (a < 1.0) res = neg ? -1.0L / (s * P) : P / A;
        else res = neg ? 1.0L / ((s * A) * P) : P;
    }
    putd(pr, double(res));  // the one rounding to f64
    return ok;
}

} // namespace

int tgamma_special(const double* x, double* r) {
    const Precision64 pc;
    const int st = tgamma_body(x, r);
    pc.restore();
    return st;
}

} // namespace nepa::special
