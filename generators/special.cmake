# Tables of the error and gamma functions (kernels and special-case
# routines), computed with MPFR from their defining rules at build time.
nepa_table(special_tables.cpp special_tables.h)

# The fits behind two committed tables, MPFR Remez programs built with the
# generators (they take seconds and minutes, so the build does not run them):
# the block rows of f64 tgamma (special/tgamma_f64_rows.inc) and the binade
# rows and root windows of f64 lgamma (special/lgamma_f64_rows.inc).  The
# tests fit.tgamma_f64 and fit.lgamma_f64 (long) rerun them and compare with
# the committed files (tests/CMakeLists.txt).
foreach(fit tgamma_f64 lgamma_f64)
  nepa_mpfr_program(nepa_fit_${fit} ${CMAKE_CURRENT_LIST_DIR}/fit_${fit}.cpp)
endforeach()
