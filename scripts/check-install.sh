#!/usr/bin/env bash
# Checks the program as a user gets it: installs the build into a staging folder, builds and
# inspects the Debian package (lintian passes it), validates the menu entry and the AppStream
# file, then starts the installed program with an empty home under Xvfb and a session bus of
# its own, checks that the desktop knows it by one id and sees its icon, saves the settings and
# a playlist as a user would (mouse clicks), and checks where the files went and that the
# installed folder is untouched.
#   scripts/check-install.sh        # uses the build folder "build" (NESVARA_BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${NESVARA_BUILD_DIR:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT  # NESVARA_KEEP=1 keeps it, with the screenshots
[ -z "${NESVARA_KEEP:-}" ] || trap 'echo "kept $work" >&2' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

stage=$work/stage
DESTDIR=$stage cmake --install "$BUILD_DIR" --prefix /usr >/dev/null
# The program's id, as CMake gives it to every file and to the program.
app=$(sed -n 's/^set(NESVARA_APP_ID \([^)]*\))$/\1/p' CMakeLists.txt)
[ -n "$app" ] || fail "no NESVARA_APP_ID in CMakeLists.txt"
for f in usr/bin/nesvara usr/share/applications/$app.desktop usr/share/icons/hicolor/scalable/apps/$app.svg \
         usr/share/icons/hicolor/48x48/apps/$app.png usr/share/metainfo/$app.metainfo.xml usr/share/man/man1/nesvara.1.gz \
         usr/share/man/ru/man1/nesvara.1.gz usr/share/nesvara/Sounds/en/Ostrel/MedEnds \
         usr/share/doc/nesvara/copyright usr/share/doc/nesvara/changelog.Debian.gz \
         usr/share/nesvara/Sounds/Ostrel/MedEnds usr/share/nesvara/Sounds/BackSounds/heavyrain.mp3 \
         usr/share/nesvara/translations/nesvara_en.qm; do
    [ -e "$stage/$f" ] || fail "not installed: $f"
done
desktop-file-validate "$stage/usr/share/applications/$app.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app.metainfo.xml" >/dev/null \
    || appstreamcli validate --no-net "$stage/usr/share/metainfo/$app.metainfo.xml"
grep -q "<id>$app</id>" "$stage/usr/share/metainfo/$app.metainfo.xml" || fail "the AppStream id is not $app"
grep -qx "Icon=$app" "$stage/usr/share/applications/$app.desktop" || fail "the menu entry's icon is not $app"
grep -q '<translation type="qt">nesvara</translation>' "$stage/usr/share/metainfo/$app.metainfo.xml" \
    || fail "the AppStream file does not name the program's translations"
# The installed program finds its translation: it answers in the desktop's language.
env -i LANG=en_US.UTF-8 "$stage/usr/bin/nesvara" --help | grep -q '^Usage: nesvara' || fail "no English under LANG=en_US"
env -i LANG=ru_RU.UTF-8 "$stage/usr/bin/nesvara" --help | grep -q '^Использование: nesvara' || fail "no Russian under LANG=ru_RU"
# The manual page in each language, each in its own.
zcat "$stage/usr/share/man/man1/nesvara.1.gz" | grep -q '^\.SH NAME$' || fail "the manual page is not English"
zcat "$stage/usr/share/man/ru/man1/nesvara.1.gz" | grep -q '^\.SH ИМЯ$' || fail "the Russian manual page is not Russian"

(cd "$BUILD_DIR" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/nesvara_*.deb)
dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/bin/nesvara ./usr/share/applications/$app.desktop ./usr/share/nesvara/Sounds/Marvane/MedEnds/ \
         ./usr/share/nesvara/translations/nesvara_en.qm \
         ./usr/share/man/man1/nesvara.1.gz ./usr/share/man/ru/man1/nesvara.1.gz \
         ./usr/share/nesvara/Sounds/en/Marvane/MedEnds/; do
    grep -q " $f\$" "$work/contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libsdl2-2.0-0 libmpg123-0 libpulse0 qt6-qpa-plugins; do
    [[ $depends == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
done
dpkg-deb -I "$deb" >/dev/null
# The package's version is the newest of the changelog, and its upstream part the newest
# release that software centres show.
version=$(dpkg-deb -f "$deb" Version)
[ "$version" = "$(dpkg-parsechangelog -l debian/changelog -S Version)" ] || fail "debian/changelog does not start with $version"
release=$(grep -o '<release version="[^"]*"' "$stage/usr/share/metainfo/$app.metainfo.xml" | head -1 | cut -d'"' -f2)
[ "$release" = "${version%-*}" ] || fail "the AppStream file's newest release is $release, not ${version%-*}"
lintian --fail-on error,warning "$deb" || fail "lintian finds fault with the package"

# The installed program, as a user with an empty home starts it.
snapshot() { (cd "$stage" && find . -printf '%p %s %T@\n' | sort); }
snapshot >"$work/before"
home=$work/home
mkdir -p "$home"
cat >"$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
"$STAGE/usr/bin/nesvara" >"$WORK/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
main=$(xdotool search --sync --name '^Nesvara v\. 1\.0 b89$' | head -1)
sleep 1
# The media panel ties the player to the menu entry by its name, and the window has the icon.
entry=$(dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.nesvara /org/mpris/MediaPlayer2 \
    org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2 string:DesktopEntry |
    sed -n 's/.*variant *string "\(.*\)"$/\1/p')
[ "$entry" = "$APP" ] || { echo "check-install: MPRIS DesktopEntry is '$entry', not $APP" >&2; exit 1; }
xprop -id "$main" _NET_WM_ICON | grep -q 'Icon (16 x 16)' || { echo "check-install: the window has no icon of its own" >&2; exit 1; }
import -window root "$WORK/main.png"
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 1; }
key() { xdotool key "$1"; sleep 1; }
click "$main" 40 18             # the group heading "Практика": the window takes the keyboard
key alt+Cyrillic_ha             # "Со&хранить настройки"
key alt+Cyrillic_er             # "&Редактировать список муз. файлов"
editor=$(xdotool search --onlyvisible --class nesvara | grep -vx "$main" | head -1)
import -window root "$WORK/editor.png"
# The editor's bottom row, counted from its lower corners: its size follows the screen.
read -r width height < <(xdotool getwindowgeometry "$editor" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
click "$editor" 81 $((height - 23))             # "Сохранить список"
click "$editor" $((width - 52)) $((height - 23)) # "Отмена"
DRIVE
chmod +x "$work/drive.sh"
# The keys below are the Russian window's.
env -i LANGUAGE=ru PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    STAGE="$stage" WORK="$work" APP="$app" SDL_AUDIODRIVER=dummy \
    DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/no-system-bus-here \
    timeout 120 xvfb-run -a -s '-screen 0 1280x800x24' dbus-run-session -- "$work/drive.sh" \
    || { cat "$work/program.log" >&2; fail "the installed program could not be driven"; }

[ "$(stat -c %s "$home/.config/nesvara/options.bin" 2>/dev/null)" = 61 ] || fail "no options.bin in \$XDG_CONFIG_HOME"
[ -s "$home/.local/share/nesvara/musiclists.bin" ] || fail "no musiclists.bin in \$XDG_DATA_HOME"
grep -q 'Ostrel' <(ls "$stage/usr/share/nesvara/Sounds") || fail "the installed library is missing"
configs=$(ls -A "$home/.config/nesvara" | tr "\n" " ")
[ "$configs" = "bells.bin extraoptions.bin options.bin view.bin " ] || fail "unexpected files in \$XDG_CONFIG_HOME/nesvara: $configs"
snapshot >"$work/after"
diff -u "$work/before" "$work/after" || fail "the installed folder changed"
echo "check-install: installed, packaged, validated; the installed program keeps its files in the XDG folders"
