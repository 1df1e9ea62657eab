#!/bin/sh
# The package of this build tree ($1), made by CPack, installed, run and
# removed by install-test.sh. Exit 77: skipped, with the reason.
set -eu
build=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing a package needs root"
  exit 77
fi
if ! command -v dpkg >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
  echo "skipped: dpkg or dpkg-shlibdeps (dpkg-dev) is not installed"
  exit 77
fi
rm -f "$build"/package/glimmerquill_*.deb
(cd "$build" && cpack -G DEB >/dev/null) || { echo "cpack failed" >&2; exit 1; }
deb=$(echo "$build"/package/glimmerquill_*.deb)
[ -f "$deb" ] || { echo "cpack made no package" >&2; exit 1; }
exec sh "$(dirname "$0")/install-test.sh" "$deb" "$build"
