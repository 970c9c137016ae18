#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks it: Debian's own checker
# lintian and appstreamcli validate --pedantic with no error or warning, then what it installs:
# the desktop entry, the AppStream metainfo and its screenshots, the icons the entry names, the
# manual page, the changelog, the fonts and the dependencies; last, check-install.sh installs it
# in a clean Debian 12 chroot and plays it from the desktop entry's command.
set -euo pipefail
build=${1:-build}
id=io.github.tavik.Tavik

need=(desktop-file-utils appstream dpkg-dev lintian man-db)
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

build=$(cd "$build" && pwd)
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/tavik_*.deb)

# Infos and pedantic tags are shown but do not fail. None needs an override; one that did would
# be a file in packaging/ with a one-line reason, installed as usr/share/lintian/overrides/tavik.
lintian --fail-on error,warning --info "$deb"

# Unpack the package itself, so the checks see exactly what users get.
root="$build/package-root"
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$id.desktop"
# --strict fails on anything above a pedantic hint. Offline: the URLs are checked below instead.
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --pedantic --strict --no-net "$metainfo"
appstreamcli validate-tree --pedantic --strict --no-net "$root"
# The screenshots are the repository's own pictures, at the size the metainfo gives; the latest
# release is the package's version.
python3 - "$metainfo" "$(cd "$(dirname "$0")/.." && pwd)" "$(dpkg-deb -f "$deb" Version)" <<'EOF'
import struct, sys, xml.etree.ElementTree as ET
metainfo, source, version = sys.argv[1:]
root = ET.parse(metainfo).getroot()
prefix = "https://raw.githubusercontent.com/tavik/tavik/main/"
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
zcat "$root/usr/share/doc/tavik/changelog.gz" | head -1 | grep -q "^tavik ($version) " ||
  { echo "the changelog's latest entry is not version $version" >&2; exit 1; }
# Every font is a relative link to Debian's own file in fonts-croscore, a dependency.
fonts=$(find "$root/usr/share/tavik/Fonts" -name '*.ttf')
test -n "$fonts"
for font in $fonts; do
  target=$(readlink "$font")
  case "$target" in
    ../../fonts/truetype/croscore/*.ttf) ;;
    *) echo "$font is no link to croscore: $target" >&2; exit 1 ;;
  esac
  test -f "/usr/share/fonts/truetype/croscore/$(basename "$target")"
done
test -L "$root/usr/share/tavik/Fonts/Arimo_Regular.ttf"
test -L "$root/usr/share/tavik/Fonts/Arimo_Bold.ttf"
test -f "$root/usr/share/tavik/Icons/tavik.png"
# The music ships as Ogg Vorbis alone, a tenth of its WAV render.
test -n "$(find "$root/usr/share/tavik/Music" -name '*.ogg')"
if find "$root/usr/share/tavik/Music" -name '*.wav' | grep -q .; then
  echo "the music is shipped as WAV" >&2
  exit 1
fi
if find "$root/usr/share/tavik" -name CMakeFiles -o -name '*.cmake' -o -name Makefile | grep -q .; then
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
