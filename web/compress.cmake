# Writes SITE/<file>.gz beside each of FILES (a comma-separated list) that compresses, and
# SITE/<file>.br beside it with BROTLI (the brotli program) where that is given; the already
# compressed kinds (the font, the icons) and the font's licence are left as they are.
string(REPLACE "," ";" FILES "${FILES}")
foreach(file ${FILES})
  if(file MATCHES "\\.(woff2|png)$" OR file MATCHES "LICENSE$")
    continue()
  endif()
  execute_process(COMMAND gzip -9 -n -k -f ${SITE}/${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${SITE}/${file}")
  endif()
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} -q 11 -k -f -n ${SITE}/${file} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "brotli failed on ${SITE}/${file}")
    endif()
  endif()
endforeach()
