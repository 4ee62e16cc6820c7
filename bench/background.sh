#!/usr/bin/env bash
# The background process of the reminders when nothing is due: `nesvara --background` with
# one reminder far from now, on a private session bus, its window system offscreen and no
# system bus. Over MEASURE_S seconds (default 60) it reads /proc: the resident memory
# (VmRSS, and VmHWM, its peak) and the wake-ups (voluntary plus involuntary context switches
# of every thread), given per hour. It also shows that no sound device was opened (no file
# of /dev/snd, no SDL audio thread) and that
# a second `--background` hands over and exits at once.
#
#   bench/background.sh [BUILD_DIR]    (default: build; needs bin/nesvara built)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build}
NESVARA=$BUILD/bin/nesvara
MEASURE_S=${MEASURE_S:-60}
SETTLE_S=${SETTLE_S:-3}

[ -x "$NESVARA" ] || { echo "background: $NESVARA is not built" >&2; exit 1; }
WORK=$(mktemp -d)
BUS_PID=
PROGRAM_PID=
cleanup() {
    [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null || true
    [ -n "$BUS_PID" ] && kill "$BUS_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# A bus of its own: nothing of the desktop's is reached.
cat >"$WORK/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$WORK</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon 2>/dev/null --config-file="$WORK/bus.conf" --nofork --nopidfile --print-address=3 3>"$WORK/address" &
BUS_PID=$!
for _ in $(seq 50); do [ -s "$WORK/address" ] && break; sleep 0.1; done
[ -s "$WORK/address" ] || { echo "background: no private bus" >&2; exit 1; }

# One reminder twelve hours from now, in a settings folder of its own.
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data
mkdir -p "$XDG_CONFIG_HOME/nesvara" "$XDG_DATA_HOME"
minute=$(( ( $(date +%-H) * 60 + $(date +%-M) + 720 ) % 1440 ))
python3 - "$XDG_CONFIG_HOME/nesvara/reminders.bin" "$minute" <<'PY'
import struct, sys
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<iiiii", 1, 1, int(sys.argv[2]), 0x7f, 0))
PY

export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/address")
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/nesvara-bench-no-system-bus
export QT_QPA_PLATFORM=offscreen QT_NO_GLIB=1 SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$NESVARA" --background >"$WORK/out" 2>"$WORK/err" &
PROGRAM_PID=$!
sleep "$SETTLE_S"
kill -0 "$PROGRAM_PID" 2>/dev/null || { echo "background: the process ended" >&2; cat "$WORK/err" >&2; exit 1; }

switches() {
    local total=0 task v i
    for task in /proc/"$PROGRAM_PID"/task/*; do
        v=$(sed -n 's/^voluntary_ctxt_switches:\s*//p' "$task/status" 2>/dev/null) || continue
        i=$(sed -n 's/^nonvoluntary_ctxt_switches:\s*//p' "$task/status" 2>/dev/null) || continue
        total=$((total + ${v:-0} + ${i:-0}))
    done
    echo "$total"
}
kib() { sed -n "s/^$1:\s*\([0-9]*\) kB/\1/p" /proc/"$PROGRAM_PID"/status; }

# A second one finds the first and ends without a word.
start=$(date +%s.%N)
"$NESVARA" --background
second=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { printf "%.2f", a - b }')

before=$(switches)
sleep "$MEASURE_S"
after=$(switches)
threads=$(ls /proc/"$PROGRAM_PID"/task | wc -l)
names=$(cat /proc/"$PROGRAM_PID"/task/*/comm | tr '\n' ' ')
sound=$(ls -l /proc/"$PROGRAM_PID"/fd 2>/dev/null | grep -c '/dev/snd' || true)

# What the resident memory is made of: anonymous memory (heap, stacks) against mapped files
# (libraries, fonts, shared by every program that maps them), and the largest mappings.
rollup() { awk -v k="$1" '$1 == k ":" { print $2 }' /proc/"$PROGRAM_PID"/smaps_rollup; }
echo "background_anonymous_kib=$(rollup Anonymous)"
echo "background_private_dirty_kib=$(rollup Private_Dirty)"
echo "background_pss_kib=$(rollup Pss)"
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "[anonymous]" } /^Rss:/ { rss[name] += $2 }
    END { for (n in rss) if (rss[n] >= 256) printf "background_mapping=%s %d kB\n", n, rss[n] }' \
    /proc/"$PROGRAM_PID"/smaps | sort -t' ' -k2,2nr | head -n 25
echo "background_rss_kib=$(kib VmRSS)"
echo "background_peak_rss_kib=$(kib VmHWM)"
echo "background_threads=$threads"
awk -v n=$((after - before)) -v s="$MEASURE_S" 'BEGIN { printf "background_wakeups_per_hour=%.0f\n", n * 3600 / s }'
echo "background_sound_devices_open=$sound"
# SDL's audio runs a thread of its own ("SDLAudioP..."): none may be here.
echo "background_thread_names=$names"
echo "second_background_exit_s=$second"
