#!/usr/bin/env bash
# Builds Zorvi with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Tests that read the corpus of other archivers' files find it at $ZORVI_CORPUS
# (default ../shared/corpus beside the checkout) and skip when it is absent.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh" test
jobs=${ZORVI_JOBS:-$(nproc)}
cmake -S "$top" -B "$top/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVI_SANITIZE=ON >/dev/null
cmake --build "$top/build/test" -j "$jobs"
cd "$top/build/test"
# The interop test with a file of a few hundred MiB runs too (about 20 s).
export ZORVI_INTEROP_BIG=${ZORVI_INTEROP_BIG:-1}
ctest --output-on-failure -j "$jobs" "$@"
