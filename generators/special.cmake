# Tables of the error and gamma functions (kernels and special-case
# routines), computed with MPFR from their defining rules at build time.
nepa_generator(nepa_gen_special ${CMAKE_CURRENT_LIST_DIR}/special_tables.cpp special_tables.h
               "Generating the error and gamma function tables")
