# Tables of the f64 exponentials and logarithms, and their copies of the
# rounded-reciprocal log table.
nepa_table(explog_f64_tables.cpp explog_f64_tables.h)
nepa_table(rrlog_table.cpp rrlog_e_f64_log.h e NEPA_RRLOG_E_LOG)
nepa_table(rrlog_table.cpp rrlog_e_f64_log1p.h e NEPA_RRLOG_E_LOG1P)
nepa_table(rrlog_table.cpp rrlog_2_f64_log2.h 2 NEPA_RRLOG_2_LOG2)
nepa_table(rrlog_table.cpp rrlog_10_f64_log10.h 10 NEPA_RRLOG_10_LOG10)
