#!/usr/bin/env bash
# The style checks of the test command:
#  - every C++ file is as clang-format (.clang-format) writes it;
#  - the C++ sources a change touches pass clang-tidy's function-size and cognitive-complexity
#    checks (.clang-tidy). "A change" is what this branch adds to main, or on main itself its
#    latest commit. Functions that were already too big when the check came in are listed in
#    scripts/tidy-baseline.txt and skipped until someone splits them; a new one fails.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=$(nproc 2>/dev/null || echo 2)
status=0

mapfile -t all < <(git ls-files '*.cpp' '*.h' | grep -v -e '^content/node_modules/' -e '^tests/fuzz/corpus/')
if ! printf '%s\0' "${all[@]}" | xargs -0 -P "$jobs" -n 32 clang-format --dry-run --Werror 2> /tmp/colorbook-format.$$; then
    grep -E '^[^ ].*: (error|warning):' /tmp/colorbook-format.$$ | cut -d: -f1 | sort -u
    echo "style: the files above are not formatted; run clang-format -i on them"
    status=1
else
    echo "style: every file is formatted"
fi
rm -f /tmp/colorbook-format.$$

if [ ! -f build/compile_commands.json ]; then
    echo "style: no build/compile_commands.json; clang-tidy skipped"
    exit $status
fi
base=${STYLE_BASE:-$(git merge-base HEAD main 2>/dev/null || true)}
if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then base=$(git rev-parse -q --verify HEAD~1 || true); fi
[ -z "$base" ] && exit $status
mapfile -t changed < <({ git diff --name-only "$base" -- '*.cpp' '*.h'; git diff --name-only -- '*.cpp' '*.h'; } | sort -u |
    grep -v -e "^tests/" -e "^bench/" | sed -E 's/\.h$/.cpp/' | sort -u | while read -r f; do [ -f "$f" ] && grep -q "\"$here/$f\"" build/compile_commands.json && echo "$f"; done)
if [ ${#changed[@]} -eq 0 ]; then
    echo "tidy: no changed sources"
    exit $status
fi
out=$(printf '%s\0' "${changed[@]}" | xargs -0 -P "$jobs" -n 2 clang-tidy -p build --quiet 2>/dev/null |
    grep -E '^/.*: (error|warning): function' | sed "s#^$here/##" | sort -u)
new=$(echo "$out" | grep . | while read -r line; do
    f=${line%%:*}
    fn=$(echo "$line" | sed -E "s/.*function '([^']+)'.*/\1/")
    grep -qxF "$f $fn" scripts/tidy-baseline.txt || echo "$line"
done)
if [ -n "$new" ]; then
    echo "$new"
    echo "tidy: the functions above are too big or too tangled to read in one sitting; split them"
    status=1
else
    echo "tidy: ${#changed[@]} changed sources pass"
fi
exit $status
