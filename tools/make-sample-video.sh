#!/usr/bin/env bash
# Makes the sample clip of the server-driven screens: three seconds of the `ffmpeg` command's
# moving test pattern with a 440 Hz tone, H.264 and AAC in MP4. The file is committed, so
# neither CI nor a fresh machine needs an encoder; run this only to make it again.
#
# The index is written after the media data (no "faststart"), as most encoders leave it: a
# download cut short then loses its index, and the players must report it as a failed load.
set -euo pipefail
cd "$(dirname "$0")/.."
out=Resources/content/dynamicscreen/sample.mp4
mkdir -p "$(dirname "$out")"
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=480x270:rate=25:duration=3" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=3" \
  -map 0:v -map 1:a \
  -c:v libx264 -preset slow -profile:v main -pix_fmt yuv420p -crf 30 -g 50 \
  -c:a aac -b:a 48k -ac 1 \
  -map_metadata -1 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact \
  "$out"
echo "wrote $out ($(stat -c %s "$out") bytes)"
