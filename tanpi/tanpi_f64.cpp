// f64 tanpi, full precision and native: the kernels of the fast paths in
// tanpi/tanpi_paths.h.
#include "tanpi/tanpi_paths.h"

namespace nepa::fam {

template <class T, Cls C> struct tanpi;
template <> struct tanpi<double, Cls::full> : tanpi_f64::path<Cls::full> {};
template <> struct tanpi<double, Cls::native> : tanpi_f64::path<Cls::native> {};

} // namespace nepa::fam

NEPA_EXPORTS_TANPI_F64(NEPA_DEFINE_KERNELS)
