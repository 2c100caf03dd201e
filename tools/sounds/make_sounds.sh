#!/usr/bin/env bash
# Synthesizes the game's sound effects with sox and encodes them as mono mp3 with lame:
#   tools/sounds/make_sounds.sh [OUT_DIR]     (default: resources/sfx)
# The outputs are committed; building and testing need neither tool (tools/setup tools/asset-packages).
# Every sound is short and peaks well below full scale, so that several can play at once.
# sox runs with -R (repeatable), so the same tools give the same files. The whirr's loop also
# needs trim_mp3_ends.py (Python 3, standard library only). KEEP_WORK=1 keeps the work folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/resources/sfx}
for tool in sox lame python3; do
  command -v "$tool" >/dev/null || { echo "make_sounds: $tool is missing (tools/setup tools/asset-packages)" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

rate=44100
sx() { sox -R -D "$@"; }
# A mono tone of $2 seconds: synth arguments in $3..., written to $1.
# Intermediate files are 32-bit float, so that mixing never clips before the final level.
tone() { local file=$1 len=$2; shift 2; sx -n -r $rate -c 1 -e floating-point -b 32 "$work/$file" synth "$len" "$@" vol 0.5; }
# Sums the inputs, each scaled by $1 (sox -m alone would divide by the number of inputs).
mixv() { local level=$1 outfile=$2; shift 2; local args=(); for f in "$@"; do args+=(-v "$level" "$work/$f"); done
  sx -m "${args[@]}" "$work/$outfile"; }
# Half levels leave headroom; finish sets the final level.
mix() { mixv 0.5 "$@"; }
# Brings the peak to $2 dBFS (negative) in 16 bits, then mp3 at 96 kbit/s mono. lame writes the
# encoder delay and padding into its header, so decoders that read it give back exactly the
# samples put in (the engine's decoder does).
finish() { local in=$1 peak=$2 name=$3
  sx "$work/$in" -e signed-integer -b 16 "$work/final.wav" gain -n "$peak"
  lame --quiet -b 96 -m m "$work/final.wav" "$out/$name"
}

# button_click: a soft tick: a short band of noise over a quickly decaying low tone.
tone click_noise.wav 0.012 whitenoise
sx "$work/click_noise.wav" "$work/click_n.wav" sinc 1500-5000 fade q 0.001 0.012 0.010 vol 0.4
tone click_body.wav 0.045 sine 900 sine 1800
sx "$work/click_body.wav" "$work/click_b.wav" remix 1 fade q 0.001 -0 0.040
mix click.wav click_n.wav click_b.wav
finish click.wav -14 button_click.mp3

# sound_score: a bell-like chime on E6 with two inharmonic partials that fade faster.
tone score_1.wav 0.5 sine 1318.5
tone score_2.wav 0.3 sine 3639
tone score_3.wav 0.18 sine 7120
sx "$work/score_1.wav" "$work/s1.wav" fade l 0.003 0.5 0.47
sx "$work/score_2.wav" "$work/s2.wav" fade l 0.002 0.3 0.28 vol 0.35
sx "$work/score_3.wav" "$work/s3.wav" fade l 0.001 0.18 0.17 vol 0.12
mix score.wav s1.wav s2.wav s3.wav
finish score.wav -10 sound_score.mp3

# sound_change_color: a softer, rounder chime: G5 then C6 70 ms later, each with its octave.
tone cc_a.wav 0.35 sine 783.99
tone cc_a2.wav 0.2 sine 1567.98
tone cc_b.wav 0.4 sine 1046.5
tone cc_b2.wav 0.25 sine 2093
sx "$work/cc_a.wav" "$work/ca.wav" fade q 0.004 0.35 0.33
sx "$work/cc_a2.wav" "$work/ca2.wav" fade q 0.004 0.2 0.19 vol 0.3
sx "$work/cc_b.wav" "$work/cb.wav" fade q 0.004 0.4 0.38 pad 0.07
sx "$work/cc_b2.wav" "$work/cb2.wav" fade q 0.004 0.25 0.24 vol 0.3 pad 0.07
sx "$work/ca.wav" "$work/ca_p.wav" pad 0 0.12
sx "$work/ca2.wav" "$work/ca2_p.wav" pad 0 0.27
sx "$work/cb2.wav" "$work/cb2_p.wav" pad 0 0.15
mix change.wav ca_p.wav ca2_p.wav cb.wav cb2_p.wav
finish change.wav -11 sound_change_color.mp3

# sound_dead: a falling "bwoop" from 440 Hz to 110 Hz, a triangle under a sine.
tone dead_s.wav 0.32 sine 440/110
tone dead_t.wav 0.32 triangle 440/110
sx "$work/dead_t.wav" "$work/dt.wav" vol 0.3
mix dead_m.wav dead_s.wav dt.wav
sx "$work/dead_m.wav" "$work/dead.wav" lowpass 2500 fade q 0.005 0.32 0.2
finish dead.wav -9 sound_dead.mp3

# sound_gameover: three soft notes down (G4, E4, C4), the last one held.
note() { local file=$1 freq=$2 len=$3
  tone "n_s.wav" "$len" sine "$freq"
  tone "n_t.wav" "$len" triangle "$((${freq%.*} * 2))"
  sx "$work/n_t.wav" "$work/n_t2.wav" vol 0.15
  mix n_m.wav n_s.wav n_t2.wav
  sx "$work/n_m.wav" "$work/$file" fade q 0.01 "$len" "$(awk "BEGIN{print $len * 0.6}")"
}
note go_1.wav 392 0.2
note go_2.wav 329.63 0.2
note go_3.wav 261.63 0.55
sx "$work/go_1.wav" "$work/go_2.wav" "$work/go_3.wav" "$work/gameover.wav"
finish gameover.wav -10 sound_gameover.mp3

# sounds_pay_coin: a coin clink: two short metallic hits, the second higher.
hit() { local file=$1 f1=$2 f2=$3
  tone "h1.wav" 0.16 sine "$f1"
  tone "h2.wav" 0.1 sine "$f2"
  sx "$work/h1.wav" "$work/h1f.wav" fade l 0.001 0.16 0.155
  sx "$work/h2.wav" "$work/h2f.wav" fade l 0.001 0.1 0.098 vol 0.5 pad 0 0.06
  mix "$file" h1f.wav h2f.wav
}
hit coin_1.wav 2637 3951
hit coin_2.wav 3136 4699
sx "$work/coin_2.wav" "$work/coin_2p.wav" pad 0.065
sx "$work/coin_1.wav" "$work/coin_1p.wav" pad 0 0.065
mix coin.wav coin_1p.wav coin_2p.wav
finish coin.wav -12 sounds_pay_coin.mp3

# sounds_spin_win: a short fanfare: C5 E5 G5 rising, then C6 held, from a mellow sawtooth.
brass() { local file=$1 freq=$2 len=$3
  tone "b.wav" "$len" sawtooth "$freq" sawtooth "$freq"
  sx "$work/b.wav" "$work/$file" remix 1 lowpass 2200 lowpass 2200 fade q 0.01 "$len" 0.04
}
brass fw_1.wav 523.25 0.11
brass fw_2.wav 659.25 0.11
brass fw_3.wav 783.99 0.11
brass fw_4.wav 1046.5 0.45
sx "$work/fw_4.wav" "$work/fw_4t.wav" tremolo 6 20 fade q 0 0.45 0.3
sx "$work/fw_1.wav" "$work/fw_2.wav" "$work/fw_3.wav" "$work/fw_4t.wav" "$work/fanfare.wav"
finish fanfare.wav -10 sounds_spin_win.mp3

# sound_fidget_spin: the whirr, a loop of exactly 0.5 s (22050 samples). The hum's partials are
# whole multiples of 2 Hz and the arms' flutter is 24 Hz, so they repeat every 0.5 s; the air
# noise does not, so the loop's first 0.1 s are cross-faded with the 0.1 s that follow the
# loop's end. The last sample then leads smoothly into the first. The free-spin mode plays it
# from pitch 0.1 to 3, so it holds nothing above 6 kHz that a pitch of 3 would alias.
len=0.8             # generated, of which the first 0.2 s let the filters settle
loop=22050          # samples in the loop
xf=4410             # samples cross-faded
tone hum_1.wav $len sine 120
tone hum_2.wav $len sine 240
tone hum_3.wav $len sine 360
tone hum_5.wav $len sine 600
tone air.wav $len pinknoise
sx "$work/hum_2.wav" "$work/h2.wav" vol 0.5
sx "$work/hum_3.wav" "$work/h3.wav" vol 0.25
sx "$work/hum_5.wav" "$work/h5.wav" vol 0.1
sx "$work/air.wav" "$work/a.wav" sinc 700-5000 vol 0.5
mix whirr_raw.wav hum_1.wav h2.wav h3.wav h5.wav a.wav
sx "$work/whirr_raw.wav" "$work/whirr_mod.wav" tremolo 24 45 lowpass 6000 trim 0.2
sx "$work/whirr_mod.wav" "$work/head.wav" trim 0s ${xf}s fade t ${xf}s
sx "$work/whirr_mod.wav" "$work/tail.wav" trim ${loop}s ${xf}s fade t 0 ${xf}s ${xf}s
mixv 1 seam.wav head.wav tail.wav
sx "$work/whirr_mod.wav" "$work/body.wav" trim ${xf}s $((loop - xf))s
sx "$work/seam.wav" "$work/body.wav" "$work/whirr.wav"
# Encoded between copies of its own neighbours, which the header then marks as delay and
# padding: the mp3 frames at the seam are built from what really surrounds it when looping.
ctx=2048
sx "$work/whirr.wav" "$work/whirr_before.wav" trim $((loop - ctx))s
sx "$work/whirr.wav" "$work/whirr_after.wav" trim 0s ${ctx}s
sx "$work/whirr_before.wav" "$work/whirr.wav" "$work/whirr_after.wav" "$work/whirr_ctx.wav"
finish whirr_ctx.wav -12 whirr_ctx.mp3
python3 "$root/tools/sounds/trim_mp3_ends.py" "$out/whirr_ctx.mp3" "$out/sound_fidget_spin.mp3" $ctx
rm "$out/whirr_ctx.mp3"

echo "make_sounds: wrote $(ls "$out" | wc -l) files to $out"
