#!/usr/bin/env bash
# Installs what is needed, builds, lays out the program folder and starts
# Framewarden. Options:
#   --simulated          also list the simulated camera, microphone, tuner and camcorder
#   --program-folder DIR use DIR as the program folder (settings, databases)
# Without a desktop: xvfb-run -a scripts/start.sh
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
args=()
for a in "$@"; do
  if [ "$a" = "--simulated" ]; then
    export FRAMEWARDEN_SIMULATED_DEVICES=1
  else
    args+=("$a")
  fi
done
BUILD="${FW_BUILD_DIR:-$ROOT/build}"
exec "$BUILD/program/framewarden" "${args[@]+"${args[@]}"}"
