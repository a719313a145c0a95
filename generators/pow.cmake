# Tables of the power functions (kernels and special-case routines), computed
# with MPFR from their rules at build time, and the copies of the
# rounded-reciprocal log table that the power kernels keep.
nepa_generator(nepa_gen_pow ${CMAKE_CURRENT_LIST_DIR}/pow_tables.cpp pow_tables.h
               "Generating the power tables")
