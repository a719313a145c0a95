# The Windows form: __ocl_nepa_w5.dll, a PE32 DLL cross-built from the same
# kernel and routine sources, with the same flags and the same export list
# as the shared object.  Included by the top-level CMakeLists.txt when the
# target is Windows, after the source lists are known.
#
# Programs that run during the build (the table generators and the export
# list's expansion) run on the build machine: they come from a native build
# tree of the same sources, NEPA_HOST_BUILD, whose tables, expanded export
# list and public header this build brings up to date first and then uses as
# they are.

set(NEPA_HOST_BUILD "" CACHE PATH "Native build tree of the same sources (tables and export list)")
if(NOT NEPA_HOST_BUILD OR NOT EXISTS ${NEPA_HOST_BUILD}/CMakeCache.txt)
  message(FATAL_ERROR "The Windows form needs a configured native build of the same sources: "
                      "-DNEPA_HOST_BUILD=<dir> (scripts/build.sh and scripts/test.sh use build/)")
endif()
get_filename_component(NEPA_HOST_BUILD ${NEPA_HOST_BUILD} ABSOLUTE)

# On PE all code is position-independent and symbols are not exported by
# visibility: the DLL exports exactly what its module-definition file lists.
foreach(v NEPA_COMMON_FLAGS NEPA_KERNEL_FLAGS NEPA_ROUTINE_FLAGS)
  list(REMOVE_ITEM ${v} -fPIC -fvisibility=hidden)
endforeach()

# The generators' headers, as the native build writes them (whatever
# generators/*.cmake declares there; a new one is picked up when it appears).
file(GLOB NEPA_GENERATED CONFIGURE_DEPENDS ${NEPA_HOST_BUILD}/generated/*.h)

set(NEPA_EXPORT_LIST ${NEPA_HOST_BUILD}/exports.txt)
set(NEPA_EXPORT_DEF ${NEPA_HOST_BUILD}/exports.def)
set(NEPA_PUBLIC_HEADER ${NEPA_HOST_BUILD}/include/ocl_nepa_w5.h)
set(NEPA_EXPORT_TABLE ${NEPA_HOST_BUILD}/exports.tsv)
add_custom_target(nepa_host_outputs
  COMMAND ${CMAKE_COMMAND} --build ${NEPA_HOST_BUILD} --target nepa_tables nepa_exports
  BYPRODUCTS ${NEPA_GENERATED} ${NEPA_EXPORT_LIST} ${NEPA_EXPORT_DEF} ${NEPA_PUBLIC_HEADER} ${NEPA_EXPORT_TABLE}
  COMMENT "Bringing the native build's tables and export list up to date"
  USES_TERMINAL)

add_library(nepa_routines OBJECT ${NEPA_ROUTINE_SOURCES})
target_compile_options(nepa_routines PRIVATE ${NEPA_ROUTINE_FLAGS})
target_include_directories(nepa_routines PRIVATE ${CMAKE_SOURCE_DIR} ${NEPA_HOST_BUILD}/generated)
add_dependencies(nepa_routines nepa_host_outputs)

# The DLL: the runtime's DLL start-up calls DllMain (module/entry.cpp); libgcc
# and anything of libstdc++ are linked in statically, so the DLL needs no
# runtime DLL of the compiler.  (The stack probe is the library's own,
# frame/probe.cpp, not the runtime's.)
add_library(nepa_w5 SHARED ${NEPA_KERNEL_SOURCES} $<TARGET_OBJECTS:nepa_routines>)
target_compile_options(nepa_w5 PRIVATE ${NEPA_KERNEL_FLAGS})
target_include_directories(nepa_w5 PRIVATE ${CMAKE_SOURCE_DIR} ${NEPA_HOST_BUILD}/generated)
add_dependencies(nepa_w5 nepa_host_outputs)
set_target_properties(nepa_w5 PROPERTIES
  OUTPUT_NAME __ocl_nepa_w5 PREFIX "" SUFFIX ".dll" IMPORT_PREFIX "" IMPORT_SUFFIX ".dll.a"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS ${NEPA_EXPORT_DEF})
target_link_options(nepa_w5 PRIVATE
  ${NEPA_EXPORT_DEF} -static-libgcc -static-libstdc++
  -Wl,--no-undefined -Wl,--dynamicbase -Wl,--nxcompat -Wl,--disable-auto-import)
add_custom_command(TARGET nepa_w5 POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIB=$<TARGET_FILE:nepa_w5> -DLIST=${NEPA_EXPORT_LIST}
          -P ${CMAKE_SOURCE_DIR}/module/check_pe_exports.cmake
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP}
          "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:nepa_w5>,|>|$<JOIN:$<TARGET_OBJECTS:nepa_routines>,|>"
          -P ${CMAKE_SOURCE_DIR}/module/check_pe_data.cmake
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DFILES=$<TARGET_FILE:nepa_w5>
          -P ${CMAKE_SOURCE_DIR}/module/check_pcbase.cmake
  COMMENT "Checking the DLL's export table against the list, that the library's own code has no writable data, and that no code calls a PC thunk"
  VERBATIM)

if(NEPA_TESTS)
  enable_testing()
  add_subdirectory(tests/win)
endif()
