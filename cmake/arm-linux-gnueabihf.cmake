# Builds for Linux on 32-bit ARM with hardware floating point (Debian's
# armhf) with g++-arm-linux-gnueabihf, and runs what is built under
# qemu-arm (Debian package qemu-user).
set(triplet arm-linux-gnueabihf)
set(processor armv7l)
set(qemu_processor arm)
set(debian_architecture armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
