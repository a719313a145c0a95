// The signature shapes of the library, by name.  An export-list entry names
// its shape; `of<T>` instantiates it for the entry's element type T.
#pragma once

#include "frame/signature.h"

namespace nepa::sig {

template <class T> using code_t = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

struct unary    { template <class T> using of = Sig<In<T>, Out<T>>; };                  // r = f(x)
struct binary   { template <class T> using of = Sig<In<T, T>, Out<T>>; };               // r = f(x, y)
struct ternary  { template <class T> using of = Sig<In<T, T, T>, Out<T>>; };            // r = f(a, b, c)
struct scaled   { template <class T> using of = Sig<In<T, int32_t>, Out<T>>; };         // ldexp, pown, rootn
struct nan_code { template <class T> using of = Sig<In<code_t<T>>, Out<T>>; };          // nan
struct to_int   { template <class T> using of = Sig<In<T>, Out<int32_t>>; };            // ilogb
struct with_own { template <class T> using of = Sig<In<T>, Out<T>, Ptr<T>>; };          // modf, fract, sincos
struct with_i32 { template <class T> using of = Sig<In<T>, Out<T>, Ptr<int32_t>>; };    // frexp, lgammar
struct remquo   { template <class T> using of = Sig<In<T, T>, Out<T>, Ptr<int32_t>>; }; // remquo
struct pair     { template <class T> using of = Sig<In<T>, Out<T, T>>; };               // sincosreg
struct divrem   { template <class T> using of = Sig<In<T, T>, Out<T, T>>; };            // idivrem, udivrem

// Conversions: T is the floating-point side.
template <class I> struct from_fp { template <class T> using of = Sig<In<T>, Out<I>>; };
template <class I> struct to_fp   { template <class T> using of = Sig<In<I>, Out<T>>; };
struct narrow   { template <class T> using of = Sig<In<double>, Out<float>>; };          // f64 -> f32

} // namespace nepa::sig
