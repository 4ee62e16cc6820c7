#!/usr/bin/env bash
# Nesvara beside other players on a real sound server: a PulseAudio of this script's own,
# with a null sink (nothing is heard) and the sink suspended when idle as on a desktop, started
# here and ended at the end. Every player plays the same long background file; over a window
# in the middle of its playing, /proc gives its CPU and wake-ups (context switches of every
# thread) and the server's, its resident and private dirty memory. The cases run interleaved,
# RUNS times, and the table shows medians. Nesvara plays a 30-minute meditation in silence
# with that file as its background (its introduction is over before the window), the window
# shown and minimised, on the sound server and on SDL's silent dummy driver. A one-minute
# meditation, measured between its phrases, shows what waiting for the next phrase costs.
#
#   bench/server.sh [LABEL=BUILD_DIR...]   builds with bench/bench_meditation and bin/Sounds
#                                          (default: now=build-bench)
#   SERVER_RUNS (3)  SERVER_WINDOW_S (60)  SERVER_SETTLE_S (15)
#   SERVER_ONLY=REGEX   only the cases whose names match
# Builds with bench/bench_server_stop also measure, on the server's own stream, the sound held
# after a stop and how soon a sound started over the deep buffer is heard.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUNS=${SERVER_RUNS:-3}
WINDOW=${SERVER_WINDOW_S:-60}
SETTLE=${SERVER_SETTLE_S:-15}
BUILDS=("$@")
((${#BUILDS[@]})) || BUILDS=("now=$ROOT/build-bench")

log() { echo "server bench: $*" >&2; }

"$ROOT/scripts/install-packages.sh" pulseaudio pulseaudio-utils sox libsox-fmt-mp3 libsox-fmt-pulse \
    lame ffmpeg gstreamer1.0-plugins-base-apps gstreamer1.0-plugins-good gstreamer1.0-pulseaudio

for build in "${BUILDS[@]}"; do
    [ -x "${build#*=}/bench/bench_meditation" ] || { log "${build#*=}/bench/bench_meditation is not built"; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/nesvara-server-bench.XXXXXX")
SERVER_PID=
PLAYER_PID=
cleanup() {
    [ -n "$PLAYER_PID" ] && kill "$PLAYER_PID" 2>/dev/null || true
    [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# The server: no configuration of the machine's, no other client, no autospawn. Its sink takes
# 32-bit floats, so the server reads and converts every sample it is given, as it does for a
# sound card; a sink of the players' own format would pass the players' shared memory on
# unread, and that memory would count as theirs alone.
export HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/runtime XDG_CONFIG_HOME=$WORK/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER=unix:$WORK/native
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
    --log-level=error -L "module-null-sink sink_name=bench format=float32le" -L "module-suspend-on-idle" \
    -L "module-native-protocol-unix socket=$WORK/native auth-anonymous=1" 2>"$WORK/server.log" &
SERVER_PID=$!
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { log "the sound server did not start"; cat "$WORK/server.log" >&2; exit 1; }

# The background: the first demo background, played over for ten minutes, in one file.
PROGRAM=$WORK/program
mkdir -p "$PROGRAM"
first_build=${BUILDS[0]#*=}
cp -r "$first_build/bin/Sounds" "$PROGRAM/"
demo=$(find "$PROGRAM/Sounds" -path '*BackSounds*' -name '*.mp3' | sort | head -n 1)
[ -n "$demo" ] || { log "no demo background in $first_build/bin/Sounds"; exit 1; }
length=$(soxi -D "$demo")
repeats=$(awk -v l="$length" 'BEGIN { r = int(600 / l); print (r < 1 ? 0 : r - 1) }')
sox -q "$demo" "$WORK/long.wav" repeat "$repeats"
lame --quiet -b 128 "$WORK/long.wav" "$WORK/background.mp3"
rm -f "$WORK/long.wav"
FILE=$WORK/background.mp3

# snapshot PID: "TID SWITCHES" for every thread of the process now, and "cpu TICKS" for the
# whole process. A thread that ends within the window (Qt's idle pooled threads do after 30 s)
# takes its count with it: the wake-ups are summed over the threads alive at the window's end,
# each from its count at the start (0 if born since).
snapshot() {
    local pid=$1 task
    for task in /proc/"$pid"/task/*; do
        awk -v t="${task##*/}" '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print t, n + 0 }' \
            "$task/status" 2>/dev/null || true
    done
    awk '{ sub(/^.*\) /, ""); print "cpu", $12 + $13 }' /proc/"$pid"/stat
}
# change BEFORE AFTER SECONDS: "CPU_S_PER_MIN WAKEUPS_PER_S" between two snapshots.
change() {
    awk -v s="$3" -v tck="$(getconf CLK_TCK)" 'FNR == NR { before[$1] = $2; next }
        { if ($1 == "cpu") cpu = $2 - before["cpu"]; else n += $2 - before[$1] }
        END { print cpu / tck / s * 60, n / s }' "$1" "$2"
}
kib() { awk -v k="$2" '$1 == k ":" { print $2 }' "/proc/$1/$3"; }

# measure OUT COMMAND...: runs COMMAND, lets it settle, and writes its figures and the
# server's over the window to OUT. "idle" runs nothing: the server alone.
measure() {
    local out=$1
    shift
    if [ "$1" != idle ]; then
        "$@" >/dev/null 2>>"$WORK/players.log" </dev/null &
        PLAYER_PID=$!
    fi
    sleep "$SETTLE"
    [ -n "$PLAYER_PID" ] && { kill -0 "$PLAYER_PID" 2>/dev/null || { log "$* ended early"; tail "$WORK/players.log" >&2; exit 1; }; }
    echo "cpu 0" >"$WORK/own.before"
    echo "cpu 0" >"$WORK/own.after"
    [ -n "$PLAYER_PID" ] && snapshot "$PLAYER_PID" >"$WORK/own.before"
    snapshot "$SERVER_PID" >"$WORK/server.before"
    sleep "$WINDOW"
    [ -n "$PLAYER_PID" ] && snapshot "$PLAYER_PID" >"$WORK/own.after"
    snapshot "$SERVER_PID" >"$WORK/server.after"
    {
        change "$WORK/own.before" "$WORK/own.after" "$WINDOW" |
            awk '{ print "own_cpu_per_min=" $1; print "own_wakeups=" $2 }'
        change "$WORK/server.before" "$WORK/server.after" "$WINDOW" |
            awk '{ print "server_cpu_per_min=" $1; print "server_wakeups=" $2 }'
        if [ -n "$PLAYER_PID" ]; then
            echo "rss_kib=$(kib "$PLAYER_PID" VmRSS status)"
            echo "private_dirty_kib=$(kib "$PLAYER_PID" Private_Dirty smaps_rollup)"
        fi
    } >"$out"
    if [ -n "$PLAYER_PID" ]; then
        kill "$PLAYER_PID" 2>/dev/null || true
        wait "$PLAYER_PID" 2>/dev/null || true
        PLAYER_PID=
    fi
    # The sink falls idle between the cases.
    sleep 2
}

nesvara() {
    local build=$1 driver=$2
    shift 2
    # exec: the process measured is the player itself.
    exec env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER="$driver" "$build/bench/bench_meditation" \
        --program-dir "$PROGRAM" --minutes "${MINUTES:-30}" --technique 0 --backsound 1 \
        --background-files "$FILE" "$@"
}

# A one-minute meditation: its window falls between the introduction and the closing.
one_minute() {
    MINUTES=1 nesvara "$1" pulseaudio
}

# The program itself with its window open and nothing to play, as it waits for a click.
idle_window() {
    exec env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=pulseaudio \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/nesvara-bench-no-bus "$1/bin/nesvara"
}

# The cases, in the order they run in each round: NAME<TAB>COMMAND.
CASES=()
for build in "${BUILDS[@]}"; do
    label=${build%%=*} dir=${build#*=}
    CASES+=("Nesvara ($label), window open, nothing playing	idle_window $dir")
    CASES+=("Nesvara ($label), window shown	nesvara $dir pulseaudio")
    CASES+=("Nesvara ($label), window minimised	nesvara $dir pulseaudio --minimised")
    CASES+=("Nesvara ($label), one-minute meditation between phrases	one_minute $dir")
    CASES+=("Nesvara ($label), window shown, dummy driver	nesvara $dir dummy")
    CASES+=("Nesvara ($label), window minimised, dummy driver	nesvara $dir dummy --minimised")
done
CASES+=("sox play	env AUDIODRIVER=pulseaudio play -q $FILE")
CASES+=("gst-play-1.0	gst-play-1.0 -q --no-interactive $FILE")
CASES+=("ffplay	env SDL_AUDIODRIVER=pulseaudio ffplay -nodisp -autoexit -loglevel error $FILE")
CASES+=("the server alone, nothing playing	idle")
if [ -n "${SERVER_ONLY:-}" ]; then
    chosen=()
    for case in "${CASES[@]}"; do
        [[ ${case%%	*} =~ $SERVER_ONLY ]] && chosen+=("$case")
    done
    CASES=("${chosen[@]}")
fi

for ((run = 1; run <= RUNS; run++)); do
    for i in "${!CASES[@]}"; do
        name=${CASES[$i]%%	*}
        log "round $run/$RUNS: $name"
        # The one-minute meditation's phrases between 12 and 52 s after its start.
        case_settle=$SETTLE case_window=$WINDOW
        [[ $name == *one-minute* ]] && case_settle=12 case_window=40
        # shellcheck disable=SC2086
        SETTLE=$case_settle WINDOW=$case_window measure "$WORK/case.$i.$run" ${CASES[$i]#*	}
    done
done

value() { sed -n "s/^$2=//p" "$1" | tail -n 1; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# figure CASE KEY: the median over the rounds.
figure() {
    local values=() run
    local found
    for ((run = 1; run <= RUNS; run++)); do
        found=$(value "$WORK/case.$1.$run" "$2")
        [ -n "$found" ] && values+=("$found")
    done
    ((${#values[@]})) && median "${values[@]}"
    return 0
}
fmt() { [ -z "$1" ] && { echo "–"; return; }; awk -v v="$1" -v d="$2" 'BEGIN { printf "%.*f", d, v }'; }

cat <<EOF

Players on a real sound server: PulseAudio $(pulseaudio --version | awk '{ print $2 }'), null sink taking 32-bit floats, module-suspend-on-idle; medians of $RUNS interleaved rounds,
each a ${WINDOW}-s window from ${SETTLE} s after the start; $(nproc) cores. The file: $(basename "$demo") played over to $(fmt "$(soxi -D "$FILE")" 0) s, MP3.
Own: the player's process, every thread; server: the sound server's process over the same window (with the dummy driver the
server serves nobody). Wake-ups: voluntary and involuntary context switches. Memory: VmRSS and Private_Dirty at the window's end.

| Program | own CPU s/min | own wake-ups/s | server CPU s/min | server wake-ups/s | together CPU s/min | together wake-ups/s | RSS MiB | private dirty MiB |
|---|---|---|---|---|---|---|---|---|
EOF
for i in "${!CASES[@]}"; do
    name=${CASES[$i]%%	*}
    oc=$(figure "$i" own_cpu_per_min) ow=$(figure "$i" own_wakeups)
    sc=$(figure "$i" server_cpu_per_min) sw=$(figure "$i" server_wakeups)
    rss=$(figure "$i" rss_kib) dirty=$(figure "$i" private_dirty_kib)
    echo "| $name | $(fmt "$oc" 3) | $(fmt "$ow" 1) | $(fmt "$sc" 3) | $(fmt "$sw" 1) | $(fmt "$(awk -v a="$oc" -v b="$sc" 'BEGIN { print a + b }')" 3) | $(fmt "$(awk -v a="$ow" -v b="$sw" 'BEGIN { print a + b }')" 1) | $(fmt "$([ -n "$rss" ] && awk -v k="$rss" 'BEGIN { print k / 1024 }')" 1) | $(fmt "$([ -n "$dirty" ] && awk -v k="$dirty" 'BEGIN { print k / 1024 }')" 1) |"
done

# The server's own stream (builds that have it): how much of a sound the server still holds to
# play after a stop, and how long after its start a sound started over the deep buffer is
# heard, by the server's timing; 20 of each, during the long file 2 to 4 s in; and how often the
# server's stream ran dry (an audible gap) at 20 joins of a one-second sound following itself.
sox -q -n -r 44100 -c 2 -b 16 "$WORK/short.wav" synth 1 sine 660 vol 0.5
lame --quiet -b 128 "$WORK/short.wav" "$WORK/short.mp3"
for build in "${BUILDS[@]}"; do
    stopper=${build#*=}/bench/bench_server_stop
    [ -x "$stopper" ] || continue
    NESVARA_AUDIO_OUTPUT=pulse "$stopper" "$FILE" "$WORK/short.mp3" 20 >"$WORK/stops.out" 2>>"$WORK/players.log" ||
        { log "bench_server_stop failed"; tail "$WORK/players.log" >&2; continue; }
    echo
    echo "Nesvara (${build%%=*}) on the server's own stream, 20 stops and 20 starts over the deep buffer:" \
        "sound held after a stop median $(fmt "$(value "$WORK/stops.out" sound_after_stop_median_ms)" 0) ms," \
        "worst $(fmt "$(value "$WORK/stops.out" sound_after_stop_worst_ms)" 0) ms;" \
        "a start heard after median $(fmt "$(value "$WORK/stops.out" start_heard_after_median_ms)" 0) ms," \
        "worst $(fmt "$(value "$WORK/stops.out" start_heard_after_worst_ms)" 0) ms;" \
        "deep buffer held at $(fmt "$(value "$WORK/stops.out" deep_at_the_change)" 0) of $(fmt "$(value "$WORK/stops.out" changes)" 0) changes;" \
        "the stream ran dry $(fmt "$(value "$WORK/stops.out" dry_at_joins)" 0) times at $(fmt "$(value "$WORK/stops.out" joins)" 0) joins of a sound following itself."
done
