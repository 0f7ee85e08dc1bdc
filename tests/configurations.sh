#!/usr/bin/env bash
# usage: tests/configurations.sh
#
# The program built as CMake's users configure it, not through the
# presets: warning-free with g++ and with clang++, and with a compiler
# that fortifies by itself at level 3; a build folder configured again
# with new flags; a multi-config generator; the release's workflow with
# clang++, with LLVM's binutils and GNU's, its archive holding NOTICE and
# a stripped program, and no tool saying error; a big-endian target, its
# package note read back; a stack object sized at run time, which the
# ARM cross compiler's stack protector would not guard, refused.  .ci/run
# calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"

say "Warning-free builds with g++ and clang++"
for compiler in g++ clang++; do
    cmake -S . -B "build/warnings-$compiler" -DCMAKE_CXX_COMPILER="$compiler" \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBUILD_TESTING=OFF
    cmake --build "build/warnings-$compiler" --clean-first
done
# Configured with no build type, as above, the build is Release.
grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' build/warnings-g++/CMakeCache.txt

say "Warning-free with a compiler that fortifies by itself, at level 3"
cmake -S . -B build/fortified -DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=3 \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBUILD_TESTING=OFF
cmake --build build/fortified --clean-first
grep -qx 'BIGLIETTI_COMPILER_FORTIFIES:INTERNAL=1' build/fortified/CMakeCache.txt

say "A build folder configured again with new flags: level 3 kept, then level 2 again"
# The g++ folder above was configured without the flag.
cmake -S . -B build/warnings-g++ -DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=3
cmake --build build/warnings-g++
grep -qx 'BIGLIETTI_COMPILER_FORTIFIES:INTERNAL=1' build/warnings-g++/CMakeCache.txt
cmake -S . -B build/warnings-g++ -DCMAKE_CXX_FLAGS=
cmake --build build/warnings-g++
grep -qx 'BIGLIETTI_COMPILER_FORTIFIES:INTERNAL=' build/warnings-g++/CMakeCache.txt

say "A multi-config generator builds and tests Release"
# In a clone of its own, where the presets' build folder is free.
rm -rf build/multi-config
git clone --quiet . build/multi-config
root=$PWD
cd build/multi-config || exit 1
cmake --preset release -G "Ninja Multi-Config"
cmake --build --preset release
ctest --preset release
test -x build/release/Release/biglietti

say "The release's workflow with clang++ and LLVM's binutils, as CMake picks them, in a clone of its own"
cd "$root"
rm -rf build/clang-release
git clone --quiet . build/clang-release
(cd build/clang-release && CXX=clang++ cmake --workflow --preset release) 2>&1 | tee build/clang-release.log
grep -q '^CMAKE_READELF:FILEPATH=.*llvm-readelf' build/clang-release/build/release/CMakeCache.txt
# No tool said error, as llvm-strip did of the static program when it
# left it unstripped; the archive holds NOTICE, and the program stripped.
if grep -n 'error:' build/clang-release.log; then
    false
fi
rm -rf build/clang-release/unpacked
mkdir build/clang-release/unpacked
tar -xzf build/clang-release/build/release/biglietti-*-linux-x86_64.tar.gz -C build/clang-release/unpacked
test -s build/clang-release/unpacked/biglietti-*/NOTICE
if readelf --section-headers --wide build/clang-release/unpacked/biglietti-*/biglietti | grep -F ' .symtab '; then
    false
fi

say "clang++ with GNU's binutils"
cmake --preset release -B build/clang-gnu -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_READELF=/usr/bin/readelf \
    -DCMAKE_OBJCOPY=/usr/bin/objcopy -DCMAKE_NM=/usr/bin/nm -DCMAKE_AR=/usr/bin/ar -DBUILD_TESTING=OFF
cmake --build build/clang-gnu --clean-first

say "A big-endian target, s390x: built, its package note read back, tested under qemu-s390x"
rm -rf build/s390x
cmake -S . -B build/s390x --toolchain cmake/s390x-linux-gnu.cmake
cmake --build build/s390x
version=$(cmake -P cmake/changelog.cmake | cut -d' ' -f1)
notes=$(readelf --notes build/s390x/biglietti)
grep -qF "Packaging Metadata: {\"name\":\"biglietti\",\"version\":\"$version\",\"architecture\":\"s390x\"}" <<<"$notes"
ctest --test-dir build/s390x

say "An array or alloca() sized at run time on the stack fails the aarch64 build"
cd "$root"
for row in 'char scratch[argc]; scratch[0] = 0;:-Werror=vla' \
    'static_cast<char *>(__builtin_alloca(argc))[0] = 0;:-Werror=alloca'; do
    rm -rf build/stack-object
    git clone --quiet . build/stack-object
    sed -i "s/^int main()\$/int main(int argc, char **)/; s/^    std::set_new_handler(out_of_memory);\$/    ${row%%:*}\n&/" \
        build/stack-object/src/biglietti.cpp
    cmake --preset arm64 -S build/stack-object -B build/stack-object/build -DBUILD_TESTING=OFF
    fails build/stack-object.log "[${row#*:}]" cmake --build build/stack-object/build
done
held "warning-free with g++ and clang++; fortified at level 3 once, kept and lowered again on a new configure; multi-config builds and tests Release; the clang++ release with LLVM's and GNU's binutils holds NOTICE and a stripped program; s390x built and tested; a stack object sized at run time refused"
