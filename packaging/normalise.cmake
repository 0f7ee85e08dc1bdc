cmake_policy(VERSION 3.25)
# Run by cpack once it has packed (CPACK_POST_BUILD_SCRIPTS): makes each
# package again from the files it holds, in one form that owes nothing
# to the builder, so that anyone who builds it gets the same bytes:
#
# - the members in the order of their names, byte by byte;
# - owned by 0:0, with no user or group name;
# - each folder rwxr-xr-x, each file rw-r--r--, or rwxr-xr-x where it
#   runs, whatever the umask;
# - all of the time of SOURCE_DATE_EPOCH, which cpack-options.cmake sets,
#   and unpacking keeps.
#
# cpack takes the owner and the order from the files as the file system
# lists them, and the modes of a .deb's ar members from the umask.  Its
# .deb's Installed-Size adds up the sizes that the file system gives its
# folders (4 KiB each on ext4, less on tmpfs); the .deb made again counts
# them as dpkg-gencontrol does, 1 KiB for each folder and each file's
# size in whole KiB, and dpkg-deb writes fixed modes for its members.
set(epoch $ENV{SOURCE_DATE_EPOCH})
include(${CMAKE_CURRENT_LIST_DIR}/tarball.cmake)

# run(COMMAND...): runs the command, and stops cpack if it fails.
function(run)
    execute_process(COMMAND ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(tree ${package}.tree)
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree})
    if(package MATCHES "\\.deb$")
        run(dpkg-deb --raw-extract ${package} ${tree})
        run(chmod -R u=rwX,go=rX ${tree})
        file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
        set(kib 1) # the top folder
        foreach(entry IN LISTS entries)
            if(entry MATCHES "^DEBIAN(/|$)")
                continue()
            elseif(IS_DIRECTORY ${tree}/${entry} AND NOT IS_SYMLINK ${tree}/${entry})
                math(EXPR kib "${kib} + 1")
            else()
                file(SIZE ${tree}/${entry} bytes)
                math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
            endif()
        endforeach()
        file(READ ${tree}/DEBIAN/control control)
        string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
        file(WRITE ${tree}/DEBIAN/control "${control}")
        run(touch -d @${epoch} ${tree}/DEBIAN/control)
        file(REMOVE ${package})
        run(dpkg-deb --root-owner-group -Zgzip -z9 --build ${tree} ${package})
    elseif(package MATCHES "\\.(tar\\.gz|zip)$")
        if(package MATCHES "\\.zip$")
            run(unzip -q ${package} -d ${tree})
        else()
            run(tar -xzf ${package} -C ${tree})
        endif()
        run(chmod -R u=rwX,go=rX ${tree})
        file(REMOVE ${package})
        # Its files, which are its members, in the order of their names.
        file(GLOB_RECURSE listed RELATIVE ${tree} ${tree}/*)
        list(SORT listed)
        list(JOIN listed "\n" list)
        file(WRITE ${tree}.list "${list}\n")
        if(package MATCHES "\\.zip$")
            # A .zip holds local times: the time zone is UTC's for all.  -X
            # leaves out the owner and the times beside the DOS time.
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 zip -X -9 -q -@ ${package}
                INPUT_FILE ${tree}.list WORKING_DIRECTORY ${tree} COMMAND_ERROR_IS_FATAL ANY)
        else()
            biglietti_tarball(${tree} ${tree}.list ${package} ${epoch})
        endif()
        file(REMOVE ${tree}.list)
    else()
        message(FATAL_ERROR "${package}: no way to make it again is known here")
    endif()
    file(REMOVE_RECURSE ${tree})
endforeach()
