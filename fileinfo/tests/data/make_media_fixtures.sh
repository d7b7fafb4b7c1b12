#!/bin/sh
# Draws the image and video fixtures of the information reader tests with ImageMagick and ffmpeg.
# The files are committed; run this only to draw them again (from any folder).
set -eu
cd "$(dirname "$0")/media"
convert -size 100x200 xc:tomato -units PixelsPerInch -density 72 jpeg100x200.jpg
convert -size 64x48 xc:navy -type TrueColor PNG24:png64x48.png
cp png64x48.png png_named.jpg
convert -size 30x20 xc:gray -type TrueColor bmp3:bottomup.bmp
python3 - <<'PY'
# The same bitmap stored top-down: the height turns negative and the rows swap order.
import struct
data = bytearray(open("bottomup.bmp", "rb").read())
height = struct.unpack_from("<i", data, 22)[0]
struct.pack_into("<i", data, 22, -height)
open("topdown.bmp", "wb").write(bytes(data))
PY
convert -size 40x30 xc:red xc:green xc:blue -depth 16 -define tiff:endian=lsb three_le.tif
convert -size 40x30 xc:red xc:green xc:blue -depth 16 -endian MSB three_be.tif
convert -size 48x48 xc:red -size 32x32 xc:green -size 16x16 xc:blue -depth 8 -alpha on icon.ico
convert -size 20x10 xc:red -size 20x10 xc:green -size 20x10 xc:blue -loop 0 frames.gif
convert -size 33x22 xc:orange -depth 8 psd_noext.psd && mv psd_noext.psd psd_noext.bin
printf 'P2\n# drawn by hand\n640 480\n65535\n0\n' > comment.pgm
: > empty.tga && printf 'TRUEVISIONTGA-XFILE.' >> empty.tga
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 4 -c:v mpeg4 -q:v 31 testsrc.avi
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=24 -f lavfi -i sine=frequency=440:sample_rate=8000 \
    -t 4 -map 1:a -map 0:v -c:v libx264 -preset ultrafast -crf 51 -c:a aac -b:a 8k -shortest audiofirst.mp4
ffmpeg -loglevel error -y -i audiofirst.mp4 -c copy -movflags +faststart moovfirst.mp4
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=24 -t 2 -c:v libx264 -preset ultrafast -crf 51 -brand "M4V " video.m4v
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x36:rate=30 -t 2 -c:v libx264 -preset ultrafast -crf 51 clip.mov
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=15 -t 3 -c:v flv1 -q:v 31 clip.flv
# A camera brand (XAVC) as the major brand.
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=32x24:rate=25:duration=1 -c:v mpeg4 -q:v 31 -brand XAVC xavc.mp4
