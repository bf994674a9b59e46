# Gathers the program with exactly the DLLs it loads into build-windows/dist/ and packs it with NSIS.
# Sourced by scripts/windows after build_program; expects $root, $build, $deps_dir.

# Where the DLLs the program needs come from; Windows' own (KERNEL32, USER32, ...) are not in any
# of these and stay out.
dll_dirs() {
  echo "$deps_dir/qt/bin"
  echo "$deps_dir/xlsxwriter/bin"
  echo "/usr/$mingw/lib"
  dirname "$($mingw-g++-posix -print-file-name=libstdc++-6.dll)"
}

# The DLLs a binary imports, found in dll_dirs, then theirs, once each.
copy_imports() {
  local bin=$1 dest=$2 name dir found
  for name in $($mingw-objdump -p "$bin" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    [ -e "$dest/$name" ] && continue
    found=""
    for dir in $(dll_dirs); do
      if [ -f "$dir/$name" ]; then found="$dir/$name"; break; fi
    done
    [ -n "$found" ] || continue
    cp "$found" "$dest/$name"
    $mingw-strip --strip-unneeded "$dest/$name"
    copy_imports "$found" "$dest"
  done
}

# The licence notices of what the installer ships, from the Debian sources and packages.
collect_licences() {
  local out=$1
  mkdir -p "$out"
  local qt soci xlsx freexl
  qt=$(fetch_source qt6-base); soci=$(fetch_source soci)
  xlsx=$(fetch_source libxlsxwriter); freexl=$(fetch_source freexl)
  { cat "$qt/LICENSES/LGPL-3.0-only.txt"; echo; echo "----- debian/copyright -----"; cat "$qt/debian/copyright"; } > "$out/Qt.txt"
  { cat "$soci/LICENSE_1_0.txt"; echo; cat "$soci/debian/copyright"; } > "$out/SOCI.txt"
  { cat "$xlsx/License.txt"; } > "$out/libxlsxwriter.txt"
  { cat "$freexl/debian/copyright"; } > "$out/FreeXL.txt"
  cp /usr/share/doc/libz-mingw-w64-dev/copyright "$out/zlib.txt"
  { cat /usr/share/doc/gcc-mingw-w64-base/copyright 2>/dev/null || true
    echo; echo "----- winpthreads (mingw-w64) -----"; cat /usr/share/doc/mingw-w64-x86-64-dev/copyright; } > "$out/MinGW-runtime.txt"
  cp /usr/share/doc/qt6-translations-l10n/copyright "$out/Qt-translations.txt"
}

make_installer() {
  local dist="$build/dist" version
  version=$(sed -n 's/^project(KivoAdd VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
  installer="$build/KIVOII-ADD-$version-setup.exe"
  rm -rf "$dist"
  mkdir -p "$dist/platforms" "$dist/styles" "$dist/translations"
  # The program and its .xls reader, which runs in a process of its own beside it.
  local exe
  for exe in kivoadd.exe kivoadd_xlsread.exe; do
    cp "$build/$exe" "$dist/"
    $mingw-strip "$dist/$exe"
    copy_imports "$dist/$exe" "$dist"
  done
  cp "$deps_dir/qt/plugins/platforms/qwindows.dll" "$dist/platforms/"
  cp "$deps_dir/qt/plugins/styles/qwindowsvistastyle.dll" "$dist/styles/"
  for plugin in "$dist"/platforms/*.dll "$dist"/styles/*.dll; do copy_imports "$plugin" "$dist"; done
  cp /usr/share/qt6/translations/qtbase_ko.qm "$dist/translations/"
  if [ ! -d "$deps_dir/licences" ]; then
    rm -rf "$deps_dir/.licences"
    collect_licences "$deps_dir/.licences"
    mv "$deps_dir/.licences" "$deps_dir/licences"
  fi
  cp -r "$deps_dir/licences" "$dist/licences"
  cp "$root/windows/licences.txt" "$dist/licences/README.txt"

  # What goes in and what the uninstaller removes: exactly these files, never the settings files of
  # the store product's folder they sit in.
  local files="$build/installer-files.nsh" removes="$build/uninstaller-files.nsh" f rel dir
  : > "$files"; : > "$removes"
  (cd "$dist" && find . -type f | sed 's|^\./||' | sort) | while read -r rel; do
    dir=$(dirname "$rel")
    if [ "$dir" = . ]; then echo "SetOutPath \"\$INSTDIR\""; else echo "SetOutPath \"\$INSTDIR\\${dir//\//\\}\""; fi >> "$files"
    echo "File \"$dist/$rel\"" >> "$files"
    echo "Delete \"\$INSTDIR\\${rel//\//\\}\"" >> "$removes"
  done
  (cd "$dist" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while read -r rel; do
    echo "RMDir \"\$INSTDIR\\${rel//\//\\}\"" >> "$removes"
  done
  makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$files" -DREMOVES="$removes" \
    -DLICENCE="$root/windows/licences.txt" -DOUTFILE="$installer" "$root/windows/installer.nsi"
}
