#!/usr/bin/env bash
# The groundworks command refuses what it cannot do with one line on stderr and a non-zero exit
# status, and never reports success for a file it did not write. Each case: the exit status, a
# piece of text stderr must hold, and the command's arguments.
# usage: command_errors.sh PROGRAM
set -uo pipefail
program=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/gw-cli.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data XDG_CONFIG_HOME=$scratch/home/config \
       XDG_STATE_HOME=$scratch/home/state
mkdir -p "$HOME"
failures=0

# check STATUS TEXT ARGS... (an empty TEXT: stderr stays empty)
check() {
    local want=$1 text=$2
    shift 2
    "$program" "$@" > "$scratch/out" 2> "$scratch/err"
    local got=$?
    if [ "$got" != "$want" ]; then
        echo "FAIL groundworks $*: exit status $got, expected $want; stderr: $(cat "$scratch/err")"
        failures=$((failures + 1))
    elif [ -z "$text" ] && [ -s "$scratch/err" ]; then
        echo "FAIL groundworks $*: expected nothing on stderr: $(cat "$scratch/err")"
        failures=$((failures + 1))
    elif [ -n "$text" ] && ! grep -qF -- "$text" "$scratch/err"; then
        echo "FAIL groundworks $*: stderr lacks \"$text\": $(cat "$scratch/err")"
        failures=$((failures + 1))
    fi
}

# A recording that cannot be written: a full disk, a folder that is not there.
check 1 "groundworks demo: cannot write the recording to /dev/full (No space left on device)" \
    demo --autopilot --record /dev/full
check 1 "groundworks demo: cannot write the recording to $scratch/none/run.scn" \
    demo --autopilot --record "$scratch/none/run.scn"
# ... and one that can.
check 0 "" demo --autopilot --record "$scratch/run.scn"
[ -s "$scratch/run.scn" ] || { echo "FAIL demo --record wrote nothing"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "command_errors: every case held"
