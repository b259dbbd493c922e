#!/usr/bin/env bash
# Copies the two font files the GUI draws with into the client folder:
# AR PL UKai as resource/simkai.ttf (Kai style) and WenQuanYi Zen Hei as
# resource/simhei.ttf (Hei style). Both are font collections; the tool opens
# their first face. They come from the Debian packages fonts-arphic-ukai and
# fonts-wqy-zenhei (scripts/setup installs them).
set -euo pipefail
: "${CLIENT_DIR:?CLIENT_DIR must be set}"

copy_font() {
  local src="$1" dst="$2"
  if [ ! -f "$src" ]; then
    echo "fonts: $src is missing (run scripts/setup)" >&2
    exit 1
  fi
  mkdir -p "$(dirname "$dst")"
  cp -f "$src" "$dst"
}

copy_font /usr/share/fonts/truetype/arphic/ukai.ttc "$CLIENT_DIR/data/resource/simkai.ttf"
copy_font /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc "$CLIENT_DIR/data/resource/simhei.ttf"
