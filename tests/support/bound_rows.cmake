# The parts of the lane-mask bound table (tests/support/bound_rows.cpp) for a
# digest program: each part an object library of its own, compiled with
# NEPA_BOUND_PART set and the test support's flags, reading the generated
# tables of `generated` (made by the target `tables`); the program gets the
# parts' objects and their count as NEPA_BOUND_PARTS.  The parts are counted
# at configure time: a new one configures again.
function(nepa_bound_rows program generated tables)
  set(src ${CMAKE_SOURCE_DIR}/tests/support/bound_rows.cpp)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  file(STRINGS ${src} parts REGEX "^#(el)?if NEPA_BOUND_PART == ")
  list(LENGTH parts count)
  foreach(i RANGE 1 ${count})
    set(part ${program}_bound_rows_${i})
    add_library(${part} OBJECT ${src})
    target_compile_definitions(${part} PRIVATE NEPA_BOUND_PART=${i})
    target_include_directories(${part} PRIVATE ${CMAKE_SOURCE_DIR} ${generated})
    target_link_libraries(${part} PRIVATE nepa_test_support)
    add_dependencies(${part} ${tables})
    target_sources(${program} PRIVATE $<TARGET_OBJECTS:${part}>)
  endforeach()
  target_compile_definitions(${program} PRIVATE NEPA_BOUND_PARTS=${count})
endfunction()
