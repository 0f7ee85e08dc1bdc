# The static program for Linux on 64-bit ARM: as aarch64-linux-gnu.cmake,
# but compiled and linked with the C and C++ libraries of Debian's arm64
# packages, libc6-dev:arm64, libstdc++-12-dev:arm64 and
# libgcc-12-dev:arm64, installed beside the host's by multiarch
# (debian-libraries.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)
set(libraries_root "")
include(${CMAKE_CURRENT_LIST_DIR}/debian-libraries.cmake)
