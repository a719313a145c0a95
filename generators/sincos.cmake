# Tables of sine and cosine: the reduction-bit tables and breakpoint tables
# of the large-argument paths (the cosine blocks hold the quarter-turned
# copies), one header per table, expanded inside each constant block.
nepa_trig_table(sincos_redbits_f32.h NEPA_SINCOS_REDBITS_F32 redbits32)
nepa_trig_table(sincos_bp_f32_sin.h NEPA_SINCOS_BP_F32_SIN breakpoints32 0)
nepa_trig_table(sincos_bp_f32_cos.h NEPA_SINCOS_BP_F32_COS breakpoints32 64)
nepa_trig_table(sincos_redbits_f64.h NEPA_SINCOS_REDBITS_F64 redbits64)
nepa_trig_table(sincos_bp_f64_sin.h NEPA_SINCOS_BP_F64_SIN breakpoints64 0)
nepa_trig_table(sincos_bp_f64_cos.h NEPA_SINCOS_BP_F64_COS breakpoints64 128)
# The special-case routines' 4/pi chunk table and pi/32 breakpoint table.
nepa_trig_table(sincos_chunks4pi.h NEPA_SINCOS_CHUNKS4PI chunks4pi)
nepa_trig_table(sincos_pio32.h NEPA_SINCOS_PIO32 pio32)
