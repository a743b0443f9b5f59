#!/usr/bin/env bash
# Builds Zorvi (the program, its engines and zorvi-lha) and starts the program
# with the given arguments (for example an archive). It opens its window when
# DISPLAY names a display that answers, else it runs headless (docs/headless.md).
# A second start builds nothing when nothing changed: the build is configured
# once, and ninja configures it again by itself when a CMake file changes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/release"
"$top/tools/install-deps.sh" run
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVI_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target zorvi zorvi-lha ${ZORVI_JOBS:+-j "$ZORVI_JOBS"}
if [ -z "${ZORVI_DRIVER:-}" ] && [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: DISPLAY is not set: Zorvi runs headless (docs/headless.md)" >&2
fi
exec "$build/bin/zorvi" "$@"
