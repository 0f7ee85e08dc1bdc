# Shared by the toolchains of the static programs that are compiled and
# linked with the C and C++ libraries of Debian's own packages for their
# architecture, libc6-dev, libstdc++-12-dev and libgcc-12-dev, in place
# of the cross compiler's copies: those, from cross-toolchain-base and
# gcc-12-cross, take no security update, and their C library is 2.36-8.
# Included after the target's toolchain file, with libraries_root set to
# the folder that the packages' files are in: empty where multiarch
# installs them beside the host's, else the folder that
# packaging/fetch-packages unpacked them into.  Their libstdc++ and
# libgcc are built by Debian's native compiler, whose stack protector
# has the fix for CVE-2023-4039.  The headers are those of the same
# packages, in the native compiler's order; only the compiler's own
# (stddef.h and the like) are the cross compiler's.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpversion
    OUTPUT_VARIABLE gcc_version OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(usr ${libraries_root}/usr)
set(c_libraries ${usr}/lib/${triplet})
set(gcc_libraries ${usr}/lib/gcc/${triplet}/${gcc_version})
foreach(file IN ITEMS ${c_libraries}/libc.a ${gcc_libraries}/libstdc++.a ${usr}/include/${triplet}/c++/${gcc_version})
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "No ${file}: install libc6-dev:${debian_architecture}, "
            "libstdc++-${gcc_version}-dev:${debian_architecture} and libgcc-${gcc_version}-dev:${debian_architecture} "
            "(sudo tools/install-tools)")
    endif()
endforeach()
string(JOIN " " CMAKE_CXX_FLAGS_INIT -nostdinc++
    -isystem ${usr}/include/c++/${gcc_version} -isystem ${usr}/include/${triplet}/c++/${gcc_version}
    -isystem ${usr}/include/c++/${gcc_version}/backward
    -isystem /usr/lib/gcc-cross/${triplet}/${gcc_version}/include
    -isystem ${usr}/include/${triplet} -isystem ${usr}/include)
# Their start files and libraries before the cross compiler's.
string(JOIN " " CMAKE_EXE_LINKER_FLAGS_INIT -B${c_libraries}/ -B${gcc_libraries}/
    -L${gcc_libraries} -L${c_libraries})
