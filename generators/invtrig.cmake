# Arctangent tables of the inverse trigonometric functions: the quarter table
# of the f64 atan kernels and the breakpoint table of the atan2 and atan2pi
# routines (generated/invtrig_tables.h).
nepa_table(invtrig_tables.cpp invtrig_tables.h)
