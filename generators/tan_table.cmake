# The tangent breakpoint tables (f32 and f64): ruled fields from MPFR, the
# polynomial fields from a weighted minimax fit in MPFR, at build time.
nepa_generator(nepa_gen_tan_table ${CMAKE_CURRENT_LIST_DIR}/tan_table.cpp tan_table.h
               "Generating the tangent breakpoint tables")
