#!/usr/bin/env bash
# Makes the Debian packages of a build with cpack, unpacks them into a scratch root (dpkg -x,
# as an install would lay them out, without touching the machine's own packages), then checks
# what they hold and declare, builds the small C host against the unpacked -dev package with
# pkg-config and with find_package(Orvex) and runs it, builds and runs the minimal C example
# examples/first_frame.c the same way, and renders a picture with the unpacked
# orvex-render.
#   check_deb.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$2/tests/install"
work="$(mktemp -d "${TMPDIR:-/tmp}/orvex-deb-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "check_deb: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/debs" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }

# One package per component, each with its Debian name.
deb_of() {
  local found
  found="$(find "$work/debs" -maxdepth 1 -name "$1_*_*.deb" -print -quit)"
  [ -n "$found" ] || fail "no package $1 among: $(cd "$work/debs" && ls ./*.deb 2>/dev/null | tr '\n' ' ')"
  echo "$found"
}
lib_deb="$(deb_of liborvex0)"
dev_deb="$(deb_of liborvex-dev)"
tools_deb="$(deb_of orvex-tools)"

# Dependencies: the library's come from what it links; the -dev and tools packages need it.
depends_has() {
  local deb="$1" wanted="$2" depends
  depends="$(dpkg-deb -f "$deb" Depends)"
  case ", $depends," in *", $wanted"[\ ,]*) ;; *) fail "$(basename "$deb") does not depend on $wanted: $depends" ;; esac
}
for p in libc6 libopengl0 libegl1 libx11-6 libpng16-16 libjpeg62-turbo libcairo2 libfontconfig1 libfreetype6 fonts-liberation; do
  depends_has "$lib_deb" "$p"
done
depends_has "$dev_deb" liborvex0
# The library package declares its SONAME in a shlibs file, so that dpkg-shlibdeps gives
# packaged hosts a dependency on it.
shlibs="$(dpkg-deb -I "$lib_deb" shlibs 2>/dev/null || true)"
case "$shlibs" in "libOrvex 0 liborvex0 "*) ;; *) fail "liborvex0 has no shlibs line for libOrvex.so.0: '$shlibs'" ;; esac
depends_has "$tools_deb" liborvex0

# Unpack all three into the scratch root.
root="$work/root"
for deb in "$lib_deb" "$dev_deb" "$tools_deb"; do dpkg -x "$deb" "$root"; done
usr="$root/usr"
pc="$(find "$usr" -name orvex.pc -print -quit)"
[ -n "$pc" ] || fail "no orvex.pc in liborvex-dev"
libdir="$(dirname "$(dirname "$pc")")"
for f in "$libdir/libOrvex.so.0" "$libdir/libOrvex.so" "$usr/include/Orvex.h" "$usr/include/OrvexGLProcs.h" \
         "$usr/share/orvex/fonts/orvex-sans.png" "$libdir/cmake/Orvex/OrvexConfig.cmake" \
         "$usr/bin/orvex-render" "$usr/bin/orvex-view" "$usr/bin/orvex-fontsheet"; do
  [ -e "$f" ] || fail "the packages hold no ${f#"$root"}"
done
soname="$(objdump -p "$libdir/libOrvex.so.0" | awk '$1 == "SONAME" { print $2 }')"
[ "$soname" = libOrvex.so.0 ] || fail "the library's SONAME is '$soname', not libOrvex.so.0"
# The library package holds the versioned file and its SONAME link only; the plain link is -dev's.
names() { dpkg-deb -c "$1" | awk '{ print $6 }'; }
names "$lib_deb" | grep -q 'libOrvex\.so$' && fail "liborvex0 holds the libOrvex.so link (it belongs to liborvex-dev)"
names "$dev_deb" | grep -q 'libOrvex\.so\.0' && fail "liborvex-dev holds the versioned library"

# The C host against the unpacked -dev package. The pkg-config file finds the prefix from
# its own place, so the flags must name the scratch root.
cflags="$(PKG_CONFIG_PATH="$(dirname "$pc")" PKG_CONFIG_LIBDIR=/nonexistent pkg-config --cflags orvex)"
libs="$(PKG_CONFIG_PATH="$(dirname "$pc")" PKG_CONFIG_LIBDIR=/nonexistent pkg-config --libs orvex)"
case "$cflags $libs" in *"$root"*) ;; *) fail "pkg-config names '$cflags $libs', not the scratch root $root" ;; esac
cc -std=c11 -Wall -Wextra -Werror "$here/host.c" $cflags $libs -o "$work/host"
LD_LIBRARY_PATH="$libdir" "$work/host"
# The minimal C example, built the same way as a new user builds it, draws its frame.
cc -std=c11 -Wall -Wextra -Werror "$2/examples/first_frame.c" $cflags $libs -o "$work/first_frame"
LD_LIBRARY_PATH="$libdir" "$work/first_frame" "$work/first_frame.png" >/dev/null
[ "$(head -c 8 "$work/first_frame.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "examples/first_frame.c built against the packages wrote no PNG"
# And through the unpacked CMake package.
cmake -S "$here" -B "$work/host-build" -DCMAKE_PREFIX_PATH="$usr" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
cmake --build "$work/host-build" >/dev/null
grep -q "$root" "$work/host-build/CMakeCache.txt" || fail "find_package(Orvex) did not find the unpacked package"
LD_LIBRARY_PATH="$libdir" "$work/host-build/host"

# The unpacked renderer draws the default scene with a caption, from the unpacked library and
# with the unpacked glyph sheet: where the machine allows a private mount namespace, the build
# tree's sheet (the library's second place to look) is hidden from the run.
picture="$work/picture.png"
render=(env LD_LIBRARY_PATH="$libdir" "$usr/bin/orvex-render" --size 64x48 --grid 1 --caption Orvex --output "$picture")
sheets="$build/share/orvex/fonts"
if [ -d "$sheets" ] && unshare -m true 2>/dev/null; then
  mkdir "$work/no-sheets"
  unshare -m bash -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' hide "$work/no-sheets" "$sheets" "${render[@]}" >/dev/null
else
  echo "check_deb: no private mount namespace here: the build tree's glyph sheet stays visible" >&2
  "${render[@]}" >/dev/null
fi
[ "$(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "orvex-render from the package wrote no PNG"
echo "orvex packages ok"
