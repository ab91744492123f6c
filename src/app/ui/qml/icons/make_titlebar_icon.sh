#!/bin/sh
# Draws the title bar's brand icon from the application icon: 17 x 17 and the
# 34 x 34 variant for double density.
here=$(dirname "$0")
app="$here/../../../entry/icons/app.png"
ffmpeg -hide_banner -loglevel error -y -i "$app" -vf scale=17:17:flags=lanczos "$here/app-titlebar.png"
ffmpeg -hide_banner -loglevel error -y -i "$app" -vf scale=34:34:flags=lanczos "$here/app-titlebar@2x.png"
