#!/usr/bin/env bash
# package_test.sh <build folder> <version>: cpack -G DEB makes the package,
# which holds the program's files under /usr and declares its dependencies.
set -euo pipefail
build=$1 version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is absent: no package made"; exit 0; }
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$out"/telvane-zav-orvex_"$version"_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { ls "$out"; fail "no telvane-zav-orvex_${version}_*.deb"; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6gui6 libzip4 libfreexl1 libpugixml1v5 fonts-liberation tango-icon-theme; do
  case "$depends" in *"$needed"*) ;; *) fail "the package does not depend on $needed" ;; esac
done
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/telvane-zav-orvex ./usr/share/telvane-zav-orvex/Samples/Sample.zave \
    ./usr/share/applications/telvane-zav-orvex.desktop ./usr/share/mime/packages/telvane-zav-orvex.xml; do
  grep -qF " $file" <<<"$contents" || fail "the package holds no $file"
done
grep -F "./usr/share/telvane-zav-orvex/Samples/Sample.zave" <<<"$contents" | grep -q '^-r--r--r--' || fail "the packaged sample is not read-only"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
