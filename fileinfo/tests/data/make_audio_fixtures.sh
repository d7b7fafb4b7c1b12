#!/usr/bin/env bash
# Makes the small audio files the audio information tests read, from a sine tone, with the encoders
# of Debian 12 (sox, lame, flac, metaflac, opus-tools, vorbis-tools, speex, wavpack, ffmpeg). The
# Monkey's Audio file has no encoder there: its header and APE tag are written here byte by byte.
# Lossy files are short where their values do not depend on the length; the files are committed, so
# the tests never need these tools.
set -euo pipefail
out="$(cd "$(dirname "$0")" && pwd)/audio"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$work"

# Sine tones: 44.1 kHz stereo 16 bit, of the lengths the files need.
sox -n -r 44100 -c 2 -b 16 sine3.wav synth 3 sine 440 vol 0.5
sox -n -r 44100 -c 2 -b 16 sine05.wav synth 0.5 sine 440 vol 0.5
sox -n -r 44100 -c 2 -b 16 "$out/sine.wav" synth 0.025 sine 440 vol 0.5
sox -n -r 44100 -c 2 -b 16 sine02.wav synth 0.2 sine 440 vol 0.5

# MP3 at 128 kbit/s with an ID3v2 tag only, and the same with an ID3v1 tag too.
lame --quiet -b 128 --id3v2-only --tt "Beta" --ta "Alpha" --tl "Gamma" --ty 2021 --tn 3/12 --tg Jazz \
    --tc "Note" sine05.wav "$out/tags_v2.mp3"
lame --quiet -b 128 --add-id3v2 --tt "Beta" --ta "Alpha" --tl "Gamma" --ty 2021 --tn 3/12 --tg Jazz \
    --tc "Note" sine05.wav "$out/tags_v1v2.mp3"

# MP3 of ffmpeg's defaults (128 kbit/s), whose Info header frame is written at 64 kbit/s.
ffmpeg -loglevel error -y -i sine05.wav "$out/ffmpeg_default.mp3"

# WMA version 2 at 128 kbit/s with title and author.
ffmpeg -loglevel error -y -i sine05.wav -c:a wmav2 -b:a 128k -metadata title="Beta" -metadata artist="Alpha" \
    -metadata track=4 "$out/sine.wma"

# FLAC with a title and a track "0", and a copy without any metadata but the stream information.
flac --silent -f --no-padding -T title=Beta -T TRACKNUMBER=0 -T ARTIST=Alpha -o "$out/tags.flac" sine02.wav
cp "$out/tags.flac" "$out/bare.flac"
metaflac --remove-all --dont-use-padding "$out/bare.flac"

# Ogg: Opus and Vorbis of 3 s and 0.5 s, Speex of 3 s (narrowband, mono).
opusenc --quiet --bitrate 6 --title Beta --artist Alpha sine3.wav "$out/sine.opus"
oggenc --quiet -b 128 -t Beta -a Alpha -N 5 -o "$out/sine.ogg" sine05.wav
sox sine3.wav -r 8000 -c 1 sine8k.wav
speexenc --quiet --title Beta --author Alpha sine8k.wav "$out/sine.spx"

# WavPack with an APE tag (-w) and without one.
wavpack -q -y -w "Title=Beta" -w "Artist=Alpha" -w "Track=7" sine02.wav -o "$out/tags.wv"
wavpack -q -y sine02.wav -o "$out/untagged.wv"

# Monkey's Audio 3.99 at compression level 5000: the descriptor, the header, a few frame bytes and
# an APE tag, 44.1 kHz stereo 16 bit, 3 s (one frame of 132,300 blocks).
python3 - "$out/insane.ape" <<'PY'
import struct, sys
descriptor = b"MAC " + struct.pack("<HH", 3990, 0) + struct.pack("<IIIIIII", 52, 24, 0, 0, 64, 0, 0) + bytes(16)
header = struct.pack("<HHIIIHHI", 5000, 0, 294912, 132300, 1, 16, 2, 44100)
frames = bytes(64)
items = b""
for key, value in ((b"Title", b"Beta"), (b"Artist", b"Alpha")):
    items += struct.pack("<II", len(value), 0) + key + b"\0" + value
footer = b"APETAGEX" + struct.pack("<IIII", 2000, len(items) + 32, 2, 0) + bytes(8)
open(sys.argv[1], "wb").write(descriptor + header + frames + items + footer)
PY
ls -l "$out"
