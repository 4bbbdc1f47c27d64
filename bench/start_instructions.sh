#!/usr/bin/env bash
# The instructions of one start to a filled, idle main window, counted by
# valgrind's callgrind: the whole start (the dynamic loader, Qt, the window,
# the list fill, the first paint) and its main steps. Unlike a timing, the
# counts do not vary with the machine's load.
#
# Uses the same home folder and library as bench/start_to_idle.sh (made once
# by bench_make_library: CACHES synthetic caches with three logs each, list
# limit 0), starts the program there under Xvfb inside callgrind, waits for
# its window and then for its main thread to go quiet (a second with no
# more than 20 ms run), has callgrind write what it counted, and ends the
# program.
#
# Needs (installs nothing): bash 5, Xvfb, xdotool, valgrind (callgrind,
# callgrind_control, callgrind_annotate), a build with bench programs.
#
# Usage: bench/start_instructions.sh [build folder=build] [caches=100000]
# Environment: BENCH_HOME (a folder kept between runs), BENCH_DISPLAY (:16),
# KEEP=file (keeps the callgrind output there).
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
caches=${2:-100000}
display=${BENCH_DISPLAY:-:16}
export DISPLAY=$display
program=$build/bin/trailvault

for tool in Xvfb xdotool valgrind callgrind_control callgrind_annotate; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }
done
[ -x "$program" ] && [ -x "$build/bench/bench_make_library" ] || { echo "build first: $build"; exit 1; }

home=${BENCH_HOME:-${TMPDIR:-/tmp}/trailvault-start-bench-$caches}
mkdir -p "$home"
library=$(HOME=$home "$build/bench/bench_make_library" "$caches" 3 | tee /dev/stderr | tail -n 1)
[ -f "$library" ] || { echo "no library"; exit 1; }

work=$(mktemp -d)
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
sleep 1

HOME=$home valgrind --tool=callgrind --callgrind-out-file="$work/start.out" "$program" \
    >"$work/program.log" 2>&1 &
pid=$!

run_ns() {
    local run rest
    read -r run rest < "/proc/$1/schedstat" 2>/dev/null || { echo 0; return; }
    echo "$run"
}

# The window first, then a quiet second (sampled every 250 ms).
until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "program ended early:"; cat "$work/program.log"; exit 1; }
    sleep 0.25
done
quiet=0
prev=$(run_ns "$pid")
while (( quiet < 4 )); do
    sleep 0.25
    now=$(run_ns "$pid")
    if (( now - prev <= 5000000 )); then quiet=$((quiet + 1)); else quiet=0; fi
    prev=$now
done

callgrind_control -d "$pid" >/dev/null 2>&1
for _ in $(seq 100); do
    [ -s "$work/start.out.1" ] && break
    sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=
[ -s "$work/start.out.1" ] || { echo "callgrind wrote nothing"; exit 1; }
[ -n "${KEEP:-}" ] && cp "$work/start.out.1" "$KEEP"

counts=$(callgrind_annotate --inclusive=yes --threshold=100 "$work/start.out.1" 2>/dev/null)
# The inclusive count of the first function whose name matches.
count() {
    awk -v name="$1" 'index($0, name) { gsub(",", "", $1); print $1; exit }' <<<"$counts"
}
total=$(awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }' <<<"$counts")
fill=$(count "::updateList()")
printf 'caches %d, list limit 0, start to a filled, idle window under callgrind\n' "$caches"
printf '%-44s %15s\n' "step" "instructions"
printf '%-44s %15s\n' "whole start" "$total"
printf '%-44s %15s\n' "building the window (App::_Startup)" "$(count "App::_Startup()")"
printf '%-44s %15s\n' "list fill (updateList)" "$fill"
printf '%-44s %15s\n' "  reading the rows (Listing::read)" "$(count "CacheListing::Listing::read(")"
printf '%-44s %15s\n' "  sorting them (CacheListModel::resort)" "$(count "CacheListModel::resort()")"
printf '%-44s %15s\n' "outside the list fill" "$(( total - ${fill:-0} ))"
