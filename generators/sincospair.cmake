# Tables of the paired sine and cosine: their own copies of the reduction-bit
# tables and breakpoint tables (the sine's orientation; the cosine reads a
# quarter turn further on), and the routines' 4/pi chunk and pi/32 tables.
nepa_table(trig_tables.cpp sincospair_redbits_f32.h redbits32 NEPA_SINCOSPAIR_REDBITS_F32)
nepa_table(trig_tables.cpp sincospair_bp_f32.h breakpoints32 NEPA_SINCOSPAIR_BP_F32 0)
nepa_table(trig_tables.cpp sincospair_redbits_f64.h redbits64 NEPA_SINCOSPAIR_REDBITS_F64)
nepa_table(trig_tables.cpp sincospair_bp_f64.h breakpoints64 NEPA_SINCOSPAIR_BP_F64 0)
