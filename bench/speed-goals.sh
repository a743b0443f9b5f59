#!/usr/bin/env bash
# speed-goals.sh [BUILD_DIR] [CORPUS_DIR]
#
# The engine's speed goals, each as a ratio on the same inputs (best wall time
# of 3, of 5 for item 1; peak memory of the program from getrusage, via
# engine-runner):
#   1. extracting the 20,000 small files: zorvi-lha vs lhasa and tar -xzf
#      (µs per file), with all threads, two and one; with ZORVI_BASELINE_LHA
#      (another zorvi-lha, e.g. an older build) also against it (all threads,
#      the two in turn); and extract-floor: the kernel's own cost of making
#      the same files beside one thread;
#   2. -lh7- compression of the mixed corpus: time and size, one thread and
#      all threads, against gzip -6 of the same tar; with ZORVI_BASELINE_LHA
#      also all threads and one thread against its one (the two in turn) and
#      its size;
#   3. 20 MiB of random data with -lh5- against -lh0-;
#   4. memory of adding 20,000 small files against adding 2,000 of them
#      (bytes per entry);
#   5. compressing the mixed corpus (-lh5-) with ZORVI_LHA_THREADS=4 against
#      =1, the two in turn (PAIRS5 pairs, 7 unless set): the ratio of the best
#      times and the median of the pairs' ratios, and the two archives
#      compared byte for byte after every pair.
# Not a CTest test.
set -euo pipefail
export LC_ALL=C TZ=UTC

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-engine-bench}
CORPUS=${2:-/tmp/zorvi-bench-corpus}
# shellcheck source=engine-bench-setup.sh
. "$ROOT/bench/engine-bench-setup.sh"

THREADS=${ZORVI_LHA_THREADS:-$(nproc)}
echo "machine: $(nproc) processors; all threads = $THREADS; load $(cut -d' ' -f1-3 /proc/loadavg)"

# ---- 1. extracting 20,000 small files -----------------------------------------
# Best of 5. Before each try the previous tree is removed and the disk synced,
# untimed, so that no try pays for the one before it.
SMALL_FILES=$(find "$CORPUS/small" -type f | wc -l)
"$LHA" a -lh5 "$WORK/small.lzh" "$CORPUS/" small >/dev/null
tar -C "$CORPUS" -czf "$WORK/small.tar.gz" small
PREP() { rm -rf "$WORK/x"; mkdir "$WORK/x"; sync; }
PREP=PREP
TRIES=5
# x_ours THREADS: best_of_3 of our extraction, then its files checked.
x_ours() {
    best_of_3 -- env ZORVI_LHA_THREADS="$1" "$LHA" x -m "$WORK/small.lzh" "$WORK/x/"
    diff -r "$WORK/x/small" "$CORPUS/small" >/dev/null || echo "warning: extracted files differ ($1 threads)" >&2
}
x_all="" x_base=""
if [ -n "${ZORVI_BASELINE_LHA:-}" ]; then
    # All threads, ours and the baseline in turn, so that both meet the same load.
    TRIES=1
    for _ in 1 2 3 4 5; do
        x_ours "$THREADS"
        if [ -z "$x_all" ] || awk "BEGIN{exit !($BEST < $x_all)}"; then x_all=$BEST; fi
        best_of_3 -- env ZORVI_LHA_THREADS="$THREADS" "$ZORVI_BASELINE_LHA" x -m "$WORK/small.lzh" "$WORK/x/"
        if [ -z "$x_base" ] || awk "BEGIN{exit !($BEST < $x_base)}"; then x_base=$BEST; fi
    done
    TRIES=5
else
    x_ours "$THREADS"
    x_all=$BEST
fi
x_ours 2
x_two=$BEST
x_ours 1
x_one=$BEST
best_of_3 -C "$WORK/x" -- tar -xzf "$WORK/small.tar.gz"
x_tar=$BEST
x_lhasa=""
if command -v lhasa >/dev/null; then
    best_of_3 -C "$WORK/x" -- lhasa xf "$WORK/small.lzh"
    x_lhasa=$BEST
fi
unset TRIES
PREP=true
rm -rf "$WORK/x"
us() { awk "BEGIN{printf \"%.1f\", $1 * 1e6 / $SMALL_FILES}"; }
echo "1. extract $SMALL_FILES small files: zorvi-lha all threads $x_all s ($(us "$x_all") us/file), two threads $x_two s ($(us "$x_two") us/file), one thread $x_one s ($(us "$x_one") us/file); tar -xzf $x_tar s ($(us "$x_tar") us/file)${x_lhasa:+, lhasa $x_lhasa s ($(us "$x_lhasa") us/file)}"
echo "   ours/tar: $(ratio "$x_all" "$x_tar")x (goal < 1) $(check "$x_all < $x_tar")"
if [ -n "$x_lhasa" ]; then
    echo "   ours/lhasa: $(ratio "$x_all" "$x_lhasa")x (goal < 1) $(check "$x_all < $x_lhasa")"
fi
if [ -n "$x_base" ]; then
    # edfde91 took 1.07 times as long as LHa for UNIX: 0.467 of it is half of LHa for UNIX's time.
    echo "   baseline $ZORVI_BASELINE_LHA $x_base s ($(us "$x_base") us/file): ours/baseline $(ratio "$x_all" "$x_base")x (goal <= 0.467 against edfde91) $(check "$x_all <= 0.467 * $x_base")"
    echo "   two threads/baseline $(ratio "$x_two" "$x_base")x, one thread/baseline $(ratio "$x_one" "$x_base")x"
fi
# How near one thread is to what the kernel itself needs to make these files.
ninja -C "$BUILD" extract-floor >/dev/null
mkdir -p "$WORK/floor"
"$BUILD/bin/extract-floor" -r 5 "$CORPUS/small" "$WORK/floor" "$LHA" "$WORK/small.lzh" | sed 's/^/   /'

# ---- 2. -lh7- compression -------------------------------------------------------
PREP() { rm -f "$WORK/m7.lzh"; }
PREP=PREP
best_of_3 -- env ZORVI_LHA_THREADS=1 "$LHA" a -lh7 "$WORK/m7.lzh" "$CORPUS/" mixed
lh7_one=$BEST
best_of_3 -- env ZORVI_LHA_THREADS="$THREADS" "$LHA" a -lh7 "$WORK/m7.lzh" "$CORPUS/" mixed
lh7_all=$BEST
lh7_size=$(stat -c %s "$WORK/m7.lzh")
PREP=true
tar -C "$CORPUS" -cf "$WORK/mixed.tar" mixed
best_of_3 -o "$WORK/mixed.tar.gz" -- gzip -6 -c "$WORK/mixed.tar"
gz=$BEST
echo "2. -lh7- mixed: one thread $lh7_one s, all threads $lh7_all s, $lh7_size bytes (goal <= 20501032 $(check "$lh7_size <= 20501032")); gzip -6 $gz s"
echo "   one thread vs gzip -6: $(ratio "$lh7_one" "$gz")x; all threads vs gzip -6: $(ratio "$lh7_all" "$gz")x"
if [ -n "${ZORVI_BASELINE_LHA:-}" ]; then
    # One thread each, ours and the baseline in turn, so that both meet the same load.
    ours7="" base7="" pairs7=""
    for _ in $(seq "${PAIRS2:-5}"); do
        for who in ours base; do
            bin=$LHA
            [ "$who" = base ] && bin=$ZORVI_BASELINE_LHA
            rm -f "$WORK/m7.lzh"
            read -r secs _ status < <("$RUNNER" -- env ZORVI_LHA_THREADS=1 "$bin" a -lh7 "$WORK/m7.lzh" "$CORPUS/" mixed)
            if [ "$status" != 0 ]; then echo "warning: $bin exited $status" >&2; fi
            if [ "$who" = ours ]; then
                one=$secs
                if [ -z "$ours7" ] || awk "BEGIN{exit !($secs < $ours7)}"; then ours7=$secs; fi
            else
                if [ -z "$base7" ] || awk "BEGIN{exit !($secs < $base7)}"; then base7=$secs; fi
                base7_size=$(stat -c %s "$WORK/m7.lzh")
                pairs7="$pairs7 $(ratio "$one" "$secs")"
            fi
        done
    done
    # edfde91 (one thread only) took 0.73 times as long as LHa for UNIX (one
    # thread only): 0.685 of it is half of LHa for UNIX's time. The goal is
    # checked as the program runs by default; one core is shown beside it.
    echo "   baseline $ZORVI_BASELINE_LHA one thread $base7 s, $base7_size bytes; ours all threads $lh7_all s: ours/baseline $(ratio "$lh7_all" "$base7")x (goal <= 0.685 against edfde91) $(check "$lh7_all <= 0.685 * $base7")"
    # shellcheck disable=SC2086
    echo "   one thread each, in turn: ours best $ours7 s: ratio of bests $(ratio "$ours7" "$base7")x, median of pair ratios $(median $pairs7)x (0.685 on one core $(check "$(median $pairs7) <= 0.685")); pairs:$pairs7"
fi

# ---- 3. incompressible data ------------------------------------------------------
mkdir -p "$WORK/rnd"
head -c $((20 << 20)) /dev/urandom >"$WORK/rnd/random.bin"
PREP() { rm -f "$WORK/r.lzh"; }
PREP=PREP
best_of_3 -- "$LHA" a -lh0 "$WORK/r.lzh" "$WORK/rnd/" random.bin
r0=$BEST
best_of_3 -- "$LHA" a -lh5 "$WORK/r.lzh" "$WORK/rnd/" random.bin
r5=$BEST
PREP=true
echo "3. 20 MiB random: -lh5- $r5 s, -lh0- $r0 s: $(ratio "$r5" "$r0")x (goal <= 1.5) $(check "$r5 <= 1.5 * $r0")"

# ---- 4. memory per entry -----------------------------------------------------------
mkdir -p "$WORK/few"
(cd "$CORPUS" && find small -type f | sort | sed -n 1,2000p | tar -cf - -T -) | tar -C "$WORK/few" -xf -
PREP() { rm -f "$WORK/mem.lzh"; }
PREP=PREP
best_of_3 -- "$LHA" a -lh5 "$WORK/mem.lzh" "$CORPUS/" small
mem_all=$MEM
best_of_3 -- "$LHA" a -lh5 "$WORK/mem.lzh" "$WORK/few/" small
mem_few=$MEM
PREP=true
per=$(awk "BEGIN{printf \"%.0f\", ($mem_all - $mem_few) * 1024 / ($SMALL_FILES - 2000)}")
echo "4. adding $SMALL_FILES files: peak $mem_all KiB; 2,000 files: $mem_few KiB: $per bytes per entry (was about 530)"

# ---- 5. parallel compression -------------------------------------------------------
# One thread and four in turn, so that both meet the same load.
p1="" p4="" pair_ratios="" same=identical
for _ in $(seq "${PAIRS5:-7}"); do
    for t in 1 4; do
        rm -f "$WORK/p$t.lzh"
        read -r secs _ status < <("$RUNNER" -- env ZORVI_LHA_THREADS="$t" "$LHA" a -lh5 "$WORK/p$t.lzh" "$CORPUS/" mixed)
        if [ "$status" != 0 ]; then echo "warning: $t threads exited $status" >&2; fi
        if [ "$t" = 1 ]; then one=$secs; else four=$secs; fi
    done
    cmp -s "$WORK/p1.lzh" "$WORK/p4.lzh" || same=different
    pair_ratios="$pair_ratios $(ratio "$one" "$four")"
    if [ -z "$p1" ] || awk "BEGIN{exit !($one < $p1)}"; then p1=$one; fi
    if [ -z "$p4" ] || awk "BEGIN{exit !($four < $p4)}"; then p4=$four; fi
done
# shellcheck disable=SC2086
median=$(median $pair_ratios)
echo "5. -lh5- mixed, 1 and 4 threads in turn: best 1 thread $p1 s, best 4 threads $p4 s: ratio of bests $(ratio "$p1" "$p4")x, median of pair ratios ${median}x (goal >= 3) $(check "$p1 >= 3 * $p4 && $median >= 3"); pairs:$pair_ratios; archives $same"
