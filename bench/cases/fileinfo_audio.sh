#!/usr/bin/env bash
# The file list's audio reader over 10,000 audio files copied from about 20 bases made with the
# Debian encoders (MP3 at constant and variable rate with a 300 KB cover picture, FLAC with a picture,
# Vorbis, Opus, WMA, WAV, WavPack), beside exiftool -fast -n and mediainfo on the same files:
#   the audio pass until OnReadingOutDone (goal: faster than both tools);
#   the bytes read per file (rchar of /proc/self/io) beside the average size (goal: tens of KiB);
#   the longest main-loop stall during the pass (goal: under 16 ms).
# The case is skipped when an encoder or a reference tool is missing.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/fileinfo_audio_bench
#   RS_BENCH_DATA_DIR   where the audio files are made if missing
source "$(dirname "$0")/../lib/common.sh"
for tool in sox lame flac metaflac oggenc opusenc ffmpeg wavpack exiftool mediainfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "fileinfo_audio: skipped, $tool is not installed"
        exit 0
    fi
done
files=$data_dir/audiofiles
if [ ! -e "$files/.complete" ]; then
    rm -rf "$files" && mkdir -p "$files/bases"
    (
        cd "$files/bases"
        # A cover picture of about 300 KB (noise does not compress).
        head -c 300000 /dev/urandom > cover.bin
        python3 -c "import sys; sys.stdout.buffer.write(b'\xff\xd8\xff\xe0' + open('cover.bin','rb').read() + b'\xff\xd9')" > cover.jpg
        for seconds in 5 20; do
            sox -n -r 44100 -c 2 -b 16 "tone$seconds.wav" synth "$seconds" sine 440 vol 0.5
            lame --quiet -b 128 --ti cover.jpg --tt Title --ta Artist "tone$seconds.wav" "cbr$seconds.mp3"
            lame --quiet -V 4 --ti cover.jpg --tt Title --ta Artist "tone$seconds.wav" "vbr$seconds.mp3"
            flac --silent -f --picture=cover.jpg -T TITLE=Title -o "pic$seconds.flac" "tone$seconds.wav"
            oggenc --quiet -b 128 -t Title -o "v$seconds.ogg" "tone$seconds.wav"
            opusenc --quiet --bitrate 64 --title Title "tone$seconds.wav" "o$seconds.opus"
            ffmpeg -loglevel error -y -i "tone$seconds.wav" -c:a wmav2 -b:a 128k -metadata title=Title "w$seconds.wma"
            wavpack -q -y -w "Title=Title" "tone$seconds.wav" -o "p$seconds.wv"
        done
        rm -f cover.bin cover.jpg
    )
    python3 "$bench_lib_dir/reader_bench.py" spread "$files"
fi

python3 - "$build_dir/bench/fileinfo_audio_bench" "$files" "$bench_lib_dir" <<'PY'
import sys
sys.path.insert(0, sys.argv[3])
from reader_bench import Runs

bench, files = sys.argv[1:3]
r = Runs(bench, files)
seconds, run, timed = r.seconds, r.run, r.timed

ours = run("BM_AudioPass")
exiftool = timed(["exiftool", "-fast", "-n"])
mediainfo = timed(["mediainfo"])
print(f"audio pass over {int(ours['files'])} files: runeshift {seconds(ours) * 1000:.0f} ms, "
      f"exiftool -fast -n {exiftool * 1000:.0f} ms, mediainfo {mediainfo * 1000:.0f} ms (goal: faster than both)")
print(f"bytes read per file: {ours['read_per_file'] / 1024:.1f} KiB of {ours['average_size'] / 1024:.1f} KiB "
      f"on average (goal: tens of KiB)")
stall = run("BM_AudioStall")["stall_ms"]
print(f"longest main-loop stall during the audio pass: {stall:.1f} ms (goal < 16 ms)")
PY
