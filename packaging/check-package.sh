#!/usr/bin/env bash
# Checks a built Debian package (packaging/build-debian.sh makes it): appstreamcli validate
# --pedantic with no error or warning, then what it installs: the desktop entry, the AppStream
# metainfo and its screenshots, the icons the entry names, the manual page, the changelogs, the
# fonts and the dependencies; last, check-install.sh installs it in a clean Debian 12 chroot and
# plays it from the desktop entry's command. (lintian --pedantic ran in build-debian.sh.)
#   packaging/check-package.sh PACKAGE.deb
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
deb=$(realpath "$1")
id=io.github.tavik.Tavik
data=usr/share/games/tavik

need=(desktop-file-utils appstream dpkg-dev man-db)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Unpack the package itself, so the checks see exactly what users get.
root="$(dirname "$deb")/package-root"
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$id.desktop"
# --strict fails on anything above a pedantic hint. Offline: the URLs are checked below instead.
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
# The one exception: the developer's id (<developer id=...>), which Flathub asks for, is AppStream
# 1.0's, and Debian 12's appstreamcli (0.16) reports it as an unknown tag.
validate() {
  local report
  report=$(appstreamcli "$@" --pedantic --no-net 2>&1) || true
  if grep -E "^[EWI]: " <<<"$report" | grep -Ev "^I: $id:[0-9]+: unknown-tag developer$" | grep -q .; then
    echo "$report" >&2
    exit 1
  fi
}
validate validate "$metainfo"
validate validate-tree "$root"
# The screenshots are the repository's own pictures, at the size the metainfo gives; the latest
# release is the package's version.
upstream=$(dpkg-deb -f "$deb" Version)
upstream=${upstream%-*}
python3 - "$metainfo" "$(cd "$(dirname "$0")/.." && pwd)" "$upstream" <<'EOF'
import struct, sys, xml.etree.ElementTree as ET
metainfo, source, version = sys.argv[1:]
root = ET.parse(metainfo).getroot()
# Addressed by the release's tag, so that a release's pictures never change under it.
prefix = f"https://raw.githubusercontent.com/tavik/tavik/v{version}/"
images = root.findall("./screenshots/screenshot/image")
assert images, "no screenshot"
for image in images:
    assert image.text.startswith(prefix), image.text
    with open(f"{source}/{image.text[len(prefix):]}", "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", image.text
    size = struct.unpack(">II", head[16:24])
    assert size == (int(image.get("width")), int(image.get("height"))), (image.text, size)
releases = root.findall("./releases/release")
assert releases and releases[0].get("version") == version, ("latest release", version)
assert root.find("./content_rating[@type='oars-1.1']") is not None, "no content rating"
EOF

icon=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/$id.desktop")
test -f "$root/usr/share/icons/hicolor/256x256/apps/$icon.png"
test -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/usr/share/metainfo/$id.metainfo.xml"
# A game lives in /usr/games, which is on every user's PATH: the entry names it bare.
test ! -e "$root/usr/bin/tavik"
command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop")
test "$command" = tavik
test -x "$root/usr/games/$command"
test -f "$root/usr/share/man/man6/tavik.6.gz"
version=$(dpkg-deb -f "$deb" Version)
zcat "$root/usr/share/doc/tavik/changelog.Debian.gz" | head -1 | grep -q "^tavik ($version) " ||
  { echo "the changelog's latest entry is not version $version" >&2; exit 1; }
# The upstream changelog is NEWS, whose latest release is the package's upstream version.
zcat "$root/usr/share/doc/tavik/changelog.gz" | grep -m1 "^[0-9]" | grep -q "^$upstream " ||
  { echo "NEWS does not start with release $upstream" >&2; exit 1; }
# Every font is a relative link to Debian's own file in fonts-croscore, a dependency.
fonts=$(find "$root/$data/Fonts" -name '*.ttf')
test -n "$fonts"
for font in $fonts; do
  target=$(readlink "$font")
  case "$target" in
    ../../../fonts/truetype/croscore/*.ttf) ;;
    *) echo "$font is no link to croscore: $target" >&2; exit 1 ;;
  esac
  test -f "/usr/share/fonts/truetype/croscore/$(basename "$target")"
done
test -L "$root/$data/Fonts/Arimo_Regular.ttf"
test -L "$root/$data/Fonts/Arimo_Bold.ttf"
test -f "$root/$data/Icons/tavik.png"
# The music ships as Ogg Vorbis alone, a tenth of its WAV render.
test -n "$(find "$root/$data/Music" -name '*.ogg')"
if find "$root/$data/Music" -name '*.wav' | grep -q .; then
  echo "the music is shipped as WAV" >&2
  exit 1
fi
if find "$root/$data" -name CMakeFiles -o -name '*.cmake' -o -name Makefile | grep -q .; then
  echo "build files leaked into the package" >&2
  exit 1
fi

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libbox2d2 fonts-croscore; do
  grep -Eq "(^|, )$lib( |,|\$)" <<<"$depends" || { echo "Depends lacks $lib: $depends" >&2; exit 1; }
done
echo "package ok: $(basename "$deb")"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" "$(dirname "$0")/check-install.sh" "$deb"
