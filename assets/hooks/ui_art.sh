#!/usr/bin/env bash
# Renders the UI art of assets/ui/ into the client folder: every SVG sheet is
# rasterised once with rsvg-convert, then each line of assets/ui/pieces.txt
# cuts one picture out of its sheet and writes it under data/ as a 32-bit TGA
# with straight (not premultiplied) alpha, the form the renderer loads.
# The TGA header is written here rather than by ImageMagick, whose writer
# picks colour-mapped files for pictures of few colours and marks its rows as
# starting at the bottom while writing the top row first.
set -euo pipefail
UI_DIR="$SOURCE_DIR/assets/ui"
DATA_DIR="$CLIENT_DIR/data"

for tool in rsvg-convert convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "ui_art: $tool is missing; run scripts/setup" >&2
    exit 1
  fi
done

# A u16 in little-endian byte order, as printf escapes.
le16() {
  printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8))
}

# write_tga <sheet.png> <left> <top> <width> <height> <out.tga>: uncompressed
# true colour, 32 bits a pixel, 8 of them alpha, top row first.
write_tga() {
  local png=$1 left=$2 top=$3 width=$4 height=$5 out=$6
  {
    printf '\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00'
    printf "$(le16 "$width")$(le16 "$height")"
    printf '\x20\x28'
    convert "$png" -crop "${width}x${height}+${left}+${top}" +repage -depth 8 BGRA:-
  } > "$out"
  if [ "$(stat -c %s "$out")" -ne $((18 + width * height * 4)) ]; then
    echo "ui_art: $out: ${width}x${height}+${left}+${top} does not lie inside $(basename "$png")" >&2
    exit 1
  fi
}

sheets="$(mktemp -d)"
trap 'rm -rf "$sheets"' EXIT

for svg in "$UI_DIR"/*.svg; do
  rsvg-convert --format png -o "$sheets/$(basename "$svg" .svg).png" "$svg"
done

line_no=0
while read -r sheet left top width height path rest || [ -n "${sheet:-}" ]; do
  line_no=$((line_no + 1))
  case "${sheet:-#}" in \#*) continue ;; esac
  if [ -z "${path:-}" ] || [ -n "${rest:-}" ] || [ ! -f "$sheets/$sheet.png" ]; then
    echo "ui_art: pieces.txt line $line_no: expected <sheet> <left> <top> <width> <height> <path> with an existing sheet" >&2
    exit 1
  fi
  mkdir -p "$(dirname "$DATA_DIR/$path")"
  write_tga "$sheets/$sheet.png" "$left" "$top" "$width" "$height" "$DATA_DIR/$path"
done < "$UI_DIR/pieces.txt"
