#!/usr/bin/env bash
# `groundworks run` plays each script in a child process. Killed by its own process id, by any
# signal, the parent takes the child with it: no orphan goes on writing the --store file.
# usage: run_child_ends_with_parent.sh PROGRAM
set -uo pipefail
# Job control: a background command of a shell without it ignores SIGINT.
set -m
program=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/gw-run-child.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data XDG_CONFIG_HOME=$scratch/home/config \
       XDG_STATE_HOME=$scratch/home/state
mkdir -p "$HOME"
printf 'frames 9000000\n' > "$scratch/long.scn"  # a second or more of frames
failures=0

# Alive and not a zombie waiting to be reaped.
alive() { [ -r "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2> /dev/null)" != Z ]; }

for signal in KILL TERM INT HUP; do
    "$program" run --quiet --store "$scratch/store-$signal.db" "$scratch/long.scn" > /dev/null &
    parent=$!
    child=
    for _ in $(seq 500); do
        child=$(pgrep -P "$parent" | head -n 1)
        [ -n "$child" ] && break
        sleep 0.02
    done
    if [ -z "$child" ]; then
        echo "FAIL SIG$signal: the run started no child"
        failures=$((failures + 1))
        kill -KILL "$parent" 2> /dev/null
        wait "$parent" 2> /dev/null
        continue
    fi
    # The child must still be running when the signal goes out, or the case proves nothing.
    if ! alive "$child"; then
        echo "FAIL SIG$signal: the script ended before its parent could be signalled"
        failures=$((failures + 1))
    fi
    kill -"$signal" "$parent"
    wait "$parent" 2> /dev/null
    for _ in $(seq 50); do
        alive "$child" || break
        sleep 0.1
    done
    if alive "$child"; then
        echo "FAIL SIG$signal to the parent: its child $child still runs"
        failures=$((failures + 1))
        kill -KILL "$child"
    fi
done

[ "$failures" -eq 0 ] || exit 1
echo "run_child_ends_with_parent: the child ended with its parent for every signal"
