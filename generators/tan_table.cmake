# The tangent breakpoint tables (f32 and f64): ruled fields from MPFR, the
# polynomial fields from a weighted minimax fit in MPFR, at build time.
nepa_generator(nepa_gen_tan_table ${CMAKE_CURRENT_LIST_DIR}/tan_table.cpp tan_table.h
               "Generating the tangent breakpoint tables")
# The tangent's own copies of the reduction-bit tables of the large-argument
# reduction (the same generator as the sine's).
nepa_trig_table(tan_redbits_f32.h NEPA_TAN_REDBITS_F32 redbits32)
nepa_trig_table(tan_redbits_f64.h NEPA_TAN_REDBITS_F64 redbits64)
