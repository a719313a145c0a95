# Tables of the hyperbolic functions (kernels and special-case routines),
# computed with MPFR from their defining rules at build time.
nepa_table(hyperbolic_tables.cpp hyperbolic_tables.h)
# The copies of the rounded-reciprocal log table in the f64 asinh, acosh and
# atanh blocks, one per function and class.
nepa_table(rrlog_table.cpp rrlog_e_f64_asinh.h e NEPA_RRLOG_E_ASINH)
nepa_table(rrlog_table.cpp rrlog_e_f64_asinh_native.h e NEPA_RRLOG_E_ASINH_NATIVE)
nepa_table(rrlog_table.cpp rrlog_e_f64_acosh.h e NEPA_RRLOG_E_ACOSH)
nepa_table(rrlog_table.cpp rrlog_e_f64_acosh_native.h e NEPA_RRLOG_E_ACOSH_NATIVE)
nepa_table(rrlog_table.cpp rrlog_e_f64_atanh.h e NEPA_RRLOG_E_ATANH)
nepa_table(rrlog_table.cpp rrlog_e_f64_atanh_native.h e NEPA_RRLOG_E_ATANH_NATIVE)
