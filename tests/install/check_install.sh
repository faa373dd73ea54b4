#!/usr/bin/env bash
# Installs the built library into a temporary prefix, checks that it holds the versioned library,
# the header, the glyph sheet and the tools, then builds the small C host against
# it twice - through pkg-config and through find_package(Orvex) - and runs both builds.
#   check_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
here="$2/tests/install"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/orvex-install-XXXXXX")"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix/usr" >/dev/null
pc="$(find "$prefix/usr" -name orvex.pc -print -quit)"
[ -n "$pc" ] || { echo "no orvex.pc under the prefix" >&2; exit 1; }
libdir="$(dirname "$(dirname "$pc")")"

# The versioned library with its SONAME and both links, the header, the glyph sheet the
# library loads from beside itself, and the tools.
for f in "$libdir"/libOrvex.so.0.* "$libdir/libOrvex.so.0" "$libdir/libOrvex.so" "$prefix/usr/include/Orvex.h" \
         "$prefix/usr/share/orvex/fonts/orvex-sans.png" "$prefix/usr/bin/orvex-render" "$prefix/usr/bin/orvex-view" \
         "$prefix/usr/bin/orvex-fontsheet"; do
  [ -e "$f" ] || { echo "the install holds no ${f#"$prefix"}" >&2; exit 1; }
done
soname="$(objdump -p "$libdir/libOrvex.so" | awk '$1 == "SONAME" { print $2 }')"
[ "$soname" = libOrvex.so.0 ] || { echo "the library's SONAME is '$soname', not libOrvex.so.0" >&2; exit 1; }

# Through pkg-config: the flags must name the temporary prefix, not the configured one.
cflags="$(PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --cflags orvex)"
libs="$(PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --libs orvex)"
case "$cflags" in *"$prefix"*) ;; *) echo "pkg-config names '$cflags', not the prefix $prefix" >&2; exit 1 ;; esac
cc -std=c11 -Wall -Wextra -Werror "$here/host.c" $cflags $libs -o "$prefix/host-pc"
LD_LIBRARY_PATH="$libdir" "$prefix/host-pc"

# Through the CMake package.
cmake -S "$here" -B "$prefix/host-build" -DCMAKE_PREFIX_PATH="$prefix/usr" >/dev/null
cmake --build "$prefix/host-build" >/dev/null
LD_LIBRARY_PATH="$libdir" "$prefix/host-build/host"
