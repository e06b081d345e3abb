#!/bin/sh
# Draws Tirabon's pictures with ImageMagick: the About tab's picture (912 x
# 624 JPEG), the ring of a glucose molecule and a day's glucose profile
# falling into the target band, on a blue ground; and the window icon (32 x
# 32, 256 colours), the ring alone. Run from anywhere; writes next to this script.
set -eu
cd "$(dirname "$0")"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

convert -size 912x624 gradient:'#0b3550'-'#4a9cc9' \
  -fill '#7cd39240' -stroke none -draw 'rectangle 60,440 872,510' \
  -fill none -stroke '#ffffff26' -strokewidth 2 \
  -draw 'line 60,360 872,360' -draw 'line 60,400 872,400' -draw 'line 60,440 872,440' \
  -draw 'line 60,480 872,480' -draw 'line 60,520 872,520' -draw 'line 60,560 872,560' \
  -draw 'line 60,320 60,580' -draw 'line 263,320 263,580' -draw 'line 466,320 466,580' \
  -draw 'line 669,320 669,580' -draw 'line 872,320 872,580' \
  -stroke '#ffffff' -strokewidth 8 \
  -draw 'polygon 332,122 332,218 250,265 168,218 168,122 250,75' \
  -strokewidth 6 \
  -draw 'line 250,75 250,30' -draw 'line 332,218 392,252' \
  -draw 'line 168,218 108,252' -draw 'line 168,122 108,88' \
  -fill '#174968' -stroke none -draw 'circle 332,122 352,122' \
  -font "$FONT" -pointsize 30 -fill '#ff8a80' -draw "text 321,133 'O'" \
  -fill '#ffffff' -draw "text 262,40 'CH₂OH'" -draw "text 398,268 'OH'" \
  -draw "text 46,268 'HO'" -draw "text 46,86 'HO'" \
  -pointsize 76 -draw "text 470,190 'C₆H₁₂O₆'" \
  -fill none -stroke '#ffe066' -strokewidth 7 \
  -draw 'line 60,330 161,352' -draw 'line 161,352 263,318' -draw 'line 263,318 364,392' \
  -draw 'line 364,392 466,430' -draw 'line 466,430 567,458' -draw 'line 567,458 669,476' \
  -draw 'line 669,476 770,468' -draw 'line 770,468 872,472' \
  -fill '#ffe066' -stroke none \
  -draw 'circle 60,330 60,340' -draw 'circle 161,352 161,362' -draw 'circle 263,318 263,328' \
  -draw 'circle 364,392 364,402' -draw 'circle 466,430 466,440' -draw 'circle 567,458 567,468' \
  -draw 'circle 669,476 669,486' -draw 'circle 770,468 770,478' -draw 'circle 872,472 872,482' \
  -quality 85 -sampling-factor 4:2:0 -strip about.jpg

# The icon: the ring with its oxygen, on the same blue.
convert -size 128x128 xc:none \
  -fill '#0b3550' -stroke none -draw 'roundrectangle 2,2 125,125 18,18' \
  -fill none -stroke '#ffffff' -strokewidth 11 \
  -draw 'polygon 100,46 100,90 64,111 28,90 28,46 64,25' \
  -fill '#ff8a80' -stroke none -draw 'circle 100,46 100,61' \
  -resize 32x32 -colors 255 PNG8:tirabon.png
