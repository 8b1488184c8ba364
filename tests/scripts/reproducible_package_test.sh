#!/usr/bin/env bash
# The Debian package is reproducible: packed twice from the same build as scripts/package
# packs it (a second apart, each time installed anew), it is the same bytes, and every
# file in it is dated at SOURCE_DATE_EPOCH (by default the last commit's date), not when
# it was built or packed.
# Usage: tests/scripts/reproducible_package_test.sh BUILD_DIR   (one scripts/package made)
set -euo pipefail

build=${1:?usage: reproducible_package_test.sh BUILD_DIR}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ ! -f "$build/CPackConfig.cmake" ]; then
    echo "reproducible-package: $build holds no packaging configuration; run scripts/package first" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pack() { # pack FOLDER; as scripts/package does
    if ! (umask 022 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/$1") \
        >"$work/$1.log" 2>&1; then
        cat "$work/$1.log" >&2
        exit 1
    fi
    ls "$work/$1"/korascheduler_*.deb
}
first=$(pack one)
sleep 1
second=$(pack two)

failed=0
if ! cmp "$first" "$second"; then
    echo "reproducible-package: two packs of the same build differ:" >&2
    for deb in "$first" "$second"; do
        dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time >"$deb.list"
    done
    diff "$first.list" "$second.list" | head -20 >&2 || true
    failed=1
fi

# Every file's date is the source's, when it is known here.
expected=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)}
if [ -n "$expected" ]; then
    stamp=$(date -u -d "@$expected" '+%Y-%m-%d %H:%M:%S')
    other=$(dpkg-deb --fsys-tarfile "$first" | TZ=UTC tar -tv --full-time |
            grep -v -F " $stamp " || true)
    if [ -n "$other" ]; then
        echo "reproducible-package: files not dated $stamp UTC (SOURCE_DATE_EPOCH=$expected):" >&2
        echo "$other" | head -10 >&2
        failed=1
    fi
fi
if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "reproducible-package: two packs are identical ($(stat -c %s "$first") bytes), files dated ${stamp:-as the source} UTC"
