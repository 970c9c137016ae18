#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks it: Debian's own checker
# lintian with no error or warning, then what it installs: the desktop entry, the AppStream
# metainfo, the icons the entry names, the manual page, the changelog and the dependencies.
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

# Overrides, if any, live in packaging/ with a one-line reason each; infos and pedantic tags are
# shown but do not fail.
lintian --fail-on error,warning --info "$deb"

# Unpack the package itself, so the checks see exactly what users get.
root="$build/package-root"
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate-tree --no-net "$root"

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
