# The program core, bottom layer first: the console model, the error trap, the screens' shared base,
# the screens of the shell, the reference texts and the key, and the state loop over them all. Both
# hosts build it from this one list: the terminal program (the top CMakeLists.txt) and the web page
# (web/CMakeLists.txt). Include with INSECTS_ROOT set to the source tree's top folder.
file(GLOB INSECTS_CORE_SOURCES CONFIGURE_DEPENDS
  ${INSECTS_ROOT}/console/*.cpp ${INSECTS_ROOT}/recovery/*.cpp ${INSECTS_ROOT}/shell/*.cpp
  ${INSECTS_ROOT}/reference/*.cpp ${INSECTS_ROOT}/key/*.cpp ${INSECTS_ROOT}/program/*.cpp)
# What both hosts share beside the core: the code page, the UTF-8 decoder, the DOS-style paths.
file(GLOB INSECTS_HOSTCOMMON_SOURCES CONFIGURE_DEPENDS ${INSECTS_ROOT}/hostcommon/*.cpp)
