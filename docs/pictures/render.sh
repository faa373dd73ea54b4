#!/usr/bin/env bash
# Renders the README's pictures with the project's own renderer, from scenes the project
# makes itself: the default scene, the textured scene written by textured_scene (a 3DS file
# and textures drawn with the library's image functions), and the default scene with the
# diagnostic overlay and a caption. Run through `./orvex pictures`.
#   render.sh BUILD_DIR OUTPUT_DIR
set -euo pipefail
build="$1"
out="$2"
render="$build/tools/orvex-render/orvex-render"
[ -x "$render" ] || { echo "render.sh: no $render: build the tools first (./orvex pictures does)" >&2; exit 1; }
scene="$(mktemp -d "${TMPDIR:-/tmp}/orvex-pictures-XXXXXX")"
trap 'rm -rf "$scene"' EXIT
mkdir -p "$out"

size=640x400
"$build/docs/pictures/textured_scene" "$scene"
"$render" --size "$size" --output "$out/default-scene.png"
"$render" "$scene/textured.3ds" --size "$size" --output "$out/textured-scene.png"
"$render" --size "$size" --grid 2 --overlay grid,axes,lights,bounds --caption "orvex-render --overlay" \
  --output "$out/overlay-and-caption.png"
