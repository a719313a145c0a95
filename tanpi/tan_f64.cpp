// f64 tan, full precision and native: the kernels of the fast path in
// tanpi/tan_paths.h.
#include "module/kernels.h"
#include "tanpi/tan_paths.h"

namespace nepa::fam {

template <class T, Cls C> struct tan;
template <> struct tan<double, Cls::full> : tan_paths::path<double, Cls::full> {};
template <> struct tan<double, Cls::native> : tan_paths::path<double, Cls::native> {};

} // namespace nepa::fam

NEPA_EXPORTS_TAN_F64(NEPA_DEFINE_KERNELS)
