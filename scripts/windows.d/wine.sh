# The Windows test programs under Wine, then the installer under Wine: silent install, the installed
# program's window on a virtual display, the missing Firebird client, the uninstaller.
# Sourced by scripts/windows; expects $root, $build, $deps_dir, $installer, $jobs.

export WINEDEBUG=-all
# No Mono or Gecko: nothing of ours needs them, and their install dialogs would wait for a click.
export WINEDLLOVERRIDES="mscoree,mshtml="

# A Wine prefix takes minutes to make the first time: one is made once per cache and copied for each
# run, so that every run starts from a clean, private one.
wine_prefix() {
  local template="$KIVOADD_WINDOWS_CACHE/wineprefix-$(wine --version | tr -c 'A-Za-z0-9.\n' _)"
  if [ ! -d "$template" ]; then
    echo "windows: making a Wine prefix (once)"
    rm -rf "$template.tmp"
    WINEPREFIX="$template.tmp" wineboot --init >/dev/null 2>&1 || true
    WINEPREFIX="$template.tmp" wineserver -w
    [ -f "$template.tmp/system.reg" ] || { echo "windows: wineboot made no prefix" >&2; return 1; }
    mv "$template.tmp" "$template"
  fi
  wine_work=$(mktemp -d /tmp/kivoadd-wine.XXXXXX)
  cp -a "$template" "$wine_work/prefix"
  export WINEPREFIX="$wine_work/prefix"
}

wine_stop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${wine_work:-}" ] && rm -rf "$wine_work"
  xvfb_pid=""; wine_work=""
}

# Windows paths (Z: is the Linux root) of the folders holding the DLLs the tests load.
wine_path() {
  local dirs=() d
  for d in $(dll_dirs); do dirs+=("Z:${d//\//\\}"); done
  local IFS=';'; echo "${dirs[*]}"
}

wine_tests() {
  trap wine_stop EXIT INT TERM
  wine_prefix
  export WINEPATH
  WINEPATH=$(wine_path)
  # Qt makes hidden windows even offscreen; Wine's null display driver gives it them without an X
  # server. This first start also brings up Wine's own services, with no terminal of ctest's
  # inherited (ctest would wait for them to close it).
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 </dev/null
  wineserver -w || true
  wineserver -p
  wine cmd.exe /c exit >/dev/null 2>&1 </dev/null
  export QT_QPA_PLATFORM=offscreen
  # What the Linux suite makes with python3 inside the tests is made here beforehand.
  python3 "$root/tests/import/make_hostile_workbooks.py" "$wine_work/hostile" "$root/tests/fixtures/import_small.xls"
  export KIVOADD_HOSTILE_DIR="Z:${wine_work//\//\\}\\hostile"
  # Qt's Korean texts beside the test programs, as the installer puts them beside the program.
  mkdir -p "$build/tests/translations"
  cp /usr/share/qt6/translations/qtbase_ko.qm "$build/tests/translations/"
  # The tests that need the Firebird server (label db) do not run here: Debian has no Windows build
  # of the Firebird client.
  # The T-SQL syntax check is a Node.js program of the Linux machine (the Linux suite runs it).
  local rc=0
  (cd "$build" && ctest --output-on-failure -j "$jobs" -LE db -E "^test_tsql_check$" "$@") || rc=$?
  wine_stop
  trap - EXIT INT TERM
  return $rc
}

# A free X display number.
free_display() {
  local n
  for n in $(seq 190 250); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return; }
  done
  return 1
}

window_titles() { xwininfo -display ":$display" -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "\(.*\)": .*/\1/p'; }

wait_for_title() {
  local title=$1 i
  for i in $(seq 1 120); do
    window_titles | grep -qxF "$title" && return 0
    sleep 1
  done
  return 1
}

installer_check() {
  wine_stop
  trap wine_stop EXIT INT TERM
  wine_prefix
  unset WINEPATH QT_QPA_PLATFORM
  local dir="$WINEPREFIX/drive_c/KIVOII" shots="$build/installer-check"
  rm -rf "$shots"; mkdir -p "$shots"
  # The store product's own files are there before us and must survive the uninstaller.
  mkdir -p "$dir"
  printf '[SYSTEM]\r\nAPPName=KIVOII.exe\r\nDBSvrIP=127.0.0.1\r\nDBPathDB=C:\\KIVOII\\KIVOII.FDB\r\n[SYSTEMLogin]\r\nUSERID=1\r\n' > "$dir/Environment.ini"
  # A listening port nobody else holds.
  local port
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  printf '[Socket]\r\nListenPort=%s\r\n' "$port" > "$dir/KivoAdd.ini"

  wine "$installer" /S
  wineserver -w
  local f
  for f in kivoadd.exe kivoadd_xlsread.exe kivoadd-uninstall.exe Qt6Core.dll Qt6Widgets.dll platforms/qwindows.dll \
           styles/qwindowsvistastyle.dll translations/qtbase_ko.qm libxlsxwriter.dll zlib1.dll \
           libstdc++-6.dll licences/Qt.txt; do
    [ -f "$dir/$f" ] || { echo "installer check: $f was not installed" >&2; return 1; }
  done
  [ ! -e "$dir/fbclient.dll" ] || { echo "installer check: fbclient.dll must not be shipped" >&2; return 1; }
  local menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/KIVOII 보조"
  [ -f "$menu/KIVOII 보조.lnk" ] || { echo "installer check: no Start-menu entry" >&2; return 1; }
  echo "installer check: installed into C:\\KIVOII with its Start-menu entry"

  display=$(free_display)
  Xvfb ":$display" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 2
  # No Firebird client anywhere: the window must still open, and say so.
  (cd "$dir" && DISPLAY=":$display" setsid wine 'C:\KIVOII\kivoadd.exe' >/dev/null 2>&1 &)
  wait_for_title "KIVOII 보조" || { echo "installer check: no window \"KIVOII 보조\"" >&2; window_titles >&2; return 1; }
  wait_for_title "KIVOII-ADD" || { echo "installer check: no message about the missing fbclient.dll" >&2; window_titles >&2; return 1; }
  sleep 3
  import -display ":$display" -window root "$shots/missing-fbclient.png"
  # The box answered, the window itself; then "Open DB" (Alt+A, Enter: the menu's first item)
  # searches again and says it again.
  # No window manager here: a click on the box's button (its lower right corner).
  local box geometry
  box=$(DISPLAY=":$display" xdotool search --name '^KIVOII-ADD$' | head -1)
  eval "$(DISPLAY=":$display" xdotool getwindowgeometry --shell "$box")"
  DISPLAY=":$display" xdotool mousemove $((X + WIDTH - 50)) $((Y + HEIGHT - 22)) click 1
  sleep 3
  import -display ":$display" -window root "$shots/window.png"
  if window_titles | grep -qxF "KIVOII-ADD"; then
    echo "installer check: a second message box is open after the first was answered" >&2; return 1
  fi
  echo "installer check: the window opened and reported the missing client (screenshots in $shots)"
  wineserver -k || true
  wineserver -w || true

  wine "$dir/kivoadd-uninstall.exe" /S
  wineserver -w
  # The uninstaller copies itself to a temporary folder and runs from there: wait for it.
  local i
  for i in $(seq 1 30); do [ -e "$dir/kivoadd.exe" ] || break; sleep 1; done
  # Every installed file goes; what the program wrote beside itself (its settings) stays.
  local left
  left=$(cd "$build/dist" && find . -type f | while read -r f; do [ ! -e "$dir/$f" ] || echo "$f"; done)
  [ ! -e "$dir/kivoadd-uninstall.exe" ] || left="$left kivoadd-uninstall.exe"
  if [ -n "$left" ]; then echo "installer check: the uninstaller left: $left" >&2; return 1; fi
  [ -f "$dir/Environment.ini" ] || { echo "installer check: the uninstaller removed the store product's Environment.ini" >&2; return 1; }
  [ ! -e "$menu" ] || { echo "installer check: the Start-menu entry is still there" >&2; return 1; }
  echo "installer check: the uninstaller removed what was installed and kept the store product's files"
  wine_stop
  trap - EXIT
}
