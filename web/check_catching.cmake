# Fails the build when a function named to catch exceptions (CATCHING in CMakeLists.txt) is not
# in the program's core by that linker name: a renamed or re-typed function would otherwise catch
# nothing in the page, and its exceptions would end the page's program.
#   cmake -DNM=emnm -DLIBRARY=libinsects_core.a -DNAMES=a,b -P check_catching.cmake
string(REPLACE "," ";" NAMES "${NAMES}")
execute_process(COMMAND ${NM} ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} ${LIBRARY} failed")
endif()
foreach(name ${NAMES})
  string(FIND "${symbols}" " T ${name}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name} (CATCHING in web/CMakeLists.txt) is defined nowhere in the "
      "program: give its function's linker name there (emnm lists them)")
  endif()
endforeach()
