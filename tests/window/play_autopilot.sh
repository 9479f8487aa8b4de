#!/usr/bin/env bash
# The operator in the window: it wins level 1 with frames of a fixed length, a real-time run of a
# digging level, recorded in the window, plays back headless to the same transcript, a player's
# click or key takes over and is recorded with the rest, and a player's own keys and clicks are
# too.
# usage: tests/window/play_autopilot.sh GROUNDWORKS OUT
set -euo pipefail
game=$(realpath "$1")
out=$2
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then exec xvfb-run -a bash "$0" "$@"; fi
mkdir -p "$out"
cd "$out"
small=(--size 320x180 --no-vsync)
# A window drawn straight to the screen leaves a few hundred bytes of the X and D-Bus libraries
# (loaded by SDL at run time) unfreed at exit, where the leak checker cannot name them (plain
# `groundworks play` does the same); the operator's own code is leak-checked headless.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# 0.05 s frames: two and a half physics steps a frame, as on a slow machine.
"$game" play --autopilot --level 1 --frames 700 --frame-time 0.05 "${small[@]}" > won.txt
if ! grep -q "^level  1 career won " won.txt; then
  cat won.txt
  echo "play_autopilot: the operator did not win level 1 in the window" >&2
  exit 1
fi

# Real time: every frame as long as it took, written down with the inputs.
"$game" play --autopilot --level 3 --frames 240 "${small[@]}" --record dig.scn --transcript live.txt
if ! grep -q "^axis Vertical1 1.000" dig.scn; then
  echo "play_autopilot: the recorded run did not dig" >&2
  exit 1
fi
"$game" run dig.scn > replay.txt || true
# The game's records, without the script's name, the checks' results and what the window's own
# devices say (the sound card, game controllers), which a headless replay has none of.
records() {
  grep -v -E '^[0-9]+ [0-9.]+ (script|expect) |passed, ' "$1" |
    grep -v -E '^[0-9]+ [0-9.]+ log (No audio device|No game controllers|controls: |Game controller )' || true
}
# replays NAME WHAT: NAME.scn played headless gives NAME_live.txt's records and ends with every
# check passed, else the test fails saying WHAT does not replay.
replays() {
  "$game" run "$1.scn" > "$1_replay.txt" || true
  if ! diff <(records "$1_live.txt") <(records "$1_replay.txt") > "$1_differences.txt" ||
    ! tail -1 "$1_replay.txt" | grep -q ", 0 failed"; then
    head -20 "$1_differences.txt"
    echo "play_autopilot: $2 does not replay to the same records" >&2
    exit 1
  fi
}
if ! diff <(records live.txt) <(records replay.txt) > differences.txt; then
  head -20 differences.txt
  echo "play_autopilot: the replay of the window's run differs (see $out/differences.txt)" >&2
  exit 1
fi
if ! tail -1 replay.txt | grep -q ", 0 failed"; then
  tail -5 replay.txt
  echo "play_autopilot: the replay did not end where the run did" >&2
  exit 1
fi

# The runs with a player's input end when the window is asked to close (SDL turns SIGTERM into
# that), after the last input: a run of a fixed number of frames can be over before the input
# comes on a fast machine.
# play_until_done ARGS... -- STEP...: plays the game with ARGS in the background while
# play_later.py plays the STEPs, then closes the window.
play_until_done() {
  local args=()
  while [ "$1" != "--" ]; do
    args+=("$1")
    shift
  done
  shift
  "$game" play "${args[@]}" &
  local player=$!
  python3 "$(dirname "$0")/play_later.py" "$@"
  kill -TERM "$player"
  wait "$player"
}

# A click takes over: before the next frame the operator lets go, then the player's clicks play,
# and the recording goes on with them and replays to the same records to the end.
play_until_done --autopilot --level 1 --frames 100000 "${small[@]}" --record taken.scn \
  --transcript taken_live.txt -- wait:4 move:0.5:0.5 button:down wait:0.1 button:up wait:0.4 \
  button:down wait:0.1 button:up wait:0.4 button:down wait:0.1 button:up wait:1.5 > taken.txt
if ! grep -q "the player took over" taken.txt || ! grep -q "^click name:ObjectiveOk" taken.scn ||
  ! grep -q -A3 "^# The player takes over here" taken.scn ||
  ! grep -q "^device mouse down " taken.scn; then
  cat taken.txt
  echo "play_autopilot: no take-over while the operator played, or no click recorded after it" >&2
  exit 1
fi
replays taken "the recording with the take-over"

# A key takes over just as well: the press of W is the first line of the player's.
play_until_done --autopilot --level 1 --frames 100000 "${small[@]}" --record keyed.scn \
  --transcript keyed_live.txt -- move:0.5:0.5 wait:3 key:w:down wait:1 key:w:up wait:1.5 > keyed.txt
if ! grep -q "the player took over" keyed.txt ||
  ! awk '/^# The player takes over here/ { on = 1; next } on && /^frames / { exit }
         on' keyed.scn | grep -q '^device key "W" down'; then
  cat keyed.txt
  echo "play_autopilot: a key did not take over, or its press is not the player's first line" >&2
  exit 1
fi
replays keyed "the recording taken over by a key"

# The player alone: keys (Return closes the opening dialogs, W drives) and a click, recorded
# and replayed.
play_until_done --level 1 --frames 100000 "${small[@]}" --record own.scn \
  --transcript own_live.txt -- move:0.5:0.5 wait:2 key:Return:down wait:0.1 key:Return:up wait:1 \
  key:Return:down wait:0.1 key:Return:up wait:0.5 key:w:down wait:3 key:w:up \
  move:0.52:0.5 button:down wait:0.2 button:up wait:1.5 > own.txt
for line in 'device key "Return" down' 'device key "W" down' 'device key "W" up' \
  'device mouse down ' 'device mouse up '; do
  if ! grep -q "^$line" own.scn; then
    echo "play_autopilot: the player's recording has no \"$line\" line" >&2
    exit 1
  fi
done
replays own "the player's own recording"
echo "play_autopilot: won level 1 in the window; a real-time run replays to the same transcript;"
echo "play_autopilot: a click takes over and the recording goes on with it; the player's own"
echo "play_autopilot: keys and clicks replay to the same transcript"
