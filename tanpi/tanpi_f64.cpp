// f64 tanpi, full precision and native: the kernels of the fast paths in
// tanpi/tanpi_paths.h.
#include "module/kernels.h"
#include "tanpi/tanpi_paths.h"

namespace nepa::fam {

template <class T, Cls C> struct tanpi;
template <> struct tanpi<double, Cls::full> : tanpi_paths::path<double, Cls::full> {};
template <> struct tanpi<double, Cls::native> : tanpi_paths::path<double, Cls::native> {};

} // namespace nepa::fam

NEPA_EXPORTS_TANPI_F64(NEPA_DEFINE_KERNELS)
