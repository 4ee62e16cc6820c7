#!/usr/bin/env bash
# Starts the program again and again under a real window manager (openbox on Xvfb) and checks
# that its window, frame included, lies whole on the screen each time: at 1280x800, at
# 1024x600, and at 1280x800 with a 1.5 scale.
#   scripts/check-placement.sh [RESTARTS]    # uses the build folder "build" (NESVARA_BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${NESVARA_BUILD_DIR:-build}
restarts=${1:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=$(realpath "$BUILD_DIR/bin/nesvara")

cat >"$work/starts.sh" <<'STARTS'
#!/usr/bin/env bash
# Runs inside Xvfb: the window manager first, then each start of the program.
set -euo pipefail
openbox >/dev/null 2>&1 &
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
read -r screen_w screen_h < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
for run in $(seq "$RESTARTS"); do
    "$PROGRAM" >>"$WORK/program.log" 2>&1 &
    pid=$!
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --sync --onlyvisible --pid "$pid" --name '^Nesvara' 2>/dev/null | head -1) && [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "start $run: no window" >&2; exit 1; }
    # The window manager may still move it: the place it settles on counts.
    sleep 1.2
    read -r x y w h < <(xwininfo -frame -id "$(xwininfo -id "$window" -children | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')" \
        | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
    if ((x < 0 || y < 0 || x + w > screen_w || y + h > screen_h)); then
        echo "start $run: the window is at ${w}x${h}+${x}+${y} on a ${screen_w}x${screen_h} screen" >&2
        import -window root "$WORK/offscreen-$run.png" 2>/dev/null || true
        exit 1
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done
STARTS
chmod +x "$work/starts.sh"

check() {
    local screen=$1 scale=$2 count=$3
    mkdir -p "$work/home"
    env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
        SDL_AUDIODRIVER=dummy QT_SCALE_FACTOR="$scale" PROGRAM="$program" WORK="$work" RESTARTS="$count" \
        DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/no-system-bus-here \
        timeout $((30 + 5 * count)) xvfb-run -a -s "-screen 0 ${screen}x24" dbus-run-session -- "$work/starts.sh" \
        || { tail -20 "$work/program.log" >&2; echo "check-placement: the window left the ${screen} screen (scale $scale)" >&2; exit 1; }
}
check 1280x800 1 "$restarts"
check 1024x600 1 5
check 1280x800 1.5 15
echo "check-placement: the window opened whole on the screen in every start"
