#!/usr/bin/env bash
# Dependencies point down: a room may include only the rooms below it. Exits 1 naming every
# include that points up. Every build runs it (the layers target), so an upward include fails
# the build; it costs about a second.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

# room: the roots its files may include ("" = anything)
allowed() {
    case "$1" in
        content/format/*) echo "content/format" ;;
        content/check/*) echo "content/format content/check" ;;
        content/*) echo "content" ;;
        engine/*) echo "engine content/format" ;;
        platform/services/*) echo "engine content/format platform/services" ;;
        platform/assets/*) echo "engine content/format platform/assets" ;;
        platform/module/*) echo "engine content/format platform/module" ;;
        platform/headless/*) echo "engine content/format platform/headless platform/assets platform/module" ;;
        platform/sdl/*) echo "engine content/format platform/sdl platform/assets platform/module" ;;
        game/*) echo "engine content/format game" ;;
        scenes/*) echo "engine content/format game scenes" ;;
        *) echo "" ;;
    esac
}

bad=0
while IFS= read -r file; do
    roots=$(allowed "$file")
    [ -z "$roots" ] && continue
    while IFS=: read -r line inc; do
        ok=0
        for r in $roots; do
            case "$inc" in "$r"/*) ok=1 ;; esac
        done
        # Includes that are not of this repository (no room prefix) are libraries.
        case "$inc" in app/* | scenes/* | game/* | platform/* | engine/* | content/* | tests/* | bench/*) ;; *) ok=1 ;; esac
        if [ $ok -eq 0 ]; then
            echo "$file:$line: includes $inc, a room above it"
            bad=1
        fi
    done < <(grep -n '^#include "' "$file" | sed -E 's/^([0-9]+):#include "([^"]+)".*/\1:\2/')
done < <({ git ls-files 'engine/*' 'platform/*' 'game/*' 'scenes/*' 'content/*.cpp' 'content/*.h' 2>/dev/null ||
          find engine platform game scenes content -path content/node_modules -prune -o -type f -print; } |
         grep -E '\.(h|cpp)$' | grep -v '^content/node_modules/')
[ $bad -eq 0 ] && echo "layers: every include points down"
exit $bad
