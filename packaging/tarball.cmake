# The one way that a .tar.gz of the release is written, the source
# tarball and the static programs' archives alike: the members in the
# order of their names, byte by byte; owned by 0:0, with no user or group
# name; each folder rwxr-xr-x, each file rw-r--r--, or rwxr-xr-x where it
# runs, whatever the umask; all of one time; and gzip -9n, which stores
# no name or time.  Whatever the file system, the clock and the umask of
# whoever makes it, the same files give the same bytes.
#
# Included, it gives biglietti_tarball(DIR LIST OUT EPOCH [PREFIX]): packs
# the members that the file LIST names, one a line, relative to DIR, into
# OUT, under PREFIX (such as "name/") if it is given.  Run as a script:
#
#   cmake -D DIR=... -D LIST=... -D OUT=... -D EPOCH=... [-D PREFIX=...] -P tarball.cmake
cmake_policy(VERSION 3.25)

function(biglietti_tarball dir list out epoch)
    set(prefix "${ARGN}")
    file(STRINGS ${list} members)
    list(SORT members)
    list(JOIN members "\n" sorted)
    file(WRITE ${out}.list "${sorted}\n")
    set(transform)
    if(prefix)
        set(transform "--transform=s|^|${prefix}|")
    endif()
    execute_process(
        COMMAND tar --create --format=gnu --owner=0 --group=0 --numeric-owner
            --mode=u=rwX,go=rX --mtime=@${epoch} ${transform} --no-recursion
            --verbatim-files-from -C ${dir} --files-from=${out}.list
        COMMAND gzip -9n
        OUTPUT_FILE ${out} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${out}.list)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    biglietti_tarball(${DIR} ${LIST} ${OUT} ${EPOCH} ${PREFIX})
endif()
