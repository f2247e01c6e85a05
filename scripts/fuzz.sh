#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz, clang with AddressSanitizer + UBSan) into build-fuzz/ and
# runs each for a bounded time from the seed corpus kept in the repository. Any crash, leak,
# sanitizer report or time-out fails the run; the input that did it is kept in build-fuzz/found/.
#   FUZZ_SECONDS   seconds per target (default 15)
#   FUZZ_JOBS      targets run at once (default 2)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-15}
jobs=${FUZZ_JOBS:-2}
out="$here/build-fuzz"
targets=(picture content_json settings input remote_config ads_config consent_config)

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/deps.sh installs it)"; exit 1; }
cmake -S "$here/tests/fuzz" -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -j"$jobs" >/dev/null

mkdir -p "$out/found" "$out/logs"
run() {
  local t=$1 work="$out/corpus/$1"
  # New inputs go to a scratch copy; the corpus in the repository stays as it is.
  rm -rf "$work" && mkdir -p "$work" && cp "$here/tests/fuzz/corpus/$t/"* "$work/"
  if "$out/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -artifact_prefix="$out/found/$t-" -print_final_stats=1 "$work" >"$out/logs/$t.log" 2>&1; then
    echo "fuzz: $t ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$t.log" | grep -o '[0-9]*$') runs in ${seconds} s)"
  else
    echo "fuzz: $t FAILED; last lines of $out/logs/$t.log:"
    tail -n 40 "$out/logs/$t.log"
    return 1
  fi
}

failed=0
pids=()
for t in "${targets[@]}"; do
  run "$t" & pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
