# Tables of the f32 exponentials and logarithms (kernels and special-case
# routines), computed with MPFR from their defining rules at build time.
nepa_table(explog_f32_tables.cpp explog_f32_tables.h)
