# Tables of the cube root and reciprocal cube root (kernels and special-case
# routines), computed with MPFR from their rules at build time.
nepa_generator(nepa_gen_cbrt ${CMAKE_CURRENT_LIST_DIR}/cbrt_tables.cpp cbrt_tables.h
               "Generating the cube-root tables")
