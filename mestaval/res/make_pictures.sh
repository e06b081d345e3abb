#!/bin/sh
# Draws the pictures of Mestaval's window with ImageMagick: the About tab's
# picture (912 x 624 JPEG) and the window icon (32 x 32, 256 colours).
# Run from anywhere; writes next to this script.
set -eu
cd "$(dirname "$0")"

# One kidney, its hilum to the right; the other is its mirror image.
KIDNEY='M 300,120 C 205,120 190,235 202,290 C 215,352 262,392 315,386 C 368,380 380,334 352,302 C 330,278 330,248 352,222 C 382,188 370,120 300,120 Z'
KIDNEY_R='M 612,120 C 707,120 722,235 710,290 C 697,352 650,392 597,386 C 544,380 532,334 560,302 C 582,278 582,248 560,222 C 530,188 542,120 612,120 Z'

# The About picture: both kidneys, their ureters and the bladder on a calm
# blue ground, over the bars of a day's hourly urine volumes.
convert -size 912x624 gradient:'#0d3b66'-'#7fb7d9' \
  -fill '#ffffff14' -stroke none -draw 'circle 456,250 456,560' \
  -fill none -stroke '#e8d6a8' -strokewidth 9 \
  -draw 'path "M 350,262 C 395,330 425,420 440,478"' \
  -draw 'path "M 562,262 C 517,330 487,420 472,478"' \
  -fill '#9e2a2b' -stroke '#5c1415' -strokewidth 6 -draw "path '$KIDNEY'" -draw "path '$KIDNEY_R'" \
  -fill '#ffffff40' -stroke none -draw 'ellipse 255,215 22,50 0,360' -draw 'ellipse 657,215 22,50 0,360' \
  -fill '#f2e3bd' -stroke '#b8a577' -strokewidth 5 -draw 'ellipse 456,515 62,44 0,360' \
  -fill '#ffffffcc' -stroke none \
  -draw 'rectangle 40,590 58,560' -draw 'rectangle 70,590 88,548' -draw 'rectangle 100,590 118,566' \
  -draw 'rectangle 130,590 148,540' -draw 'rectangle 160,590 178,556' -draw 'rectangle 190,590 208,532' \
  -draw 'rectangle 734,590 752,552' -draw 'rectangle 764,590 782,544' -draw 'rectangle 794,590 812,560' \
  -draw 'rectangle 824,590 842,536' -draw 'rectangle 854,590 872,548' \
  -stroke '#ffffffcc' -strokewidth 3 -draw 'line 30,592 218,592' -draw 'line 724,592 882,592' \
  -quality 85 -sampling-factor 4:2:0 -strip about.jpg

# The icon: one kidney.
convert -size 912x624 xc:none \
  -fill '#9e2a2b' -stroke '#5c1415' -strokewidth 14 -draw "path '$KIDNEY'" \
  -fill '#ffffff60' -stroke none -draw 'ellipse 255,215 22,50 0,360' \
  -crop 220x310+182+100 +repage -resize 32x32 -gravity center -background none -extent 32x32 \
  -colors 255 PNG8:mestaval.png
