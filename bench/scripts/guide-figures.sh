#!/usr/bin/env bash
# The programme guide reader's figures on two weeks of 200 channels (about 60,000
# programmes, written by make_guide.py), plain and gzip-compressed:
#   1. wall time and maximum resident memory of a process that only loads the guide
#      (guide_bench --load-only FILE), beside `xmllint --noout` (libxml2 building the whole
#      tree) and `xmllint --stream --noout` (its streaming reader, keeping nothing) on the
#      same file; each the best of RUNS runs;
#   2. the Guide window on it (guide_window_figures, where it was built);
#   3. guide_bench's own figures for reading, building the search and one query per
#      keystroke, unless --no-bench.
# Usage: bench/scripts/guide-figures.sh [BUILD_DIR] [--runs N] [--no-bench]
# Needs python3, xmllint (libxml2-utils) and GNU time (/usr/bin/time).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build
runs=3
bench=1
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --no-bench) bench=0; shift ;;
    -*) echo "guide-figures: unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
    esac
done
loader=$build/bench/guide_bench
for tool in "$loader" python3 xmllint /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "guide-figures: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/scripts/make_guide.py" --output "$work/guide.xml"
python3 "$root/bench/scripts/make_guide.py" --output "$work/guide.xml.gz" --gzip

# The best wall time and the largest maximum RSS of RUNS runs of a command.
measure() {
    local label=$1; shift
    local best='' rss=0 line seconds kib
    for _ in $(seq "$runs"); do
        line=$(/usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -n 1)
        seconds=${line% *}
        kib=${line#* }
        if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$seconds
        fi
        [ "$kib" -gt "$rss" ] && rss=$kib
    done
    printf '%-34s %6s s %8s KiB\n' "$label" "$best" "$rss"
}

echo "Loading $(du -m "$work/guide.xml" | cut -f1) MB ($(du -k "$work/guide.xml.gz" | cut -f1) KiB gzip-compressed); best of $runs runs:"
"$loader" --load-only "$work/guide.xml"
measure "guide_bench --load-only (plain)" "$loader" --load-only "$work/guide.xml"
measure "guide_bench --load-only (gzip)" "$loader" --load-only "$work/guide.xml.gz"
measure "xmllint --noout (plain)" xmllint --noout "$work/guide.xml"
measure "xmllint --noout (gzip)" xmllint --noout "$work/guide.xml.gz"
measure "xmllint --stream --noout (plain)" xmllint --stream --noout "$work/guide.xml"

# The same guide in the Guide window (offscreen): until it is shown, the event loop's
# longest pause meanwhile, memory, and a search typed into it one keystroke at a time.
if [ -x "$build/bench/guide_window_figures" ]; then
    echo
    "$build/bench/guide_window_figures" "$work/guide.xml" 2>/dev/null
fi

if [ "$bench" = 1 ]; then
    echo
    "$loader" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>&1 |
        grep -E '^(BM_|Benchmark|-)' | grep -v -E '_(mean|stddev|cv)( |$)'
fi
