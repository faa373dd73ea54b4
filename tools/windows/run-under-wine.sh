#!/usr/bin/env bash
# run-under-wine.sh BUILD_DIR - runs the 32-bit Windows build of BUILD_DIR under Wine, with
# Xvfb for Wine's OpenGL (started and stopped by its process id) and a throw-away Wine
# prefix inside BUILD_DIR:
#   1. orvex-render.exe renders the default scene and a sample 3DS scene (when the shared
#      samples are beside the project); each picture is compared with the one the Linux
#      orvex-render (brought up to date in ./build first) makes of the same scene;
#   2. the test programs BUILD_DIR/bin/test_*.exe, when the build has them, without the
#      tests that need an X11 window (Linux only).
# Called by `./orvex windows test`; exits non-zero on the first failure.
set -euo pipefail
dir="$(cd "$1" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="$dir/bin"
out="$dir/wine-out"
mkdir -p "$out"

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true' EXIT
sleep 1
# No Mono or Gecko installer, and no debugger waiting on a crash: a crashing program ends.
export DISPLAY="$display" WINEPREFIX="$dir/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# Messages the library shows go to standard error only: no box waits for a click.
export ORVEX_NO_MESSAGE_BOX=1

# The reference pictures come from the Linux orvex-render of ./build, built from the same
# sources first (or found up to date): an older tool would compare with an older picture.
linux_render="$here/build/tools/orvex-render/orvex-render"
if [ ! -f "$here/build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_BUILD_TESTS=OFF >/dev/null
fi
echo "orvex: building (or checking) the Linux orvex-render for the reference pictures"
cmake --build "$here/build" -j "${ORVEX_JOBS:-2}" --target orvex-render >/dev/null

# Renders one scene with both renderers (extra arguments: the scene and options) and compares.
compare_scene() {
  local name="$1"; shift
  echo "orvex: rendering $name under Wine and on Linux"
  (cd "$out" && timeout 600 wine "$bin/orvex-render.exe" "$@" --output "$name-windows.png" >/dev/null)
  (cd "$out" && env -u DISPLAY "$linux_render" "$@" --output "$name-linux.png" >/dev/null)
  python3 "$here/tools/windows/compare_png.py" "$out/$name-windows.png" "$out/$name-linux.png"
}

compare_scene default
sample="$here/../shared/samples/3ds/test1.3ds"
if [ -f "$sample" ]; then
  # Wine's programs read a Unix absolute path on drive Z:, which is the Unix root.
  compare_scene test1 "$(cd "$(dirname "$sample")" && pwd)/test1.3ds"
else
  echo "orvex: no shared samples beside the project: the 3DS scene is skipped"
fi

rc=0
shopt -s nullglob
for test in "$bin"/test_*.exe; do
  echo "orvex: $(basename "$test") under Wine"
  # Drawing into images needs Cairo, which the Windows build does not have (its calls answer
  # ZT_ERR_NOT_IMPLEMENTED); X11 windows are Linux's.
  (cd "$bin" && timeout 1200 wine "$test" --gtest_filter='-*X11*:Drawing.*:Shapes.*:Text.*' --gtest_brief=1) || rc=1
done
exit $rc
