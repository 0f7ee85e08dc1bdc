cmake_policy(VERSION 3.25)
# usage: cmake -D PROGRAM=... -D OBJCOPY=... -D EXPECTED=JSON -P package-note.cmake
#
# Run after each link of an ELF program: fails the build unless PROGRAM
# carries a package note (.note.package) of the FDO owner and type whose
# JSON is EXPECTED, byte for byte.  ld only warns of a note that it
# cannot take, and links the program without it.  The section is read as
# bytes, with the toolchain's objcopy, GNU's or LLVM's alike: its size
# and type words are little-endian, as on every target here.
set(section ${PROGRAM}.note-package)
file(REMOVE ${section})
# objcopy writes a copy of the program too, which is not wanted.
execute_process(COMMAND ${OBJCOPY} --dump-section .note.package=${section} ${PROGRAM}
    ${section}.copy OUTPUT_QUIET ERROR_QUIET)
file(REMOVE ${section}.copy)
if(NOT EXISTS ${section})
    message(FATAL_ERROR "${PROGRAM} was linked without its package note")
endif()
file(READ ${section} note HEX)
file(STRINGS ${section} said REGEX "^{")
file(WRITE ${section} "${EXPECTED}")
file(READ ${section} expected HEX)
file(REMOVE ${section})
# The name's size (4), the JSON's size, the type (0xcafe1a7e), the name
# "FDO", then the JSON, ended and padded by NULs.
if(NOT note MATCHES "^04000000........7e1afeca46444f00${expected}(00)+$")
    message(FATAL_ERROR "${PROGRAM}'s package note, ${said}, is not ${EXPECTED}")
endif()
