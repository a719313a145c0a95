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

#include "frame/poly.h"
#include "frame/scalar.h"
#include "frame/status.h"
#include "special/x87_precision.h"

namespace nepa::special {

namespace {

using ld = long double;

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

// ===========================================================================
// tgamma
#include "special/tgamma_f64_rows.inc"  // generators/fit_tgamma_f64.cpp (run by hand)

struct TgammaF64Consts {
    ld d[11];          // d1 .. d10 (d[0] unused)
    ld U[16], V[16], W[16];
    ld x0;
    ld c[12];
    ld a[12][11], b[12][11];
    ld K;
};

// Block rows: c_j prod (f^2 + a_i f + b_i), i = 0 .. 10, ~ Gamma(16j + f) (j = 0: Gamma(2 + f); j = 11: times
// K), 0 <= f < 1.  Row 0 {a_i, b_i}; rows 1 .. 11 are the fit's, with the errors it measured.
constexpr ld ROW0[11][2] = {
    {0x1.de1d0b935c8157c4p+1L, 0x1.f77bab0c1141a2e4p+1L}, {0x1.944093bb6812dbbp+1L, 0x1.fba062da3c0f0602p+1L},
    {0x1.33440769b85a3518p+1L, 0x1.0c616ec08d182bc8p+2L}, {0x1.7ebb3b381852aaep+0L, 0x1.27dbc41c8fb22a5cp+2L},
    {0x1.d1ba06fbd7067756p-2L, 0x1.50de74718efad632p+2L}, {-0x1.6d5c734546d54074p-1L, 0x1.889f68fd20b08106p+2L},
    {-0x1.0092c1b850a04ef6p+1L, 0x1.d0c7dcefc388b302p+2L}, {-0x1.b3e72e7083813fp+1L, 0x1.1582b7c47173ae1cp+3L},
    {-0x1.383314cedf144472p+2L, 0x1.4bb296cb246a1de8p+3L}, {-0x1.9316fb5c057c644cp+2L, 0x1.86f3b67c41429166p+3L},
    {-0x1.d395e6358d260374p+2L, 0x1.b594936e72e9ed92p+3L},
};
constexpr XPair ROWS[11][11] = {
    {NEPA_TGAMMA_F64_ROW1}, {NEPA_TGAMMA_F64_ROW2}, {NEPA_TGAMMA_F64_ROW3}, {NEPA_TGAMMA_F64_ROW4},
    {NEPA_TGAMMA_F64_ROW5}, {NEPA_TGAMMA_F64_ROW6}, {NEPA_TGAMMA_F64_ROW7}, {NEPA_TGAMMA_F64_ROW8},
    {NEPA_TGAMMA_F64_ROW9}, {NEPA_TGAMMA_F64_ROW10}, {NEPA_TGAMMA_F64_ROW11},
};
// sin(pi t)/pi ~ t + t^3 (d1 + d2 w + ... + d10 w^9), w = t^2, |t| <= 1/2.
constexpr ld D[10] = {-0x1.a51a6625307d323p+0L, 0x1.9f9cb402bc46c522p-1L, -0x1.86a8e4720db66d74p-3L,
                      0x1.ac6805cf350a62eap-6L, -0x1.33816aa4607ab642p-9L, 0x1.374719fab391543ap-13L,
                      -0x1.d42498d1ce098b96p-18L, 0x1.0fc992ff39e13724p-22L, -0x1.f5f9d970ca6decaap-28L,
                      0x1.79788684225ea544p-33L};
// Gamma(z) ~ U(z - 1) on [1.5, 2), V(z - x0) on [1.25, 1.5), W(z - 1) on [1, 1.25), degree 15.
constexpr ld U[16] = {0x1.ffffe2f03fb7dd08p-1L, -0x1.27861fb2f03b751p-1L, 0x1.fa479b2e8368c17p-1L,
                      -0x1.cfd05a18c2751bc8p-1L, 0x1.f2a6a04f8363ef2ap-1L, -0x1.e8262550ae5da68cp-1L,
                      0x1.d2c4a94480f4bd58p-1L, -0x1.9eaf26255afd5ae4p-1L, 0x1.4cc0be4e43ef0f9cp-1L,
                      -0x1.cfe46dd7f73eee9cp-2L, 0x1.0e88a46be8d1198ap-2L, -0x1.fb09e6b6e19b35c4p-4L,
                      0x1.6babd3ca209f532ap-5L, -0x1.74ab5343f9106a46p-7L, 0x1.e3eeba78ac39775ep-10L,
                      -0x1.2a67f3a6e4768918p-13L};
constexpr ld V[16] = {0x1.c56dc82a74aee8d8p-1L, 0x1.e9f1f78f8193a62ep-57L, 0x1.b6c53f7377b8389cp-2L,
                      -0x1.0bae9f40c7d028ecp-3L, 0x1.4981175e14ab28f2p-3L, -0x1.79f77aaf0ca6fd34p-4L,
                      0x1.1e97bd11064646c8p-4L, -0x1.8071cdc64c2ad1f2p-5L, 0x1.0b44c58df1fddee2p-5L,
                      -0x1.6df2396b86e22ef6p-6L, 0x1.f628021f66d2ef0ap-7L, -0x1.591fabc23eddd5bp-7L,
                      0x1.c6cdb65f64f6fd9ap-8L, -0x1.8a7f06c8ba8b2ff8p-8L, 0x1.d4dbd24bcdd7191ep-12L,
                      -0x1.a070124800c32ceep-8L};
constexpr ld W[16] = {1.0L, -0x1.2788cfc6fb618a6cp-1L, 0x1.fa658c23b15103ap-1L,
                      -0x1.d0a118f32141b58p-1L, 0x1.f6a5105412b63148p-1L, -0x1.f6c80e99da4cb1f6p-1L,
                      0x1.fc7e05cbdb6d023cp-1L, -0x1.fdf395dc596b6a66p-1L, 0x1.ff02a77a85ce349ep-1L,
                      -0x1.ff4bde72b2113d28p-1L, 0x1.fe2e76fccdfa3ac2p-1L, -0x1.f6e7a62f260d08c6p-1L,
                      0x1.d9efbbbfa4f92446p-1L, -0x1.89bdae38f05eed9p-1L, 0x1.eb6a827f2bc38504p-2L,
                      -0x1.480aa6160cfd9a78p-3L};
// c_j of the block rows (c_11 = 1: K scales that block).
constexpr ld C[12] = {0x1.021c92d435fd912ap-30L, 0x1.b2fe1f0fd8f232a8p+6L, 0x1.559a8b26387fec68p+85L,
                      0x1.7ad81c48efd82596p+173L, 0x1.6ff95d0dcdc21ab4p+268L, 0x1.b3e96025db5fde5ep+368L,
                      0x1.4120a61af3c65a5cp+473L, 0x1.71452f45b80c61b6p+581L, 0x1.d743487a69dcc3dcp+692L,
                      0x1.01404c1b967d9358p+807L, 0x1.876d27e68961cdfcp+923L, 1.0L};

constexpr TgammaF64Consts make_tgamma() {
    TgammaF64Consts k{};
    for (int i = 0; i < 10; ++i) k.d[i + 1] = D[i];
    for (int i = 0; i < 16; ++i) {
        k.U[i] = U[i];
        k.V[i] = V[i];
        k.W[i] = W[i];
    }
    k.x0 = 0x1.762d86356be3f8p+0L;
    for (int j = 0; j < 12; ++j) k.c[j] = C[j];
    for (int i = 0; i < 11; ++i) {
        k.a[0][i] = ROW0[i][0];
        k.b[0][i] = ROW0[i][1];
        for (int j = 1; j < 12; ++j) {
            k.a[j][i] = ext(ROWS[j - 1][i].ase, ROWS[j - 1][i].asig);
            k.b[j][i] = ext(ROWS[j - 1][i].bse, ROWS[j - 1][i].bsig);
        }
    }
    k.K = 0x1.74bab0d2422d2dfep-1043L;
    return k;
}
constexpr TgammaF64Consts TG64 = make_tgamma();

// The records (frame/poly.h) of the hand-given pieces; the fitted rows 1 ..
// 11 come with their errors from the fit, which the test fit.tgamma_f64
// reruns.
constexpr approx::Poly x87_terms(approx::Poly p, const ld* c, int n, int k0, int step) {
    for (int i = 0; i < n; ++i) p = p.v(c[i], k0 + step * i);
    return p;
}
constexpr auto tgamma_sine_poly = x87_terms(
    approx::f64("tgamma f64 routine, sin(pi t)/pi", approx::Fn::sin_pi, 0.5).relative("1.26821255860492895e-18").x(1),
    TG64.d + 1, 10, 3, 2);
constexpr auto tgamma_u_poly = x87_terms(
    approx::f64("tgamma f64 routine, [1.5, 2)", approx::Fn::gamma, 0.5, 1).arg(1, 1).relative("6.56230308e-19"), TG64.U,
    16, 0, 1);
constexpr auto tgamma_v_poly =
    x87_terms(approx::f64("tgamma f64 routine, [1.25, 1.5)", approx::Fn::gamma, double(1.25 - TG64.x0), double(1.5 - TG64.x0))
                  .arg(TG64.x0, 1).relative("1.61666728139340618e-20"),
              TG64.V, 16, 0, 1);
constexpr auto tgamma_w_poly = x87_terms(
    approx::f64("tgamma f64 routine, [1, 1.25)", approx::Fn::gamma, 0, 0.25).arg(1, 1).relative("3.824835318e-20"), TG64.W,
    16, 0, 1);
constexpr approx::Poly tgamma_row0() {
    approx::Poly p = approx::f64("tgamma f64 routine, row 0", approx::Fn::gamma, 0, 1).arg(2, 1).relative("7.10e-20")
        .times().v(TG64.c[0], 0);
    for (int i = 0; i < 11; ++i) p = p.times().x(2).v(TG64.a[0][i], 1).v(TG64.b[0][i], 0);
    return p;
}
constexpr auto tgamma_row0_poly = tgamma_row0();

// Horner's rule for a degree-15 polynomial in extended arithmetic.
NEPA_INLINE ld poly15(const ld (&p)[16], ld f) {
    ld r = p[15];
    for (int i = 14; i >= 0; --i) r = p[i] + f * r;
    return r;
}

// floor(a) for 0 <= a < 2^52: a rounded to an integer by the shifter, less
// one where that went up.  The shifter rounds exactly only below 2^51; from
// 2^51 on a is an integer or a half-integer, and the floor clears the half
// bit (the lowest significand bit).
NEPA_INLINE double floor_abs(double a) {
    if (a >= 0x1p51) return from_bits<double>(bits(a) & ~1ull);
    const double S52 = 0x1.8p+52;
    double n = (opaque(a) + S52) - S52;
    if (n > a) n = n - 1.0;
    return n;
}

// n odd, for an integral double 0 <= n < 2^52.
NEPA_INLINE bool odd_int(double n) {
    const double S52 = 0x1.8p+52;
    const double h = n * 0.5;
    return ((h + S52) - S52) != h;
}

NEPA_INLINE int tgamma_body(const double* px, double* pr) {
    const auto& c = TG64;
    const uint64_t xb = get_bits(px);
    const double x = from_bits<double>(xb);
    const uint64_t ab = xb & 0x7fffffffffffffffull;
    const bool neg = xb >> 63;
    const double S52 = 0x1.8p+52;
    if ((ab >> 52) == 0x7ff) {
        if (xb == 0xfff0000000000000ull) {
            const double z = opaque(0.0);
            put(pr, -z / z);
            return domain;
        }
        put(pr, opaque(x) + x);
        return ok;
    }
    if (ab == 0) { put(pr, 1.0 / opaque(x)); return pole; }
    if (ab <= 0x0004000000000000ull) {
        const double big = opaque(neg ? -0x1p+1000 : 0x1p+1000);
        put(pr, big * 0x1p+1000);
        return overflow;
    }
    const double a = from_bits<double>(ab);
    double n = 0;
    if (neg) {
        if ((ab >> 52) >= 0x433) {
            put(pr, default_nan<double>());
            return domain;
        }
        n = floor_abs(a);
        if (a == n) {
            put(pr, default_nan<double>());
            return domain;
        }
        if (x < -185.0) {
            const double g = opaque(odd_int(n) ? 0x1p-1000 : -0x1p-1000);
            put(pr, g * 0x1p-1000);
            return ok;
        }
    } else if (x >= 0x1.573fae561f648p+7) {
        const double h = opaque(0x1p+1000);
        put(pr, h * h);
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
    n = floor_abs(a);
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
    put(pr, double(res));  // the one rounding to f64
    return ok;
}

} // namespace

int tgamma_special(const double* x, double* r) {
    return at_precision64([&] { return tgamma_body(x, r); });
}

} // namespace nepa::special

// ===========================================================================
// lgamma and lgammar: the algorithm once, instantiated for each routine with
// its own constants.
//
// Positive arguments: central expansions about 1, the minimum and 2, a
// factored polynomial on [2.25, 4) and one per binade up to 512 (the
// log-gamma core), Stirling's series beyond.  Negative ones: an upward shift
// loop, expansions about the zeros of ln|Gamma| between -15 and -2, a shift
// loop with a double-length product between -17 and -15, the reflection
// formula below.  The extended logarithm: a split series near 1 and a
// 256-entry table elsewhere.
#include "special_tables.h"  // generators/special_tables.cpp
#include "special/lgamma_f64_rows.inc"  // generators/fit_lgamma_f64.cpp (run by hand)

namespace nepa::special {

namespace {

struct LgammaF64Consts {
    ld P1[18], PM[18], P2[18];  // central: about 1, x0, 2
    ld x0;
    ld Fa[11], Fb[11], Fc;      // [2.25, 4)
    ld Ba[7][11], Bb[7][11], Bc[7];
    uint32_t R[256];
    uint64_t T[512];            // {T_hi, T_lo}
    ld ln2_hi, ln2_lo;
    ld c3, c4, c5;              // narrow window (c2 = -0.5)
    ld h3, k1, k0, e[16];       // near 1: e4 .. e15
    ld g[8];                    // table path: g2 .. g7
    ld C, twelfth;
    double m360;
    ld Ksplit;
    ld s[15];                   // s1 .. s14
    // root windows: [table][k] = {lo, c, hi} and coefficients t^0 .. t^16
    double win[2][13][3];
    ld wp[2][13][17];
};

// Central expansions, t^0 .. t^5 extended, t^6 .. t^17 f64: ln Gamma(1 + t), -1/8 <= t < 1/4; ln Gamma(x0 +
// t), 1.25 <= x0 + t < 1.75; ln Gamma(2 + t), |t| < 1/4.
constexpr ld P1X[18] = {0.0L, -0x1.2788cfc6fb618f4ep-1L, 0x1.a51a6625307d3088p-1L, -0x1.9a4d55beab2cedap-2L,
                        0x1.151322ac7d9774bap-2L, -0x1.a8b9c17aa97c7acep-3L};
constexpr double P1D[12] = {0x1.5b40cb0fd353cp-3, -0x1.2703a1d85497ep-3, 0x1.010b36cda773ap-3, -0x1.c806766f48c41p-4,
                            0x1.9a01dee29966ap-4, -0x1.748a3cfce4717p-4, 0x1.5564ea1675539p-4, -0x1.3b63609ca0cbdp-4,
                            0x1.2669dad69a12dp-4, -0x1.10c251723b123p-4, 0x1.b79d8d9380f03p-5, -0x1.a04f7e40c8498p-6};
constexpr ld PMX[6] = {-0x1.f19b9bcc38a41c1ep-4L, 0x1.1514854803b2f36ep-56L, 0x1.ef72bc8ee38ab932p-2L,
                       -0x1.2e4278dc6bc24086p-3L, 0x1.08b4294d50360c7p-4L, -0x1.0c9a8df512b30b82p-5L};
constexpr double PMD[12] = {0x1.266e797a1433fp-6, -0x1.51f9f9516a98fp-7, 0x1.8fce02a032428p-8, -0x1.e2f1a1f804b5dp-9,
                            0x1.283126f58d7f4p-9, -0x1.6f9849d3bc6ccp-10, 0x1.cc70680768857p-11, -0x1.22633da3a1496p-11,
                            0x1.70e61b73b205cp-12, -0x1.e098a8a2332a8p-13, 0x1.3c51fc332cd9dp-13, -0x1.2680486396de6p-14};
constexpr ld P2X[6] = {0.0L, 0x1.b0ee6072093ce16cp-2L, 0x1.4a34cc4a60fa646p-2L, -0x1.13e001a557606802p-4L,
                       0x1.51322ac7d8486706p-6L, -0x1.e404fc218f60a3d8p-8L};
constexpr double P2D[12] = {0x1.7add6eadb5718p-9, -0x1.38ac5c2bf540dp-10, 0x1.0b36af884ae9ap-11, -0x1.d3fd4c7f68563p-13,
                            0x1.a127ad811a53dp-14, -0x1.78de5618d8c9fp-15, 0x1.580f6d9d0f72dp-16, -0x1.3cbedb4c918aap-17,
                            0x1.2528a428d30e1p-18, -0x1.112cd07cfc31ap-19, 0x1.1010986e60253p-20, -0x1.01d7afa5d8f52p-21};
// F on [2.25, 4): {b_i, a_i}; ln Gamma(z) ~ (z - 2) Fc prod (z^2 + a_i z + b_i).
constexpr ld FX[11][2] = {
    {0x1.b1116d9e682b36a8p+2L, -0x1.f111d1af124e3144p+2L}, {0x1.796f390653fb3e88p-1L, 0x1.ec5e4e7742548c72p-2L},
    {0x1.97112df5ad388abap+1L, -0x1.52758a146fd91a7p-3L}, {0x1.ca214848c73d7ebcp+2L, -0x1.699887a582c3c0aep+0L},
    {0x1.8cbda83612e90d66p+3L, -0x1.8d58ce5e1827258ep+1L}, {0x1.2875eeeec6c02882p+4L, -0x1.4525735c64ed285cp+2L},
    {0x1.91527f3d960dd122p+4L, -0x1.caa9c99994d8f6f6p+2L}, {0x1.f85cb495a67bc33ap+4L, -0x1.25e1eabf790ff0cp+3L},
    {0x1.2a4d6eb670ce0232p+5L, -0x1.5ec1a0225087ed82p+3L}, {0x1.4eceb0f3ad16b0fcp+5L, -0x1.8b2aca01f47b25cep+3L},
    {0x1.663bf4ce5aff718p+5L, -0x1.a7645997b0b0eeap+3L}};
// binade rows: {b_i, a_i}; ln Gamma(2^(k+2) (1 + t)) ~ Bc_k prod (t^2 + a_i t + b_i), 0 <= t < 1: rows 1 ..
// 6 are the fit's, with the errors it measured.
constexpr ld B0X[11][2] = {
    {0x1.90bdf586f3f5fdc4p+2L, -0x1.3e3e79045a06101cp+2L}, {0x1.821af556f9d8ffe4p+2L, -0x1.283959f5381f514cp+2L},
    {0x1.66a6f7bec07c8a98p+2L, -0x1.fc6866c723b3396ep+1L}, {0x1.41a89c7ab77c8988p+2L, -0x1.88175d542cbf0342p+1L},
    {0x1.17384536c483cf66p+2L, -0x1.fc75c2cdd369bd1ep+0L}, {0x1.d7009374bcf35b46p+1L, -0x1.ae89f235efb5f0e6p-1L},
    {0x1.84192bd53206e45p+1L, 0x1.0f0e30a3d3865a04p-2L}, {0x1.3a95190c80a79d7p+1L, 0x1.39278078a05d011ep+0L},
    {0x1.f8ee2ca895618b92p+0L, 0x1.ef17da0ea03ad51cp+0L}, {0x1.8fd730a4b3d574bep+0L, 0x1.25fc837517d5beep+1L},
    {0x1.8085f676992a12dap-2L, 0x1.40430f1c3207458cp+0L}};
constexpr X BRX[6][11][2] = {{NEPA_LGAMMA_F64_BINADE1}, {NEPA_LGAMMA_F64_BINADE2}, {NEPA_LGAMMA_F64_BINADE3},
                             {NEPA_LGAMMA_F64_BINADE4}, {NEPA_LGAMMA_F64_BINADE5}, {NEPA_LGAMMA_F64_BINADE6}};
constexpr ld BCX[7] = {0x1.9854ff2610ac2ef6p-17L, 0x1.03f49a56f7af505ap-16L, 0x1.64f6caac1bef5b4ep-16L,
                       0x1.0b53c23bbbbccf9p-15L, 0x1.df113e913b11fa62p-15L, 0x1.c4c4e8c00c9b231ap-14L,
                       0x1.b7ff27d9d79de3e6p-13L};
// e4 .. e15: ln(1 + f) ~ f + (k0 - 1/2) f^2 + (h3 + k1) f^3 + e4 f^4 + ... + e15 f^15, -2^-5 <= f < 2^-4.
constexpr ld EX[12] = {-0x1.ffffffffffffffd4p-3L, 0x1.999999999999846cp-3L, -0x1.5555555555571eaap-3L,
                       0x1.2492492493494188p-3L, -0x1.fffffffffe146e2ap-4L, 0x1.c71c71bb782ea9ep-4L,
                       -0x1.9999990207afc0dcp-4L, 0x1.745d3439d023a60ap-4L, -0x1.5558579c2467163p-4L,
                       0x1.3b0c445af4c91588p-4L, -0x1.20668a14a313ac6p-4L, 0x1.b47d6e7e4a137b6ep-5L};
// g2 .. g7: ln(1 + u) ~ u + g2 u^2 + ... + g7 u^7, |u| <= 0.00212.
constexpr ld GX[6] = {-0x1.0000000000000082p-1L, 0x1.55555555555557d4p-2L, -0x1.ffffffffdfcdca5cp-3L,
                      0x1.9999999968f2c292p-3L, -0x1.5555f7bcd787bdbap-3L, 0x1.2492fd977e254448p-3L};
// s1 .. s14 (s1 .. s6 extended): ln(sin(pi t)/(pi t)) ~ s1 t^2 + ... + s14 t^28, |t| <= 1/2.
constexpr ld SX[6] = {-0x1.a51a6625307d314p+0L, -0x1.151322ac7d8fd666p-1L, -0x1.5b40cb0ff59acd16p-2L,
                      -0x1.010b36b8631c334ap-2L, -0x1.9a01dfe5f1f0d132p-3L, -0x1.556b4799df9a6c5p-3L};
constexpr double SD[8] = {-0x1.248dec29cac4ap-3, -0x1.007b324e2304p-3, -0x1.be1703f315086p-4, -0x1.d516f4fd9fb18p-4,
                          -0x1.957f5146fc7afp-6, -0x1.23ab9e6cc88acp-2, 0x1.36d6d6ce263d7p-2, -0x1.c1bf0931ae591p-2};
// root windows: centres and half-widths (lo = c - w, hi = c + w in f64)
constexpr double WC[2][13] = {
    {-0x1.5fb410a1bd901p+1, -0x1.fa471547c2fe5p+1, -0x1.3f7577a6eeafdp+2, -0x1.7fe92f591f40dp+2, -0x1.bffcbf76b86fp+2,
     -0x1.ffff97f8159cfp+2, -0x1.1ffffa3884bdp+3, -0x1.3fffff6c0d7cp+3, -0x1.5ffffff28cdd4p+3, -0x1.7ffffffee1127p+3,
     -0x1.9fffffffe9edcp+3, -0x1.bffffffffe6c7p+3, -0x1.dfffffffffe52p+3},
    {-0x1.3a7fc9600f86cp+1, -0x1.9260dbc9e59afp+1, -0x1.0284e78599581p+2, -0x1.4086a57f0b6d9p+2, -0x1.8016b25897c8dp+2,
     -0x1.c0033fdedfe1fp+2, -0x1.000034028b3f9p+3, -0x1.200005c7768fbp+3, -0x1.40000093f2777p+3, -0x1.6000000d7322ap+3,
     -0x1.800000011eed9p+3, -0x1.a000000016124p+3, -0x1.c000000001939p+3}};
constexpr double WW[2][13] = {{0.041, 0.006, 0.00125, 0.0002, 2.75e-05, 3e-06, 4e-07, 3e-08, 3.5e-09, 2.25e-10, 2e-11, 7.5e-13, 5e-14},
                              {0.05, 0.02, 0.005, 0.001, 0.0002, 2.75e-05, 3.5e-06, 3.75e-07, 3.7e-08, 3.5e-09, 2.75e-10, 2e-11, 1e-12}};
// row 0: A to degree 16 (t^0 .. t^4 extended), B to degree 15 (t^0 .. t^3 extended), the rest f64;
// ln|Gamma(c + t)| ~ sum p_m t^m, |t| <= w, the relative error taken apart from |t| < 2^-51 (where ln|Gamma|
// vanishes and no double but c lies); rows 1 .. 12 are the fit's.
constexpr ld W0A[17] = {0x1.8fb8530ba7688aaep-53L, -0x1.ea12da904b19415ap+0L, 0x1.3267f3c265a54bb6p+3L,
                        -0x1.4185ac30c8c1ff3ap+4L, 0x1.f504accc9f33c554p+5L, -0x1.85884581f8c61p+7,
                        0x1.4373f7cc42043p+9, -0x1.12239beef8f72p+11, 0x1.dba65e74f4526p+12,
                        -0x1.a2d23c59c348dp+14, 0x1.75815106322cp+16, -0x1.50728b9b82072p+18,
                        0x1.3197bf1adeaf9p+20, -0x1.166ae0accf87cp+22, 0x1.ffb167b85f77cp+23,
                        -0x1.053d8fac05df7p+26, 0x1.eb7998dbe2b2cp+27};
constexpr ld W0B[16] = {0x1.0323b6d1fe86cd42p-54L, 0x1.83fe966af5360706p+0L, 0x1.36eebb002f55ccdp+2L,
                        0x1.694a6058a785e5bp+0L, 0x1.1718d7ca09e02p+3, 0x1.7339fe04b227fp+2,
                        0x1.8d32f682d9593p+4, 0x1.809f04ef4d0f2p+4, 0x1.48eaa7be7fa6bp+6,
                        0x1.9297ac79a88dbp+6, 0x1.28700c7819759p+8, 0x1.a92efb03b281ep+8,
                        0x1.1a72afa2148f5p+10, 0x1.c46632eb4b2d3p+10, 0x1.237623345efc3p+12,
                        0x1.fcf8b90be7f6bp+12};
constexpr X WAX[12][16] = {{NEPA_LGAMMA_F64_WINA1}, {NEPA_LGAMMA_F64_WINA2}, {NEPA_LGAMMA_F64_WINA3}, {NEPA_LGAMMA_F64_WINA4},
                           {NEPA_LGAMMA_F64_WINA5}, {NEPA_LGAMMA_F64_WINA6}, {NEPA_LGAMMA_F64_WINA7}, {NEPA_LGAMMA_F64_WINA8},
                           {NEPA_LGAMMA_F64_WINA9}, {NEPA_LGAMMA_F64_WINA10}, {NEPA_LGAMMA_F64_WINA11}, {NEPA_LGAMMA_F64_WINA12}};
constexpr X WBX[12][16] = {{NEPA_LGAMMA_F64_WINB1}, {NEPA_LGAMMA_F64_WINB2}, {NEPA_LGAMMA_F64_WINB3}, {NEPA_LGAMMA_F64_WINB4},
                           {NEPA_LGAMMA_F64_WINB5}, {NEPA_LGAMMA_F64_WINB6}, {NEPA_LGAMMA_F64_WINB7}, {NEPA_LGAMMA_F64_WINB8},
                           {NEPA_LGAMMA_F64_WINB9}, {NEPA_LGAMMA_F64_WINB10}, {NEPA_LGAMMA_F64_WINB11}, {NEPA_LGAMMA_F64_WINB12}};

// An entry written as {word, significand} (extended) or {0, bits} (f64).
constexpr ld val(X x) { return x.se == 0 && x.sig != 0 ? ld(__builtin_bit_cast(double, x.sig)) : ext(x.se, x.sig); }

constexpr LgammaF64Consts make_lgamma() {
    LgammaF64Consts k{};
    for (int i = 0; i < 6; ++i) {
        k.P1[i] = P1X[i];
        k.PM[i] = PMX[i];
        k.P2[i] = P2X[i];
    }
    for (int i = 0; i < 12; ++i) {
        k.P1[6 + i] = P1D[i];
        k.PM[6 + i] = PMD[i];
        k.P2[6 + i] = P2D[i];
    }
    k.x0 = 0x1.762d86356be3f8p+0L;
    for (int i = 0; i < 11; ++i) {
        k.Fb[i] = FX[i][0];
        k.Fa[i] = FX[i][1];
        k.Bb[0][i] = B0X[i][0];
        k.Ba[0][i] = B0X[i][1];
        for (int r = 1; r < 7; ++r) {
            k.Bb[r][i] = ext(BRX[r - 1][i][0].se, BRX[r - 1][i][0].sig);
            k.Ba[r][i] = ext(BRX[r - 1][i][1].se, BRX[r - 1][i][1].sig);
        }
    }
    k.Fc = -0x1.0744eeebb0df3502p-40L;
    for (int r = 0; r < 7; ++r) k.Bc[r] = BCX[r];
    const uint32_t R[256] = {NEPA_LGAMMAF_RCP};
    const uint64_t T[512] = {NEPA_LGAMMA_F64_LOG};
    for (int i = 0; i < 256; ++i) k.R[i] = R[i];
    for (int i = 0; i < 512; ++i) k.T[i] = T[i];
    k.ln2_hi = 0x1.62e42ffp-1L;
    k.ln2_lo = -0x1.718432a1b0e26p-35L;
    // ln(1 + f) ~ f - f^2/2 + c3 f^3 + c4 f^4 + c5 f^5, -2^-16 <= f < 2^-15.
    k.c3 = 0x1.5555555555582aa4p-2L;
    k.c4 = -0x1.ffffffff80095d14p-3L;
    k.c5 = 0x1.999599a4befdf354p-3L;
    k.h3 = 0x1.554p-2L;
    k.k1 = 0x1.5555555555555b8cp-14L;
    k.k0 = -0x1.3e51d45a5befcc8cp-75L;
    for (int i = 0; i < 12; ++i) k.e[4 + i] = EX[i];
    for (int i = 0; i < 6; ++i) k.g[2 + i] = GX[i];
    // ln Gamma(x) ~ (x - 1/2) ln x - x + C + r (1/12 - r^2/360), r = 1/x, x >= 512.
    k.C = 0x1.d67f1c864beb4a6ap-1L;
    k.twelfth = 0x1.5555555555555556p-4L;
    k.m360 = -0x1.6c16c16c16c17p-9;
    k.Ksplit = 0x1.000000008p+33L;
    for (int i = 0; i < 6; ++i) k.s[1 + i] = SX[i];
    for (int i = 0; i < 8; ++i) k.s[7 + i] = SD[i];
    for (int t = 0; t < 2; ++t)
        for (int r = 0; r < 13; ++r) {
            const double c = WC[t][r];
            k.win[t][r][0] = c - WW[t][r];
            k.win[t][r][1] = c;
            k.win[t][r][2] = c + WW[t][r];
        }
    for (int m = 0; m < 17; ++m) k.wp[0][0][m] = W0A[m];
    for (int m = 0; m < 16; ++m) {
        k.wp[1][0][m] = W0B[m];
        for (int r = 1; r < 13; ++r) {
            k.wp[0][r][m] = val(WAX[r - 1][m]);
            k.wp[1][r][m] = val(WBX[r - 1][m]);
        }
    }
    return k;
}

// The records of the hand-given pieces, read from a temporary of the block;
// the fitted rows (binade rows 1 .. 6, window rows 1 .. 12) come with their
// errors from the fit, which the long run long.fit_lgamma_f64 reruns.
// A central expansion: t^0 .. t^5 extended (t^0 where the piece has one),
// t^6 .. t^17 f64.
constexpr approx::Poly lgamma_central(const char* what, int piece, double lo, double hi) {
    const LgammaF64Consts k = make_lgamma();
    const ld* p = piece == 0 ? k.P1 : piece == 1 ? k.PM : k.P2;
    const ld centre = piece == 0 ? 1.0L : piece == 1 ? k.x0 : 2.0L;
    approx::Poly r = approx::f64(what, approx::Fn::lgamma, double(lo - centre), double(hi - centre)).arg(centre, 1);
    for (int i = piece == 1 ? 0 : 1; i < 6; ++i) r = r.v(p[i], i);
    for (int i = 6; i < 18; ++i) r = r.v(double(p[i]), i);
    return r;
}
constexpr auto lgamma_p1_poly = lgamma_central("lgamma f64 routines, about 1", 0, 0.875, 1.25).relative("4.58174893e-19");
constexpr auto lgamma_pm_poly = lgamma_central("lgamma f64 routines, about x0", 1, 1.25, 1.75).relative("3.14239287567804446e-19");
constexpr auto lgamma_p2_poly = lgamma_central("lgamma f64 routines, about 2", 2, 1.75, 2.25).relative("2.508111889046e-20");
// (z - 2) Fc prod (z^2 + a_i z + b_i) on [2.25, 4).
constexpr approx::Poly lgamma_f() {
    const LgammaF64Consts k = make_lgamma();
    approx::Poly p = approx::f64("lgamma f64 routines, [2.25, 4)", approx::Fn::lgamma, 2.25, 4).relative("2.73e-19")
        .times().x(1).x(0, -2).times().v(k.Fc, 0);
    for (int i = 0; i < 11; ++i) p = p.times().x(2).v(k.Fa[i], 1).v(k.Fb[i], 0);
    return p;
}
constexpr auto lgamma_f_poly = lgamma_f();
// Binade row 0: Bc_0 prod (t^2 + a_i t + b_i), z = 4 (1 + t).
constexpr approx::Poly lgamma_b0() {
    const LgammaF64Consts k = make_lgamma();
    approx::Poly p = approx::f64("lgamma f64 routines, binade row 0", approx::Fn::lgamma, 0, 1).arg(1, 0.25)
        .relative("1.8702e-19").times().v(k.Bc[0], 0);
    for (int i = 0; i < 11; ++i) p = p.times().x(2).v(k.Ba[0][i], 1).v(k.Bb[0][i], 0);
    return p;
}
constexpr auto lgamma_b0_poly = lgamma_b0();
// The extended logarithm's series: the narrow window, near 1 (with the
// split f^2 and f^3 coefficients k0 - 1/2 and h3 + k1), the table path.
constexpr approx::Poly lgamma_log(int piece) {
    const LgammaF64Consts k = make_lgamma();
    if (piece == 0)
        return approx::f64("lgamma f64 routines, ln(1 + f), -2^-16 <= f < 2^-15", approx::Fn::ln1p, -0x1p-16, 0x1p-15)
            .x(1).x(2, -0.5).v(k.c3, 3).v(k.c4, 4).v(k.c5, 5);
    if (piece == 1) {
        approx::Poly p = approx::f64("lgamma f64 routines, ln(1 + f), -2^-5 <= f < 2^-4", approx::Fn::ln1p, -0x1p-5, 0x1p-4)
            .x(1).x(2, -0.5).v(k.k0, 2).v(k.h3, 3).v(k.k1, 3);
        for (int i = 4; i < 16; ++i) p = p.v(k.e[i], i);
        return p;
    }
    approx::Poly p = approx::f64("lgamma f64 routines, ln(1 + u), table path", approx::Fn::ln1p, 0.00212).x(1);
    for (int i = 2; i < 8; ++i) p = p.v(k.g[i], i);
    return p;
}
constexpr auto lgamma_log_narrow_poly = lgamma_log(0).relative("5.5142579555563e-25");
constexpr auto lgamma_log_near_poly = lgamma_log(1).relative("6.498210444296619331e-25");
constexpr auto lgamma_log_table_poly = lgamma_log(2).absolute("1.061229948536089010e-24");
// Stirling's series for x >= 512 in r = 1/x (measured from r = 2^-64, x = 2^64).
constexpr approx::Poly lgamma_stirling() {
    const LgammaF64Consts k = make_lgamma();
    return approx::f64("lgamma f64 routines, Stirling", approx::Fn::stirling, 0x1p-64, 0x1p-9).absolute("2.2534129386e-17")
        .v(k.C, 0).v(k.twelfth, 1).v(k.m360, 3);
}
constexpr auto lgamma_stirling_poly = lgamma_stirling();
// The reflection's ln(sin(pi t)/(pi t)): s1 .. s6 extended, s7 .. s14 f64.
constexpr approx::Poly lgamma_sine() {
    const LgammaF64Consts k = make_lgamma();
    approx::Poly p = approx::f64("lgamma f64 routines, ln(sin(pi t)/(pi t))", approx::Fn::ln_sinc, 0.5).absolute("3.2644827e-18");
    for (int i = 1; i <= 14; ++i) p = i <= 6 ? p.v(k.s[i], 2 * i) : p.v(double(k.s[i]), 2 * i);
    return p;
}
constexpr auto lgamma_sine_poly = lgamma_sine();
// Window row 0 of each table: about its centre c, lo < c + t < hi (t^0 ..
// t^ext-1 extended).  ln|Gamma| vanishes within 2^-51 of c, where no double
// but c lies: the relative error is taken over the rest.
constexpr approx::Poly lgamma_window0(const char* what, int tab, int n, int ext) {
    const LgammaF64Consts k = make_lgamma();
    const double* w = k.win[tab][0];
    approx::Poly p = approx::f64(what, approx::Fn::lgamma, w[0] - w[1], w[2] - w[1]).arg(w[1], 1);
    for (int m = 0; m < n; ++m) p = m < ext ? p.v(k.wp[tab][0][m], m) : p.v(double(k.wp[tab][0][m]), m);
    return p;
}
constexpr auto lgamma_window_a0_poly = lgamma_window0("lgamma f64 routines, window A row 0", 0, 17, 5)
    .relative(-1, -0x1p-51, "1.00395e-18").relative(0x1p-51, 1, "1.25642e-18").absolute("7.925959407045741e-20");
constexpr auto lgamma_window_b0_poly = lgamma_window0("lgamma f64 routines, window B row 0", 1, 16, 4)
    .relative(-1, -0x1p-51, "4.90673e-20").relative(0x1p-51, 1, "6.27818090301834e-20");

// The extended value's upper 32 bits: sign, exponent, 16 leading significand bits.
NEPA_INLINE uint32_t top32(ld z, uint64_t& sig, uint16_t& se) {
    unsigned char b[sizeof(ld)];
    memcpy(b, &z, sizeof b);
    memcpy(&sig, b, 8);
    memcpy(&se, b + 8, 2);
    return uint32_t(se) << 16 | uint32_t(sig >> 48);
}
NEPA_INLINE ld with_exp(uint64_t sig, uint16_t se) {
    unsigned char b[sizeof(ld)] = {};
    memcpy(b, &sig, 8);
    memcpy(b + 8, &se, 2);
    ld z;
    memcpy(&z, b, sizeof z);
    return z;
}

template <int Copy> struct LgammaF64 {
    static const LgammaF64Consts K;
    NEPA_INLINE static const LgammaF64Consts& blk() {
        const LgammaF64Consts* p = &K;
        asm("" : "+r"(p));
        return *p;
    }

    // ln z in extended arithmetic, for any extended z.
    NEPA_INLINE static ld log(ld z) {
        const auto& c = blk();
        uint64_t sig;
        uint16_t se;
        const uint32_t top = top32(z, sig, se);
        if (top >= 0x7fff8000u) {
            const bool negative = se >> 15;
            const bool nan = (se & 0x7fff) == 0x7fff && (sig << 1) != 0;
            if (!negative || nan) return z * 1.0L;
            if ((se & 0x7fff) == 0 && sig == 0) return ld(-1.0 / opaque(0.0));
            const double inf = opaque(__builtin_inf());
            return ld(inf * 0.0);
        }
        if (top >= 0x3ffef800u && top <= 0x3fff8800u) {
            if (top >= 0x3ffeffffu && top <= 0x3fff8000u) {
                if (z == 1.0L) return 0.0L;
                const ld f = z - 1.0L;
                const ld q = f * f;
                const ld E = -0.5L + c.c4 * q;
                const ld O = c.c3 + c.c5 * q;
                return (E * q + (O * q) * f) + f;
            }
            const ld S52 = ld(0x1.8p+52);
            const ld f = z - 1.0L;
            const ld fh = (f + S52 * f) - S52 * f;
            const ld fl = f - fh;
            const ld d = fh * fl + fl * f;
            const ld s = d + fh * fh;
            const ld Od = s * (c.k1 + s * (c.e[5] + s * (c.e[7] + s * (c.e[9] + s * (c.e[11] + s * (c.e[13] + s * c.e[15]))))));
            const ld Ev = s * (c.e[4] + s * (c.e[6] + s * (c.e[8] + s * (c.e[10] + s * (c.e[12] + s * c.e[14])))));
            const ld W = ((Od + (Ev + c.k0) * f) + d * c.h3) + (-0.5L) * fl;
            const ld H = c.h3 * (fh * fh) + (-0.5L) * fh;
            const ld G = fh * H;
            const ld R1 = fh + G;
            const ld e = G + (fh - R1);
            const ld Xx = fh * W + (H + W) * fl;
            return ((Xx + fl) + e) + R1;
        }
        int bias = 16383;
        if ((se & 0x7fff) == 0) {
            z = z * ld(0x1p+75);
            if (z == 0.0L) return ld(-1.0 / opaque(0.0));
            top32(z, sig, se);
            bias = 16458;
        }
        const int n = int(se & 0x7fff) - bias;
        const ld m = with_exp(sig, 0x3fff);
        const int j = int((sig >> 55) & 0xff);
        const ld S32 = ld(0x1.8p+32);
        const ld mh = (S32 + m) - S32;
        const ld ml = m - mh;
        const ld r = ld(from_bits<float>(c.R[j]));
        const ld uh = r * mh - 1.0L;
        const ld u = uh + r * ml;
        const ld w = u * u;
        const ld P = (w * (c.g[3] + w * (c.g[5] + w * c.g[7]))) * u + w * (c.g[2] + w * (c.g[4] + w * c.g[6]));
        const ld N = ld(n);
        const ld high = uh + (N * c.ln2_hi + ld(from_bits<double>(c.T[2 * j])));
        const ld low = (r * ml + P) + (N * c.ln2_lo + ld(from_bits<double>(c.T[2 * j + 1])));
        return low + high;
    }

    // The central polynomial: E + t O with E, O in s = t^2.
    NEPA_INLINE static ld central(const ld (&p)[18], ld t, bool p0) {
        const ld s = t * t;
        ld e = p[16];
        for (int i = 14; i >= 2; i -= 2) e = p[i] + s * e;
        ld E = s * e;
        if (p0) E = E + p[0];
        ld o = p[17];
        for (int i = 15; i >= 1; i -= 2) o = p[i] + s * o;
        return E + t * o;
    }
    // ln Gamma(z) for 0.875 <= z < 512 (chosen by z rounded to f64).
    NEPA_INLINE static ld core(ld z) {
        const auto& c = blk();
        const double zd = double(z);
        if (zd >= 4.0) {
            const int k = int((bits(zd) >> 52) & 0x7ff) - 1025;
            const ld t = (z - ld(ldexp_pow2(k + 2))) * ld(ldexp_pow2(-(k + 2)));
            const ld tt = t * t;
            ld p = c.Bc[k];
            for (int i = 0; i < 11; ++i) p = p * ((tt + c.Ba[k][i] * t) + c.Bb[k][i]);
            return p;
        }
        if (zd >= 2.25) {
            const ld zz = z * z;
            ld p = (zz + c.Fa[0] * z) + c.Fb[0];
            for (int i = 1; i < 11; ++i) p = p * ((zz + c.Fa[i] * z) + c.Fb[i]);
            p = p * c.Fc;
            return p * (z - 2.0L);
        }
        if (zd >= 1.75) return central(c.P2, z - 2.0L, false);
        if (zd >= 1.25) return central(c.PM, z - c.x0, true);
        if (zd >= 0.875) return central(c.P1, z - 1.0L, false);
        return 0.0L;
    }
    NEPA_INLINE static double ldexp_pow2(int e) { return from_bits<double>(uint64_t(e + 1023) << 52); }

    // Stirling's series for a >= 512, without ln Gamma's sign conventions:
    // ((x - 1/2) ln a + C) - x + r (r^2 (-1/360) + 1/12), r = 1/x (x = +-a).
    NEPA_INLINE static ld sine_log(ld t) {
        const auto& c = blk();
        const ld w = t * t, u = w * w;
        return w * (c.s[1] + u * (c.s[3] + u * (c.s[5] + u * (c.s[7] + u * (c.s[9] + u * (c.s[11] + u * c.s[13])))))) +
               u * (c.s[2] + u * (c.s[4] + u * (c.s[6] + u * (c.s[8] + u * (c.s[10] + u * (c.s[12] + u * c.s[14]))))));
    }

    NEPA_INLINE static int body(const double* px, double* pr, int32_t& sign) {
        const auto& c = blk();
        const uint64_t xb = get_bits(px);
        const double x = from_bits<double>(xb);
        const uint64_t ab = xb & 0x7fffffffffffffffull;
        const double S52 = 0x1.8p+52;
        sign = 1;
        if ((ab >> 52) == 0x7ff) { put(pr, opaque(x) * x); return ok; }
        if (ab == 0) {
            if (xb >> 63) sign = -1;
            put(pr, 1.0 / opaque(0.0));
            return pole;
        }
        const ld X_ = x;
        ld res;
        if (!(xb >> 63)) {
            if (x > 0x1.754d9278b51a7p+1014) {
                const double o = opaque(0x1.fffffffffffffp+1023);
                put(pr, o * o);
                return overflow;
            }
            if (x == 1.0) { put(pr, 0.0); return ok; }
            if (x >= 512.0) {
                const ld l = log(X_), r = 1.0L / X_;
                res = (((X_ - 0.5L) * l + c.C) - X_) + r * ((r * r) * ld(c.m360) + c.twelfth);
            } else if (x >= 0.875) {
                res = core(X_);
            } else {
                res = core(X_ + 1.0L) - log(X_);
            }
        } else {
            const double a = from_bits<double>(ab);
            // a pole where x is an integer (every a >= 2^52 is one)
            if ((ab >> 52) >= 0x433 || floor_abs(a) == a) {
                put(pr, 1.0 / opaque(0.0));
                return pole;
            }
            const double n = floor_abs(a);  // ceil(x) = -n
            const double cm = -n - 0x1p52;
            sign = (bits(cm) & 1) ? 1 : -1;
            const ld A_ = a;
            bool done = false;
            if (a >= 2.0 && a < 15.0) {
                const double y = x + 3.0;
                const double sy = S52 - y;
                int k = int(uint32_t(bits(sy)));
                if (double(k) < -y) k += 1;
                for (int t = 0; t < 2 && !done; ++t) {
                    const double* w = c.win[t][k];
                    if (w[0] < x && x < w[2]) {
                        const ld* p = c.wp[t][k];
                        const ld tt = X_ - ld(w[1]);
                        const ld s = tt * tt;
                        ld E = p[16], O = p[15];
                        for (int i = 14; i >= 0; i -= 2) E = p[i] + s * E;
                        for (int i = 13; i >= 1; i -= 2) O = p[i] + s * O;
                        res = E + tt * O;
                        done = true;
                    }
                }
            }
            if (done) {
            } else if (a < 15.0) {
                ld p = 1.0L, z = X_;
                while (z < 1.0L) {
                    p = p * z;
                    z = z + 1.0L;
                }
                res = core(z) - log(p < 0 ? -p : p);
            } else if (a < 17.0) {
                const ld Kq = c.Ksplit;
                ld ph = 1.0L, pl = 0.0L, z = X_;
                while (z < 1.0L) {
                    const ld zh = (z + Kq * z) - Kq * z;
                    const ld zl = z - zh;
                    const ld phh = (ph + Kq * ph) - Kq * ph;
                    const ld pL = pl + (ph - phh);
                    const ld q = (zh * pL + zl * pL) + phh * zl;
                    ph = q + zh * phh;
                    pl = q - (ph - zh * phh);
                    z = z + 1.0L;
                }
                res = core(z) - log(ph < 0 ? -ph : ph);
            } else {
                const ld S52l = S52;
                const double nn = double(S52l - X_) - S52;
                const ld t = A_ - ld(nn);
                const ld S = sine_log(t);
                const ld at = t < 0 ? -t : t;
                if (a < 512.0) {
                    res = ((-(core(A_) + log(A_))) - S) - log(at);
                } else {
                    const ld r = 1.0L / X_;
                    const ld St = ((((X_ - 0.5L) * log(A_)) - c.C) - X_) + r * ((r * r) * ld(c.m360) + c.twelfth);
                    res = (St - S) - log(at);
                }
            }
        }
        put(pr, double(res));  // the one rounding to f64
        return ok;
    }
};

template <int Copy> const LgammaF64Consts LgammaF64<Copy>::K = make_lgamma();

} // namespace

int lgamma_special(const double* x, double* r) {
    return at_precision64([&] {
        int32_t sign;
        return LgammaF64<0>::body(x, r, sign);
    });
}

int lgammar_special(const double* x, double* r, int32_t* s) {
    return at_precision64([&] {
        int32_t sign;
        const int st = LgammaF64<1>::body(x, r, sign);
        memcpy(s, &sign, 4);
        return st;
    });
}

} // namespace nepa::special
