# Arctangent tables of the inverse trigonometric functions: the quarter table
# of the f64 atan kernels and the breakpoint table of the atan2 and atan2pi
# routines (generated/invtrig_tables.h).
nepa_generator(nepa_gen_invtrig_tables ${CMAKE_CURRENT_LIST_DIR}/invtrig_tables.cpp invtrig_tables.h
               "Generating the arctangent tables")
