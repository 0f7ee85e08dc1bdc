# Builds for Linux on 64-bit ARM (Debian's arm64) with g++-aarch64-linux-gnu,
# and runs what is built under qemu-aarch64 (Debian package qemu-user).
set(triplet aarch64-linux-gnu)
set(processor aarch64)
set(qemu_processor aarch64)
set(debian_architecture arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
