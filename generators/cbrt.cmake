# Tables of the cube root and reciprocal cube root (kernels and special-case
# routines), computed with MPFR from their rules at build time.
nepa_table(cbrt_tables.cpp cbrt_tables.h)
