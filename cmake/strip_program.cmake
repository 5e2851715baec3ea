# Run by CPack on the staged files before they are packed: strips the program as Debian's own
# tools do, without the symbols and the compiler's notes that nothing at run time reads.
set(program ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_INSECTS_PROGRAM})
if(NOT EXISTS ${program})
  message(FATAL_ERROR "No program to strip at ${program}")
endif()
execute_process(
  COMMAND ${CPACK_INSECTS_STRIP} --remove-section=.comment --remove-section=.note
          --strip-unneeded ${program}
  COMMAND_ERROR_IS_FATAL ANY)
