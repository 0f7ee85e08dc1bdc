# usage: cmake -D PROGRAM=... -D EOL=lf|crlf -P answer.cmake
#
# Where the table cannot run, for want of Linux's tools: PROGRAM must
# answer 10 3 with the whole dialogue, in EOL line breaks, and status 0.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/answer-input "10 3\n")
execute_process(COMMAND ${PROGRAM}
    INPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/answer-input
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(nl "\n")
if(EOL STREQUAL "crlf")
    set(nl "\r\n")
endif()
set(expected "Numero di biglietti e di ragazzi: Ad ogni ragazzo spettano 3 biglietti ${nl}e ne avanzano 1${nl}")
if(NOT status STREQUAL "0" OR NOT out STREQUAL expected OR NOT err STREQUAL "")
    message(FATAL_ERROR "10 3 gave status ${status}, standard output [${out}], "
        "standard error [${err}]; expected status 0 and [${expected}]")
endif()
