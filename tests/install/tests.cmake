# The installed library, as its users see it: cmake --install into a prefix
# inside the build tree (the fixture), then the header alone, the version it
# states, and the README's example built against the installed copy only, as
# the README writes it: through pkg-config on the command line, find_package
# and pkg_check_modules, and run (under wine for the Windows form); the export
# table's test, with the installed table and document against the installed
# library.  Included by tests/CMakeLists.txt and tests/win/CMakeLists.txt,
# after their test_export_table (and, for the Windows form, nepa_wine_test);
# the tests are named install.* and win.install.*.
enable_language(C)
include(GNUInstallDirs)
find_program(NEPA_PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)

set(dir ${CMAKE_BINARY_DIR}/install-test)
set(args -DBUILD=${CMAKE_BINARY_DIR} -DPREFIX=${dir}/prefix -DSOURCE=${CMAKE_SOURCE_DIR}/tests/install
    -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DREADME=${CMAKE_SOURCE_DIR}/README.md
    -DLIBDIR=${CMAKE_INSTALL_LIBDIR} -DINCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR} -DBINDIR=${CMAKE_INSTALL_BINDIR}
    -DCC=${CMAKE_C_COMPILER} "-DC_FLAGS=${CMAKE_C_FLAGS}" -DCXX=${CMAKE_CXX_COMPILER} "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
    -DLIST=${NEPA_EXPORT_LIST} -DPKG_CONFIG=${NEPA_PKG_CONFIG} -DOBJDUMP=${CMAKE_OBJDUMP}
    -DGENERATOR=${CMAKE_GENERATOR})
if(WIN32)
  set(t win.install)
  # The DLL and its import library.
  set(libs "$<TARGET_FILE:nepa_w5>=${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:nepa_w5>|$<TARGET_LINKER_FILE:nepa_w5>=${CMAKE_INSTALL_LIBDIR}/$<TARGET_LINKER_FILE_NAME:nepa_w5>")
  set(links "")
  list(APPEND args -DWINE=${NEPA_WINE})
  # The toolchain file as another build tree must be given it: CMake takes a
  # relative one from the build tree or else the source tree.
  set(toolchain ${CMAKE_TOOLCHAIN_FILE})
  if(NOT IS_ABSOLUTE "${toolchain}")
    if(EXISTS ${CMAKE_BINARY_DIR}/${toolchain})
      set(toolchain ${CMAKE_BINARY_DIR}/${toolchain})
    else()
      set(toolchain ${CMAKE_SOURCE_DIR}/${toolchain})
    endif()
  endif()
  set(library_only "-DCMAKE_TOOLCHAIN_FILE=${toolchain}|-DNEPA_HOST_BUILD=${NEPA_HOST_BUILD}")
else()
  set(t install)
  # The shared object under its SONAME, and the two names the linker finds.
  set(l ${CMAKE_INSTALL_LIBDIR})
  set(libs "$<TARGET_FILE:nepa_w5>=${l}/$<TARGET_SONAME_FILE_NAME:nepa_w5>")
  set(links "${l}/__ocl_nepa_w5.so=${l}/$<TARGET_SONAME_FILE_NAME:nepa_w5>|${l}/lib__ocl_nepa_w5.so=${l}/$<TARGET_SONAME_FILE_NAME:nepa_w5>")
  set(library_only "")
endif()

# A build of the library alone, configured in a scratch tree: it needs none of
# the tests' and tools' packages.
add_test(NAME ${t}.library_only
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DWORK=${dir}/library-only -DGENERATOR=${CMAKE_GENERATOR}
                 "-DEXTRA=${library_only}" -P ${CMAKE_SOURCE_DIR}/tests/install/library_only.cmake)
set_tests_properties(${t}.library_only PROPERTIES TIMEOUT 300)

add_test(NAME ${t}.prefix COMMAND ${CMAKE_COMMAND} ${args} -DSTEP=prefix -DWORK=${dir}/prefix.work
         "-DLIBS=${libs}" "-DLINKS=${links}" -P ${CMAKE_SOURCE_DIR}/tests/install/run.cmake)
set_tests_properties(${t}.prefix PROPERTIES FIXTURES_SETUP ${t} TIMEOUT 300)
set(steps header version)
foreach(route pkg-config find_package pkg_check_modules)
  list(APPEND steps readme.${route})
endforeach()
foreach(step ${steps})
  string(REGEX REPLACE "^readme\\.(.*)" "readme;-DROUTE=\\1" s ${step})
  add_test(NAME ${t}.${step} COMMAND ${CMAKE_COMMAND} ${args} -DSTEP=${s} -DWORK=${dir}/${step}
           -P ${CMAKE_SOURCE_DIR}/tests/install/run.cmake)
  set_tests_properties(${t}.${step} PROPERTIES FIXTURES_REQUIRED ${t} TIMEOUT 300)
  if(WIN32 AND step MATCHES "^readme")
    set_property(TEST ${t}.${step} APPEND PROPERTY FIXTURES_REQUIRED wine)
    set_property(TEST ${t}.${step} PROPERTY ENVIRONMENT "${NEPA_WINE_ENV}")
  endif()
endforeach()

# The export table's test: the table and the convention's document it reads
# (NEPA_EXPORT_TABLE and NEPA_CONVENTION_DOC name others; the Windows form's
# is the native build's table, the one it installs), and the caller that knows
# the exports only from the table; again with the installed table and document
# against the installed library (${t}.export_table).
target_sources(test_export_table PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/export_table.cpp)
target_compile_definitions(test_export_table PRIVATE NEPA_EXPORT_TABLE="${NEPA_EXPORT_TABLE}"
                           NEPA_CONVENTION_DOC="${CMAKE_SOURCE_DIR}/docs/calling-convention.md")
set(installed "NEPA_EXPORT_TABLE=${dir}/prefix/${CMAKE_INSTALL_DATADIR}/ocl_nepa_w5/exports.tsv"
              "NEPA_CONVENTION_DOC=${dir}/prefix/${CMAKE_INSTALL_DOCDIR}/calling-convention.md")
if(WIN32)
  add_dependencies(test_export_table nepa_host_outputs)
  nepa_wine_test(${t}.export_table $<TARGET_FILE:test_export_table>)
  list(APPEND installed "NEPA_LIB=${dir}/prefix/${CMAKE_INSTALL_BINDIR}/__ocl_nepa_w5.dll")
else()
  add_dependencies(test_export_table nepa_exports)
  add_test(NAME ${t}.export_table COMMAND test_export_table)
  set_tests_properties(${t}.export_table PROPERTIES TIMEOUT 300)
  list(APPEND installed "NEPA_LIB=${dir}/prefix/${CMAKE_INSTALL_LIBDIR}/__ocl_nepa_w5.so")
endif()
set_property(TEST ${t}.export_table APPEND PROPERTY FIXTURES_REQUIRED ${t})
set_property(TEST ${t}.export_table APPEND PROPERTY ENVIRONMENT ${installed})
