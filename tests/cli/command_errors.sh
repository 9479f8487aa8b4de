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
    elif grep -q $'\e' "$scratch/err"; then
        echo "FAIL groundworks $*: an escape byte reached stderr"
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

# Option values come from outside: shown with their control bytes escaped, never raw.
esc=$'\e[2J\e]0;owned\a'
shown='\x1b[2J\x1b]0;owned\x07'
check 2 "groundworks play: --level takes a level number from 1 to 15, not \"$shown\"" play --level "$esc"
check 2 "groundworks play: unknown option \"$shown\"" play "$esc"
check 2 "groundworks demo: --level takes a level number from 1 to 15, not \"$shown\"" \
    demo --autopilot --level "$esc"
check 2 "groundworks demo: --mode takes career or rain, not \"$shown\"" demo --autopilot --mode "$esc"
check 2 "groundworks demo: --jobs takes a number from 1 to 64, not \"$shown\"" demo --autopilot --jobs "$esc"
check 2 "groundworks demo: unknown option \"$shown\"" demo --autopilot "$esc"
check 2 "groundworks: unknown command \"$shown\"" "$esc"
check 2 "groundworks run: unknown option \"-$shown\"" run "-$esc"
# ... and cut when long.
long=$(printf 'x%.0s' $(seq 1 5000))
check 2 "groundworks play: unknown option \"$(printf 'x%.0s' $(seq 1 256))...\" (5000 bytes)" play "$long"
# Seeds name their upper limit.
for command in play run; do
    check 2 "groundworks $command: --seed takes a whole number from 0 to 9223372036854775807, not \"9223372036854775808\"" \
        $command --seed 9223372036854775808 x.scn
done
[ "$failures" -eq 0 ] || exit 1
echo "command_errors: every case held"
