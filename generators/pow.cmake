# Tables of the power functions (kernels and special-case routines), computed
# with MPFR from their rules at build time, and the copies of the
# rounded-reciprocal log table that the power kernels keep.
nepa_generator(nepa_gen_pow ${CMAKE_CURRENT_LIST_DIR}/pow_tables.cpp pow_tables.h
               "Generating the power tables")
nepa_rrlog_table(rrlog_e_f64_pow_native.h NEPA_RRLOG_E_POW_NATIVE e)
nepa_rrlog_table(rrlog_e_f64_powr_native.h NEPA_RRLOG_E_POWR_NATIVE e)
nepa_rrlog_table(rrlog_e_f64_pown_native.h NEPA_RRLOG_E_POWN_NATIVE e)
nepa_rrlog_table(rrlog_e_f64_rootn_native.h NEPA_RRLOG_E_ROOTN_NATIVE e)
nepa_rrlog_table(rrlog_e_f32_pow.h NEPA_RRLOG_E_POWF e)
