# Writes SITE/sw.js from TEMPLATE: @FILES@ becomes the list of the site's files and @VERSION@ a
# hash of their contents. FILES comes as a comma-separated list.
string(REPLACE "," ";" FILES "${FILES}")
set(list "")
set(hashes "")
foreach(file ${FILES})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes ${hash})
  string(APPEND list "  './${file}',\n")
endforeach()
string(SHA256 VERSION "${hashes}")
string(SUBSTRING ${VERSION} 0 16 VERSION)
set(FILES "${list}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
