#!/usr/bin/env bash
# Builds the C libraries the web build links (SDL2, Bullet, SQLite, stb) for WebAssembly from
# Debian's own source packages, and gathers the header-only ones, into one prefix folder.
# Usage: tools/web/prefix.sh PREFIX WORKDIR. Skips all work when PREFIX is complete for this script.
set -euo pipefail
prefix=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
stamp="$prefix/.complete"
key=$(sha1sum "$0" | cut -c1-16)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then exit 0; fi

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EMCC_SKIP_SANITY_CHECK=1
jobs=$(nproc 2>/dev/null || echo 2)
rm -rf "$prefix" "$work"
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/share" "$work"
prefix=$(cd "$prefix" && pwd)
work=$(cd "$work" && pwd)

# apt-get source needs source lines for the suites the binary packages come from.
ensure_deb_src() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "web: adding source lines for the installed suites"
  if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
    cat /etc/apt/sources.list.d/*.sources | sed -E 's/^Types:.*$/Types: deb-src/' |
      $sudo tee /etc/apt/sources.list.d/tillverra-deb-src.sources >/dev/null
  fi
  if [ -f /etc/apt/sources.list ] && grep -qE '^deb ' /etc/apt/sources.list; then
    grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/tillverra-deb-src.list >/dev/null
  fi
  $sudo apt-get update -qq
}

fetch_sources() {
  ensure_deb_src
  (cd "$work" && apt-get source -qq libsdl2 bullet sqlite3 >/dev/null 2>"$work/apt-source.log") || {
    cat "$work/apt-source.log" >&2
    echo "web: apt-get source failed" >&2
    exit 1
  }
}

build_sdl() {
  local src
  src=$(ls -d "$work"/libsdl2-*/ | head -n1)
  echo "web: SDL2 from $(basename "$src") (its configure checks take a few minutes)"
  emcmake cmake -S "$src" -B "$work/sdl-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF >"$work/sdl-config.log" 2>&1 ||
    { tail -n 40 "$work/sdl-config.log" >&2; exit 1; }
  cmake --build "$work/sdl-build" -j "$jobs" >"$work/sdl-build.log" 2>&1 || { tail -n 40 "$work/sdl-build.log" >&2; exit 1; }
  cmake --install "$work/sdl-build" >/dev/null
}

build_bullet() {
  local src
  src=$(ls -d "$work"/bullet-*/ | head -n1)
  echo "web: Bullet from $(basename "$src")"
  emcmake cmake -S "$src" -B "$work/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DBUILD_UNIT_TESTS=OFF -DINSTALL_LIBS=ON \
    -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DCMAKE_CXX_FLAGS="-fexceptions" >"$work/bullet-config.log" 2>&1 ||
    { tail -n 40 "$work/bullet-config.log" >&2; exit 1; }
  # Only the three libraries the game links.
  cmake --build "$work/bullet-build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath \
    >"$work/bullet-build.log" 2>&1 || { tail -n 40 "$work/bullet-build.log" >&2; exit 1; }
  find "$work/bullet-build" -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' -o -name 'libLinearMath.a' |
    xargs -I{} cp {} "$prefix/lib/"
  mkdir -p "$prefix/include/bullet"
  (cd "$src/src" && find . -name '*.h' -print0 | xargs -0 cp --parents -t "$prefix/include/bullet")
}

build_sqlite() {
  local src
  src=$(ls -d "$work"/sqlite3-*/ | head -n1)
  echo "web: SQLite from $(basename "$src")"
  mkdir -p "$work/sqlite-build"
  (cd "$work/sqlite-build" && "$src/configure" --disable-tcl >"$work/sqlite-config.log" 2>&1 &&
    make sqlite3.c >"$work/sqlite-build.log" 2>&1) || { tail -n 40 "$work/sqlite-build.log" >&2; exit 1; }
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$work/sqlite-build/sqlite3.c" -o "$work/sqlite-build/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite-build/sqlite3.o"
  cp "$work/sqlite-build/sqlite3.h" "$work/sqlite-build/sqlite3ext.h" "$prefix/include/"
}

# Header-only libraries and the GL / AL headers come from the installed Debian packages.
gather_headers() {
  echo "web: headers and the stb library"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/include/glm "$prefix/include/"
  mkdir -p "$prefix/share/cmake"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  cp -r /usr/lib/cmake/glm "$prefix/share/cmake/" 2>/dev/null || cp -r /usr/share/cmake/glm "$prefix/share/cmake/"
  mkdir -p "$prefix/include/stb" "$prefix/include/GL" "$prefix/include/AL"
  cp /usr/include/stb/*.h "$prefix/include/stb/"
  cp /usr/include/GL/glcorearb.h "$prefix/include/GL/"
  cp -r /usr/include/KHR "$prefix/include/" 2>/dev/null || true
  cp /usr/include/AL/al.h /usr/include/AL/alc.h /usr/include/AL/alext.h /usr/include/AL/efx.h "$prefix/include/AL/"
  emcc -O2 -I"$prefix/include/stb" -c "$here/stb_impl.c" -o "$work/stb_impl.o"
  emar rcs "$prefix/lib/libstb.a" "$work/stb_impl.o"
  cat >"$prefix/lib/pkgconfig/stb.pc" <<PC
prefix=$prefix
Name: stb
Description: stb single-file libraries built for the web
Version: 0
Cflags: -I\${prefix}/include/stb
Libs: -L\${prefix}/lib -lstb
PC
}

fetch_sources
# SDL's configure runs its checks one at a time; the other libraries build meanwhile.
build_sdl >"$work/sdl.out" 2>&1 &
sdl=$!
gather_headers
build_sqlite
build_bullet
if ! wait "$sdl"; then
  cat "$work/sdl.out" >&2
  exit 1
fi
cat "$work/sdl.out"
echo "$key" >"$stamp"
echo "web: dependency prefix ready in $prefix"
