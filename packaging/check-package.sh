#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks what it installs:
# the desktop entry, the AppStream metainfo, the icons the entry names and the package dependencies.
set -euo pipefail
build=${1:-build}
id=io.github.tavik.Tavik

need=(desktop-file-utils appstream dpkg-dev)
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
test -x "$root/usr/bin/tavik"
test -f "$root/usr/share/tavik/Fonts/Arimo_Regular.ttf"
test -f "$root/usr/share/tavik/Fonts/Arimo_Bold.ttf"
test -f "$root/usr/share/tavik/Icons/tavik.png"
if find "$root/usr/share/tavik" -name CMakeFiles -o -name '*.cmake' -o -name Makefile | grep -q .; then
  echo "build files leaked into the package" >&2
  exit 1
fi

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libbox2d2; do
  case "$depends" in *"$lib "*) ;; *) echo "Depends lacks $lib: $depends" >&2; exit 1 ;; esac
done
echo "package ok: $(basename "$deb")"
