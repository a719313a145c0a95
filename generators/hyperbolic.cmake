# Tables of the hyperbolic functions (kernels and special-case routines),
# computed with MPFR from their defining rules at build time.
nepa_generator(nepa_gen_hyperbolic ${CMAKE_CURRENT_LIST_DIR}/hyperbolic_tables.cpp hyperbolic_tables.h
               "Generating the hyperbolic tables")
# The copies of the rounded-reciprocal log table in the f64 asinh, acosh and
# atanh blocks, one per function and class.
nepa_rrlog_table(rrlog_e_f64_asinh.h NEPA_RRLOG_E_ASINH e)
nepa_rrlog_table(rrlog_e_f64_asinh_native.h NEPA_RRLOG_E_ASINH_NATIVE e)
nepa_rrlog_table(rrlog_e_f64_acosh.h NEPA_RRLOG_E_ACOSH e)
nepa_rrlog_table(rrlog_e_f64_acosh_native.h NEPA_RRLOG_E_ACOSH_NATIVE e)
nepa_rrlog_table(rrlog_e_f64_atanh.h NEPA_RRLOG_E_ATANH e)
nepa_rrlog_table(rrlog_e_f64_atanh_native.h NEPA_RRLOG_E_ATANH_NATIVE e)
