#!/usr/bin/env bash
# Sets up, builds and installs Telvane ZAV Orvex into a folder of the build
# (TVO_PREFIX, build/install by default), then starts the installed program
# with the sample data file it installed: the program finds its sample,
# templates and documents there as an installed program does, and its
# outputs go to the user's documents folder.  The installed sample is
# read-only, so the one in the repository is never written.
# Without a display the program runs under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
prefix=${TVO_PREFIX:-$build_dir/install}
"$root/scripts/setup.sh"
# Only the program and what its install lays down (its documents): the
# tests, benchmarks and viewers in the same folder are built by
# scripts/build.sh and scripts/test.sh when they are wanted.
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}" --target tvo-installable
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
# The sample's outputs go to the user's documents folder: a fresh account
# may not have one yet.
documents=$(xdg-user-dir DOCUMENTS 2>/dev/null || true)
if [ -z "$documents" ] || [ "${documents%/}" = "${HOME%/}" ]; then documents=$HOME/Documents; fi
mkdir -p "$documents"
program="$prefix/bin/telvane-zav-orvex"
sample="$prefix/share/telvane-zav-orvex/Samples/Sample.zave"
args=()
[ -f "$sample" ] && args+=("$sample")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  exec xvfb-run -a "$program" "${args[@]}" "$@"
fi
exec "$program" "${args[@]}" "$@"
