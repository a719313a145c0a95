# Seed tables of the square-root, hypotenuse and reciprocal-square-root
# routines: basic/divsqrt_routines.cpp includes generated/divsqrt_tables.h.
nepa_generator(nepa_gen_divsqrt_tables ${CMAKE_CURRENT_LIST_DIR}/divsqrt_tables.cpp divsqrt_tables.h
               "Generating the square-root seed tables")
