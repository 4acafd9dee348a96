#!/usr/bin/env bash
# Generates the app package's sound effects and menu tune, and the sample music tracks the local
# content service serves, with sox (apt-get install sox libsox-fmt-all). Run once; the output is
# kept in the repository. Everything is synthesised here: no recording or sample goes in.
#
# Effects are short 22.05 kHz mono 16-bit WAV files (one MP3, so the ".mp3" fallback of the effect
# lookup is used for real); the tunes are short low-rate loops.
set -euo pipefail
cd "$(dirname "$0")/.."

sounds=Resources/sounds
music=Resources/music
raw=Resources/content/raw_files
mkdir -p "$sounds" "$music" "$raw"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# -R: repeatable noise, so a rerun gives the same files.
sx() { sox -R "$@"; }
fx() { sx -n -r 22050 -c 1 -b 16 "$sounds/$1.wav" "${@:2}"; }

fx SFX_PixelSimple          synth 0.06 sine 880 fade q 0.002 0.06 0.045 vol 0.7
fx SFX_ColorCompletionStart synth 0.25 sine 520-1240 fade h 0.01 0.25 0.12 vol 0.6
fx SFX_BubblePop            synth 0.09 sine 700-260 fade q 0.002 0.09 0.06 vol 0.8
fx SFX_Swoosh               synth 0.35 pinknoise fade h 0.12 0.35 0.2 bandpass 1500 1.5q vol 0.9
fx SFX_Swoosh2              synth 0.3 pinknoise fade h 0.06 0.3 0.22 bandpass 2500 1q vol 0.9
fx SFX_ButtonClick          synth 0.025 square 1800 fade q 0.001 0.025 0.02 vol 0.35
fx SFX_FireworkWhistle      synth 0.6 sine 1400-2600 fade h 0.05 0.6 0.2 vol 0.5
fx SFX_DailyWheel_Spin      synth 0.8 square 24 vol 0.4 highpass 1200 fade h 0.02 0.8 0.3
for n in 1 2 3 4; do
  fx "SFX_FireworkPop$n" synth 0.28 brownnoise lowpass $((400 + n * 250)) fade q 0.003 0.28 0.26 vol 0.8
done

notes() {  # notes OUT DURATION NOTE...: plucked notes one after another
  local out=$1 dur=$2; shift 2
  local parts=()
  for note in "$@"; do
    sx -n -r 22050 -c 1 -b 16 "$work/$note-$dur.wav" synth "$dur" pluck "$note" fade q 0.002 "$dur" 0.05 vol 0.6
    parts+=("$work/$note-$dur.wav")
  done
  sx "${parts[@]}" "$out"
}
notes "$sounds/SFX_DrawingCompleted.wav" 0.12 C5 E5 G5 C6
notes "$sounds/SFX_AchievementTrigger.wav" 0.1 G5 D6
notes "$sounds/SFX_DailyWheel_Reward.wav" 0.1 C5 G5 E6

sx -n -r 22050 -c 1 -b 16 "$sounds/SFX_FireworksApplause.wav" synth 1.2 pinknoise tremolo 13 80 fade h 0.05 1.2 0.6 vol 0.6
sx -n -r 22050 -c 1 -b 16 "$work/applause.wav" synth 1.0 pinknoise tremolo 11 70 fade h 0.05 1.0 0.5 vol 0.6
sx "$work/applause.wav" -C 48 "$sounds/SFX_Applause.mp3"

tune() {  # tune OUT FORMAT-OPTIONS NOTE...: a loop of quarter notes over a soft drone
  local out=$1 opts=$2; shift 2
  notes "$work/melody.wav" 0.25 "$@"
  local len
  len=$(soxi -D "$work/melody.wav")
  sx -n -r 22050 -c 1 -b 16 "$work/drone.wav" synth "$len" sine C3 vol 0.08
  sx -m "$work/melody.wav" "$work/drone.wav" $opts "$out"
}
tune "$music/Music_Menu.mp3" "-C 32" C4 E4 G4 E4 A4 G4 E4 D4 C4 E4 G4 C5 B4 G4 E4 D4
tune "$raw/559e232b-c186-48d8-a426-a7d006726e10" "-t mp3 -C 32" A3 C4 E4 C4 F4 E4 C4 B3
tune "$raw/455c0d33-7c8a-4ac0-80a1-acec4c5a39bc" "-t ogg -C 0" D4 F4 A4 F4 G4 A4 F4 E4
# The four tracks a rewarded video unlocks (WAV, standard-library Python).
python3 "$(dirname "$0")/make-music-tracks.py"

du -ch "$sounds" "$music" "$raw" | tail -1
