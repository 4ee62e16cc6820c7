# Bells: struck sounds synthesised from decaying partials (sourced by generate.sh).
#
# Each partial is a sine that dies away exponentially at its own pace after a few milliseconds'
# attack; the last seconds fade to silence, so a bell starts and ends at zero (no click) and
# can ring over anything.

BELL_RATE=44100
BELL_KBPS=96
# Integrated loudness of every bell: 2 LU under the voice, so that at the default bell volume
# of 0.7 (-3 dB) a bell sounds about 5 LU under the voice, clear without startling.
BELL_LUFS=-21

# File name (shown in the bell list) and maker of each bell.
BELL_FILES=("Поющая чаша.mp3|bell_bowl" "Деревянный брусок.mp3|bell_woodblock" "Малый гонг.mp3|bell_gong")

# partials_expr ATTACK_S "FREQ:AMP:DECAY_S[:START_S] ...": an aevalsrc expression.
partials_expr() {
    local attack=$1 partial expr="" f a tau at
    for partial in $2; do
        IFS=: read -r f a tau at <<<"$partial"
        at=${at:-0}
        expr+="+gte(t,$at)*$a*(1-exp(-(t-$at)/$attack))*exp(-(t-$at)/$tau)*sin(2*PI*$f*(t-$at))"
    done
    echo "${expr#+}"
}

# synth_bell OUT SECONDS FADE_S ATTACK_S PARTIALS: the partials, the last FADE_S seconds faded
# to silence.
synth_bell() {
    local out=$1 len=$2 fade=$3 attack=$4 partials=$5
    ffmpeg -nostdin -hide_banner -loglevel error -y \
        -f lavfi -i "aevalsrc='$(partials_expr "$attack" "$partials")':s=$BELL_RATE:d=$len" \
        -af "volume=0.2" -c:a pcm_s32le "$out.raw.wav"
    "${SOX[@]}" "$out.raw.wav" "$out" fade h 0 "$len" "$fade"
    rm -f "$out.raw.wav"
}

# A singing bowl: the bowl's inharmonic modes, the lowest doubled a little apart so that it
# beats slowly, as a real bowl's slightly uneven rim makes it.
bell_bowl() {
    synth_bell "$1" 12 4 0.004 "220:1:4.5 221.1:0.6:4.5 594:0.5:2.6 1133:0.25:1.6 1855:0.12:0.9 2760:0.05:0.5"
}

# A wood block struck twice: short, hollow partials, dry within a tenth of a second.
bell_woodblock() {
    local knock="820:1:0.045 1910:0.45:0.025 3150:0.2:0.012"
    synth_bell "$1" 1.2 0.3 0.0005 "$knock $(sed 's/\([^ ]*\)/\1:0.32/g' <<<"$knock")"
}

# A small gong: low inharmonic partials that bloom slowly and die away over seconds.
bell_gong() {
    synth_bell "$1" 10 3 0.03 "146:1:3.8 223:0.7:3 301:0.5:2.4 412:0.35:1.8 587:0.25:1.2 811:0.12:0.7"
}

# make_bell INDEX WORK_DIR
make_bell() {
    local entry=${BELL_FILES[$1]} work=$2
    local name=${entry%%|*} maker=${entry##*|}
    "$maker" "$work/bell.wav"
    mkdir -p "$LIBRARY/Bells"
    encode_at_loudness "$work/bell.wav" "$LIBRARY/Bells/$name" "$BELL_LUFS" "$BELL_KBPS" to_loudness
}
