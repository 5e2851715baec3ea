# Writes SITE/<file>.gz beside each of FILES (a comma-separated list) that compresses; the
# already compressed kinds (the font, the icons) and the font's licence are left as they are.
string(REPLACE "," ";" FILES "${FILES}")
foreach(file ${FILES})
  if(file MATCHES "\\.(woff2|png)$" OR file MATCHES "LICENSE$")
    continue()
  endif()
  execute_process(COMMAND gzip -9 -n -k -f ${SITE}/${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${SITE}/${file}")
  endif()
endforeach()
