# Tables of the hyperbolic functions (kernels and special-case routines),
# computed with MPFR from their defining rules at build time.
nepa_generator(nepa_gen_hyperbolic ${CMAKE_CURRENT_LIST_DIR}/hyperbolic_tables.cpp hyperbolic_tables.h
               "Generating the hyperbolic tables")
