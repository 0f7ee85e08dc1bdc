#!/usr/bin/env bash
# usage: tests/owners.sh
#
# packaging/owners against a dpkg of its own: dpkg-divert and dpkg-query
# stand-ins on PATH that answer as Debian 12's do for a few files, one of
# each kind that owners tells apart.  Each row of the table below is a
# path and the packages that owners must give for it.  Prints "FAIL:"
# for each row that it answers otherwise, and ends with status 1 then.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd -P)
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT

# binutils-multiarch moves binutils-x86-64-linux-gnu's nm aside and puts
# its own in its place; the administrator has moved /usr/bin/mine aside.
cat >"$stubs/dpkg-divert" <<'EOF'
#!/bin/sh
echo "diversion of /usr/bin/x86_64-linux-gnu-nm to /usr/bin/x86_64-linux-gnu-nm.single by binutils-multiarch"
echo "local diversion of /usr/bin/mine to /usr/bin/mine.distrib"
EOF
# dpkg-query --search PATH...: each path as dpkg knows it, its lines on
# diversions first; a path that no package holds fails it, at the end.
cat >"$stubs/dpkg-query" <<'EOF'
#!/bin/sh
shift
status=0
for path in "$@"; do
    case $path in
    /usr/bin/x86_64-linux-gnu-nm)
        echo "diversion by binutils-multiarch from: $path"
        echo "diversion by binutils-multiarch to: $path.single"
        echo "binutils-multiarch, binutils-x86-64-linux-gnu: $path" ;;
    /usr/bin/mine)
        echo "local diversion from: $path"
        echo "local diversion to: $path.distrib"
        echo "coreutils: $path" ;;
    /lib/x86_64-linux-gnu/libc.so.6) echo "libc6:amd64: $path" ;;
    /usr/lib/gcc/x86_64-linux-gnu/12/libstdc++.a) echo "libstdc++-12-dev:amd64: $path" ;;
    *)
        echo "dpkg-query: no path found matching pattern $path" >&2
        status=1 ;;
    esac
done
exit $status
EOF
chmod +x "$stubs/dpkg-divert" "$stubs/dpkg-query"

# A row: the path, a tab, the packages that hold it.
expected=$(
    cat <<'EOF'
/usr/lib/gcc/x86_64-linux-gnu/12/libstdc++.a	libstdc++-12-dev:amd64
/usr/lib/x86_64-linux-gnu/libc.so.6	libc6:amd64
/usr/bin/x86_64-linux-gnu-nm	binutils-multiarch
/usr/bin/x86_64-linux-gnu-nm.single	binutils-x86-64-linux-gnu
/usr/bin/mine	
/usr/bin/mine.distrib	coreutils
/var/lib/dpkg/info/libc6:amd64.symbols	libc6:amd64
/var/lib/dpkg/info/libc6:amd64.shlibs	libc6:amd64
/usr/lib/nowhere.a	
EOF
)
# Row by row: a file of its package; one known by its path before /usr
# was merged; the file now at a path diverted from, the diverting
# package's alone; the file moved aside, its own package's less the one
# that moved it; the same two for a local diversion, which no package
# made; dpkg's symbols and shlibs files; a file of no package.
answered=$(cut -f1 <<<"$expected" | PATH=$stubs:$PATH "$here/../packaging/owners")
if [ "$answered" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$answered") | sed -n 's/^> /FAIL: owners says: /p'
    exit 1
fi
echo "ok: packaging/owners tells apart each kind of file, diverted or not"
