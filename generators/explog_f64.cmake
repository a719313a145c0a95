# Tables of the f64 exponentials and logarithms, and their copies of the
# rounded-reciprocal log table.
nepa_generator(nepa_gen_explog_f64 ${CMAKE_CURRENT_LIST_DIR}/explog_f64_tables.cpp explog_f64_tables.h
               "Generating the f64 exponential and logarithm tables")
nepa_rrlog_table(rrlog_e_f64_log.h NEPA_RRLOG_E_LOG e)
nepa_rrlog_table(rrlog_e_f64_log1p.h NEPA_RRLOG_E_LOG1P e)
nepa_rrlog_table(rrlog_2_f64_log2.h NEPA_RRLOG_2_LOG2 2)
nepa_rrlog_table(rrlog_10_f64_log10.h NEPA_RRLOG_10_LOG10 10)
