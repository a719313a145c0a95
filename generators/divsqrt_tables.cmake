# Seed tables of the square-root, hypotenuse and reciprocal-square-root
# routines: basic/divsqrt_routines.cpp includes generated/divsqrt_tables.h.
nepa_table(divsqrt_tables.cpp divsqrt_tables.h)
