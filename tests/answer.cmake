# usage: cmake -D PROGRAM=... [-D LAUNCHER=WORD;...] [-D EOL=lf|crlf] -P answer.cmake
#
# The one way to ask a program for its answer to 10 3: PROGRAM, started
# after the LAUNCHER words if any (qemu for ARM) and given ten-three.in,
# must write the whole dialogue of ten-three.out, in EOL line breaks (lf
# if not given), nothing on standard error, and end with status 0.  CTest
# runs it where the table cannot run, for want of Linux's tools; the
# packages' checks, the benchmark and CI run it too.  It writes no file.
execute_process(COMMAND ${LAUNCHER} ${PROGRAM}
    INPUT_FILE ${CMAKE_CURRENT_LIST_DIR}/ten-three.in
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(READ ${CMAKE_CURRENT_LIST_DIR}/ten-three.out expected)
if(EOL STREQUAL "crlf")
    string(REPLACE "\n" "\r\n" expected "${expected}")
endif()
if(NOT status STREQUAL "0" OR NOT out STREQUAL expected OR NOT err STREQUAL "")
    message(FATAL_ERROR "${PROGRAM}: 10 3 gave status ${status}, standard output [${out}], "
        "standard error [${err}]; expected status 0 and [${expected}]")
endif()
