# Tables of the f64 exponentials and logarithms, and the rounded-reciprocal
# log table, which the powers and the hyperbolic functions copy as well.
find_library(NEPA_GEN_MPFR_LIB mpfr REQUIRED)
find_library(NEPA_GEN_GMP_LIB gmp REQUIRED)

add_executable(nepa_gen_explog_f64 ${CMAKE_SOURCE_DIR}/generators/explog_f64_tables.cpp)
target_link_libraries(nepa_gen_explog_f64 PRIVATE ${NEPA_GEN_MPFR_LIB} ${NEPA_GEN_GMP_LIB})
set(_nepa_explog_f64_h ${CMAKE_BINARY_DIR}/generated/explog_f64_tables.h)
add_custom_command(
  OUTPUT ${_nepa_explog_f64_h}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND nepa_gen_explog_f64 ${_nepa_explog_f64_h}
  DEPENDS nepa_gen_explog_f64
  COMMENT "Generating the f64 exponential and logarithm tables")
list(APPEND NEPA_GENERATED ${_nepa_explog_f64_h})

# The rounded-reciprocal log table generator, shared by every family that
# keeps a copy of the table.
add_executable(nepa_gen_rrlog ${CMAKE_SOURCE_DIR}/generators/rrlog_table.cpp)
target_link_libraries(nepa_gen_rrlog PRIVATE ${NEPA_GEN_MPFR_LIB} ${NEPA_GEN_GMP_LIB})

# nepa_rrlog_table(<header name> <macro name> <e|2|10>): writes
# ${CMAKE_BINARY_DIR}/generated/<header name> defining <macro name> as the
# 513 entries of the table in the given base, and adds it to NEPA_GENERATED.
# Generator scripts included after this one (the globbing is alphabetical)
# may call it for their own copies.
function(nepa_rrlog_table header macro base)
  set(out ${CMAKE_BINARY_DIR}/generated/${header})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND nepa_gen_rrlog ${base} ${macro} ${out}
    DEPENDS nepa_gen_rrlog
    COMMENT "Generating ${header}")
  set(NEPA_GENERATED ${NEPA_GENERATED} ${out} PARENT_SCOPE)
endfunction()

nepa_rrlog_table(rrlog_e_f64_log.h NEPA_RRLOG_E_LOG e)
nepa_rrlog_table(rrlog_e_f64_log1p.h NEPA_RRLOG_E_LOG1P e)
nepa_rrlog_table(rrlog_2_f64_log2.h NEPA_RRLOG_2_LOG2 2)
nepa_rrlog_table(rrlog_10_f64_log10.h NEPA_RRLOG_10_LOG10 10)
