// f32 tan, full precision: the kernels of the fast path in tanpi/tan_paths.h.
#include "module/kernels.h"
#include "tanpi/tan_paths.h"

namespace nepa::fam {

template <class T, Cls C> struct tan;
template <> struct tan<float, Cls::full> : tan_paths::path<float, Cls::full> {};

} // namespace nepa::fam

NEPA_EXPORTS_TAN_F32(NEPA_DEFINE_KERNELS)
