cmake_policy(VERSION 3.25)
# usage: cmake -D PROGRAM=... -D READELF=... -D EXPECTED=JSON -P package-note.cmake
#
# Run after each link of an ELF program: fails the build unless PROGRAM
# carries a package note (.note.package) whose JSON parses and holds
# the keys of EXPECTED, with their values, and no other.  ld only warns
# of a note that it cannot take, and links the program without it.
# readelf's words in C's language, whatever the builder's.
set(ENV{LC_ALL} C)
execute_process(COMMAND ${READELF} --notes ${PROGRAM}
    OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
if(NOT notes MATCHES "Packaging Metadata: ([^\n]*)")
    message(FATAL_ERROR "${PROGRAM} was linked without its package note")
endif()
set(note "${CMAKE_MATCH_1}")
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
