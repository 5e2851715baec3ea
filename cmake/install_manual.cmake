# Run at install time. The manual page names the folder of the texts, which is known only then
# (`cmake --install --prefix`, or /usr in the Debian package). It is installed compressed, with
# no time stamp in the gzip header, as Debian installs manual pages. Each destination gets its
# own staging folder so that installs running side by side do not share a file.
set(INSECTS_DATA_DIR ${CMAKE_INSTALL_PREFIX}/${INSECTS_DATADIR}/insects)
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(page ${INSECTS_MANUAL_STAGE}/${destination}/insects.1)
configure_file(${INSECTS_MANUAL_SOURCE} ${page} @ONLY)
execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL DESTINATION ${CMAKE_INSTALL_PREFIX}/${INSECTS_MANDIR}/man1 TYPE FILE FILES ${page}.gz)
