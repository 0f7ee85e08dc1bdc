# Builds for Linux on IBM Z (Debian's s390x), big-endian, with
# g++-s390x-linux-gnu, and runs what is built under qemu-s390x (Debian
# package qemu-user).  No package is made for it: CI builds it to read
# the package note back in a big-endian program.
set(triplet s390x-linux-gnu)
set(processor s390x)
set(qemu_processor s390x)
set(debian_architecture s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
