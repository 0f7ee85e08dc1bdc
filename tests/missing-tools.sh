#!/usr/bin/env bash
# usage: tests/missing-tools.sh
#
# Each tool that a build, a test or a release step can be without,
# hidden in a mount namespace of its own behind a file that cannot run:
# what needs it is left out and said, and nothing else stops; and a
# FUSE device that only root can open, for tools/reproducible.  Needs
# root, for the mount.  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"

: >build/not-a-tool
chmod 644 build/not-a-tool
printf 'NAME="Fedora Linux"\nID=fedora\nVERSION_ID=41\n' >build/fedora-os-release
version=$(cmake -P cmake/changelog.cmake | cut -d' ' -f1)
# A row: the tool, the commands (one a line: sh -e does not stop at a
# failure before the last && of a line, nor at a command after !), and
# what their output must hold.
drills=(
    tmux "cmake --preset windows -B build/no-tmux
        cmake --build build/no-tmux
        if ctest --test-dir build/no-tmux -N | grep -qw terminal; then exit 1; fi"
    "The terminal test is left out: no tmux found"
    prlimit "cmake --preset release -B build/no-prlimit
        cmake --build build/no-prlimit
        ctest --test-dir build/no-prlimit --verbose
        grep -q 'skipped: the memory sweep: no prlimit found' build/no-prlimit/Testing/Temporary/LastTest.log"
    "skipped: the rest after a lost answer: no prlimit found"
    qemu-aarch64 "cmake --preset arm64 -B build/no-qemu-aarch64
        cmake --build build/no-qemu-aarch64
        ctest --test-dir build/no-qemu-aarch64"
    "The tests are left out: no emulator found for the Linux aarch64"
    # reprotest's own words, and the run fails under CI at the first
    # build, which the clock's variation starts.
    faketime "if CI=true tools/reproducible; then exit 1; fi"
    "not varied: Varying 'time' requires these program(s): faketime"
    # Each tool that a release step needs, named before anything else.
    cmake "if tools/packages --tarball-only; then exit 1; fi" "tools/packages: no cmake found"
    strace "if tools/packages --tarball-only; then exit 1; fi" "tools/packages: no strace found"
    reprotest "if tools/reproducible; then exit 1; fi" "tools/reproducible: no reprotest found"
    # NOTICE is made with packaging/owners, a Python program.
    python3 "cmake --preset release -B build/no-python3
        cmake --build build/no-python3
        if test -e build/no-python3/NOTICE; then exit 1; fi"
    "No dpkg-query, or no /usr/bin/python3, found"
    # No .deb without its dependencies.
    dpkg-shlibdeps "cmake --preset deb
        cmake --build --preset deb
        if cpack --config build/deb/CPackConfig.cmake -B build/no-dpkg-shlibdeps; then exit 1; fi
        if test -e build/no-dpkg-shlibdeps/*.deb; then exit 1; fi"
    "No dpkg-shlibdeps found"
    # Another distribution, with no dpkg: a plain build says what it is,
    # and no more.
    dpkg "mount --bind build/not-a-tool /usr/bin/dpkg-query
        mount --bind build/fedora-os-release /etc/os-release
        cmake -S . -B build/no-dpkg
        cmake --build build/no-dpkg
        ctest --test-dir build/no-dpkg"
    "Package note: {\"name\":\"biglietti\",\"version\":\"$version\",\"architecture\":\"$(uname -m)\"}"
)
for ((i = 0; i < ${#drills[@]}; i += 3)); do
    tool=${drills[i]}
    say "Without $tool: what needs it is left out, and said"
    rm -rf "build/no-$tool"
    if ! unshare --mount sh -ec "mount --bind build/not-a-tool /usr/bin/$tool
        ${drills[i + 1]}" >"build/no-$tool.log" 2>&1; then
        cat "build/no-$tool.log"
        false
    fi
    grep -qF "${drills[i + 2]}" "build/no-$tool.log"
done

say "With a FUSE device that is root's alone, as where no udev runs: tools/reproducible says so before it builds"
rm -f build/fuse-root
mknod -m 600 build/fuse-root c 10 229
fails build/fuse-root.log "the FUSE device, /dev/fuse (crw------- root), cannot be opened" \
    unshare --mount sh -ec "mount --bind build/fuse-root /dev/fuse
        tools/reproducible"
held "without each tool, what needs it is left out and said, and nothing else stops; a FUSE device that is root's alone stops tools/reproducible before it builds, saying so"
