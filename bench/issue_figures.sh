#!/usr/bin/env bash
# Every figure of the "100,000 caches" work in one run, each against its
# anchor with the ratio printed, then the instruction counts (callgrind) of
# the list fill and the import, which do not vary with the machine's load.
#
#  1. start to a filled, idle window, 100,000 caches, list limit 0
#     (and 250,000 with FULL=1) / the sqlite3 shell printing the same columns
#  2. sort by "Found" at 100,000 / the slowest other column; the peak during
#     a re-query of the whole list above the resident size before it
#  3. emptying a list of 50,000 members / the same updates in the shell
#  4. Export "Current" with 100,000 listed / "Entire Library"
#  5. import of a 10,000-cache pocket query from launch / gpsbabel
#     converting it
#  6. instructions: one fill of 20,000 rows; the import of the 10,000-cache
#     file / gpsbabel converting it
#
# Usage: bench/issue_figures.sh [build folder=build]
# Environment: WORK (a folder kept between runs: libraries and pocket
# queries are made once; default ${TMPDIR:-/tmp}/trailvault-figures), FULL=1
# for the 250,000-cache start, ROUNDS (pairs per timing, 5), NO_CALLGRIND=1.
# Needs what bench/start_to_idle.sh needs, gpsbabel and valgrind.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=${WORK:-${TMPDIR:-/tmp}/trailvault-figures}
mkdir -p "$work"
export ROUNDS=${ROUNDS:-5}

section() { echo; echo "== $*"; }

section "1. start to a filled, idle window, 100,000 caches"
BENCH_HOME="$work/start-100k" "$here/start_to_idle.sh" "$build" 100000 2>/dev/null | tail -n 4
library="$work/start-100k/.local/share/Trailvault/Geocache Library.rsd"
if [ "${FULL:-0}" = 1 ]; then
    section "1b. the same at 250,000 caches"
    BENCH_HOME="$work/start-250k" "$here/start_to_idle.sh" "$build" 250000 2>/dev/null | tail -n 4
fi

section "2. sorting and re-querying 100,000 rows"
"$build/bench/bench_list_fill" 100000 "$library" 2>/dev/null | grep -E "^(sort|re-query|listed)"

section "3. emptying a list of 50,000 members"
cp "$library" "$work/members.rsd"
"$build/bench/bench_list_members" 100000 50000 "$work/members.rsd" 2>/dev/null | grep -E "^(pair|emptying)"
rm -f "$work/members.rsd"

section "4. Export \"Current\" with 100,000 listed"
"$build/bench/bench_export_peak" 100000 "$library" 2>/dev/null | grep -E "^(export|Current|Entire|\")"

section "5. import of a 10,000-cache pocket query from launch"
mkdir -p "$work/pq"
[ -s "$work/pq/pq_10000.gpx" ] || "$build/bench/bench_import_gpx" --no-gpsbabel "$work/pq" 10000 >/dev/null
IMPORT="$work/pq/pq_10000.gpx" EXPECT=10000 BENCH_HOME="$work/import-home" "$here/start_to_idle.sh" "$build" \
    2>/dev/null | tail -n 4

if [ "${NO_CALLGRIND:-0}" != 1 ]; then
    section "6. instructions (callgrind)"
    small="$work/fill-20k.rsd"
    [ -f "$small" ] || BENCH_FILL_ONCE=1 "$build/bench/bench_list_fill" 20000 "$small" >/dev/null 2>&1
    count() {  # program instructions of a callgrind run: the "Collected" line
        grep -o "Collected : [0-9]*" "$1" | awk '{ print $3 }'
    }
    BENCH_FILL_ONCE=1 valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*fillOnce*' \
        "$build/bench/bench_list_fill" 20000 "$small" >/dev/null 2>"$work/cg-fill.log"
    echo "list fill, 20,000 rows: $(count "$work/cg-fill.log") instructions"
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*importOnce*' \
        "$build/bench/bench_import_gpx" --once "$work/pq/pq_10000.gpx" >/dev/null 2>"$work/cg-import.log"
    valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        gpsbabel -i gpx -f "$work/pq/pq_10000.gpx" -o gpx -F "$work/gpsbabel_out.gpx" >/dev/null 2>"$work/cg-babel.log"
    imp=$(count "$work/cg-import.log")
    babel=$(count "$work/cg-babel.log")
    echo "import of 10,000 caches: $imp instructions; gpsbabel converting it: $babel"
    awk -v a="$imp" -v b="$babel" 'BEGIN { printf "ratio: %.2f\n", a / b }'
fi
