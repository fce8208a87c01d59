#!/usr/bin/env bash
# Regenerates the banner of the picture boxes (banner.png) and the program icon
# (program.ico) in this folder from scratch.
#
# Needs the Debian packages imagemagick, python3 and fonts-dejavu-extra
# (DejaVu Sans Condensed Bold; the regular-width face makes the name too wide
# to sit next to the emblem at a readable size).
set -euo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
font=/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf

for tool in convert identify python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install imagemagick python3)" >&2; exit 1; }
done
[[ -r $font ]] || { echo "missing $font (apt-get install fonts-dejavu-extra)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT

# No timestamps or colour chunks: reruns give identical bytes, and loaders
# that honour gAMA would otherwise tint the artwork.
png_opts=(-strip -define png:exclude-chunk=all)

# --- banner.png -------------------------------------------------------------
width=446 height=83       # the windows scale it down to 200 x 37
name=Melvorin
pointsize=80              # capitals come out about 59 px tall
margin=5                  # a little air round the artwork
emblem_x0=5 emblem_x1=76  # bar ends, in banner pixels
gap=17                    # between emblem and name
bar_gap=8
over=4                    # emblem is drawn oversampled, then box-filtered

convert -background none -fill black -font "$font" -pointsize "$pointsize" \
    "label:$name" -trim +repage "PNG32:$tmp/name.png"
read -r text_w text_h < <(identify -format '%w %h\n' "$tmp/name.png")

text_x=$((emblem_x1 + gap))
text_y=$(((height - text_h) / 2))
if ((text_x + text_w > width - margin || text_h > height - 2 * margin)); then
    echo "banner: ${text_w}x${text_h} name does not fit; lower pointsize" >&2
    exit 1
fi

# The bars span the same height as the lettering so the two read as one line.
# ImageMagick fills one pixel past a shape's far edges, hence the -1s.
y0=$((text_y * over))
bar_h=$(((text_h * over - 2 * bar_gap * over) / 3))
x0=$((emblem_x0 * over))
x1=$((emblem_x1 * over - 1))
r=$((bar_h / 2))
draw=""
for i in 0 1 2; do
    top=$((y0 + i * (bar_h + bar_gap * over)))
    draw+="roundrectangle $x0,$top $x1,$((top + bar_h - 1)) $r,$r "
done

convert -size "$((width * over))x$((height * over))" xc:none \
    -fill '#1E6FD9' -draw "$draw" \
    -filter Box -resize "${width}x${height}" \
    "$tmp/name.png" -geometry "+${text_x}+${text_y}" -composite \
    "${png_opts[@]}" "PNG32:$here/banner.png"

# --- program.ico ------------------------------------------------------------
python3 "$here/make-icon.py" "$here/program.ico"

echo "wrote $here/banner.png and $here/program.ico"
