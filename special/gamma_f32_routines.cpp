// Special-case routines of f32 tgamma, lgamma and lgammar: every lane of
// their kernels comes here.
//
// tgamma decides its special cases on the bit pattern and computes in IEEE
// double (legacy SSE2): a product of six real quadratics per block of eight
// arguments, the recurrence down to the block, the reflection formula for
// negative arguments, and short polynomials on [1, 2).
//
// lgamma and lgammar compute in the x87 registers (long double) with a 64-bit
// significand: on entry they read the control word and, when the precision
// control is not already 64 bits, set it (every other bit kept); they restore
// the caller's word before they return, after the result has been stored, so
// their results do not depend on the caller's precision.  Every conversion
// from a floating-point value to an integer is done in SSE2 or on the bits,
// never by the x87 unit.  Positive arguments use interval
// polynomials on [1, 4) and one degree-10 polynomial per binade up to 8192,
// Stirling's formula beyond; negative ones the shift loop up to [1, 2), the
// cubics of the root windows near the zeros between -4 and -2, and the
// reflection formula from -9 on.  The final value is rounded once to f32 by
// its store.  The two routines own separate copies of the algorithm and of
// its constants.
#include "special/special_routines.h"

#include <emmintrin.h>

#include "frame/poly.h"
#include "frame/scalar.h"
#include "frame/status.h"
#include "special/x87_precision.h"
#include "special_tables.h"  // generators/special_tables.cpp

namespace nepa::special {

namespace {

// ===========================================================================
// tgamma
struct TgammaConsts {
    // sin(pi u)/pi ~ u + u w (c1 w + c0) Q1 Q2 Q3, w = u^2, Qi quadratics in w, |u| <= 1/2.
    double c1 = 2.5312174041370274e-07, c0 = -2.058547508625216e-06;
    double q1a = -11.490335210033116, q1b = 85.028788548835252;
    double q2a = 1.9808040471127208, q2b = 231.17374146315635;
    double q3a = -9.9171926933326287, q3b = 40.652111412386361;
    // T1 .. T4: t0 .. t7.  Gamma(y) ~ T_t(v) on [1.75, 2), [1.5, 1.75), [1.25, 1.5), [1, 1.25), v = y - 1
    // (y - 1 - xmin on [1.25, 1.5)).
    double T[4][8] = {
        {0.99781722630087111, -0.55489295664542004, 0.88557817524624183, -0.61746729173139359, 0.42420520313848076,
         -0.17922675951201289, 0.049669021809318446, -0.0056826186077717483},
        {0.99955808167566662, -0.57099490978878631, 0.94986986126171591, -0.76114010389676112, 0.61829222913778714,
         -0.33771937920647821, 0.12210106186232565, -0.019970108840731273},
        {0.88560319438405011, -2.2210540243654014e-10, 0.42848691878292472, -0.13070278663156445, 0.16084672246564499,
         -0.093383325806310119, 0.060817393119305348, -0.07863064951977855},
        {0.99999999983358001, -0.57721557715816063, 0.98904839394211619, -0.90722696707444239, 0.97758084547815061,
         -0.94422958687969472, 0.79492136585992224, -0.39944989287358235},
    };
    double xmin = 0.46163214496836236;
    // product rows k = 0 .. 5: a0..a5, b0..b5, g.  g prod (f^2 + a_i f + b_i) ~ Gamma(8k + f) (k = 0: Gamma(2 + f);
    // k = 5: times recip_scale), 0 <= f < 1.
    double P[6][13] = {
        {3.2420992407919247, 1.9812807775929362, 0.40322326736966252, -1.5476177074139066, -4.0489769589459197,
         -7.7725612528975381, 3.7616328025283119, 4.102120413909411, 5.1401905037688884, 7.0938467076713572,
         10.693515713886677, 19.251663476376152, 8.6330729076710657e-06},
        {2.7666848752261592, 2.2837661748998075, 1.3294702152991118, -0.10867406975684755, -2.1322997990025327,
         -5.1432803865527736, 2.0410777997818723, 2.3965206867265469, 3.20144720482079, 4.6811015316241624,
         7.36249496949742, 13.012698727419474, 0.71763399581564036},
        {2.0093078801425674, 1.6648891784965909, 0.95922244663345879, -0.15417181325609472, -1.7945788748308715,
         -4.3397759792995272, 1.0815504579601061, 1.3270175438648693, 1.89916945722413, 2.9859399246366554,
         5.0049972893693528, 9.3071453355436713, 3449141692.6852221},
        {1.6854832526808461, 1.3854605735070789, 0.76809536610901297, -0.2127023222293995, -1.6710641868455807,
         -3.9599179926297876, 0.76485404794109269, 0.96189819850264136, 1.4283741385361561, 2.3294041011386266,
         4.0231613465611629, 7.6446447934064281, 3.4338013931976543e+20},
        {1.4952884946395875, 1.2190804671000375, 0.65020315741524859, -0.25502340903307619, -1.60445498209451,
         -3.7307613614276938, 0.60453170366878339, 0.77433825163434045, 1.1807110078510383, 1.9743310975121644,
         3.4762974884762854, 6.6887741523351245, 3.2407453639382651e+32},
        {1.366429180273405, 1.1056754760111276, 0.56858763306458049, -0.28625027820784804, -1.5613451062933401,
         -3.5734117045256841, 0.50665802235717894, 0.65865242869515006, 1.0255175273729988, 1.7479932132227696,
         3.1217669775973653, 6.0582294643521619, 1},
    };
    double recip_scale = 5.5464509279712362e-46;
};
constexpr TgammaConsts TG{};

// Their records (frame/poly.h).  The sine: u + (u^3 (c1 u^2 + c0)) Q1 Q2 Q3,
// Qi = u^4 + qia u^2 + qib.
constexpr auto tgamma_sine_poly = approx::f64("tgamma f32 routine, sin(pi u)/pi", approx::Fn::sin_pi, 0.5)
    .relative("4.35061e-14")
    .x(1).times().x(3).times().v(TG.c1, 2).v(TG.c0, 0)
    .times().x(4).v(TG.q1a, 2).v(TG.q1b, 0).times().x(4).v(TG.q2a, 2).v(TG.q2b, 0)
    .times().x(4).v(TG.q3a, 2).v(TG.q3b, 0);
// T_t in v on its piece of [1, 2), y = v + shift.
constexpr approx::Poly tgamma_piece(const char* what, int t, double lo, double hi, double shift) {
    approx::Poly p = approx::f64(what, approx::Fn::gamma, lo - shift, hi - shift).arg(shift, 1);
    for (int i = 0; i < 8; ++i) p = p.v(TG.T[t][i], i);
    return p;
}
constexpr approx::Poly tgamma_piece_poly[4] = {
    tgamma_piece("tgamma f32 routine, [1.75, 2)", 0, 1.75, 2, 1).relative("1.8346524e-12"),
    tgamma_piece("tgamma f32 routine, [1.5, 1.75)", 1, 1.5, 1.75, 1).relative("6.72607950e-12"),
    tgamma_piece("tgamma f32 routine, [1.25, 1.5)", 2, 1.25, 1.5, 1.0 + TG.xmin).relative("3.04389e-11").absolute("2.6956801882549793e-11"),
    tgamma_piece("tgamma f32 routine, [1, 1.25)", 3, 1, 1.25, 1).relative("1.83604960568e-10"),
};
// Row k: g prod (f^2 + a_i f + b_i) on 0 <= f < 1 against Gamma(8k + f)
// (row 0: Gamma(2 + f); row 5: times recip_scale).
constexpr approx::Poly tgamma_row(const char* what, int k) {
    approx::Poly p = approx::f64(what, approx::Fn::gamma, 0, 1).arg(k ? 8 * k : 2, 1);
    if (k == 5) p = p.scaled(TG.recip_scale);
    p = p.times().v(TG.P[k][12], 0);
    for (int i = 0; i < 6; ++i) p = p.times().x(2).v(TG.P[k][i], 1).v(TG.P[k][6 + i], 0);
    return p;
}
constexpr approx::Poly tgamma_row_poly[6] = {
    tgamma_row("tgamma f32 routine, row 0", 0).relative("6.8416e-14"),
    tgamma_row("tgamma f32 routine, row 1", 1).relative("2.97341e-13"),
    tgamma_row("tgamma f32 routine, row 2", 2).relative("4.5618624e-12"),
    tgamma_row("tgamma f32 routine, row 3", 3).relative("2.0753473e-11"),
    tgamma_row("tgamma f32 routine, row 4", 4).relative("5.72922112e-11"),
    tgamma_row("tgamma f32 routine, row 5", 5).relative("1.213722404e-10"),
};

// floor(a) for 0 < a < 2^23 in f32: a rounded to nearest by the shifter,
// less one where that went up.  The shifter rounds exactly only below 2^22;
// from 2^22 on a is an integer or a half-integer, and the floor clears the
// half bit (the lowest significand bit).
NEPA_INLINE float floor_f32(float a, float& n) {
    if (a >= 4194304.0f) {
        n = from_bits<float>(bits(a) & ~1u);
        return n;
    }
    n = (opaque(12582912.0f) + a) - 12582912.0f;
    return n > a ? n - 1.0f : n;
}

} // namespace

int tgammaf_special(const float* px, float* pr) {
    const auto& c = TG;
    const uint32_t xb = get_bits(px);
    const float x = *px;
    const uint32_t ab = xb & 0x7fffffffu;
    const int E = int(ab >> 23);
    const bool neg = xb >> 31;
    if (E == 255) {
        if (ab > 0x7f800000u) { put(pr, opaque(x) + x); return ok; }
        if (neg) { put(pr, default_nan<float>()); return domain; }
        put(pr, x);
        return ok;
    }
    if (ab == 0) { put(pr, 1.0f / opaque(x)); return pole; }
    if (ab <= 0x00200000u) {
        const float big = opaque(neg ? -0x1p100f : 0x1p100f);
        put(pr, big * 0x1p100f);
        return overflow;
    }
    const float a = from_bits<float>(ab);
    float n = 0, m = 0;
    if (neg) {
        if (E >= 150) { put(pr, default_nan<float>()); return domain; }
        m = floor_f32(a, n);
        if (a == m) { put(pr, default_nan<float>()); return domain; }
        if (x < -43.0f) {
            const bool odd = int32_t(m) & 1;  // exact: m < 2^23
            const float t = opaque(odd ? 0x1p-100f : -0x1p-100f);
            put(pr, t * 0x1p-100f);
            return underflow;
        }
    } else if (double(x) >= 35.04010009765625) {
        put(pr, opaque(0x1p100f) * 0x1p100f);
        return overflow;
    }
    double s = 0;
    if (neg) {
        const double u0 = double(a - n);
        const double u = u0 < 0 ? -u0 : u0;
        const double w = u * u;
        const double Q1 = (w + c.q1a) * w + c.q1b;
        const double Q2 = (w + c.q2a) * w + c.q2b;
        const double Q3 = w * (w + c.q3a) + c.q3b;
        s = u + u * (((((c.c1 * w + c.c0) * w) * Q1) * Q2) * Q3);
    }
    m = floor_f32(a, n);
    const int mi = int(m);
    const bool even = (mi & 1) == 0;
    double r;
    if (a >= 2.0f) {
        const double f = double(a - m);
        const int k = mi >> 3;
        const int d = k == 0 ? mi - 2 : mi - 8 * k;
        const double* P = c.P[k];
        const double f2 = f * f;
        double G = P[12];
        for (int i = 0; i < 6; ++i) G = G * ((P[i] * f + f2) + P[6 + i]);
        double p = 1.0;
        for (int j = 1; j <= d; ++j) p = p * double(a - float(j));
        if (!neg) {
            r = G * p;
        } else {
            const double D = ((double(a) * s) * G) * p;
            r = 1.0 / D;
            if (x < -40.0f) r = r * c.recip_scale;
            if (even) r = -r;
        }
    } else {
        const double y = a < 1.0f ? double(a) + 1.0 : double(a);
        int t;
        double v;
        if (y >= 1.75) t = 0, v = y - 1.0;
        else if (y >= 1.5) t = 1, v = y - 1.0;
        else if (y >= 1.25) t = 2, v = y - (1.0 + c.xmin);
        else t = 3, v = y - 1.0;
        const double* T = c.T[t];
        double R;
        if (E == 0) {
            R = c.T[3][0];
        } else {
            R = T[7];
            for (int i = 6; i >= 0; --i) R = T[i] + v * R;
        }
        if (!neg) r = a < 1.0f ? R / double(x) : R;
        else if (a < 1.0f) r = -1.0 / (s * R);
        else r = 1.0 / ((s * double(a)) * R);
    }
    put(pr, float(r));
    return ok;
}

namespace {

// ===========================================================================
// lgamma and lgammar: the algorithm once, instantiated for each routine with
// its own constants.
using ld = long double;

struct LgammaConsts {
    // interval polynomials: [1, 1.25), [1.25, 1.5) about x0, [1.5, 1.75), [1.75, 2), (2, 4) (there ln Gamma(y)
    // ~ (y - 2) I4(y)), the first from 1 + 2^-23, the fourth to 2 - 2^-23.
    double I0[9] = {2.6189348806607669, -7.8195302777394629, 12.280855985759299, -14.187536543304514, 11.896488118446243,
                    -6.8474845520268488, 2.5689864428767422, -0.56647633772004324, 0.055762283047818162};
    double I1[9] = {-0.12148629053584961, 2.8471629265300675e-12, 0.48383612274904642, -0.14758773392299096,
                    0.064624792288803024, -0.032783884104987254, 0.018088785706104071, -0.0093302416520460851,
                    0.0095482856747924234};
    double I2[9] = {2.2319507142420658, -5.4924229268998976, 6.0874119919537026, -4.6619257932846114, 2.6405943009999469,
                    -1.0323940125560764, 0.26375394564840393, -0.039662736931177042, 0.0026653556501803895};
    double I3[9] = {2.0785126152567317, -4.7893558709793576, 4.6758153466324828, -3.0399098511418452, 1.4739380162753994,
                    -0.49453697158826287, 0.10854449687626426, -0.014031570635625828, 0.00081087742579698534};
    double I4[11] = {-1.007437551154768, 1.7884191104221256, -1.3192543976833531, 0.81067275797787375, -0.3695688526116071,
                     0.12286581200585678, -0.029404291865408421, 0.0049361697467824091, -0.0005519944130247472,
                     3.6948741603980319e-05, -1.120492217138287e-06};
    uint64_t x0 = bits(0x1.762d86356be3fp+0);
    float Bk[11] = {4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096};
    float Rk[11] = {0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f, 0.00390625f, 0.001953125f,
                    0.0009765625f, 0.00048828125f, 0.000244140625f};
    // ln Gamma(y) ~ BR[k](t), t = y/Bk[k] - 1 in [0, 1).
    double BR[11][11] = {
        {1.791759468828126, 5.0244707955154739, 2.2705776960018977, -0.85364576270780612, 0.47750117759900934,
         -0.31406202983189152, 0.21523363143372876, -0.13530593290365034, 0.06715375218380705, -0.021906899705320417,
         0.0033854665548958885},
        {8.5251613603804302, 16.125132022755825, 4.2603750988565352, -1.5101930817993727, 0.80042168684402837,
         -0.50164775667821837, 0.33001062091429811, -0.2008622253910512, 0.097279432435146543, -0.031150276653884871,
         0.0047445044188171113},
        {27.899271382626605, 43.856213599676401, 8.2551882172267597, -2.8382470423944914, 1.4608846512373093,
         -0.89084997986688341, 0.57218952339332874, -0.34168563782834216, 0.16314378948227468, -0.05169707962837878,
         0.0078121327896139925},
        {78.09222355103671, 110.40094562088589, 16.252574056703317, -5.5020762519073214, 2.7894517438230948,
         -1.6766320489875366, 1.063135735068653, -0.62828797460646635, 0.29764831229104532, -0.093775499606735063,
         0.014109160445980594},
        {201.00931639485356, 265.66721652724749, 32.251245101068754, -10.833625927890994, 5.4504408358014009,
         -3.2518946127948012, 2.0482663896024333, -1.2038478335063154, 0.56792180452947938, -0.17836099384227619,
         0.026770549057496068},
        {491.55344821453542, 620.55922519611954, 64.250539165129453, -21.498672319925451, 10.774333911697056,
         -6.4042041827781269, 4.0199840599573244, -2.3559035581992918, 1.1088878172451198, -0.34764297340553857,
         0.052105808734291201},
        {1161.712101100909, 1419.0651051485293, 128.25010326650062, -42.829734694656963, 21.423047854420449,
         -12.709598016731208, 7.9638692944468747, -4.6600783911698365, 2.1906755934937263, -0.68609181375525352,
         0.10274769967202217},
        {2679.8221469662594, 3193.5220550239474, 256.24971895049032, -85.49233689750605, 42.720889090488953,
         -25.320575873729513, 15.851399876000494, -9.267784980745315, 4.3535895155759015, -1.3626477497291649,
         0.20395910280486157},
        {6071.2804128741191, 7097.3270671183591, 512.24919315018053, -170.81776760888562, 85.316693284397118,
         -50.542295732023497, 31.625561143072797, -18.48174464197686, 8.6780977225123603, -2.7151121077321005,
         0.40624833978811786},
        {13564.326353243498, 15614.719682192217, 1024.2482614192829, -341.46872115099848, 170.50821876364373,
         -100.98505756045319, 63.17211423549665, -36.907022352819865, 17.324781766902326, -5.4189109043708301,
         0.81059533686376117},
        {29970.330294393978, 34069.070277196843, 2048.2464552498313, -682.77063836416039, 340.89098271617485,
         -201.86928601011957, 126.26208259523828, -73.752987554868966, 34.614128187335339, -10.824567302010275,
         1.6188924561979008},
    };
    uint32_t RCP[256] = {NEPA_LGAMMAF_RCP};
    uint64_t LOG[512] = {NEPA_LGAMMAF_LOG};  // {lo, hi}
    uint64_t ln2_hi = bits(0x1.62e42feep-1), ln2_lo = bits(0x1.a39ef35793c76p-33);
    // the logarithm's polynomials:
    // ln(1 + f) ~ f - f^2/2 + nw_b f^3 + nw_c f^4 + nw_a f^5, |f| <= 2^-13;
    // ln(1 + f) ~ f - f^2/2 + n1_a[3] f^3 + n1_b[3] f^4 + ... + n1_b[0] f^10, |f| <= 2^-6;
    // ln(1 + s) ~ s - s^2/2 + tb[3] s^3 + tb[1] s^4 + tb[2] s^5 + tb[0] s^6, |s| <= 0.00212.
    uint64_t nw_a = bits(0x1.99999a199b4b4p-3), nw_b = bits(0x1.5555555555555p-2), nw_c = bits(-0x1.0000003555556p-2);
    uint64_t n1_a[4] = {bits(0x1.c756a566ce20dp-4), bits(0x1.2492478d1d116p-3), bits(0x1.99999999a2b21p-3),
                        bits(0x1.5555555555555p-2)};
    uint64_t n1_b[4] = {bits(-0x1.99d9a03a0403ep-4), bits(-0x1.fffffb94b8a57p-4), bits(-0x1.5555555566ad6p-3),
                        bits(-0x1.ffffffffffffcp-3)};
    uint64_t tb[4] = {bits(-0x1.5555f7bd1fcd4p-3), bits(-0x1.ffffffffe169dp-3), bits(0x1.999a24cdb6abcp-3),
                      bits(0x1.555555554d0dfp-2)};
    // Stirling's constant ln sqrt(2 pi), 0x3ffe:eb3f8e4325f5a535
    ld C = 0xeb3f8e4325f5a535p-64L;
    uint64_t ovf = 0x7f7fffff7f7fffff;
    // ln(sin(pi f)/(pi f)) = s1 w + ... + s8 w^8, w = f^2, |f| <= 1/2
    uint64_t s[9] = {0, bits(-0x1.a51a662480e35p+0), bits(-0x1.15132555c9eddp-1), bits(-0x1.5b3f19f7a341fp-2),
                     bits(-0x1.013f6e1b86c4fp-2), bits(-0x1.93e08c9ee284bp-3), bits(-0x1.86a0d5252e778p-3),
                     bits(-0x1.4452cc28e15a9p-5), bits(-0x1.58731a486e82p-2)};
    // root windows: tables A and B, rows for (-3, -2) and (-4, -3): lo, c, hi, a3, a2, a1, a0;
    // ln|Gamma(c + d)| ~ ((a3 d + a2) d + a1) d + a0 on (lo, hi), an absolute error (at the centre, where
    // ln|Gamma| vanishes, that of a0).
    double W[2][2][7] = {
        {{-2.7476876467274125, -2.7476826467274127, -2.7476776467274129, -20.095134918364234, 9.5751894760032368,
          -1.9143501856116005, 1.7335092440245009e-16},
         {-3.9553142848585972, -3.9552942848585979, -3.955256462097168, -3730.604724430541, 251.7146828802708,
          -20.725060845803696, -4.1438275075770498e-16}},
        {{-2.4570297382208004, -2.4570247382208006, -2.4570197382208008, 1.4112911431232971, 4.8583209516748793,
          1.5156034480216576, 5.6191923589500967e-17},
         {-3.1435858883499797, -3.1435808883499798, -3.14357588834998, 112.2689863227796, 25.831338375148459,
          7.7818846581313625, 1.6978655906121085e-15}},
    };
};

// Their records (frame/poly.h), read from a temporary of the block.
// Interval pieces: P(y) on [lo, hi) (y - x0 about x0; (y - 2) P(y) on (2, 4)).
template <int N> constexpr approx::Poly lgamma_piece(const char* what, const double (&c)[N], double lo, double hi,
                                                    double x0, bool times_y2) {
    approx::Poly p = approx::f64(what, approx::Fn::lgamma, lo - x0, hi - x0).arg(x0, 1);
    if (times_y2) p = p.times().x(1).x(0, -2).times();
    for (int i = 0; i < N; ++i) p = p.v(c[i], i);
    return p;
}
constexpr auto lgamma_i0_poly = lgamma_piece("lgamma f32 routines, [1, 1.25)", LgammaConsts{}.I0, 1, 1.25, 0, false)
    .relative(1 + 0x1p-23, 1.25, "5.22747e-11");
constexpr auto lgamma_i1_poly =
    lgamma_piece("lgamma f32 routines, [1.25, 1.5)", LgammaConsts{}.I1, 1.25, 1.5, from_bits<double>(LgammaConsts{}.x0), false)
    .relative("6.1626461777606215e-12");
constexpr auto lgamma_i2_poly = lgamma_piece("lgamma f32 routines, [1.5, 1.75)", LgammaConsts{}.I2, 1.5, 1.75, 0, false)
    .relative("5.104e-13");
constexpr auto lgamma_i3_poly = lgamma_piece("lgamma f32 routines, [1.75, 2)", LgammaConsts{}.I3, 1.75, 2, 0, false)
    .relative(1.75, 2 - 0x1p-23, "1.10e-09");
constexpr auto lgamma_i4_poly = lgamma_piece("lgamma f32 routines, (2, 4)", LgammaConsts{}.I4, 2, 4, 0, true)
    .relative("5.224058e-10");
// Binade k: ln Gamma(Bk (1 + t)) on 0 <= t < 1.
constexpr approx::Poly lgamma_binade(const char* what, int k) {
    const LgammaConsts c{};
    approx::Poly p = approx::f64(what, approx::Fn::lgamma, 0, 1).arg(1, c.Rk[k]);
    for (int i = 0; i < 11; ++i) p = p.v(c.BR[k][i], i);
    return p;
}
constexpr approx::Poly lgamma_binade_poly[11] = {
    lgamma_binade("lgamma f32 routines, [4, 8)", 0).relative("2.23205e-10").absolute("1.9028559850e-09"),
    lgamma_binade("lgamma f32 routines, [8, 16)", 1).relative("8.03489e-11").absolute("2.241661340e-09"),
    lgamma_binade("lgamma f32 routines, [16, 32)", 2).relative("4.35241e-11").absolute("3.398886000e-09"),
    lgamma_binade("lgamma f32 routines, [32, 64)", 3).relative("2.9178341927e-11").absolute("5.865106746e-09"),
    lgamma_binade("lgamma f32 routines, [64, 128)", 4).relative("2.20287e-11").absolute("1.0828219850e-08"),
    lgamma_binade("lgamma f32 routines, [128, 256)", 5).relative("1.78264e-11").absolute("2.0709149306e-08"),
    lgamma_binade("lgamma f32 routines, [256, 512)", 6).relative("1.5056885428e-11").absolute("4.034977503e-08"),
    lgamma_binade("lgamma f32 routines, [512, 1024)", 7).relative("1.30791e-11").absolute("7.940660906e-08"),
    lgamma_binade("lgamma f32 routines, [1024, 2048)", 8).relative("1.15844e-11").absolute("1.5713424975e-07"),
    lgamma_binade("lgamma f32 routines, [2048, 4096)", 9).relative("1.04081e-11").absolute("3.119327967e-07"),
    lgamma_binade("lgamma f32 routines, [4096, 8192)", 10).relative("9.454426093e-12").absolute("6.204123965e-07"),
};
// The logarithm's three series (the f^2/2 terms exact).
constexpr double lgamma_bits(uint64_t b) { return from_bits<double>(b); }
constexpr auto lgamma_log_tiny_poly = approx::f64("lgamma f32 routines, ln(1 + f), |f| <= 2^-13", approx::Fn::ln1p, 0x1p-13)
    .relative("1.467122561604e-21")
    .x(1).x(2, -0.5).v(lgamma_bits(LgammaConsts{}.nw_b), 3).v(lgamma_bits(LgammaConsts{}.nw_c), 4)
    .v(lgamma_bits(LgammaConsts{}.nw_a), 5);
constexpr approx::Poly lgamma_log_near() {
    const LgammaConsts c{};
    approx::Poly p = approx::f64("lgamma f32 routines, ln(1 + f), |f| <= 2^-6", approx::Fn::ln1p, 0x1p-6)
        .relative("3.0617190338574e-21").x(1).x(2, -0.5);
    for (int i = 0; i < 4; ++i) p = p.v(lgamma_bits(c.n1_a[3 - i]), 3 + 2 * i).v(lgamma_bits(c.n1_b[3 - i]), 4 + 2 * i);
    return p;
}
constexpr auto lgamma_log_near_poly = lgamma_log_near();
constexpr auto lgamma_log_table_poly = approx::f64("lgamma f32 routines, ln(1 + s), table path", approx::Fn::ln1p, 0.00212)
    .absolute("1.1972677911519e-21")
    .x(1).x(2, -0.5).v(lgamma_bits(LgammaConsts{}.tb[3]), 3).v(lgamma_bits(LgammaConsts{}.tb[1]), 4)
    .v(lgamma_bits(LgammaConsts{}.tb[2]), 5).v(lgamma_bits(LgammaConsts{}.tb[0]), 6);
// The reflection's ln(sin(pi f)/(pi f)) in w = f^2.
constexpr approx::Poly lgamma_sine() {
    const LgammaConsts c{};
    approx::Poly p = approx::f64("lgamma f32 routines, ln(sin(pi f)/(pi f))", approx::Fn::ln_sinc, 0.5).absolute("3.99270688812e-11");
    for (int i = 1; i <= 8; ++i) p = p.v(lgamma_bits(c.s[i]), 2 * i);
    return p;
}
constexpr auto lgamma_sine_poly = lgamma_sine();
// The root windows' cubics in d = x - c on (lo, hi), and at the centre
// (|d| <= 2^-60), where the error is that of a0 alone.
constexpr approx::Poly lgamma_window(const char* what, int t, int j) {
    const LgammaConsts c{};
    const double* w = c.W[t][j];
    return approx::f64(what, approx::Fn::lgamma, w[0] - w[1], w[2] - w[1]).arg(w[1], 1)
        .v(w[6], 0).v(w[5], 1).v(w[4], 2).v(w[3], 3);
}
constexpr approx::Poly lgamma_window_poly[4] = {
    lgamma_window("lgamma f32 routines, window A (-3, -2)", 0, 0).absolute("3.190665338054e-20").absolute(-0x1p-60, 0x1p-60, "8.22031e-33"),
    lgamma_window("lgamma f32 routines, window A (-4, -3)", 0, 1).absolute("1.2758103252205e-13").absolute(-0x1p-60, 0x1p-60, "1.55765e-32"),
    lgamma_window("lgamma f32 routines, window B (-3, -2)", 1, 0).absolute("4.91660326093e-21").absolute(-0x1p-60, 0x1p-60, "2.19450e-33"),
    lgamma_window("lgamma f32 routines, window B (-4, -3)", 1, 1).absolute("3.010296494934e-19").absolute(-0x1p-60, 0x1p-60, "2.68478e-32"),
};

NEPA_INLINE double clear_lo32(double v) { return from_bits<double>(bits(v) & 0xffffffff00000000ull); }

// P(u) = E(u^2) + u O(u^2) in extended arithmetic; E and O by Horner in u^2.
template <int N> NEPA_INLINE ld interval_poly(const double (&c)[N], ld u) {
    const ld s = u * u;
    constexpr int ne = (N + 1) / 2, no = N / 2;
    ld e = c[2 * (ne - 1)];
    for (int i = ne - 2; i >= 0; --i) e = e * s + c[2 * i];
    ld o = c[2 * no - 1];
    for (int i = no - 2; i >= 0; --i) o = o * s + c[2 * i + 1];
    return e + u * o;
}

// One routine's copy of the core and its sub-routines.
template <int Copy> struct LgammaF32 {
    static const LgammaConsts K;
    // The routine's own block, read from memory (never folded into shared
    // literals).
    NEPA_INLINE static const LgammaConsts& blk() {
        const LgammaConsts* p = &K;
        asm("" : "+r"(p));
        return *p;
    }

    // ln of a positive normal double, in double arithmetic.
    NEPA_INLINE static double log(double v) {
        const auto& c = blk();
        const uint32_t hi = uint32_t(bits(v) >> 32);
        if (hi >= 0x3fefff00u && hi < 0x3ff00080u) {
            if (v == 1.0) return 0.0;
            const double f = v - 1.0;
            const double z = f * f;
            const double a = (from_bits<double>(c.nw_a) * z + from_bits<double>(c.nw_b)) * z;
            const double b = (from_bits<double>(c.nw_c) * z - 0.5) * f;
            return (a + b) * f + f;
        }
        // Near 1, |f| < 2^-6, where the series in f holds to the last bit
        // (beyond, up to 1.71875, it would miss ln v by up to 2e-3: the
        // table path serves those arguments).
        if (hi >= 0x3fef8000u && hi < 0x3ff04000u) {
            const double f = v - 1.0;
            const double fh = clear_lo32(f), fl = f - fh;
            const double z = f * f;
            const double q = fh * fh;
            const double qh = clear_lo32(q);
            const double ql = (q - qh) + (fh * fl + (fh + fl) * fl);
            const double A = (((from_bits<double>(c.n1_a[0]) * z + from_bits<double>(c.n1_a[1])) * z + from_bits<double>(c.n1_a[2])) * z + from_bits<double>(c.n1_a[3])) * f;
            const double B = (((from_bits<double>(c.n1_b[0]) * z + from_bits<double>(c.n1_b[1])) * z + from_bits<double>(c.n1_b[2])) * z + from_bits<double>(c.n1_b[3])) * z;
            const double R = (A + B) * z;
            return (fh - 0.5 * qh) + ((fl + R) + (-0.5 * ql));
        }
        const double e = double(int((hi >> 20) & 0x7ff) - 1023);
        const int i = int((hi >> 12) & 0xff);
        const double m = from_bits<double>((bits(v) & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
        const double mh = clear_lo32(m), ml = m - mh;
        const double r = double(from_bits<float>(c.RCP[i]));
        const double u = mh * r - 1.0;
        const double w0 = ml * r;
        const double s = u + w0;
        const double w = s * s;
        const double P = ((from_bits<double>(c.tb[0]) * w + from_bits<double>(c.tb[1])) * w - 0.5) * w + ((from_bits<double>(c.tb[2]) * w + from_bits<double>(c.tb[3])) * s) * w;
        const double low = (w0 + P) + (e * from_bits<double>(c.ln2_lo) + from_bits<double>(c.LOG[2 * i]));
        const double high = (e * from_bits<double>(c.ln2_hi) + from_bits<double>(c.LOG[2 * i + 1])) + u;
        return high + low;
    }

    // The binade polynomial of row k at t.
    NEPA_INLINE static ld binade(int k, ld y) {
        const auto& c = blk();
        const ld t = (y - ld(c.Bk[k])) * ld(c.Rk[k]);
        return interval_poly(c.BR[k], t);
    }
    // ln Gamma(y) for 1 <= y < 2 or 4 <= y < 8192, the piece chosen by y
    // rounded to double.
    NEPA_INLINE static ld core(ld y) {
        const auto& c = blk();
        const double yd = double(y);
        if (yd >= 4.0) return binade(int((bits(yd) >> 52) & 0x7ff) - 1025, y);
        if (yd >= 1.75) return interval_poly(c.I3, y);
        if (yd >= 1.5) return interval_poly(c.I2, y);
        if (yd >= 1.25) return interval_poly(c.I1, y - ld(from_bits<double>(c.x0)));
        return interval_poly(c.I0, y);
    }
    // x rounded to the nearest integral value, ties to even (exact).
    NEPA_INLINE static float rint(float x) {
        const uint32_t b = bits(x);
        const int E = int((b >> 23) & 0xff);
        if (E >= 150) return x;
        if (E >= 127) {
            const int sh = 150 - E;  // fraction bits below the units bit
            const uint32_t fm = (1u << sh) - 1;
            const float T = from_bits<float>(b & ~fm);
            const uint32_t g = b & fm, half = 1u << (sh - 1);
            const bool odd = (b >> sh) & 1;
            if (g > half || (g == half && odd)) return (b >> 31) ? T - 1.0f : T + 1.0f;
            return T;
        }
        const float z = from_bits<float>(b & 0x80000000u);
        if (E == 126) return (b & 0x7fffffffu) > 0x3f000000u ? from_bits<float>((b & 0x80000000u) | 0x3f800000u) : z;
        return z;
    }
    // x rounded up to an integral value (exact).
    NEPA_INLINE static float ceil(float x) {
        const uint32_t b = bits(x);
        const int E = int((b >> 23) & 0xff);
        if (E >= 150) return x;
        if (E == 149) return (b & 1) ? x + 0.5f : x;
        if (E >= 127) {
            const float n = (opaque(x) + 12582912.0f) - 12582912.0f;
            return x > n ? n + 1.0f : n;
        }
        if ((b & 0x7fffffffu) == 0) return x;
        return (b >> 31) ? -0.0f : 1.0f;
    }

    // The whole routine; sign receives the sign of Gamma.
    NEPA_INLINE static int run(const float* px, float* pr, int32_t& sign) {
        const auto& c = blk();
        const uint32_t xb = get_bits(px);
        const float x = from_bits<float>(xb);
        const uint32_t ab = xb & 0x7fffffffu;
        sign = 1;
        if (ab >= 0x7f800000u) { put(pr, opaque(x) * x); return ok; }
        if (ab == 0) {
            if (xb >> 31) sign = -1;
            put(pr, 1.0f / opaque(0.0f));
            return pole;
        }
        ld res;
        if (!(xb >> 31)) {
            if (ab >= 0x7c44af8eu) {
                const double o = opaque(from_bits<double>(c.ovf));
                put(pr, float(o * o));
                return overflow;
            }
            if (x == 1.0f || x == 2.0f) { put(pr, 0.0f); return ok; }
            const ld X = x;
            if (x >= 8192.0f) res = ((X - 0.5L) * ld(log(double(x))) + c.C) - X;
            else if (x >= 4.0f) res = binade(int(ab >> 23) - 129, X);
            else if (x > 2.0f) res = (X - 2.0L) * interval_poly(c.I4, X);
            else if (x >= 1.0f) res = core(X);
            else res = core(X + 1.0L) - ld(log(double(x)));
        } else {
            if (x == rint(x)) { put(pr, 1.0f / opaque(0.0f)); return pole; }
            const int ci = _mm_cvttss_si32(_mm_set_ss(ceil(x)));  // SSE2 truncation
            sign = (ci & 1) ? 1 : -1;
            const float a = from_bits<float>(ab);
            bool done = false;
            if (a >= 2.0f && a < 4.0f) {
                const float jj = ((-2.5f - opaque(x)) + 12582912.0f);
                const int j = int(bits(jj) & 1);
                const double xd = double(x);
                for (int t = 0; t < 2 && !done; ++t) {
                    const double* w = c.W[t][j];
                    if (w[0] < xd && xd < w[2]) {
                        const ld d = ld(x) - ld(w[1]);
                        res = ((ld(w[3]) * d + ld(w[4])) * d + ld(w[5])) * d + ld(w[6]);
                        done = true;
                    }
                }
            }
            if (done) {
            } else if (a < 9.0f) {
                // shift loop: y up into [1, 2), the factors collected in acc
                ld acc = 1.0L, y = x;
                while (y < 1.0L) {
                    acc = acc * y;
                    y = y + 1.0L;
                }
                const ld aa = acc < 0 ? -acc : acc;
                res = core(y) - ld(log(double(aa)));
            } else {
                const float n = (opaque(12582912.0f) - x) - 12582912.0f;
                const ld f = -ld(x) - ld(n);
                const ld w = f * f;
                const ld af = f < 0 ? -f : f;
                if (a < 8192.0f) {
                    const ld v = w * w;
                    const ld A = (((ld(from_bits<double>(c.s[8])) * v + ld(from_bits<double>(c.s[6]))) * v + ld(from_bits<double>(c.s[4]))) * v + ld(from_bits<double>(c.s[2]))) * v;
                    const ld B = ((ld(from_bits<double>(c.s[7])) * v + ld(from_bits<double>(c.s[5]))) * v + ld(from_bits<double>(c.s[3]))) * v + ld(from_bits<double>(c.s[1]));
                    const ld S = A + w * B;
                    res = ((-ld(log(double(-x))) - core(-ld(x))) - S) - ld(log(double(af)));
                } else {
                    ld S = from_bits<double>(c.s[8]);
                    for (int i = 7; i >= 1; --i) S = S * w + ld(from_bits<double>(c.s[i]));
                    S = S * w;
                    res = ((((ld(x) - 0.5L) * ld(log(double(-x))) - c.C) - ld(x)) - S) - ld(log(double(af)));
                }
            }
        }
        const float out = float(res);  // the one rounding, by the store
        put(pr, out);
        return ok;
    }
};

template <int Copy> const LgammaConsts LgammaF32<Copy>::K{};

} // namespace

int lgammaf_special(const float* x, float* r) {
    return at_precision64([&] {
        int32_t sign;
        return LgammaF32<0>::run(x, r, sign);
    });
}

int lgammarf_special(const float* x, float* r, int32_t* s) {
    return at_precision64([&] {
        int32_t sign;
        const int st = LgammaF32<1>::run(x, r, sign);
        memcpy(s, &sign, 4);
        return st;
    });
}

} // namespace nepa::special
