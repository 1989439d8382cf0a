#!/usr/bin/env bash
# The folder and file map of the program's sources, one line a file (its path and its lines),
# then the lines of each folder and of production code and tests.
#
#   scripts/code-map.sh          the working tree's tracked files
#   scripts/code-map.sh REV      the files of a commit (a branch, a tag, a hash), read from git,
#                                so that two states compare without a checkout
#
# Production is app/ batch/ commands/ core/ report/ ui/ view/ and the .cpp and .h files of
# resources/ (not its help pages); tests are tests/. Only .cpp and .h files count.
set -euo pipefail

cd "$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"
rev="${1:-}"

if [[ -n "$rev" ]]; then
    git rev-parse --verify --quiet "$rev^{commit}" >/dev/null || {
        echo "code-map.sh: no such commit: $rev" >&2
        exit 2
    }
    list() { git ls-tree -r --name-only "$rev"; }
    lines() { git show "$rev:$1" | wc -l; }
else
    list() { git ls-files; }
    lines() { wc -l <"$1"; }
fi

kind() {
    case "$1" in
        tests/*) echo tests ;;
        app/* | batch/* | commands/* | core/* | report/* | ui/* | view/* | resources/*) echo production ;;
        *) echo other ;;
    esac
}

declare -A folderLines folderFiles
production=0 productionFiles=0 tests=0 testFiles=0

echo "# file lines"
while IFS= read -r path; do
    case "$path" in *.cpp | *.h) ;; *) continue ;; esac
    k=$(kind "$path")
    [[ "$k" == other ]] && continue
    n=$(lines "$path")
    n=${n// /}
    echo "$path $n"
    folder=${path%/*}
    folderLines[$folder]=$((${folderLines[$folder]:-0} + n))
    folderFiles[$folder]=$((${folderFiles[$folder]:-0} + 1))
    if [[ "$k" == tests ]]; then
        tests=$((tests + n))
        testFiles=$((testFiles + 1))
    else
        production=$((production + n))
        productionFiles=$((productionFiles + 1))
    fi
done < <(list | LC_ALL=C sort)

echo
echo "# folder files lines"
for folder in $(printf '%s\n' "${!folderLines[@]}" | LC_ALL=C sort); do
    echo "$folder ${folderFiles[$folder]} ${folderLines[$folder]}"
done

echo
echo "# totals files lines"
echo "production $productionFiles $production"
echo "tests $testFiles $tests"
