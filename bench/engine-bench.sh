#!/usr/bin/env bash
# engine-bench.sh [BUILD_DIR] [CORPUS_DIR]
#
# Side by side, on the same inputs: zorvi-lha (Release build) compressing the
# mixed corpus with -lh5-/-lh6-/-lh7-, extracting it, listing the archive of
# 20,000 small files; gzip -6 / gzip -d on a tar of the same files; jlha
# (JVM start-up included, as a user sees it); lhasa (extract and list only).
# Each figure is the best wall time of 3 runs; memory is the peak resident
# size of that program. Prints a table and the ratios against the goals.
# With ZORVI_INTEROP_BIG=1 and a build with tests, also runs the 300 MiB
# interop case.
set -euo pipefail
export LC_ALL=C TZ=UTC

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-engine-bench}
CORPUS=${2:-/tmp/zorvi-bench-corpus}
# shellcheck source=engine-bench-setup.sh
. "$ROOT/bench/engine-bench-setup.sh"

ROWS=()
row() {  # row TOOL TASK SECONDS SIZE KIB
    ROWS+=("$(printf '%-10s %-26s %9s %12s %9s' "$1" "$2" "$3" "$4" "$5")")
}
size_of() { stat -c %s "$1"; }

tar -C "$CORPUS" -cf "$WORK/mixed.tar" mixed
declare -A T S

# ---- ours -------------------------------------------------------------------
for m in 5 6 7; do
    PREP() { rm -f "$WORK/mixed$m.lzh"; }
    PREP=PREP
    best_of_3 -- "$LHA" a "-lh$m" "$WORK/mixed$m.lzh" "$CORPUS/" mixed
    T[ours_lh$m]=$BEST; S[ours_lh$m]=$(size_of "$WORK/mixed$m.lzh")
    row zorvi-lha "add mixed -lh$m-" "$BEST" "${S[ours_lh$m]}" "$MEM"
done
PREP() { rm -rf "$WORK/x"; mkdir "$WORK/x"; }
PREP=PREP
best_of_3 -- "$LHA" x -m "$WORK/mixed5.lzh" "$WORK/x/"
T[ours_x]=$BEST; row zorvi-lha "extract mixed (lh5)" "$BEST" "" "$MEM"
cmp -s "$WORK/x/mixed/$(cd "$CORPUS/mixed" && find . -type f | sort | head -1)" \
    "$CORPUS/mixed/$(cd "$CORPUS/mixed" && find . -type f | sort | head -1)" || echo "warning: extracted file differs" >&2

PREP=true
"$LHA" a -lh5 "$WORK/small.lzh" "$CORPUS/" small >/dev/null
best_of_3 -- "$LHA" l -x "$WORK/small.lzh"
T[ours_l]=$BEST; row zorvi-lha "list 20,000 small" "$BEST" "$(size_of "$WORK/small.lzh")" "$MEM"

# ---- gzip ---------------------------------------------------------------------
best_of_3 -o "$WORK/mixed.tar.gz" -- gzip -6 -c "$WORK/mixed.tar"
T[gzip_c]=$BEST; row gzip "-6 tar of mixed" "$BEST" "$(size_of "$WORK/mixed.tar.gz")" "$MEM"
best_of_3 -o "$WORK/mixed.out.tar" -- gzip -d -c "$WORK/mixed.tar.gz"
T[gzip_d]=$BEST; row gzip "-d tar of mixed" "$BEST" "" "$MEM"

# ---- lhasa (reads only) ---------------------------------------------------------
if command -v lhasa >/dev/null; then
    PREP() { rm -rf "$WORK/lx"; mkdir "$WORK/lx"; }
    PREP=PREP
    best_of_3 -C "$WORK/lx" -- lhasa xf "$WORK/mixed5.lzh"
    T[lhasa_x]=$BEST; row lhasa "extract mixed (lh5)" "$BEST" "" "$MEM"
    PREP=true
    best_of_3 -- lhasa l "$WORK/small.lzh"
    T[lhasa_l]=$BEST; row lhasa "list 20,000 small" "$BEST" "" "$MEM"
fi

# ---- jlha -----------------------------------------------------------------------
if command -v jlha >/dev/null; then
    PREP() { rm -f "$WORK/jmixed.lzh"; }
    PREP=PREP
    best_of_3 -C "$CORPUS" -- jlha a "$WORK/jmixed.lzh" mixed
    row jlha "add mixed (-lh5-)" "$BEST" "$(size_of "$WORK/jmixed.lzh")" "$MEM"
    PREP() { rm -rf "$WORK/jx"; mkdir "$WORK/jx"; }
    PREP=PREP
    best_of_3 -C "$WORK/jx" -- jlha x "$WORK/mixed5.lzh"
    row jlha "extract mixed (lh5)" "$BEST" "" "$MEM"
    PREP=true
    best_of_3 -- jlha l "$WORK/small.lzh"
    row jlha "list 20,000 small" "$BEST" "" "$MEM"
fi

MIXED_BYTES=$(du -sb "$CORPUS/mixed" | cut -f1)
echo "inputs: mixed $MIXED_BYTES bytes in $(find "$CORPUS/mixed" -type f | wc -l) files; small: $(find "$CORPUS/small" -type f | wc -l) files"
printf '%-10s %-26s %9s %12s %9s\n' tool task seconds bytes peak_KiB
for r in "${ROWS[@]}"; do echo "$r"; done
echo
r=$(ratio "${T[gzip_c]}" "${T[ours_lh5]}"); echo "lh5 compression speed vs gzip -6: ${r}x (goal >= 1.5) $(check "$r >= 1.5")"
for m in 5 6 7; do
    case $m in 5) goal=21527164;; 6) goal=20879636;; 7) goal=20593202;; esac
    echo "mixed -lh$m- size: ${S[ours_lh$m]} (goal <= $goal) $(check "${S[ours_lh$m]} <= $goal")"
done
r=$(ratio "${T[gzip_d]}" "${T[ours_x]}"); echo "extraction vs gzip -d: ${r}x (goal >= 1.1) $(check "$r >= 1.1")"
if [ -n "${T[lhasa_x]:-}" ]; then
    r=$(ratio "${T[lhasa_x]}" "${T[ours_x]}"); echo "extraction vs lhasa: ${r}x (goal >= 3) $(check "$r >= 3")"
    r=$(ratio "${T[lhasa_l]}" "${T[ours_l]}"); echo "listing 20,000 vs lhasa: ${r}x (goal >= 1) $(check "$r >= 1")"
fi

if [ "${ZORVI_INTEROP_BIG:-}" = 1 ]; then
    ninja -C "$BUILD" lha_interop_tests >/dev/null
    "$BUILD/bin/lha_interop_tests" --gtest_filter='LargeFile.*'
fi
