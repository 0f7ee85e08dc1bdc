# The static program for Linux on 64-bit ARM: as aarch64-linux-gnu.cmake,
# but compiled and linked with the C and C++ libraries of Debian's own
# arm64 packages, libc6-dev:arm64, libstdc++-12-dev:arm64 and
# libgcc-12-dev:arm64, installed beside the host's by multiarch.  They
# take Debian's security updates; the cross compiler's own copies, from
# cross-toolchain-base and gcc-12-cross, do not, and the C library there
# is 2.36-8.  Their libstdc++ and libgcc are built by the native
# compiler, whose stack protector has the fix for CVE-2023-4039.  The
# headers are those of the same packages, in the native compiler's
# order; only the compiler's own (stddef.h and the like) are the cross
# compiler's.
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpversion
    OUTPUT_VARIABLE gcc_version OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(c_libraries /usr/lib/${triplet})
set(gcc_libraries /usr/lib/gcc/${triplet}/${gcc_version})
foreach(file IN ITEMS ${c_libraries}/libc.a ${gcc_libraries}/libstdc++.a /usr/include/${triplet}/c++/${gcc_version})
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "No ${file}: install libc6-dev:${debian_architecture}, "
            "libstdc++-${gcc_version}-dev:${debian_architecture} and libgcc-${gcc_version}-dev:${debian_architecture} "
            "(sudo tools/install-tools)")
    endif()
endforeach()
string(JOIN " " CMAKE_CXX_FLAGS_INIT -nostdinc++
    -isystem /usr/include/c++/${gcc_version} -isystem /usr/include/${triplet}/c++/${gcc_version}
    -isystem /usr/include/c++/${gcc_version}/backward
    -isystem /usr/lib/gcc-cross/${triplet}/${gcc_version}/include
    -isystem /usr/include/${triplet} -isystem /usr/include)
# Their start files and libraries before the cross compiler's.
string(JOIN " " CMAKE_EXE_LINKER_FLAGS_INIT -B${c_libraries}/ -B${gcc_libraries}/
    -L${gcc_libraries} -L${c_libraries})
