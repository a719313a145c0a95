# Tables of sine and cosine: the reduction-bit tables and breakpoint tables
# of the large-argument paths (the cosine blocks hold the quarter-turned
# copies), one header per table, expanded inside each constant block.
nepa_table(trig_tables.cpp sincos_redbits_f32.h redbits32 NEPA_SINCOS_REDBITS_F32)
nepa_table(trig_tables.cpp sincos_bp_f32_sin.h breakpoints32 NEPA_SINCOS_BP_F32_SIN 0)
nepa_table(trig_tables.cpp sincos_bp_f32_cos.h breakpoints32 NEPA_SINCOS_BP_F32_COS 64)
nepa_table(trig_tables.cpp sincos_redbits_f64.h redbits64 NEPA_SINCOS_REDBITS_F64)
nepa_table(trig_tables.cpp sincos_bp_f64_sin.h breakpoints64 NEPA_SINCOS_BP_F64_SIN 0)
nepa_table(trig_tables.cpp sincos_bp_f64_cos.h breakpoints64 NEPA_SINCOS_BP_F64_COS 128)
# The special-case routines' 4/pi chunk table and pi/32 breakpoint table.
nepa_table(trig_tables.cpp sincos_chunks4pi.h chunks4pi NEPA_SINCOS_CHUNKS4PI)
nepa_table(trig_tables.cpp sincos_pio32.h pio32 NEPA_SINCOS_PIO32)
