# Writes the page's page_protocol.js from page_protocol.h: each "constexpr int kPageName = value;"
# becomes a property NAME of the frozen object InsectsProtocol (kPageTextInput as TEXT_INPUT).
#   cmake -DHEADER=page_protocol.h -DOUTPUT=page_protocol.js -P page_protocol.cmake
file(STRINGS ${HEADER} lines REGEX "^constexpr int kPage[A-Za-z]+ = [0-9]+;")
if(NOT lines)
  message(FATAL_ERROR "${HEADER}: no constants of the page's protocol")
endif()
set(js "// Written by the build from web/page_protocol.h: the numbers the program and the page exchange.\n")
string(APPEND js "'use strict';\n\nconst InsectsProtocol = Object.freeze({\n")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^constexpr int kPage([A-Za-z]+) = ([0-9]+);.*" "\\1;\\2" pair "${line}")
  list(GET pair 0 camel)
  list(GET pair 1 value)
  # TextInput -> TEXT_INPUT
  string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" name "${camel}")
  string(TOUPPER "${name}" name)
  string(APPEND js "  ${name}: ${value},\n")
endforeach()
string(APPEND js "});\n")
file(WRITE ${OUTPUT} "${js}")
