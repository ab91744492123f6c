#!/usr/bin/env bash
# Prepares a Debian 12 machine for building Vorlane: system packages, the
# Scintilla/Lexilla sources and the demo chart's generated track.
# Safe to run again: it only does what is missing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

packages=(
  cmake ninja-build g++ lld ccache pkg-config dpkg-dev patch
  qt6-base-dev qt6-base-private-dev qt6-declarative-dev qt6-declarative-private-dev
  qt6-multimedia-dev qt6-shadertools-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools
  qt6-l10n-tools qt6-image-formats-plugins
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-dialogs qml6-module-qtquick-shapes qml6-module-qtquick-window
  qml6-module-qtquick-templates qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtmultimedia qml6-module-qt-labs-platform qml6-module-qt5compat-graphicaleffects
  libavformat-dev libavcodec-dev libavutil-dev libavfilter-dev libswscale-dev
  libswresample-dev ffmpeg
  libzip-dev libsoundtouch-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libxcb1-dev openbox xdotool x11-utils
  qml6-module-qt-labs-folderlistmodel fonts-noto-cjk fonts-dejavu-core xdg-utils
  ibus ibus-libpinyin
  libsecret-1-dev gnome-keyring openssl libssl-dev xdg-utils
)

# Root runs the package steps itself; anyone else needs a working sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo "$@"
  else
    echo "setup: '$*' needs root. Run this script as root, or with a user that may use sudo" >&2
    echo "       (for example: su -c '$0'), or install the packages listed in $0 yourself." >&2
    exit 1
  fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

apt_updated=0
apt_update() {
  if [ "$apt_updated" -eq 0 ]; then
    as_root apt-get update -qq
    apt_updated=1
  fi
}

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
  apt_update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

# Scintilla and Lexilla come from Debian's scite source package, this exact version.
scite_version="5.3.3-1"
third="$root/third_party"
unpacked_version() {
  head -n1 "$third/scite/debian/changelog" 2>/dev/null | sed -n 's/^scite (\([^)]*\)).*/\1/p'
}
if [ "$(unpacked_version)" != "$scite_version" ] || [ ! -f "$third/scite/scintilla/src/Editor.cxx" ]; then
  src_list=/etc/apt/sources.list.d/vorlane-deb-src.sources
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "setup: enabling source lists for the configured Debian mirror"
    tmp="$(mktemp)"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk 'BEGIN{RS=""; ORS="\n\n"} /Types:[^\n]*deb/ && /debian/ {sub(/Types:[^\n]*/, "Types: deb-src"); print}' "$f" >>"$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
      grep -E '^deb ' /etc/apt/sources.list | grep debian | sed 's/^deb /deb-src /' >"$tmp.list" || true
    fi
    [ -s "$tmp" ] && as_root cp "$tmp" "$src_list"
    [ -s "$tmp.list" ] && as_root cp "$tmp.list" /etc/apt/sources.list.d/vorlane-deb-src.list
    rm -f "$tmp" "$tmp.list"
    apt_updated=0
  fi
  apt_update
  work="$(mktemp -d)"
  if ! (cd "$work" && apt-get source --download-only -qq "scite=$scite_version" >/dev/null); then
    echo "setup: the scite source package $scite_version is not available from the configured mirrors" >&2
    rm -rf "$work"
    exit 1
  fi
  dsc="$work/scite_${scite_version#*:}.dsc"
  # dpkg-source checks the checksums listed in the .dsc before it unpacks.
  rm -rf "$third/scite"
  mkdir -p "$third"
  (cd "$work" && dpkg-source --no-copy --skip-patches -x "$dsc" "$third/scite" >/dev/null)
  rm -rf "$work"
  if [ "$(unpacked_version)" != "$scite_version" ]; then
    echo "setup: unpacked scite is $(unpacked_version), expected $scite_version" >&2
    exit 1
  fi
  echo "setup: Scintilla/Lexilla sources $scite_version in third_party/scite"
fi

# The heavy display face of the difficulty card and the cover texts: Noto Sans
# CJK Black, taken out of Debian's fonts-noto-cjk-extra without installing the
# package, whose other weights would change every medium and semi-bold text of
# the interface. Without it the heavy face is drawn in bold.
heavy_face="$third/fonts/NotoSansCJK-Black.ttc"
if [ ! -f "$heavy_face" ]; then
  apt_update
  work="$(mktemp -d)"
  if (cd "$work" && apt-get download -qq fonts-noto-cjk-extra >/dev/null 2>&1) \
    && dpkg-deb --fsys-tarfile "$work"/fonts-noto-cjk-extra_*.deb \
      | tar -x -C "$work" ./usr/share/fonts/opentype/noto/NotoSansCJK-Black.ttc; then
    mkdir -p "$third/fonts"
    mv "$work/usr/share/fonts/opentype/noto/NotoSansCJK-Black.ttc" "$heavy_face"
    echo "setup: the heavy display face in third_party/fonts"
  else
    echo "setup: fonts-noto-cjk-extra could not be fetched; the heavy display face is drawn in bold" >&2
  fi
  rm -rf "$work"
fi

# The demo chart's track: a synthetic beat, made here instead of committed.
demo_track="$root/examples/demo/track.mp3"
if [ ! -f "$demo_track" ]; then
  "$root/scripts/make-demo-track.sh" "$demo_track"
fi
