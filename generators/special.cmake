# Tables of the error and gamma functions (kernels and special-case
# routines), computed with MPFR from their defining rules at build time.
nepa_generator(nepa_gen_special ${CMAKE_CURRENT_LIST_DIR}/special_tables.cpp special_tables.h
               "Generating the error and gamma function tables")

# The fit of f64 tgamma's block rows: run by hand, its output committed as
# special/tgamma_f64_rows.inc (not part of the build's table generation).
add_executable(nepa_fit_tgamma_f64 ${CMAKE_CURRENT_LIST_DIR}/fit_tgamma_f64.cpp)
target_compile_options(nepa_fit_tgamma_f64 PRIVATE -mfpmath=sse -msse2)
target_link_libraries(nepa_fit_tgamma_f64 PRIVATE ${NEPA_MPFR_LIB} ${NEPA_GMP_LIB})
set_target_properties(nepa_fit_tgamma_f64 PROPERTIES EXCLUDE_FROM_ALL ON)

# The fit of f64 lgamma's binade rows and root windows: run by hand, its
# output committed as special/lgamma_f64_rows.inc.
add_executable(nepa_fit_lgamma_f64 ${CMAKE_CURRENT_LIST_DIR}/fit_lgamma_f64.cpp)
target_compile_options(nepa_fit_lgamma_f64 PRIVATE -mfpmath=sse -msse2)
target_link_libraries(nepa_fit_lgamma_f64 PRIVATE ${NEPA_MPFR_LIB} ${NEPA_GMP_LIB})
set_target_properties(nepa_fit_lgamma_f64 PROPERTIES EXCLUDE_FROM_ALL ON)
