cmake_policy(VERSION 3.25)
# usage: cmake -D PROGRAM=... -D OBJCOPY=... -D EXPECTED=JSON -P package-note.cmake
#
# Run after each link of an ELF program: fails the build unless PROGRAM
# carries a package note (.note.package) whose JSON parses and holds the
# keys of EXPECTED, with their values, and no other.  ld only warns of a
# note that it cannot take, and links the program without it.  The
# section is read as bytes, with the toolchain's objcopy, GNU's or
# LLVM's alike; its words are little-endian, as on every target here.
set(section ${PROGRAM}.note-package)
file(REMOVE ${section})
# objcopy writes a copy of the program too, which is not wanted.
execute_process(COMMAND ${OBJCOPY} --dump-section .note.package=${section} ${PROGRAM}
    ${section}.copy OUTPUT_QUIET ERROR_QUIET)
file(REMOVE ${section}.copy)
if(NOT EXISTS ${section})
    message(FATAL_ERROR "${PROGRAM} was linked without its package note")
endif()
file(READ ${section} hex HEX)

# word(VARIABLE AT): the 32-bit word at byte AT of the section.
function(word out at)
    math(EXPR at "${at} * 2")
    string(SUBSTRING "${hex}" ${at} 8 bytes)
    string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" bytes "${bytes}")
    math(EXPR value "0x${bytes}")
    set(${out} ${value} PARENT_SCOPE)
endfunction()
word(name_size 0)
word(size 4)
word(type 8)
string(SUBSTRING "${hex}" 24 8 name)
if(NOT name_size EQUAL 4 OR NOT name STREQUAL "46444f00" OR NOT type EQUAL 0xcafe1a7e)
    message(FATAL_ERROR "${PROGRAM}'s .note.package is not an FDO packaging metadata note")
endif()
# The JSON, less the NULs that end and pad it.
math(EXPR at "16 * 2")
math(EXPR length "${size} * 2")
string(SUBSTRING "${hex}" ${at} ${length} text)
string(REGEX REPLACE "(00)+$" "" text "${text}")
string(LENGTH "${text}" length)
math(EXPR length "${length} / 2")
file(READ ${section} note OFFSET 16 LIMIT ${length})
file(REMOVE ${section})

string(JSON count LENGTH "${EXPECTED}")
string(JSON length ERROR_VARIABLE error LENGTH "${note}")
if(error)
    message(FATAL_ERROR "${PROGRAM}'s package note is not a JSON object: ${note}")
elseif(NOT length EQUAL count)
    message(FATAL_ERROR "${PROGRAM}'s package note, ${note}, is not ${EXPECTED}")
endif()
foreach(i RANGE 1 ${count})
    math(EXPR i "${i} - 1")
    string(JSON key MEMBER "${EXPECTED}" ${i})
    string(JSON want GET "${EXPECTED}" ${key})
    string(JSON got ERROR_VARIABLE error GET "${note}" ${key})
    if(error OR NOT got STREQUAL want)
        message(FATAL_ERROR "${PROGRAM}'s package note, ${note}, is not ${EXPECTED}")
    endif()
endforeach()
