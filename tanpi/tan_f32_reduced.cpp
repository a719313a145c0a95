// f32 tan, native, half and rm: one kernel per width over three constant
// blocks of the same content (tanpi/tan_paths.h).
#include "module/kernels.h"
#include "tanpi/tan_paths.h"

namespace nepa::fam {

template <class T, Cls C> struct tan;
template <> struct tan<float, Cls::native> : tan_paths::path<float, Cls::native> {};
template <> struct tan<float, Cls::half> : tan_paths::path<float, Cls::half> {};
template <> struct tan<float, Cls::rm> : tan_paths::path<float, Cls::rm> {};

} // namespace nepa::fam

NEPA_EXPORTS_TAN_F32_REDUCED(NEPA_DEFINE_KERNELS)
