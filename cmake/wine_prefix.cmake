# Prepares the wine prefix PREFIX for the tests: creates it once (wine's
# first start takes a while), then starts the session that the tests share,
# its server lingering a minute after the last program.  Wine's background
# programs (services and devices) start with the first Windows program and
# keep its output handles: started here with /dev/null, they keep no test's
# output pipe open.
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} mscoree,mshtml=)
set(quiet INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
if(NOT EXISTS ${PREFIX}/system.reg)
  execute_process(COMMAND ${WINE} wineboot --init RESULT_VARIABLE rc ${quiet})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "wineboot failed (${rc})")
  endif()
  execute_process(COMMAND ${WINESERVER} -w)
  if(NOT EXISTS ${PREFIX}/system.reg)
    message(FATAL_ERROR "no wine prefix in ${PREFIX}")
  endif()
endif()
execute_process(COMMAND ${WINESERVER} -p60 ${quiet})
execute_process(COMMAND ${WINE} cmd.exe /c exit RESULT_VARIABLE rc ${quiet})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "wine does not run programs in ${PREFIX} (${rc})")
endif()
