#!/usr/bin/env bash
# Draws the specimen's sample words in Unicode with a real Arabic font, one picture line per
# specimen line, right-aligned: docs/reference.png, to set beside docs/specimen.png. The words come
# from the specimen tool itself (--unicode), so the two pictures cannot drift apart.
# Needs a build (tools/specimen), hb-view (libharfbuzz-bin), perl, and ImageMagick's convert.
#   tools/reference.sh [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
naskh=${REFERENCE_FONT:-/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf}
# Noto Naskh Arabic has no + - × / = " ( ): the line of signs is drawn with Amiri, which has them.
fallback=${REFERENCE_FALLBACK_FONT:-/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf}
out=${1:-docs/reference.png}
size=32  # the specimen draws its 16-pixel samples at twice their size

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/tools/specimen" --font data/arabfont.txt -o "$tmp/specimen.png" --unicode "$tmp/words.txt"

n=0
while IFS= read -r line; do
  n=$((n + 1))
  # hb-view shapes the whole line as one right-to-left run and has no bidi step, which would show
  # every number backwards; reversing each number (its digits and the separators between them)
  # first puts it back in reading order.
  # The caret signs that Unicode writes as combining marks get a dotted circle to sit on.
  printf '%s' "$line" |
    perl -CSD -pe 's/([\x{0660}-\x{0669}](?:[\x{066B}\x{066C}:\/]?[\x{0660}-\x{0669}])*)/reverse $1/ge;
                   s/(^| )([\x{0615}\x{0617}\x{06D6}-\x{06DC}])/$1\x{25CC}$2/g' > "$tmp/line.txt"
  font=$naskh
  if perl -CSD -ne 'exit(/["()+\-\/=\x{00D7}]/ ? 0 : 1)' "$tmp/line.txt"; then font=$fallback; fi
  hb-view --font-file="$font" --font-size="$size" --direction=rtl --margin=4 \
    --text-file="$tmp/line.txt" -o "$(printf '%s/line%03d.png' "$tmp" "$n")"
done < "$tmp/words.txt"
# No time stamps in the file, so that an unchanged picture stays byte for byte the same.
convert "$tmp"/line*.png -background white -gravity east -append +repage -strip \
  -define png:exclude-chunks=date,time "$out"
echo "wrote $out"
