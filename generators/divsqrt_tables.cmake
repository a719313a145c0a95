# Seed tables of the square-root, hypotenuse and reciprocal-square-root
# routines: basic/divsqrt_routines.cpp includes generated/divsqrt_tables.h.
find_library(NEPA_MPFR_LIB mpfr REQUIRED)
find_library(NEPA_GMP_LIB gmp REQUIRED)
add_executable(nepa_gen_divsqrt_tables ${CMAKE_SOURCE_DIR}/generators/divsqrt_tables.cpp)
target_link_libraries(nepa_gen_divsqrt_tables PRIVATE ${NEPA_MPFR_LIB} ${NEPA_GMP_LIB})
set(NEPA_DIVSQRT_TABLES ${CMAKE_BINARY_DIR}/generated/divsqrt_tables.h)
add_custom_command(
  OUTPUT ${NEPA_DIVSQRT_TABLES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND nepa_gen_divsqrt_tables ${NEPA_DIVSQRT_TABLES}
  DEPENDS nepa_gen_divsqrt_tables
  COMMENT "Generating the square-root seed tables")
list(APPEND NEPA_GENERATED ${NEPA_DIVSQRT_TABLES})
