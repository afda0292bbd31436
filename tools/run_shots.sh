#!/usr/bin/env bash
# Pictures of the program that ./run.sh is running, taken from outside in ./run.sh's own prefix, on the same
# display, as a user would act: a scan, the keyboard focus on "Clean up" by Tab in light and dark, the Clean
# PC page's headline and ring, the status lines in Arabic (tools/run_shots.cpp says which files).
#   PELMIRT_XVFB_DISPLAY=83 ./run.sh &     then, once its window shows:
#   PELMIRT_XVFB_DISPLAY=83 tools/run_shots.sh [OUTPUT_DIR]     default: BUILD/run-shots
# A display given in PELMIRT_XVFB_DISPLAY (or DISPLAY) must be the one the program runs on. Leaves the program
# in English and the light theme.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd -P)
. "$here/tools/quiet_build.sh"
. "$here/tools/wine_fonts.sh"
. "$here/tools/run_prefix.sh"
build=$(run_build_dir "$here")
out="${1:-$build/run-shots}"
quiet_build run_shots "$here" "$build" run_shots || exit 1
enter_run_prefix "$build"
if [ -n "${PELMIRT_XVFB_DISPLAY:-}" ]; then export DISPLAY=":${PELMIRT_XVFB_DISPLAY#:}"; fi
if [ -z "${DISPLAY:-}" ]; then
  echo "run_shots: no display: give the one ./run.sh runs on in PELMIRT_XVFB_DISPLAY" >&2
  exit 2
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
"$wine" "$build/tools/run_shots.exe" "Z:${out//\//\\}" </dev/null
echo "pictures: $out"
