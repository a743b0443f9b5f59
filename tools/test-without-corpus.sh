#!/usr/bin/env bash
# test-without-corpus.sh [BUILD_DIR]
# The fresh-clone case, on the build of ./tools/test.sh (default build/test):
# the tests labelled `corpus` run again with ZORVI_CORPUS naming an empty
# directory. None may fail, and those that read the corpus must say they are
# skipped; the skipped ones are listed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/test}" && pwd)
jobs=${ZORVI_JOBS:-$(nproc)}
empty=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$empty" "$log"' EXIT
export ZORVI_CORPUS=$empty
unset ZORVI_INTEROP_BIG
cd "$build"
# The suites made from the corpus's list of archives were named when the
# build listed them; without the corpus each is one skipped test, which only
# the binary itself can show.
bin/lha_corpus_tests --gtest_filter='Lhasa/*' >"$log" 2>&1 || {
  cat "$log"
  exit 1
}
grep -q '^\[  SKIPPED \] Lhasa/CorpusArchiveTest\.EveryEntryDecodesWithItsCrc/no_corpus' "$log" || {
  echo "test-without-corpus: the corpus suites did not skip:" >&2
  cat "$log" >&2
  exit 1
}
status=0
ctest -L corpus -E '^Lhasa/Corpus(Dump|Archive)Test\.' -j "$jobs" --output-on-failure >"$log" 2>&1 || status=$?
sed -n '/tests passed/,$p' "$log"
if [ "$status" -ne 0 ]; then
  cat "$log"
  exit "$status"
fi
skipped=$(grep -c '(Skipped)$' "$log" || true)
if [ "$skipped" -eq 0 ]; then
  echo "test-without-corpus: no test was skipped: ZORVI_CORPUS is not honoured" >&2
  exit 1
fi
echo "test-without-corpus: $skipped tests skipped without the corpus, none failed"
