#!/usr/bin/env bash
# Pictures of the whole game for a person to look through: every scene, the start of every level
# in the career and the rain mode, every level's site from straight above (level_NN_top.png), the
# excavator digging and pouring from its view, and the orbit view turned to four sides of the
# dumper truck, the excavator and the mixer (orbit_*.png), drawn by the real renderer into OUT/.
# usage: scripts/screenshots.sh GROUNDWORKS OUT [WIDTHxHEIGHT]
set -euo pipefail
game=$(realpath "$1")
out=$2
size=${3:-1280x720}
mkdir -p "$out"
script="$out/screenshots.scn"
{
  echo "# Written by scripts/screenshots.sh."
  echo "screen ${size%x*} ${size#*x}"
  # The player's devices, so the menus show the keyboard's focus on their default controls.
  echo "device focus gained"
  names=(splash main_menu mode_selection level_selection)
  for scene in 0 1 2 3; do
    echo "scene $scene"
    echo "frames 20"
    echo "screenshot scene_${scene}_${names[$scene]}.png"
  done
  for mode in CareerMode RainyMode; do
    tag=career
    [ "$mode" = RainyMode ] && tag=rain
    for level in $(seq 1 15); do
      echo "store-int levelno $level"
      echo "store-string Mode_selection \"$mode\""
      echo "scene 4"
      echo "frames 3"
      printf 'screenshot level_%02d_%s.png\n' "$level" "$tag"
      # The site from straight above (its map view, the route drawn over it), the world alone.
      # Square, so the whole site fits without the view reaching past the terrain's edge.
      if [ "$tag" = career ]; then
        echo "screen 1080 1080"
        echo "show name:SiteTopView"
        echo "frames 1"
        printf 'screenshot level_%02d_top.png world\n' "$level"
        echo "screen ${size%x*} ${size#*x}"
      fi
    done
  done
  # The excavator digging and pouring into the dumper, seen from its chase view.
  echo 'store-string unlockvideo "false"'
  echo "store-int levelno 3"
  echo 'store-string Mode_selection "CareerMode"'
  echo "scene 4"
  echo "frames 3"
  echo "click name:ObjectiveOk"
  echo "click name:HelpClose"
  echo "hide name:adbreak"
  echo "axis Vertical1 1"
  echo "wait 2"
  printf 'screenshot excavator_digging.png\n'
  echo "wait 0.5"
  echo "axis Vertical1 -1"
  echo "wait 2.5"
  echo "axis Vertical1 0"
  echo "axis Horizontal1 1"
  echo "wait 3.6"
  echo "axis Horizontal1 0"
  echo "wait 1"
  printf 'screenshot excavator_over_the_dumper.png\n'
  echo "axis Horizontal 1"
  echo "wait 1"
  printf 'screenshot excavator_pouring.png\n'
  echo "axis Horizontal 0"
  # The orbit view of level 1 turned to four sides of the truck.
  echo "store-int levelno 1"
  echo "scene 4"
  echo "frames 3"
  echo "click name:ObjectiveOk"
  echo "click name:ButtonsSteer"
  echo "click name:CameraButton"
  echo "frames 2"
  for side in behind right front left; do
    printf 'screenshot orbit_%s.png\n' "$side"
    echo "axis CameraX 1"
    echo "wait 1"
    echo "axis CameraX 0"
  done
  # The other machines the same way: the excavator (level 2) and the mixer (level 15).
  for machine in 2:excavator 15:mixer; do
    echo "store-int levelno ${machine%%:*}"
    echo "scene 4"
    echo "frames 3"
    echo "click name:ObjectiveOk"
    # The steering choice comes once more, with the first machine driven by sticks.
    [ "${machine%%:*}" = 2 ] && echo "click name:ButtonsSteer"
    echo "click name:CameraButton"
    echo "frames 2"
    for side in behind right front left; do
      printf 'screenshot orbit_%s_%s.png\n' "${machine#*:}" "$side"
      echo "axis CameraX 1"
      echo "wait 1"
      echo "axis CameraX 0"
    done
  done
} > "$script"
run=("$game" run --quiet --window "$(realpath "$script")")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then run=(xvfb-run -a "${run[@]}"); fi
(cd "$out" && "${run[@]}" > /dev/null)
echo "screenshots: $(ls "$out"/*.png | wc -l) pictures in $out"
