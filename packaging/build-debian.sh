#!/usr/bin/env bash
# Builds the Debian source package from the repository (git archive of HEAD without debian/ as
# the upstream tarball, debian/ as the packaging), checks it with lintian, then builds the binary
# packages from it twice in a clean Debian 12 chroot made by mmdebstrap and compares them bit for
# bit. The first build is a user's, in one folder with umask 022, its tests run in dh_auto_test;
# the second is another user's, three days later (libfaketime), in a deeper folder with umask 077,
# another time zone and locale, with the test-only build dependencies (GoogleTest, Google Benchmark) removed and
# the tests left out (the nocheck profile, so -DBUILD_TESTING=OFF). Last, lintian --pedantic on
# the binary packages. The packages stay in OUT (default build-deb). Needs root (the chroot).
#   packaging/build-debian.sh [OUT]
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$src/build-deb}")
jobs=$(nproc)

# What the checks need, with the build's own packages (tools/install-deps.sh installs what is
# missing).
"$src/tools/install-deps.sh" mmdebstrap lintian dpkg-dev

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
upstream=${version%-*}
name=tavik_$version

root="$out/root"
cleanup() {
  if mountpoint -q "$root/proc"; then umount "$root/proc"; fi
  if grep -q " $root/" /proc/mounts; then
    echo "mounts left under $root: not removing it" >&2
    return 1
  fi
  rm -rf "$root"  # about 900 MB; the packages and logs stay
}
trap cleanup EXIT
if [ -d "$root" ]; then cleanup; fi
rm -rf "$out"
mkdir -p "$out/source"

echo "== source package $name"
if [ -n "$(git -C "$src" status --porcelain)" ]; then
  echo "note: uncommitted changes are not in the package (it is made from HEAD)" >&2
fi
git -C "$src" archive --format=tar --prefix="tavik-$upstream/" HEAD ':(exclude)debian' |
  gzip -9n >"$out/source/tavik_$upstream.orig.tar.gz"
tar -xzf "$out/source/tavik_$upstream.orig.tar.gz" -C "$out/source"
git -C "$src" archive --format=tar HEAD debian | tar -x -C "$out/source/tavik-$upstream"
(cd "$out/source" && dpkg-source --build "tavik-$upstream" >/dev/null)
rm -rf "$out/source/tavik-$upstream"
# Every tag that is not an override fails: error, warning, info, pedantic.
lintian --pedantic --fail-on error,warning,info,pedantic "$out/source/$name.dsc"

echo "== clean Debian 12 chroot with the build dependencies"
mmdebstrap --variant=buildd --quiet bookworm "$root" </dev/null
mount -t proc proc "$root/proc"
mkdir -p "$root/src"
cp "$out/source/"* "$root/src/"
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq "/src/$name.dsc" \
  >"$out/build-deps.log" 2>&1
chroot "$root" useradd --create-home first
chroot "$root" useradd --create-home second

build() {  # USER FOLDER UMASK, then environment assignments for dpkg-buildpackage
  local user=$1 folder=$2 mask=$3
  shift 3
  mkdir -p "$root$folder"
  chroot "$root" chown "$user:" "$folder"
  chroot "$root" runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="/home/$user" "$@" \
    bash -c "umask $mask && echo \"building at \$(date)\" && cd $folder && dpkg-source --extract /src/$name.dsc tavik >/dev/null &&
             cd tavik && dpkg-buildpackage -us -uc -b"
}

echo "== first build: /build/tavik, umask 022, tests run"
start=$(date +%s)
build first /build 022 TZ=UTC LANG=C.UTF-8 DEB_BUILD_OPTIONS="parallel=$jobs" \
  >"$out/first-build.log" 2>&1 || { tail -60 "$out/first-build.log"; exit 1; }
echo "   $(($(date +%s) - start)) s; $(grep -o '[0-9]*% tests passed.*' "$out/first-build.log")"

echo "== second build: another user and folder, umask 077, 3 days on, without the test-only dependencies"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq libgtest-dev \
  libbenchmark-dev >/dev/null
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get autoremove -y -qq --purge >/dev/null
if chroot "$root" dpkg-query -W libgtest-dev googletest libbenchmark-dev 2>/dev/null | grep -q .; then
  echo "the test-only dependencies are still installed" >&2
  exit 1
fi
# Three days on, by libfaketime: a date or time that reaches the package shows.
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  faketime >/dev/null
start=$(date +%s)
second=/tmp/a/folder/of/another/depth
build second "$second" 077 TZ=Pacific/Kiritimati LC_ALL=C \
  DEB_BUILD_OPTIONS="nocheck parallel=$jobs" DEB_BUILD_PROFILES=nocheck FAKETIME=+3d \
  LD_PRELOAD="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/faketime/libfaketime.so.1" \
  >"$out/second-build.log" 2>&1 || { tail -60 "$out/second-build.log"; exit 1; }
echo "   $(($(date +%s) - start)) s, $(grep -m1 '^building at' "$out/second-build.log")"

echo "== the two builds' packages, bit for bit"
cp "$root/build/"*.deb "$root/build/"*.changes "$root/build/"*.buildinfo "$out/"
different=0
for deb in "$root"/build/*.deb; do
  other="$root$second/$(basename "$deb")"
  if cmp -s "$deb" "$other"; then
    echo "   same: $(basename "$deb") $(sha256sum <"$deb" | cut -c1-16)"
  else
    different=1
    echo "   DIFFERENT: $(basename "$deb")" >&2
    mkdir -p "$out/diff/a" "$out/diff/b"
    dpkg-deb -R "$deb" "$out/diff/a/$(basename "$deb")"
    dpkg-deb -R "$other" "$out/diff/b/$(basename "$deb")"
    (cd "$out/diff" && diff -r a b | head -20) >&2 || true
  fi
done
test "$(ls "$root"/build/*.deb | wc -l)" -eq "$(ls "$root$second"/*.deb | wc -l)"
if [ "$different" -ne 0 ]; then exit 1; fi

echo "== lintian --pedantic on the binary packages"
lintian --pedantic --fail-on error,warning,info,pedantic "$out/${name}_$(dpkg --print-architecture).changes"
echo "debian packages ok: $(cd "$out" && ls ./*.deb | xargs -n1 basename | tr '\n' ' ')"
