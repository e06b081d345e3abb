#!/bin/sh
# Draws the pictures of Korvanel's windows with ImageMagick: the three
# bottom-bar button pictures (24 x 24 PNG) and the About tab's picture
# (912 x 624 JPEG). Run from anywhere; writes next to this script.
set -eu
cd "$(dirname "$0")"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# "Считать": a pocket calculator.
convert -size 24x24 xc:none \
  -fill '#5a6b7d' -stroke '#1f2a36' -strokewidth 1 -draw 'roundrectangle 4,1 19,22 2,2' \
  -fill '#c8f0c0' -stroke '#1f2a36' -draw 'rectangle 7,4 16,8' \
  -stroke none -fill '#f2f2f2' \
  -draw 'rectangle 7,11 9,12' -draw 'rectangle 11,11 13,12' -draw 'rectangle 15,11 16,12' \
  -draw 'rectangle 7,14 9,15' -draw 'rectangle 11,14 13,15' -draw 'rectangle 15,14 16,15' \
  -draw 'rectangle 7,17 9,19' -draw 'rectangle 11,17 13,19' \
  -fill '#e04020' -draw 'rectangle 15,17 16,19' \
  PNG32:calc.png

# "Очистить": an eraser lying aslant.
convert -size 24x24 xc:none \
  -fill '#f4a6b8' -stroke '#7a2a3c' -strokewidth 1 -draw 'polygon 2,15 11,6 21,12 12,21' \
  -fill '#3a6fd8' -draw 'polygon 2,15 7,10 17,16 12,21' \
  -stroke '#606060' -draw 'line 3,22 21,22' \
  PNG32:clear.png

# "Выход": a door with an arrow leaving it.
convert -size 24x24 xc:none \
  -fill '#8b5a2b' -stroke '#3b2410' -strokewidth 1 -draw 'rectangle 3,2 13,22' \
  -fill '#ffd24a' -stroke none -draw 'circle 11,12 11,13' \
  -stroke '#c81e1e' -strokewidth 2 -draw 'line 12,12 20,12' \
  -fill '#c81e1e' -stroke '#c81e1e' -strokewidth 1 -draw 'polygon 23,12 18,8 18,16' \
  PNG32:exit.png

# The About picture: a drop of blood over a monitor trace and the ions the
# program balances, on a blue ground.
convert -size 912x624 gradient:'#0b2a6b'-'#5fa8e8' \
  -fill '#ffffff22' -stroke none -draw 'circle 700,180 700,420' \
  -fill '#c41e2a' -stroke '#7a0c14' -strokewidth 6 \
  -draw 'path "M 250,90 C 330,230 400,300 400,390 A 150,150 0 0 1 100,390 C 100,300 170,230 250,90 Z"' \
  -fill '#ffffff88' -stroke none -draw 'ellipse 190,380 22,48 0,360' \
  -fill none -stroke '#7cff8a' -strokewidth 7 \
  -draw 'polyline 0,540 240,540 280,540 305,470 330,600 360,410 390,560 410,540 620,540 650,500 680,540 912,540' \
  -font "$FONT" -pointsize 64 -stroke none -fill '#ffffff' \
  -draw "text 500,150 'Na+   K+'" \
  -draw "text 500,250 'Cl-   Mg2+'" \
  -draw "text 500,350 'HCO3-  pH'" \
  -quality 80 -sampling-factor 4:2:0 -strip about.jpg
