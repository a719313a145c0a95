# Tables of the power functions (kernels and special-case routines), computed
# with MPFR from their rules at build time, and the copies of the
# rounded-reciprocal log table that the power kernels keep.
nepa_table(pow_tables.cpp pow_tables.h)
nepa_table(rrlog_table.cpp rrlog_e_f64_pow_native.h e NEPA_RRLOG_E_POW_NATIVE)
nepa_table(rrlog_table.cpp rrlog_e_f64_powr_native.h e NEPA_RRLOG_E_POWR_NATIVE)
nepa_table(rrlog_table.cpp rrlog_e_f64_pown_native.h e NEPA_RRLOG_E_POWN_NATIVE)
nepa_table(rrlog_table.cpp rrlog_e_f64_rootn_native.h e NEPA_RRLOG_E_ROOTN_NATIVE)
nepa_table(rrlog_table.cpp rrlog_e_f32_pow.h e NEPA_RRLOG_E_POWF)
