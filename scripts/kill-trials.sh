#!/usr/bin/env bash
# Kills a playing game without warning, many times, and checks that the stored settings survive.
# Each trial starts the bot on the same data folder (so every trial is also a restart from where
# the last one was killed), waits a random moment, freezes the game (SIGSTOP), reads the store
# with `prefs dump`, kills the game (SIGKILL) and reads the store again. The two reads must be the
# same: whatever the game had committed when it was frozen survives the kill, and a transaction
# it was in the middle of leaves nothing. No trial may find a corrupt store (one moved aside), and
# no game may exit on its own with an error before it is killed.
# The game starts at the splash: the first trial of a chain accepts the age notice, later ones
# find it passed. The trials run in a few chains at once, each on its own data folder.
#   kill-trials.sh [TRIALS]     default 200
#   KILL_MAX_MS                 the latest moment after start, in ms (default 40000: a picture
#                               takes the bot about that long, so kills land in tracing, painting,
#                               the completion screen and the level advance)
#   KILL_CHAINS                 chains at once (default 4)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
trials=${1:-200}
max_ms=${KILL_MAX_MS:-40000}
chains=${KILL_CHAINS:-4}
bin="$here/build/bin/colorbook"
[ -x "$bin" ] || "$here/scripts/build.sh"
top=$(mktemp -d /tmp/colorbook-kill-XXXXXX)
plan=$(printf 'picture,%.0s' $(seq 1 40))
plan=accept-age,${plan%,}

chain() {
local c=$1 n=$2 work="$top/chain-$1"
local data="$work/data"
mkdir -p "$data"
local corrupt=0 lost=0 failed_starts=0 bot_failures=0 unread=0 compared=0 t pid ms rc before after
for ((t = 1; t <= n; t++)); do
  "$bin" --headless --bot "$plan" --data-dir "$data" >"$work/run.out" 2>&1 &
  pid=$!
  ms=$(( (RANDOM * 32768 + RANDOM) % max_ms + 1 ))
  sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
  if ! kill -STOP "$pid" 2>/dev/null; then
    rc=0; wait "$pid" || rc=$?
    if grep -qE "bot failed|frames ran out" "$work/run.out"; then bot_failures=$((bot_failures + 1))
    elif [ $rc -ne 0 ]; then
      failed_starts=$((failed_starts + 1))
      echo "chain $c trial $t: the game exited by itself with $rc:"; tail -n 5 "$work/run.out"
    fi
    continue
  fi
  before=$("$bin" prefs dump --data-dir "$data" 2>"$work/before.err" || true)
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  after=$("$bin" prefs dump --data-dir "$data" 2>"$work/after.err" || true)
  if compgen -G "$data/prefs.db.corrupt-*" >/dev/null || grep -q corrupt "$work/after.err"; then
    corrupt=$((corrupt + 1))
    echo "chain $c trial $t (${ms} ms): corrupt store"; cat "$work/after.err"
    mkdir -p "$work/corrupt-$t" && mv "$data"/prefs.db.corrupt-* "$work/corrupt-$t/" 2>/dev/null || true
  fi
  # A read that could not see the whole store (the frozen game held a lock) proves nothing.
  if [ -s "$work/before.err" ] || [ -z "$before" ]; then
    unread=$((unread + 1))
    continue
  fi
  compared=$((compared + 1))
  if [ "$before" != "$after" ]; then
    lost=$((lost + 1))
    echo "chain $c trial $t (${ms} ms): the store changed across the kill"
    diff <(echo "$before" | tr ',' '\n') <(echo "$after" | tr ',' '\n') | head -n 10 || true
  fi
done
local level
level=$("$bin" prefs get SET_LEVEL_NUM --data-dir "$data" 2>/dev/null || echo 0)
echo "$compared $unread $corrupt $lost $failed_starts $bot_failures $level" >"$work/result"
}

for ((c = 0; c < chains; c++)); do
  chain "$c" $(( trials / chains + (c < trials % chains ? 1 : 0) )) &
done
wait
read -r compared unread corrupt lost failed_starts bot_failures levels < <(
  cat "$top"/chain-*/result | awk '{for (i = 1; i <= 6; i++) s[i] += $i; l = l (l ? "," : "") $7}
                                   END {print s[1], s[2], s[3], s[4], s[5], s[6], l}')
echo "kill trials: $trials trials in $chains chains, $compared compared, $unread not readable while frozen;" \
     "corrupt stores $corrupt, trials with lost values $lost, failed starts $failed_starts," \
     "bot failures $bot_failures; levels reached $levels"
rm -rf "$top"
[ "$corrupt" -eq 0 ] && [ "$lost" -eq 0 ] && [ "$failed_starts" -eq 0 ]
