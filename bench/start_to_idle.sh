#!/usr/bin/env bash
# Start to a filled, idle main window, measured from outside.
#
# Makes (or reuses) a home folder whose default library holds CACHES
# synthetic caches with three logs each and whose preferences set the list
# limit to 0, starts the program there under Xvfb and times it until its
# window is shown and it has gone idle. The main window fills its list
# while it opens, before it waits for input, so "idle" means "filled". Idle
# is read from the kernel's accounting of the program's CPU time
# (/proc/PID/task/*/schedstat), sampled every 10 ms: the time to idle is the
# end of the last 10 ms in which the program used 2 ms of CPU or more,
# followed by a full second with none such. The peak memory is the
# program's VmHWM at that moment. The sqlite3 shell then prints the same
# rows' list columns to /dev/null, and the ratio of the two times is
# printed. Each is the best of ROUNDS runs, after one run of each that
# brings the file into the system's cache.
#
# Needs (installs nothing): bash 5, Xvfb, xdotool, sqlite3, a build with
# bench programs (cmake --build build), Linux /proc.
#
# Usage: bench/start_to_idle.sh [build folder=build] [caches=100000]
# Environment: ROUNDS (3), BENCH_HOME (a folder kept between runs, so the
# library is made once), BENCH_DISPLAY (:15).
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
caches=${2:-100000}
rounds=${ROUNDS:-3}
home=${BENCH_HOME:-${TMPDIR:-/tmp}/trailvault-start-bench-$caches}
display=${BENCH_DISPLAY:-:15}
export DISPLAY=$display
program=$build/bin/trailvault
columns="gccode,name,type,found,founddate,size,difficulty,terrain,latitude,longitude,travelbugname"

for tool in Xvfb xdotool sqlite3; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }
done
[ -x "$program" ] && [ -x "$build/bench/bench_make_library" ] || { echo "build first: $build"; exit 1; }

mkdir -p "$home"
library=$(HOME=$home "$build/bench/bench_make_library" "$caches" 3 | tee /dev/stderr | tail -n 1)
[ -f "$library" ] || { echo "no library"; exit 1; }

Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1

now() { echo "${EPOCHREALTIME/./}"; }   # microseconds

# The CPU time of every thread of pid, in nanoseconds.
cpu_ns() {
    local total=0 t run rest
    for t in /proc/$1/task/*/schedstat; do
        read -r run rest < "$t" 2>/dev/null && total=$((total + run))
    done
    echo "$total"
}

# One start: prints "<ms to idle> <peak KB> <CPU ms until idle>".
measure_start() {
    local start pid shown=0 last_busy busy_cpu=0 cpu prev t peak
    start=$(now)
    HOME=$home "$program" >"$home/program.log" 2>&1 &
    pid=$!
    prev=0
    last_busy=$start
    while kill -0 "$pid" 2>/dev/null; do
        t=$(now)
        cpu=$(cpu_ns "$pid")
        if (( cpu - prev >= 2000000 )); then
            last_busy=$t
            busy_cpu=$cpu
        fi
        prev=$cpu
        if (( !shown )) && xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; then
            shown=1
        fi
        if (( shown && t - last_busy >= 1000000 )); then
            peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
            kill "$pid"
            wait "$pid" 2>/dev/null
            echo "$(( (last_busy - start) / 1000 )) $peak $(( busy_cpu / 1000000 ))"
            return
        fi
        sleep 0.01
    done
    echo "program ended early (see $home/program.log)" >&2
    echo "-1 -1 -1"
}

measure_shell() {
    local start end
    start=$(now)
    sqlite3 "$library" "SELECT $columns FROM geocaches;" >/dev/null
    end=$(now)
    echo $(( (end - start) / 1000 ))
}

measure_start >/dev/null
measure_shell >/dev/null
best_start=
best_shell=
peak_max=0
for ((r = 1; r <= rounds; ++r)); do
    read -r ms peak cpu < <(measure_start)
    sh=$(measure_shell)
    echo "round $r: start to idle $ms ms (CPU $cpu ms, peak $((peak / 1024)) MB), sqlite3 shell $sh ms"
    (( ms >= 0 )) && { [ -z "$best_start" ] || (( ms < best_start )); } && best_start=$ms
    [ -z "$best_shell" ] || (( sh < best_shell )) && best_shell=$sh
    (( peak > peak_max )) && peak_max=$peak
done
echo "caches $caches, list limit 0"
echo "start to filled, idle window: $best_start ms (best of $rounds)"
echo "sqlite3 shell, same columns:  $best_shell ms (best of $rounds)"
awk -v a="$best_start" -v b="$best_shell" 'BEGIN { printf "ratio: %.2f\n", a / b }'
echo "peak memory (VmHWM): $((peak_max / 1024)) MB"
