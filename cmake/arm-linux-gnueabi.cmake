# Builds for Linux on 32-bit ARM from ARMv5TE on, the ARMv6 of the
# Raspberry Pi Zero and Pi 1 included, with g++-arm-linux-gnueabi
# (Debian's armel), and runs what is built under qemu-arm (Debian package
# qemu-user) on the ARM1176, the Pi Zero's core.  Linked statically, the
# program needs nothing of the float ABI of the system it runs on.
set(triplet arm-linux-gnueabi)
set(processor arm)
set(qemu_processor arm)
set(qemu_cpu arm1176)
set(debian_architecture armel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
