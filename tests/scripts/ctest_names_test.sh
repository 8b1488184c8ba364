#!/usr/bin/env bash
# Every test's name, as CTest lists it, is short printable ASCII: a parameterised test
# whose row cannot be printed shows its raw bytes in the name ("104-byte object <57-17
# ...>"), different at every build and useless in a report. Give such rows a PrintTo or
# a name generator.
# Usage: tests/scripts/ctest_names_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: ctest_names_test.sh BUILD_DIR}
names=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
if [ -z "$names" ]; then
    echo "ctest-names: no tests listed in $build" >&2
    exit 1
fi
bad=$(printf '%s\n' "$names" | LC_ALL=C grep -E '[^ -~]|-byte object <|^.{201,}' || true)
if [ -n "$bad" ]; then
    echo "ctest-names: these names hold raw bytes or are longer than 200 characters:" >&2
    printf '%s\n' "$bad" | cut -c1-160 >&2
    exit 1
fi
echo "ctest-names: $(printf '%s\n' "$names" | wc -l) names, all short printable ASCII"
