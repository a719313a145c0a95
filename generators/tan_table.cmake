# The tangent breakpoint tables (f32 and f64): ruled fields from MPFR, the
# polynomial fields from a weighted minimax fit in MPFR, at build time.
nepa_table(tan_table.cpp tan_table.h)
# The tangent's own copies of the reduction-bit tables of the large-argument
# reduction (the same generator as the sine's).
nepa_table(trig_tables.cpp tan_redbits_f32.h redbits32 NEPA_TAN_REDBITS_F32)
nepa_table(trig_tables.cpp tan_redbits_f64.h redbits64 NEPA_TAN_REDBITS_F64)
