#!/usr/bin/env bash
# Sets up, builds and starts Telvane ZAV Orvex with the sample data file.
# Without a display the program runs under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
program="$root/build/app/telvane-zav-orvex"
sample="$root/Samples/Sample.zave"
args=()
[ -f "$sample" ] && args+=("$sample")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  exec xvfb-run -a "$program" "${args[@]}" "$@"
fi
exec "$program" "${args[@]}" "$@"
