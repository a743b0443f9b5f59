#!/bin/sh
# Builds the fuzz targets with clang in build-fuzz and runs each for a bounded
# time: FUZZ_SECONDS (default 60) per decoder and reader target,
# ENGINE_FUZZ_SECONDS (default 20, never more than FUZZ_SECONDS) per target
# of the engine above them. Crashes are left in build-fuzz/crashes/<target>/;
# the script exits non-zero if any target failed.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
engine_seconds=${ENGINE_FUZZ_SECONDS:-20}
if [ "$engine_seconds" -gt "$seconds" ]; then engine_seconds=$seconds; fi

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVI_FUZZ=ON -DZORVI_TESTS=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
decoders="fuzz_archive_reader fuzz_decode_static_huffman fuzz_decode_adaptive fuzz_decode_larc fuzz_decode_pmarc fuzz_decode_stored"
engine="fuzz_stored_names fuzz_link_policy fuzz_extractor fuzz_encoders fuzz_archive_writer fuzz_command_line"
# shellcheck disable=SC2086
ninja -C "$build" $decoders $engine

# The seed folder of a target.
seeds_of() {
  case "$1" in
    fuzz_archive_reader | fuzz_extractor) echo "$root/fuzz/seeds/archive" ;;
    fuzz_decode_*) echo "$root/fuzz/seeds/${1#fuzz_decode_}" ;;
    *) echo "$root/fuzz/seeds/${1#fuzz_}" ;;
  esac
}

status=0
for t in $decoders $engine; do
  corpus="$build/corpus/$t"
  crashes="$build/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  time=$seconds
  case " $engine " in *" $t "*) time=$engine_seconds ;; esac
  echo "== $t for ${time}s"
  # shellcheck disable=SC2046
  if ! "$build/bin/$t" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$crashes/" "$corpus" $(seeds_of "$t"); then
    echo "!! $t failed; inputs in $crashes"
    status=1
  fi
done
exit $status
