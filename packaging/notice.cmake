cmake_policy(VERSION 3.25)
# usage: cmake -D MAP=... -D BUILD_DIR=... -D OUT=... -D PACKAGES=... -D VERSION=...
#              -D LICENSE=... [-D EOL=crlf] [-D ROOT=...] -P notice.cmake
#
# Run by the build after each link of a static program: writes OUT, the
# notice beside the program, from MAP, the linker's map.  Each file that
# the linker took code from, an archive's member or a start file, is
# looked up with packaging/owners: the notice names each Debian package
# that holds one, with its version and source, then gives its copyright
# file whole, then each licence text under /usr/share/common-licenses
# that those name.  A file that no package holds fails the build, as its
# licence cannot be told.  Files under BUILD_DIR, the program's own, are
# left out; the map's relative paths are taken from there.  PACKAGES
# gives the same packages to tools/release/make/bill.py, as JSON.  OUT.d lists what
# the notice is made from, for the build to make it again.
#
# glibc is LGPL: the notice names the source package of the glibc linked
# in, and the one that built its package where that is another (a cross
# package's cross-toolchain-base), and says where they and the program's
# source are.
#
# With -D ROOT=..., the files under ROOT are those of the packages that
# packaging/fetch-packages unpacked there, and its dpkg database there
# names them: the notice gives each such .deb's SHA-256 too.

find_program(DPKG_QUERY dpkg-query REQUIRED)
set(owners_script ${CMAKE_CURRENT_LIST_DIR}/owners)
file(STRINGS ${MAP} lines)
# What the notice is made from, beside the map, which the build knows.
set(sources ${LICENSE} ${CMAKE_CURRENT_LIST_FILE} ${owners_script})

# The map lists each archive member that the link took as
# "archive(member)" at the start of a line, and every input file as
# "LOAD file": those that are not archives are start files.  Neither is
# in words that ld puts in the builder's language, as it does the map's
# headings.
set(linked)
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ (]+\\.a)\\(")
        list(APPEND linked ${CMAKE_MATCH_1})
    elseif(line MATCHES "^LOAD (.*\\.o(bj)?)$")
        list(APPEND linked ${CMAKE_MATCH_1})
    endif()
endforeach()
list(REMOVE_DUPLICATES linked)

# The machine's files, and ROOT's by their paths there.
set(paths "")
set(fetched_paths "")
foreach(file IN LISTS linked)
    get_filename_component(path ${file} REALPATH BASE_DIR ${BUILD_DIR})
    string(FIND "${path}" "${BUILD_DIR}/" at)
    string(FIND "${path}" "${ROOT}/" in_root)
    if(ROOT AND in_root EQUAL 0)
        string(LENGTH "${ROOT}" length)
        string(SUBSTRING "${path}" ${length} -1 path)
        string(APPEND fetched_paths "${path}\n")
    elseif(NOT at EQUAL 0)
        string(APPEND paths "${path}\n")
    endif()
endforeach()
set(fetched_env "")
if(ROOT)
    set(fetched_env DPKG_ADMINDIR=${ROOT}/var/lib/dpkg)
endif()
# owned(PATHS ENV OUT): the packages that hold PATHS, asked of the dpkg
# database that ENV names, or the machine's where it is empty.
function(owned paths env out)
    file(WRITE ${OUT}.paths "${paths}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${owners_script} INPUT_FILE ${OUT}.paths
        OUTPUT_VARIABLE owned COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${OUT}.paths)
    string(REGEX REPLACE "\n$" "" owned "${owned}")
    string(REPLACE "\n" ";" owned "${owned}")
    set(packages)
    foreach(line IN LISTS owned)
        # PATH, a tab, then its packages: none where no package holds it.
        string(FIND "${line}" "\t" tab)
        string(SUBSTRING "${line}" 0 ${tab} path)
        math(EXPR after "${tab} + 1")
        string(SUBSTRING "${line}" ${after} -1 holders)
        if(holders STREQUAL "")
            message(FATAL_ERROR "${path}, linked into the program, is in no Debian package: "
                "the notice cannot name its licence")
        endif()
        string(REPLACE "," ";" holders "${holders}")
        list(APPEND packages ${holders})
    endforeach()
    list(REMOVE_DUPLICATES packages)
    list(SORT packages)
    set(${out} ${packages} PARENT_SCOPE)
endfunction()
set(packages)
set(fetched)
if(paths)
    owned("${paths}" "" packages)
endif()
if(fetched_paths)
    owned("${fetched_paths}" "${fetched_env}" fetched)
endif()

set(list_text "")
set(machine_list "{}")
set(copyrights "")
set(licences)
set(glibc_versions)
set(glibc_builder "")
set(copyright_files)
set(keys name version source source_version summary architecture built_using sha256 deb)
foreach(package IN LISTS packages fetched)
    set(env "")
    set(doc /usr/share/doc)
    if(package IN_LIST fetched)
        set(env ${fetched_env})
        set(doc ${ROOT}/usr/share/doc)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${DPKG_QUERY} --show
        "--showformat=\${Package}\n\${Version}\n\${source:Package}\n\${source:Version}\n\${binary:Summary}\n\${Architecture}\n\${Built-Using}\n\${SHA256}\n\${Deb-File}"
        ${package}
        OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" fields "${fields}")
    set(entry "{}")
    foreach(key value IN ZIP_LISTS keys fields)
        set(${key} "${value}")
        if(key MATCHES "^(sha256|deb)$" AND value STREQUAL "")
            continue()
        endif()
        string(REPLACE "\\" "\\\\" value "${value}")
        string(REPLACE "\"" "\\\"" value "${value}")
        string(JSON entry SET "${entry}" ${key} "\"${value}\"")
    endforeach()
    string(JSON machine_list SET "${machine_list}" ${name} "${entry}")
    string(APPEND list_text "- ${name} ${version} (${summary}),\n  built from the source package ${source} ${source_version}")
    if(built_using)
        string(APPEND list_text ", which holds code of ${built_using}")
    endif()
    if(sha256)
        string(APPEND list_text ",\n  fetched as ${deb}, whose SHA-256 is\n  ${sha256}")
    endif()
    string(APPEND list_text "\n")
    if(source STREQUAL "glibc")
        list(APPEND glibc_versions ${source_version})
    elseif(built_using MATCHES "(^|, )glibc \\(= ([^)]+)\\)")
        list(APPEND glibc_versions ${CMAKE_MATCH_2})
        set(glibc_builder "${source} ${source_version}")
        set(glibc_builder_dsc "${source}_${source_version}.dsc")
    endif()

    # Packages of one source may share one copyright file.
    get_filename_component(copyright ${doc}/${name}/copyright REALPATH)
    if(NOT EXISTS ${copyright})
        message(FATAL_ERROR "${name}, linked into the program, has no ${copyright}")
    endif()
    string(MAKE_C_IDENTIFIER "${copyright}" key)
    if(NOT DEFINED holders_${key})
        list(APPEND copyright_files ${copyright})
    endif()
    list(APPEND holders_${key} ${name})
    list(APPEND sources ${copyright})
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
    list(APPEND sources ${path})
    file(READ ${path} text)
    string(APPEND texts "\n\n===== ${path}\n\n${text}")
endforeach()

set(source_text "")
if(glibc_versions)
    list(GET glibc_versions 0 glibc)
    set(built "glibc ${glibc} as Debian built it")
    set(dscs "source package glibc_${glibc}.dsc and the files that it lists")
    if(glibc_builder)
        string(APPEND built " with ${glibc_builder}, whose source holds the scripts that built it")
        set(dscs "source packages glibc_${glibc}.dsc and ${glibc_builder_dsc}, each with the files "
            "that it lists")
    endif()
    string(CONCAT paragraph "The GNU C Library (glibc) is under the GNU Lesser General Public "
        "Licence, version 2.1 or later, whose text is below.  The program holds ${built}.  Its "
        "complete source is published beside this program, from the same place: Debian's "
        ${dscs} ".  So is the program's own source, biglietti-${VERSION}.tar.gz, whose "
        "README.md says how to build the program from it, and PACKAGING.md how to link it "
        "again with a changed C library.")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${paragraph}" COMMAND fmt -w 72 -g 72
        OUTPUT_VARIABLE source_text COMMAND_ERROR_IS_FATAL ANY)
    set(source_text "\n${source_text}")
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
file(WRITE ${PACKAGES} "${machine_list}\n")
list(REMOVE_DUPLICATES sources)
list(JOIN sources " " sources)
file(WRITE ${OUT}.d "${OUT}: ${sources}\n")
