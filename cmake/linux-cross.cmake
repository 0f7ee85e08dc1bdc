# What the toolchains for Linux on another processor share, included by
# each after it sets triplet, processor and debian_architecture: Debian's
# cross compiler for the triplet (g++-<triplet>), the target's libraries
# that come with it, and qemu-user to run what is built.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The architecture the .deb is for, and whose libraries dpkg-shlibdeps
# reads to work out what it depends on.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_architecture})

# qemu-user runs the program, its shared libraries taken from the cross
# compiler's, on the core qemu_cpu names if the toolchain sets one.
find_program(QEMU qemu-${qemu_processor} NO_CACHE)
if(QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU} -L /usr/${triplet})
    if(qemu_cpu)
        list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu ${qemu_cpu})
    endif()
endif()
