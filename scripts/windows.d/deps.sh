# Cross-builds the libraries the Windows program needs, once per set of versions, into
# $KIVOADD_WINDOWS_CACHE/<key>/ (outside the clone, shared by every clone and CI run on this machine).
# Each part is built in a scratch folder and renamed into place when it is whole, so an interrupted
# build leaves nothing that a later run would take for finished.
# Sourced by scripts/windows; expects $root (the clone) and $jobs.

: "${KIVOADD_WINDOWS_CACHE:=/var/cache/kivoadd-windows}"
mingw=x86_64-w64-mingw32

# Bump when a recipe below changes in a way that changes what is built.
deps_recipe=1
deps_parts="fbclient qt soci xlsxwriter freexl"

deps_manifest() {
  local p
  for p in qt6-base-dev libsoci-dev libxlsxwriter-dev libfreexl-dev g++-mingw-w64-x86-64-posix \
           mingw-w64-x86-64-dev libz-mingw-w64-dev; do
    dpkg-query -W -f='${source:Package} ${source:Version}\n' "$p" 2>/dev/null || return 1
  done
  echo "recipe $deps_recipe"
}

deps_key() { deps_manifest | sha256sum | cut -c1-16; }

# Version of a source package, taken from the binary package built from it on this machine (the
# Qt host tools must be the very same Qt version).
src_version() {
  case "$1" in
    qt6-base) dpkg-query -W -f='${source:Version}' qt6-base-dev ;;
    soci) dpkg-query -W -f='${source:Version}' libsoci-dev ;;
    libxlsxwriter) dpkg-query -W -f='${source:Version}' libxlsxwriter-dev ;;
    freexl) dpkg-query -W -f='${source:Version}' libfreexl-dev ;;
  esac
}

# Unpacks (once) the Debian source of $1 under $deps_src and prints its folder.
fetch_source() {
  local name=$1 ver upstream dir
  ver=$(src_version "$name")
  upstream=${ver#*:}; upstream=${upstream%-*}
  dir="$deps_src/$name-$upstream"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir"
    (cd "$deps_src" && apt-get source -qq "$name=$ver" >&2)
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# Runs "build_<part> <prefix> <work>" with DESTDIR staging; renames the staged prefix into place.
# A part whose folder holds a file "stamp" is rebuilt when part_stamp_<part> prints something else.
build_part() {
  local part=$1 final="$deps_dir/$1" work="$deps_dir/.work-$1" t0=$SECONDS stamp=""
  declare -F "part_stamp_$part" >/dev/null && stamp=$("part_stamp_$part")
  if [ -d "$final" ]; then
    [ -z "$stamp" ] || [ "$(cat "$final/stamp" 2>/dev/null)" = "$stamp" ] && return 0
    echo "windows: $part is out of date" >&2
  fi
  echo "windows: building $part into $final" >&2
  rm -rf "$work"
  mkdir -p "$work"
  "build_$part" "$final" "$work"
  [ -z "$stamp" ] || echo "$stamp" > "$work/stage$final/stamp"
  # The old folder (if any) goes only when the new one is whole.
  [ ! -d "$final" ] || mv "$final" "$work/old"
  mv "$work/stage$final" "$final"
  rm -rf "$work"
  echo "windows: $part built in $((SECONDS - t0)) s" >&2
}

build_qt() {
  local prefix=$1 work=$2 src
  src=$(fetch_source qt6-base)
  nice -n 10 cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DKIVOADD_WINDOWS_DEPS= \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_openssl=OFF -DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF \
    -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER= >&2
  nice -n 10 cmake --build "$work/build" --parallel "$jobs" >&2
  DESTDIR="$work/stage" cmake --install "$work/build" >&2
}

# Firebird's client header and a delay-load import library of fbclient.dll made from the functions
# the header declares: the program calls into fbclient.dll only after it has found and loaded the
# shop's copy, so a workstation without one still starts.
build_fbclient() {
  local prefix=$1 work=$2 dest="$2/stage$1"
  mkdir -p "$dest/include" "$dest/lib"
  cp /usr/include/ibase.h "$dest/include/"
  { echo "LIBRARY fbclient.dll"; echo "EXPORTS"
    grep -oE 'ISC_EXPORT(_VARARG)?[[:space:]]+\**[[:space:]]*(isc|fb)_[A-Za-z0-9_]+[[:space:]]*\(' /usr/include/ibase.h \
      | grep -oE '(isc|fb)_[A-Za-z0-9_]+' | sort -u; } > "$work/fbclient.def"
  $mingw-dlltool -d "$work/fbclient.def" -D fbclient.dll -y "$dest/lib/libfbclient_delay.a"
  cp "$work/fbclient.def" "$dest/lib/"
}

# SOCI as static libraries: its Firebird backend then reaches fbclient.dll only through the
# delay-load library above, when a database is opened.
build_soci() {
  local prefix=$1 work=$2 src
  src=$(fetch_source soci)
  nice -n 10 cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DKIVOADD_WINDOWS_DEPS= \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSOCI_SHARED=OFF -DSOCI_STATIC=ON -DSOCI_TESTS=OFF -DSOCI_CXX11=ON -DSOCI_VISIBILITY=OFF \
    -DWITH_BOOST=OFF -DWITH_DB2=OFF -DWITH_MYSQL=OFF -DWITH_ORACLE=OFF -DWITH_POSTGRESQL=OFF \
    -DWITH_SQLITE3=OFF -DWITH_VALGRIND=OFF -DSOCI_EMPTY=OFF \
    -DWITH_FIREBIRD=ON -DFIREBIRD_INCLUDE_DIR="$deps_dir/fbclient/include" \
    -DFIREBIRD_LIBRARIES="$deps_dir/fbclient/lib/libfbclient_delay.a" \
    -DWITH_ODBC=ON -DODBC_INCLUDE_DIR=/usr/$mingw/include -DODBC_LIBRARY=/usr/$mingw/lib/libodbc32.a >&2
  nice -n 10 cmake --build "$work/build" --parallel "$jobs" >&2
  DESTDIR="$work/stage" cmake --install "$work/build" >&2
}

build_xlsxwriter() {
  local prefix=$1 work=$2 src
  src=$(fetch_source libxlsxwriter)
  nice -n 10 cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DKIVOADD_WINDOWS_DEPS= \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
    -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_SYSTEM_MINIZIP=OFF >&2
  nice -n 10 cmake --build "$work/build" --parallel "$jobs" >&2
  DESTDIR="$work/stage" cmake --install "$work/build" >&2
}

# Our iconv over Win32's code pages (windows/iconv), then FreeXL against it; rebuilt when our iconv
# changes.
part_stamp_freexl() { (cd "$root" && cat windows/iconv/* | sha256sum | cut -c1-16); }
build_freexl() {
  local prefix=$1 work=$2 src dest="$2/stage$1"
  src=$(fetch_source freexl)
  mkdir -p "$dest/include" "$dest/lib" "$dest/bin"
  cp "$root/windows/iconv/iconv.h" "$root/windows/iconv/localcharset.h" "$dest/include/"
  $mingw-gcc-posix -O2 -Wall -c "$root/windows/iconv/iconv.c" -o "$work/iconv.o"
  $mingw-gcc-ar-posix rcs "$dest/lib/libiconv.a" "$work/iconv.o"
  cp -a "$src" "$work/src"
  (cd "$work/src" && nice -n 10 ./configure -q --host=$mingw --prefix="$prefix" \
      CC=$mingw-gcc-posix CPPFLAGS="-I$dest/include" LDFLAGS="-L$dest/lib" \
      --enable-shared --disable-static >&2 \
    && nice -n 10 make -s -j "$jobs" LDFLAGS="-L$dest/lib -no-undefined" >&2 \
    && make -s install DESTDIR="$work/stage" >&2)
}

# Builds every part that is missing, then prints the cache folder.
build_deps() {
  deps_dir="$KIVOADD_WINDOWS_CACHE/$(deps_key)"
  deps_src="$KIVOADD_WINDOWS_CACHE/src"
  mkdir -p "$deps_dir" "$deps_src"
  deps_manifest > "$deps_dir/manifest.txt"
  local part
  for part in $deps_parts; do
    build_part "$part"
  done
}
