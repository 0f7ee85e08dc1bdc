cmake_policy(VERSION 3.25)
# usage: cmake -D PROGRAM=... -D READELF=... -D BYTE_ORDER=BIG_ENDIAN|LITTLE_ENDIAN
#              -D EXPECTED=JSON -P package-note.cmake
#
# Run after each link of an ELF program: fails the build unless PROGRAM's
# .note.package section is exactly one package note of the FDO owner and
# type whose JSON is EXPECTED.  ld only warns of a note that it cannot
# take, and links the program without it.  The section's bytes are read
# from readelf's hex dump, which GNU's and LLVM's readelf write alike
# (llvm-objcopy 14 refuses to read a static program at all), and its
# words in the target's byte order.
execute_process(COMMAND ${READELF} --hex-dump=.note.package ${PROGRAM}
    RESULT_VARIABLE status OUTPUT_VARIABLE dump ERROR_VARIABLE said_by_readelf)
string(STRIP "${said_by_readelf}" said_by_readelf)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} could not read ${PROGRAM}: ${said_by_readelf}")
endif()
# Each line: the address, four words of hex in 35 columns, then the text.
string(REGEX MATCHALL "\n *0x[0-9a-fA-F]+ [^\n]+" lines "\n${dump}")
set(note "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\n *0x[0-9a-fA-F]+ " "" line "${line}")
    string(SUBSTRING "${line}" 0 35 words)
    string(REPLACE " " "" words "${words}")
    string(APPEND note "${words}")
endforeach()
if(note STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} was linked without its package note: ${READELF} says "
        "\"${said_by_readelf}\"")
endif()

# word VALUE OUT: VALUE as a 32-bit word of the target, in hex.
function(word value out)
    math(EXPR value "${value}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "0000000" value "${value}")
    string(LENGTH "${value}" length)
    math(EXPR from "${length} - 8")
    string(SUBSTRING "${value}" ${from} 8 value)
    if(BYTE_ORDER STREQUAL "LITTLE_ENDIAN")
        string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" value "${value}")
    elseif(NOT BYTE_ORDER STREQUAL "BIG_ENDIAN")
        message(FATAL_ERROR "BYTE_ORDER is \"${BYTE_ORDER}\", not BIG_ENDIAN or LITTLE_ENDIAN")
    endif()
    set(${out} ${value} PARENT_SCOPE)
endfunction()
# The name's size (4, "FDO" and its NUL), the JSON's size with its NUL,
# padded to a word, the type (0xcafe1a7e), the name, then the JSON,
# ended and padded by NULs.
string(HEX "${EXPECTED}" json)
string(LENGTH "${EXPECTED}" length)
math(EXPR padded "(${length} + 4) / 4 * 4")
word(4 name_size)
word(${padded} json_size)
word(0xcafe1a7e type)
math(EXPR nuls "${padded} - ${length}")
string(REPEAT "00" ${nuls} ending)
set(expected "${name_size}${json_size}${type}46444f00${json}${ending}")
if(NOT note STREQUAL expected)
    message(FATAL_ERROR "${PROGRAM}'s package note is not the one asked for, "
        "${EXPECTED}, in ${BYTE_ORDER} words:\n  read:  ${note}\n  asked: ${expected}")
endif()
