#!/usr/bin/env bash
# Pictures of the real program as a user meets it: the acceptance scenario
# (the sample data file opened, its Excel definition edited, validated,
# previewed and processed) run under Xvfb on the xcb platform, with the main
# window on each of its tabs and the Summary window of the Process on each
# of its pages saved as PNG files.
#
#   tools/screenshots/screenshots.sh [OUT_DIR]     (default: BUILD_DIR/screenshots)
#
# BUILD_DIR (default build/) must be configured with the viewers
# (-DTVO_BUILD_VIEWERS=ON, the default); the tool is built first.  Needs
# xvfb-run and xauth (scripts/debian-packages.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
out=${1:-$build_dir/screenshots}
if ! command -v xvfb-run >/dev/null; then
  echo "screenshots: xvfb-run is missing (Debian package xvfb)" >&2
  exit 1
fi
cmake --build "$build_dir" --target acceptance-pictures --parallel "${JOBS:-2}"
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1600x1200x24" env QT_QPA_PLATFORM=xcb \
  "$build_dir/tools/screenshots/acceptance-pictures" --pictures "$out"
