cmake_policy(VERSION 3.25)
# usage: cmake -D MAP=... -D BUILD_DIR=... -D OUT=... -D VERSION=... -D LICENSE=...
#              [-D EOL=crlf] -P notice.cmake
#
# Run by the build after each link of a static program: writes OUT, the
# notice that goes beside the program, from MAP, the linker's map of that
# link.  Every file that the map shows the linker took code from, an
# archive's member or a start file, is looked up with dpkg-query: the
# notice names each Debian package that holds one, with its version and
# its source, then gives its copyright file whole, then every licence
# text under /usr/share/common-licenses that those files point to.  A
# library that the linker adds is so named with no edit here; a file
# that no package holds fails the build, as its licence cannot be told.
# Files under BUILD_DIR, the program's own, are left out; the map's
# relative paths are taken from there.
#
# The GNU C Library is LGPL: the notice names the source package of the
# glibc linked in (the one that a cross package was built from, where it
# says so) and says where its source and the program's are.

find_program(DPKG_QUERY dpkg-query REQUIRED)
file(STRINGS ${MAP} lines)

# The map opens with the archive members that the link took, each as
# "archive(member)" at the start of a line, and lists every input file
# as "LOAD file" further on: those that are not archives are start files.
set(linked)
set(in_members FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "^Archive member included")
        set(in_members TRUE)
    elseif(line MATCHES "^(Merging program properties|Discarded input sections|Allocating common symbols|Memory Configuration)")
        set(in_members FALSE)
    elseif(in_members AND line MATCHES "^([^ (]+\\.a)\\(")
        list(APPEND linked ${CMAKE_MATCH_1})
    elseif(line MATCHES "^LOAD (.*\\.o(bj)?)$")
        list(APPEND linked ${CMAKE_MATCH_1})
    endif()
endforeach()
list(REMOVE_DUPLICATES linked)

set(packages)
foreach(file IN LISTS linked)
    get_filename_component(path ${file} REALPATH BASE_DIR ${BUILD_DIR})
    string(FIND "${path}" "${BUILD_DIR}/" at)
    if(at EQUAL 0)
        continue()
    endif()
    execute_process(COMMAND ${DPKG_QUERY} --search ${path}
        OUTPUT_VARIABLE found RESULT_VARIABLE status ERROR_QUIET)
    # dpkg may know a file of /usr/lib as /lib's, from before /usr was merged.
    if(NOT status EQUAL 0 AND path MATCHES "^/usr(/.*)")
        execute_process(COMMAND ${DPKG_QUERY} --search ${CMAKE_MATCH_1}
            OUTPUT_VARIABLE found RESULT_VARIABLE status ERROR_QUIET)
    endif()
    if(NOT status EQUAL 0 OR NOT found MATCHES "^([^:, ]+(:[a-z0-9]+)?): ")
        message(FATAL_ERROR "${path}, linked into the program, is in no Debian package: "
            "the notice cannot name its licence")
    endif()
    list(APPEND packages ${CMAKE_MATCH_1})
endforeach()
list(REMOVE_DUPLICATES packages)
list(SORT packages)

set(list_text "")
set(copyrights "")
set(licences)
set(glibc_versions)
set(copyright_files)
foreach(package IN LISTS packages)
    execute_process(COMMAND ${DPKG_QUERY} --show
        "--showformat=\${Package}\n\${Version}\n\${source:Package}\n\${source:Version}\n\${binary:Summary}\n\${Built-Using}"
        ${package}
        OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" fields "${fields}")
    list(GET fields 0 name)
    list(GET fields 1 version)
    list(GET fields 2 source)
    list(GET fields 3 source_version)
    list(GET fields 4 summary)
    list(LENGTH fields count)
    set(built_using "")
    if(count GREATER 5)
        list(GET fields 5 built_using)
    endif()
    string(APPEND list_text "- ${name} ${version} (${summary}),\n  built from the source package ${source} ${source_version}")
    if(built_using)
        string(APPEND list_text ", which holds code of ${built_using}")
    endif()
    string(APPEND list_text "\n")
    if(source STREQUAL "glibc")
        list(APPEND glibc_versions ${source_version})
    elseif(built_using MATCHES "(^|, )glibc \\(= ([^)]+)\\)")
        list(APPEND glibc_versions ${CMAKE_MATCH_2})
    endif()

    # Packages of one source may share one copyright file.
    get_filename_component(copyright /usr/share/doc/${name}/copyright REALPATH)
    if(NOT EXISTS ${copyright})
        message(FATAL_ERROR "${name}, linked into the program, has no ${copyright}")
    endif()
    string(MAKE_C_IDENTIFIER "${copyright}" key)
    if(NOT DEFINED holders_${key})
        list(APPEND copyright_files ${copyright})
    endif()
    list(APPEND holders_${key} ${name})
endforeach()
foreach(copyright IN LISTS copyright_files)
    string(MAKE_C_IDENTIFIER "${copyright}" key)
    list(JOIN holders_${key} ", " holders)
    file(READ ${copyright} text)
    string(APPEND copyrights "\n\n===== ${holders}: the Debian copyright file\n\n${text}")
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" named "${text}")
    list(APPEND licences ${named})
endforeach()

# GPL is a link to GPL-3: each text once, by the file it is.
set(texts "")
set(seen)
list(SORT licences)
foreach(licence IN LISTS licences)
    get_filename_component(path ${licence} REALPATH)
    if(NOT EXISTS ${path} OR path IN_LIST seen)
        continue()
    endif()
    list(APPEND seen ${path})
    file(READ ${path} text)
    string(APPEND texts "\n\n===== ${path}\n\n${text}")
endforeach()

set(source_text "")
if(glibc_versions)
    list(REMOVE_DUPLICATES glibc_versions)
    list(GET glibc_versions 0 glibc)
    string(APPEND source_text "
The GNU C Library (glibc) is under the GNU Lesser General Public
Licence, version 2.1 or later, whose text is below.  The program holds
glibc ${glibc} as Debian built it.  Its complete source is Debian's
source package glibc ${glibc}: glibc_${glibc}.dsc and the files that
it lists, published beside this program, from the same place.  The
program's own source, biglietti-${VERSION}.tar.gz, is published there
too: with it and the commands of its README, anyone can link the
program again with a changed library.
")
endif()

file(READ ${LICENSE} project_licence)
set(notice "biglietti ${VERSION}: what the program holds, and under which licences
=====================================================================

The program is biglietti, under the MIT licence (LICENSE, and below).
It is linked statically: it holds parts of the following libraries, as
the Debian packages below hold them, each under its own licence.  The
packages' copyright files follow, whole, then the licence texts they
name.

${list_text}${source_text}
===== biglietti ${VERSION}: its licence

${project_licence}${copyrights}${texts}")
if(EOL STREQUAL "crlf")
    string(REPLACE "\n" "\r\n" notice "${notice}")
endif()
file(WRITE ${OUT} "${notice}")
