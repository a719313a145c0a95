// The hard points of the registry's stems (the edges column of
// tools/accuracy/registry.h): the accuracy tool measures them and their
// neighbours, the digest hashes the exports' results there.  Plain double
// arithmetic (the logarithms of constants fold at compile time), so that
// every platform gets the same values.
#pragma once

#include <math.h>

#include <vector>

namespace nepa::acc::edges {

inline constexpr double PI = M_PI, LN2 = M_LN2;

inline std::vector<double> trig_edges() {
    std::vector<double> e;
    for (int k = 1; k <= 16; ++k) e.push_back(k * PI / 4);
    for (double k : {1e2, 1e3, 1e4, 65536.0, 1e5, 1e6, 8388608.0, 1e10, 1e15, 1e22, 1e30, 1e100, 1e300})
        e.push_back(k * PI / 2 - fmod(k * PI / 2, PI / 2)), e.push_back(k);
    e.push_back(105414350.0);  // near a multiple of pi/2 in f32
    e.push_back(6.0e5 * PI);
    return e;
}
inline std::vector<double> exp_edges(double base_log) {  // base_log = ln(base)
    std::vector<double> e;
    for (double v : {log(3.4028234663852886e38), log(1.1754943508222875e-38), log(1.401298464324817e-45),
                     log(1.7976931348623157e308), log(2.2250738585072014e-308), log(4.9406564584124654e-324)})
        e.push_back(v / base_log);
    for (double v : {1.0, 0.5, 1e-3, 1e-8, 1e-20, 87.33654, 88.72283, -103.97208, 709.78, -745.13, 708.39, -708.39})
        e.push_back(v);
    return e;
}
inline std::vector<double> log_edges() {
    return {1.0, 0.5, 2.0, 0.75, 1.5, 1 + 1e-3, 1 - 1e-3, 1 + 1e-7, 1 - 1e-7, 0.70710678118654752, 1.4142135623730951,
            10.0, 100.0, M_E, 1e-38, 1e38, 1e-308, 1e308};
}
inline std::vector<double> unit_edges() { return {1.0, 0.5, 0.999, 0.9999999, 1e-4, 1e-8, 0.7071067811865476, 0.8660254037844386}; }
inline std::vector<double> int_edges() {
    std::vector<double> e = {0.5, 1.5, 2.5, 3.5, 0.49999997, 0.5000001, 1e-10, 4503599627370495.5};
    for (int k : {8, 16, 22, 23, 24, 31, 32, 52, 53, 62, 63, 64}) e.push_back(ldexp(1, k)), e.push_back(ldexp(1, k) + 0.5);
    return e;
}
inline std::vector<double> cvt_edges() {
    std::vector<double> e = int_edges();
    for (double v : {-0.5, -1.5, -2.5, -0.3, 0.3, 2147483647.5, 2147483648.0, 4294967295.5, 4294967296.0,
                     9223372036854775807.0, 18446744073709551615.0})
        e.push_back(v);
    // The ends of the integer ranges as f32 and f64 values (the largest below
    // 2^31, 2^32, 2^63, 2^64) and the halfway points below each power of two
    // that still has a fraction.
    for (double v : {2147483520.0, 4294967040.0, 0x1p63 - 0x1p39, 0x1p64 - 0x1p40, 0x1p63 - 1024, 0x1p64 - 2048})
        e.push_back(v);
    for (int k = 1; k <= 52; ++k) e.push_back(ldexp(1, k) - 0.5);
    return e;
}

// The hard points of single functions.
inline std::vector<double> no_edges() { return {}; }
inline std::vector<double> cbrt_edges() { return {1.0, 8.0, 27.0, 0.125}; }
inline std::vector<double> erf_edges() { return {0.5, 1, 2, 3, 4, 6, 10, 0.00390625, 3.91796875, 5.91796875}; }
inline std::vector<double> erfc_edges() { return {0.5, 1, 2, 3, 4, 6, 10, 10.05, 26.5, 27.2}; }
inline std::vector<double> tgamma_edges() { return {0.5, 1, 2, 3, 10, 35.04, 171.62, -0.5, -1.5, -170.5}; }
inline std::vector<double> lgamma_edges() { return {1, 2, 0.5, 2.5, -0.5, -2.5, 4e36, 2.5e305}; }
inline std::vector<double> narrow_edges() {
    return {3.4028234663852886e38, 3.4028235677973366e38, 1.1754943508222875e-38, 1.401298464324817e-45,
            7.006492321624085e-46, 1.0000000596046448, 1.0000000894069672};
}

} // namespace nepa::acc::edges
