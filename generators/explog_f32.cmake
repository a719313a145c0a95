# Tables of the f32 exponentials and logarithms (kernels and special-case
# routines), computed with MPFR from their defining rules at build time.
nepa_generator(nepa_gen_explog_f32 ${CMAKE_CURRENT_LIST_DIR}/explog_f32_tables.cpp explog_f32_tables.h
               "Generating the f32 exponential and logarithm tables")
