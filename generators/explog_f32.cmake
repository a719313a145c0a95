# Tables of the f32 exponentials and logarithms (kernels and special-case
# routines), computed with MPFR from their defining rules at build time.
find_library(NEPA_EXPLOG_F32_MPFR mpfr REQUIRED)
find_library(NEPA_EXPLOG_F32_GMP gmp REQUIRED)
add_executable(nepa_gen_explog_f32 ${CMAKE_CURRENT_LIST_DIR}/explog_f32_tables.cpp)
target_compile_options(nepa_gen_explog_f32 PRIVATE -mfpmath=sse -msse2)
target_link_libraries(nepa_gen_explog_f32 PRIVATE ${NEPA_EXPLOG_F32_MPFR} ${NEPA_EXPLOG_F32_GMP})
set(NEPA_EXPLOG_F32_TABLES ${CMAKE_BINARY_DIR}/generated/explog_f32_tables.h)
add_custom_command(
  OUTPUT ${NEPA_EXPLOG_F32_TABLES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND nepa_gen_explog_f32 ${NEPA_EXPLOG_F32_TABLES}
  DEPENDS nepa_gen_explog_f32
  COMMENT "Generating the f32 exponential and logarithm tables")
list(APPEND NEPA_GENERATED ${NEPA_EXPLOG_F32_TABLES})
