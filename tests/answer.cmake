# usage: cmake -D PROGRAM=... -D EOL=lf|crlf -P answer.cmake
#
# Where the table cannot run, for want of Linux's tools: PROGRAM, given
# ten-three.in, must write the whole dialogue of ten-three.out, in EOL
# line breaks, and end with status 0.  It writes no file.
execute_process(COMMAND ${PROGRAM}
    INPUT_FILE ${CMAKE_CURRENT_LIST_DIR}/ten-three.in
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(READ ${CMAKE_CURRENT_LIST_DIR}/ten-three.out expected)
if(EOL STREQUAL "crlf")
    string(REPLACE "\n" "\r\n" expected "${expected}")
endif()
if(NOT status STREQUAL "0" OR NOT out STREQUAL expected OR NOT err STREQUAL "")
    message(FATAL_ERROR "10 3 gave status ${status}, standard output [${out}], "
        "standard error [${err}]; expected status 0 and [${expected}]")
endif()
