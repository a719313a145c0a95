/* A C program of the library's user: the header from the installed include
 * directory, the library from the installed prefix, nothing of the sources;
 * built with no flags of its own but those the package gives (-mavx).
 *
 * It calls exports of every kind whose convention coincides with the C
 * compiler's, through pointers of their C function types, and checks the
 * results bit for bit: vector arguments and results of 16 and 32 bytes in
 * xmm/ymm0-2 (16-byte types also for 8- and 12-byte vectors); width 1 in lane
 * 0 of a 16-byte vector; width-1 integer arguments and the output pointer on
 * the stack; width-1 integer results in eax and edx:eax; sincosreg's two
 * width-1 results in lanes 0 and 1 of one vector. */
#include <ocl_nepa_w5.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef float f32x4 __attribute__((vector_size(16)));
typedef float f32x8 __attribute__((vector_size(32)));
typedef double f64x2 __attribute__((vector_size(16)));
typedef double f64x4 __attribute__((vector_size(32)));
typedef int32_t i32x4 __attribute__((vector_size(16)));

static int failures;

static void check(const char* name, const void* got, const void* want, size_t bytes) {
    const unsigned char* g = got;
    const unsigned char* w = want;
    if (memcmp(got, want, bytes) == 0) {
        printf("%-36s ok\n", name);
        return;
    }
    printf("%-36s WRONG\n  got: ", name);
    for (size_t i = bytes; i-- > 0;) printf("%02x%s", g[i], i % 4 == 0 ? " " : "");
    printf("\n want: ");
    for (size_t i = bytes; i-- > 0;) printf("%02x%s", w[i], i % 4 == 0 ? " " : "");
    printf("\n");
    ++failures;
}

int main(void) {
    {
        f32x4 (*fn)(f32x4) = (f32x4 (*)(f32x4))__ocl_nepa_w5_fabsf4;
        f32x4 r = fn((f32x4){-1.5f, 2.0f, -0.0f, -INFINITY});
        f32x4 want = {1.5f, 2.0f, 0.0f, INFINITY};
        check("__ocl_nepa_w5_fabsf4", &r, &want, sizeof r);
    }
    {
        f32x4 (*fn)(f32x4) = (f32x4 (*)(f32x4))__ocl_nepa_w5_sqrtf4;
        f32x4 r = fn((f32x4){4.0f, 0.25f, 0x1p-148f, INFINITY});
        f32x4 want = {2.0f, 0.5f, 0x1p-74f, INFINITY};
        check("__ocl_nepa_w5_sqrtf4", &r, &want, sizeof r);
    }
    {
        f32x4 (*fn)(f32x4) = (f32x4 (*)(f32x4))__ocl_nepa_w5_expf4;
        f32x4 r = fn((f32x4){0.0f, -INFINITY, INFINITY, -200.0f});
        f32x4 want = {1.0f, 0.0f, INFINITY, 0.0f};
        check("__ocl_nepa_w5_expf4", &r, &want, sizeof r);
    }
    {
        /* Three arguments, xmm0-2; 0.1f * 10 - 1 is 2^-26 when fused. */
        f32x4 (*fn)(f32x4, f32x4, f32x4) = (f32x4 (*)(f32x4, f32x4, f32x4))__ocl_nepa_w5_fmaf4;
        f32x4 r = fn((f32x4){2.0f, 0.1f, 1.0f, 3.0f}, (f32x4){3.0f, 10.0f, 1.0f, -1.0f},
                     (f32x4){1.0f, -1.0f, -1.0f, 3.0f});
        f32x4 want = {7.0f, 0x1p-26f, 0.0f, 0.0f};
        check("__ocl_nepa_w5_fmaf4", &r, &want, sizeof r);
    }
    {
        /* Width 2 of f32: a 16-byte vector, its first two lanes. */
        f32x4 (*fn)(f32x4, f32x4) = (f32x4 (*)(f32x4, f32x4))__ocl_nepa_w5_fminf2;
        f32x4 r = fn((f32x4){1.0f, NAN, 9.0f, 9.0f}, (f32x4){-2.0f, 5.0f, 9.0f, 9.0f});
        f32x4 want = {-2.0f, 5.0f};
        check("__ocl_nepa_w5_fminf2", &r, &want, 2 * sizeof(float));
    }
    {
        f64x2 (*fn)(f64x2, f64x2) = (f64x2 (*)(f64x2, f64x2))__ocl_nepa_w5_copysign2;
        f64x2 r = fn((f64x2){1.5, -2.0}, (f64x2){-0.0, 3.0});
        f64x2 want = {-1.5, 2.0};
        check("__ocl_nepa_w5_copysign2", &r, &want, sizeof r);
    }
    {
        f32x8 (*fn)(f32x8, f32x8) = (f32x8 (*)(f32x8, f32x8))__ocl_nepa_w5_fmaxf8;
        f32x8 r = fn((f32x8){1.0f, NAN, -2.0f, 3.0f, -0.5f, 7.0f, 1e30f, -INFINITY},
                     (f32x8){2.0f, 5.0f, -1.0f, 3.0f, -0.25f, NAN, 1e-30f, -1.0f});
        f32x8 want = {2.0f, 5.0f, -1.0f, 3.0f, -0.25f, 7.0f, 1e30f, -1.0f};
        check("__ocl_nepa_w5_fmaxf8", &r, &want, sizeof r);
    }
    {
        f64x4 (*fn)(f64x4) = (f64x4 (*)(f64x4))__ocl_nepa_w5_floor4;
        f64x4 r = fn((f64x4){-0.5, 2.7, -3.2, 1e300});
        f64x4 want = {-1.0, 2.0, -4.0, 1e300};
        check("__ocl_nepa_w5_floor4", &r, &want, sizeof r);
    }
    {
        /* A 32-byte argument, a 16-byte result. */
        f32x4 (*fn)(f64x4) = (f32x4 (*)(f64x4))__ocl_nepa_w5_cvtfp64tofp32rtz4;
        f32x4 r = fn((f64x4){1.0 + 0x1p-30, -3.5, 1e300, 0x1p-149});
        f32x4 want = {1.0f, -3.5f, 0x1.fffffep127f, 0x1p-149f};
        check("__ocl_nepa_w5_cvtfp64tofp32rtz4", &r, &want, sizeof r);
    }
    {
        /* Width 1: lane 0 of a 16-byte vector, never the x87 stack. */
        f64x2 (*fn)(f64x2) = (f64x2 (*)(f64x2))__ocl_nepa_w5_sqrt1;
        f64x2 r = fn((f64x2){2.0, -1.0});
        double want = 0x1.6a09e667f3bcdp0;
        check("__ocl_nepa_w5_sqrt1", &r, &want, sizeof want);
    }
    {
        /* A width-1 i32 argument at esp+4. */
        f32x4 (*fn)(f32x4, int32_t) = (f32x4 (*)(f32x4, int32_t))__ocl_nepa_w5_ldexpf1;
        f32x4 r = fn((f32x4){1.5f}, -130);
        float want = 0x1.8p-130f;
        check("__ocl_nepa_w5_ldexpf1", &r, &want, sizeof want);
    }
    {
        /* A width-1 u64 argument at esp+4, low half first. */
        f64x2 (*fn)(uint64_t) = (f64x2 (*)(uint64_t))__ocl_nepa_w5_nan1;
        f64x2 r = fn(0x0000000100000002ull);
        uint64_t want = 0x7ff8000100000002ull;
        check("__ocl_nepa_w5_nan1", &r, &want, sizeof want);
    }
    {
        /* Width-1 integer results: i32 in eax, i64 in edx:eax. */
        int32_t (*ilogb)(f32x4) = (int32_t (*)(f32x4))__ocl_nepa_w5_ilogbf1;
        int32_t e = ilogb((f32x4){1000.0f}), want_e = 9;
        check("__ocl_nepa_w5_ilogbf1", &e, &want_e, sizeof e);
        int64_t (*cvt)(f32x4) = (int64_t (*)(f32x4))__ocl_nepa_w5_cvtfptoi64rtzsatf1;
        int64_t i = cvt((f32x4){-3e10f}), want_i = -30000001024ll;
        check("__ocl_nepa_w5_cvtfptoi64rtzsatf1", &i, &want_i, sizeof i);
    }
    {
        /* Integer divisions at width 1: both operands on the stack; idivrem
         * returns the quotient in eax and the remainder in edx, read here as
         * one 64-bit result. */
        int32_t (*idiv)(int32_t, int32_t) = (int32_t (*)(int32_t, int32_t))__ocl_nepa_w5_idiv1;
        int32_t q = idiv(-7, 2), want_q = -3;
        check("__ocl_nepa_w5_idiv1", &q, &want_q, sizeof q);
        uint64_t (*idivrem)(int32_t, int32_t) = (uint64_t (*)(int32_t, int32_t))__ocl_nepa_w5_idivrem1;
        uint64_t qr = idivrem(7, -2), want_qr = ((uint64_t)1 << 32) | (uint32_t)-3;
        check("__ocl_nepa_w5_idivrem1", &qr, &want_qr, sizeof qr);
    }
    {
        /* The output pointer at esp+4: a whole 16-byte vector is written. */
        f32x4 (*fn)(f32x4, i32x4*) = (f32x4 (*)(f32x4, i32x4*))__ocl_nepa_w5_frexpf4;
        i32x4 e = {0};
        f32x4 r = fn((f32x4){8.0f, -0.75f, 0.0f, 0x1p-140f}, &e);
        f32x4 want = {0.5f, -0.75f, 0.0f, 0.5f};
        i32x4 want_e = {4, 0, 0, -139};
        check("__ocl_nepa_w5_frexpf4", &r, &want, sizeof r);
        check("__ocl_nepa_w5_frexpf4 (exponents)", &e, &want_e, sizeof e);
    }
    {
        /* sincosreg at width 1: sine in lane 0, cosine in lane 1. */
        f32x4 (*fn)(f32x4) = (f32x4 (*)(f32x4))__ocl_nepa_w5_sincosregf1;
        f32x4 r = fn((f32x4){-0.0f});
        float want[2] = {-0.0f, 1.0f};
        check("__ocl_nepa_w5_sincosregf1", &r, want, sizeof want);
    }
    if (failures) printf("%d of the calls returned wrong results\n", failures);
    return failures != 0;
}
