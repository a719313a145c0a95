# Tables of the paired sine and cosine: their own copies of the reduction-bit
# tables and breakpoint tables (the sine's orientation; the cosine reads a
# quarter turn further on), and the routines' 4/pi chunk and pi/32 tables.
nepa_trig_table(sincospair_redbits_f32.h NEPA_SINCOSPAIR_REDBITS_F32 redbits32)
nepa_trig_table(sincospair_bp_f32.h NEPA_SINCOSPAIR_BP_F32 breakpoints32 0)
nepa_trig_table(sincospair_redbits_f64.h NEPA_SINCOSPAIR_REDBITS_F64 redbits64)
nepa_trig_table(sincospair_bp_f64.h NEPA_SINCOSPAIR_BP_F64 breakpoints64 0)
