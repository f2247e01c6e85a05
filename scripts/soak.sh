#!/usr/bin/env bash
# Sanitizer soak: builds the game with AddressSanitizer + UBSan (build-asan/) and with
# ThreadSanitizer (build-tsan/), and lets the bot play a long plan in each: a picture restarted
# with the retry button, ten main pictures with the special level and its realistic mode after the
# fourth, a gallery picture left after one area, resumed and finished, and another gallery
# picture. A second, short run
# starts from odd stored values (counters at the largest int, a picture id out of range). Any
# sanitizer report, or a run that does not end cleanly, fails the soak. Not part of the test
# command: it takes a long while (the builds, then about 15 minutes for the AddressSanitizer run
# and several times that for the ThreadSanitizer run).
#   SOAK_PLAN    the bot plan (default below)
#   SOAK_ONLY    asan or tsan to run one of the two
#   SOAK_JOBS    build jobs (default 4)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${SOAK_JOBS:-4}
four=$(printf 'picture,%.0s' 1 2 3 4)
six=$(printf 'picture,%.0s' 1 2 3 4 5 6)
# The special-level offer comes after the fourth picture.
plan=${SOAK_PLAN:-accept-age,trace,tap:Canvas/RetryButton,wait:1,${four}special,realistic,${six}gallery:3:1,gallery:3:all,gallery:4:all}
odd_plan=accept-age,picture
"$here/scripts/deps.sh"
# The content comes from the normal build; the sanitizer builds only compile the code.
[ -d "$here/build/content/Categories" ] || "$here/scripts/build.sh"
content="$here/build/content"

# halt_on_error: the first report ends the run with a non-zero exit and is in its log.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

failed=0
soak() {
  local name=$1 option=$2 dir="$here/build-$1"
  echo "soak: building $name"
  cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -D"$option"=ON -DCOLORBOOK_TESTS=OFF \
        -DCOLORBOOK_CONTENT=OFF >/dev/null
  cmake --build "$dir" -j"$jobs" --target colorbook >/dev/null
  local data="$dir/soak-data" odd="$dir/soak-odd"
  rm -rf "$data" "$odd"
  run "$name: long plan" "$dir" "$data" "$plan"
  # Odd stored values: the game brings them back or stops at the end of the range, without
  # undefined behaviour.
  mkdir -p "$odd"
  for kv in SET_LEVEL_NUM:2147483647 LevelAppears:2147483647 PenIndex:2147483647 RateAppears:2147483647 \
            CHARACTER_ID:2147483647; do
    "$dir/bin/colorbook" prefs set "${kv%%:*}" "${kv#*:}" --data-dir "$odd" >/dev/null
  done
  run "$name: odd stored values" "$dir" "$odd" "$odd_plan"
}
run() {
  local what=$1 dir=$2 data=$3 p=$4 start=$SECONDS rc=0
  mkdir -p "$data"
  "$dir/bin/colorbook" --headless --content "$content" --data-dir "$data" --bot "$p" >"$data/run.out" 2>&1 || rc=$?
  if [ $rc -ne 0 ] || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|WARNING: ThreadSanitizer" "$data/run.out"; then
    echo "soak: $what FAILED (exit $rc) after $((SECONDS - start)) s; see $data/run.out:"
    grep -m1 -A30 -E "ERROR: |runtime error:|WARNING: ThreadSanitizer|bot failed|frames ran out" "$data/run.out" || tail -n 30 "$data/run.out"
    failed=1
  else
    echo "soak: $what clean in $((SECONDS - start)) s (plan $p)"
  fi
}

[ "${SOAK_ONLY:-asan}" = asan ] && soak asan COLORBOOK_ASAN
[ "${SOAK_ONLY:-tsan}" = tsan ] && soak tsan COLORBOOK_TSAN
exit $failed
