# Sourced by the engine's bench scripts (BUILD and CORPUS set by the caller):
# a Release zorvi-lha and engine-runner, the bench corpus, a scratch WORK
# directory removed at exit, and best_of_3.

if [ ! -x "$BUILD/bin/zorvi-lha" ] || [ ! -x "$BUILD/bin/engine-runner" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
ninja -C "$BUILD" zorvi-lha engine-runner >/dev/null
LHA=$BUILD/bin/zorvi-lha
RUNNER=$BUILD/bin/engine-runner

if [ ! -f "$CORPUS/MANIFEST.sha256" ]; then
    /work/shared/bench/make-bench-corpus.sh "$CORPUS" >/dev/null
fi

WORK=$(mktemp -d /tmp/zorvi-engine-bench.XXXXXX)
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT

# best_of_3 [runner options] -- PROGRAM ARGS ; sets BEST and MEM.
# PREP (a function name) runs before each try, untimed; TRIES (3 unless
# set) is the number of tries.
PREP=true
best_of_3() {
    BEST="" MEM=""
    for _ in $(seq "${TRIES:-3}"); do
        "$PREP"
        read -r secs kib status < <("$RUNNER" "$@")
        if [ "$status" != 0 ]; then echo "warning: $* exited $status" >&2; fi
        if [ -z "$BEST" ] || awk "BEGIN{exit !($secs < $BEST)}"; then BEST=$secs; fi
        if [ -z "$MEM" ] || [ "$kib" -gt "$MEM" ]; then MEM=$kib; fi
    done
}
ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
check() { if awk "BEGIN{exit !($1)}"; then echo ok; else echo MISSED; fi; }
# median NUMBERS...: the middle one (the mean of the two middle ones when even).
median() { printf '%s\n' "$@" | sort -n | awk '{r[NR] = $1} END {printf "%.2f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2}'; }
