#!/usr/bin/env bash
# Start to a filled, idle main window (or to an import from launch finished),
# measured from outside, against its anchor.
#
# List mode (default): makes (or reuses) a home folder whose default library
# holds CACHES synthetic caches with three logs each and whose preferences
# set the list limit to 0, starts the program there under Xvfb, and times it
# until its window is shown and it has gone idle. The anchor is the sqlite3
# shell printing the same rows' list columns to /dev/null.
#
# Import mode (IMPORT=file.gpx): starts the program on an empty library with
# the file on its command line, and times it until the window is shown, the
# file's caches are stored (counted in the library by the sqlite3 shell) and
# it has gone idle. The anchor is gpsbabel converting the same file
# (gpsbabel -i gpx -f FILE -o gpx -F OUT).
#
# Busy and idle are read from the kernel's accounting of the main thread
# (/proc/PID/schedstat: time run plus time waiting to run), sampled every
# 10 ms: a sample is busy when the thread ran or waited 2 ms or more. The
# first wait is for the sign that the work is done (the window shown, the
# rows stored); once it has come and a full second has passed with no busy
# sample, the time is the end of the last busy sample (not the moment the
# sign was seen, which is looked for only every 100 ms). The peak memory is the program's
# VmHWM at that moment. Program and anchor run in alternating pairs, after
# one of each that brings the files into the system's cache; the ratio
# printed is the median of the pairs' ratios.
#
# Needs (installs nothing): bash 5, Xvfb, xdotool, sqlite3 (and gpsbabel for
# an import), a build with bench programs (cmake --build build), Linux /proc.
#
# Usage: bench/start_to_idle.sh [build folder=build] [caches=100000]
#        IMPORT=pq.gpx EXPECT=10000 bench/start_to_idle.sh [build folder]
# Environment: ROUNDS (5 pairs), BENCH_HOME (a folder kept between runs, so
# the library is made once), BENCH_DISPLAY (:15).
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
caches=${2:-100000}
rounds=${ROUNDS:-5}
import=${IMPORT:-}
display=${BENCH_DISPLAY:-:15}
export DISPLAY=$display
program=$build/bin/trailvault
columns="gccode,name,type,found,founddate,size,difficulty,terrain,latitude,longitude,travelbugname"

for tool in Xvfb xdotool sqlite3; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }
done
[ -x "$program" ] && [ -x "$build/bench/bench_make_library" ] || { echo "build first: $build"; exit 1; }

if [ -n "$import" ]; then
    command -v gpsbabel >/dev/null || { echo "needs gpsbabel"; exit 1; }
    import=$(cd "$(dirname "$import")" && pwd)/$(basename "$import")
    [ -f "$import" ] || { echo "no file $import"; exit 1; }
    expect=${EXPECT:-$(grep -c "<wpt " "$import")}
    home=${BENCH_HOME:-${TMPDIR:-/tmp}/trailvault-import-bench}
    mkdir -p "$home"
    library="$home/.local/share/Trailvault/Geocache Library.rsd"
else
    home=${BENCH_HOME:-${TMPDIR:-/tmp}/trailvault-start-bench-$caches}
    mkdir -p "$home"
    library=$(HOME=$home "$build/bench/bench_make_library" "$caches" 3 | tee /dev/stderr | tail -n 1)
    [ -f "$library" ] || { echo "no library"; exit 1; }
fi

Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1

now() { echo "${EPOCHREALTIME/./}"; }   # microseconds

# The main thread's time run plus time waiting to run, in nanoseconds.
busy_ns() {
    local run wait rest
    read -r run wait rest < "/proc/$1/schedstat" 2>/dev/null || { echo 0; return; }
    echo $((run + wait))
}

# Whether the sign that the work is done has come.
work_done() {
    xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1 || return 1
    [ -z "$import" ] && return 0
    local n
    n=$(sqlite3 "$library" "SELECT count(*) FROM geocaches" 2>/dev/null) || return 1
    [ "${n:-0}" -ge "$expect" ]
}

# One start: prints "<ms to idle> <peak KB> <main thread busy ms>".
measure_start() {
    local start pid done_=0 last_busy quiet_since busy=0 b prev t peak samples=0
    if [ -n "$import" ]; then
        rm -rf "$home/.local/share/Trailvault" "$home/.config"
        start=$(now)
        HOME=$home "$program" "$import" >"$home/program.log" 2>&1 &
    else
        start=$(now)
        HOME=$home "$program" >"$home/program.log" 2>&1 &
    fi
    pid=$!
    prev=0
    last_busy=$start
    while kill -0 "$pid" 2>/dev/null; do
        t=$(now)
        b=$(busy_ns "$pid")
        if (( b - prev >= 2000000 )); then
            last_busy=$t
            busy=$b
        fi
        prev=$b
        # The sign is looked for every 100 ms: the tools that look cost time
        # of their own, and a reader of the library would hold up its commit.
        # The quiet second is counted from the sign at the earliest; the time
        # given stays the end of the program's own last busy sample, not the
        # moment the sign was seen (up to 100 ms and the tools' time later).
        if (( !done_ && ++samples % 10 == 0 )) && work_done "$pid"; then
            done_=1
            quiet_since=$t
        fi
        (( done_ && last_busy > quiet_since )) && quiet_since=$last_busy
        if (( done_ && t - quiet_since >= 1000000 )); then
            peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
            kill "$pid"
            wait "$pid" 2>/dev/null
            echo "$(( (last_busy - start) / 1000 )) $peak $(( busy / 1000000 ))"
            return
        fi
        sleep 0.01
    done
    echo "program ended early (see $home/program.log)" >&2
    echo "-1 -1 -1"
}

measure_anchor() {
    local start end
    start=$(now)
    if [ -n "$import" ]; then
        gpsbabel -i gpx -f "$import" -o gpx -F "$home/gpsbabel_out.gpx"
    else
        sqlite3 "$library" "SELECT $columns FROM geocaches;" >/dev/null
    fi
    end=$(now)
    echo $(( (end - start) / 1000 ))
}

anchor_name="sqlite3 shell, same columns"
[ -n "$import" ] && anchor_name="gpsbabel converting the file"

measure_start >/dev/null
measure_anchor >/dev/null
ratios=()
starts=()
anchors=()
peak_max=0
for ((r = 1; r <= rounds; ++r)); do
    read -r ms peak busy < <(measure_start)
    an=$(measure_anchor)
    echo "pair $r: program $ms ms (main thread busy $busy ms, peak $((peak / 1024)) MB), $anchor_name $an ms"
    (( ms < 0 )) && continue
    starts+=("$ms")
    anchors+=("$an")
    ratios+=("$(awk -v a="$ms" -v b="$an" 'BEGIN { printf "%.4f", a / b }')")
    (( peak > peak_max )) && peak_max=$peak
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
if [ -n "$import" ]; then
    echo "import of $(basename "$import") ($expect caches) from launch"
else
    echo "caches $caches, list limit 0, start to a filled, idle window"
fi
echo "program:  median $(median "${starts[@]}") ms"
echo "anchor:   median $(median "${anchors[@]}") ms ($anchor_name)"
echo "ratio:    $(median "${ratios[@]}") (median of $rounds alternating pairs)"
echo "peak memory (VmHWM): $((peak_max / 1024)) MB"
