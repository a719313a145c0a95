// f32 tanpi, full precision and native: the kernels of the fast paths in
// tanpi/tanpi_paths.h.
#include "module/kernels.h"
#include "tanpi/tanpi_paths.h"

namespace nepa::fam {

template <class T, Cls C> struct tanpi;
template <> struct tanpi<float, Cls::full> : tanpi_paths::path<float, Cls::full> {};
template <> struct tanpi<float, Cls::native> : tanpi_paths::path<float, Cls::native> {};

} // namespace nepa::fam

NEPA_EXPORTS_TANPI_F32(NEPA_DEFINE_KERNELS)
