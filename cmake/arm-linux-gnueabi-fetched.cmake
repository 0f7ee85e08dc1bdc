# The static program for Linux on 32-bit ARM: as arm-linux-gnueabi.cmake,
# but compiled and linked with the C and C++ libraries of Debian's armel
# packages (debian-libraries.cmake).  Their C library is at another
# version than the host's, so multiarch cannot install it beside the
# host's: packaging/fetch-packages fetches the .debs that
# packaging/fetched lists into build/armel-libraries/ of the source
# tree, where every configuration of it finds them, its checks' own
# included, and the link and its NOTICE take them from there.
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux-gnueabi.cmake)
get_filename_component(libraries_root ${CMAKE_CURRENT_LIST_DIR}/../build/${debian_architecture}-libraries ABSOLUTE)
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../packaging/fetch-packages ${debian_architecture} ${libraries_root}
    COMMAND_ERROR_IS_FATAL ANY)
include(${CMAKE_CURRENT_LIST_DIR}/debian-libraries.cmake)
# Every link static, CMake's own checks' too: libc6:armel, whose shared
# libraries a dynamic link needs, is not fetched.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -static")
# For NOTICE, and tools/packages, which read that dpkg database.
set(BIGLIETTI_FETCHED_ROOT ${libraries_root} CACHE INTERNAL "The folder of the packages fetched for the link")
