# cmake --install: the library with its public header, a pkg-config file and a
# CMake package, in the GNU layout under the prefix:
#
#   <libdir>/__ocl_nepa_w5.so.1                     the shared object (its SONAME),
#   <libdir>/__ocl_nepa_w5.so, lib__ocl_nepa_w5.so  links to it for the linker, or
#   <bindir>/__ocl_nepa_w5.dll                      the Windows form's DLL
#   <libdir>/__ocl_nepa_w5.dll.a                    and its import library
#   <includedir>/ocl_nepa_w5.h                      the public header
#   <libdir>/pkgconfig/ocl_nepa_w5.pc               pkg-config
#   <libdir>/cmake/ocl_nepa_w5/ocl_nepa_w5*.cmake   find_package(ocl_nepa_w5),
#                                                   target ocl_nepa_w5::ocl_nepa_w5
#
# Every installed file finds the others relative to itself, so the prefix may
# be chosen at install time (cmake --install <build> --prefix <dir>) and the
# tree moved.  The layout below the prefix is GNUInstallDirs', fixed when the
# build is configured: libdir is lib/i386-linux-gnu only for a build
# configured with the prefix /usr, lib otherwise.  Included by the top-level
# CMakeLists.txt for both forms, once the library target nepa_w5 and
# NEPA_PUBLIC_HEADER (written by module/export_names.cpp) are known.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Users of the target, in this build or through the package, get the public
# header's directory and -mavx: a 32-bit x86 compiler passes vector arguments
# and results in the registers the exports use only when it compiles for AVX
# (the header refuses a compilation without it).
get_filename_component(NEPA_PUBLIC_INCLUDE_DIR ${NEPA_PUBLIC_HEADER} DIRECTORY)
target_include_directories(nepa_w5 INTERFACE
  $<BUILD_INTERFACE:${NEPA_PUBLIC_INCLUDE_DIR}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_options(nepa_w5 INTERFACE $<$<COMPILE_LANGUAGE:C,CXX>:-mavx>)
set_target_properties(nepa_w5 PROPERTIES EXPORT_NAME ocl_nepa_w5)

# The library: the shared object and its unversioned link into libdir; the
# DLL into bindir and its import library (written by the linker beside it)
# into libdir.
install(TARGETS nepa_w5 EXPORT ocl_nepa_w5Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${NEPA_PUBLIC_HEADER} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The name -l__ocl_nepa_w5 finds (the linker, and CMake's pkg-config module,
# look for lib<name>.so): one more link to the shared object.  A program
# linked through either name records the SONAME.
if(NOT WIN32)
  set(NEPA_DEV_LINK ${CMAKE_BINARY_DIR}/package/lib__ocl_nepa_w5.so)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
  file(CREATE_LINK __ocl_nepa_w5.so.${PROJECT_VERSION_MAJOR} ${NEPA_DEV_LINK} SYMBOLIC)
  install(FILES ${NEPA_DEV_LINK} DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

# pkg-config: the prefix is the .pc file's directory, up as many levels as
# libdir/pkgconfig is deep (absolute directories are written as they are).
set(NEPA_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR} OR IS_ABSOLUTE ${CMAKE_INSTALL_INCLUDEDIR})
  set(NEPA_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(NEPA_PC_LIBDIR ${CMAKE_INSTALL_FULL_LIBDIR})
  set(NEPA_PC_INCLUDEDIR ${CMAKE_INSTALL_FULL_INCLUDEDIR})
else()
  file(RELATIVE_PATH up /prefix/${NEPA_PC_DIR} /prefix)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(NEPA_PC_PREFIX "\${pcfiledir}/${up}")
  set(NEPA_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(NEPA_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
# -l__ocl_nepa_w5 finds lib__ocl_nepa_w5.so (above), or the DLL's import
# library __ocl_nepa_w5.dll.a.  Cflags carry -mavx, as the CMake target does.
set(NEPA_PC_LIBS "-L\${libdir} -l__ocl_nepa_w5")
set(NEPA_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
file(WRITE ${NEPA_PACKAGE_DIR}/ocl_nepa_w5.pc
"prefix=${NEPA_PC_PREFIX}
libdir=${NEPA_PC_LIBDIR}
includedir=${NEPA_PC_INCLUDEDIR}

Name: ocl_nepa_w5
Description: Vector math kernels for 32-bit x86 with AVX, in the library's own register calling convention
Version: ${PROJECT_VERSION}
Cflags: -I\${includedir} -mavx
Libs: ${NEPA_PC_LIBS}
")
install(FILES ${NEPA_PACKAGE_DIR}/ocl_nepa_w5.pc DESTINATION ${NEPA_PC_DIR})

# The CMake package: the imported target, and a version file that also turns
# away a project that is not 32-bit.
set(NEPA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ocl_nepa_w5)
file(WRITE ${NEPA_PACKAGE_DIR}/ocl_nepa_w5Config.cmake
"# The library __ocl_nepa_w5 as the imported target ocl_nepa_w5::ocl_nepa_w5
# (its public header's directory comes with it).
include(\"\${CMAKE_CURRENT_LIST_DIR}/ocl_nepa_w5Targets.cmake\")
")
write_basic_package_version_file(${NEPA_PACKAGE_DIR}/ocl_nepa_w5ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(EXPORT ocl_nepa_w5Targets NAMESPACE ocl_nepa_w5:: DESTINATION ${NEPA_CMAKE_DIR})
install(FILES ${NEPA_PACKAGE_DIR}/ocl_nepa_w5Config.cmake ${NEPA_PACKAGE_DIR}/ocl_nepa_w5ConfigVersion.cmake
  DESTINATION ${NEPA_CMAKE_DIR})

# The calling convention: its document into the documentation directory
# (<datarootdir>/doc/ocl_nepa_w5/calling-convention.md) and the export table,
# a line per export with where its arguments and results travel, into
# <datadir>/ocl_nepa_w5/exports.tsv (written by module/export_names.cpp; the
# Windows form installs the native build's, as it does the header).
install(FILES ${CMAKE_SOURCE_DIR}/docs/calling-convention.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${NEPA_EXPORT_TABLE} DESTINATION ${CMAKE_INSTALL_DATADIR}/ocl_nepa_w5)
