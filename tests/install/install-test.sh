#!/usr/bin/env bash
# Installs a build into a scratch root (DESTDIR, prefix /usr) and checks what an installed
# KELDAN is made of: the programs and their version, the manual pages in both languages, the
# desktop entry, the icons and the metainfo (each validated), the README and the examples; then
# runs the installed keldan-batch on an installed example.
# Usage: install-test.sh BUILD_DIR PROJECT_VERSION WITH_WINDOW(0|1) BUILT_KELDAN_BATCH SOURCE_DIR
set -euo pipefail
build=$1
version=$2
window=$3
built_batch=$4
source=$5
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr

expected=(
    bin/keldan-batch
    share/man/man1/keldan-batch.1.gz share/man/ru/man1/keldan-batch.1.gz
    share/doc/keldan/README.md share/doc/keldan/copyright share/doc/keldan/changelog.gz
)
# Every example study of the source tree, the help pages' worked examples among them.
while IFS= read -r f; do
    expected+=("share/doc/keldan/examples/$f")
done < <(cd "$source/examples" && find . -type f -printf '%P\n')
if [ "$window" = 1 ]; then
    expected+=(
        bin/keldan
        share/man/man1/keldan.1.gz share/man/ru/man1/keldan.1.gz
        share/applications/org.keldan.keldan.desktop
        share/metainfo/org.keldan.keldan.metainfo.xml
    )
    for size in 16 22 24 32 48 64 128 256; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/keldan.png")
    done
fi
for f in "${expected[@]}"; do
    [ -f "$usr/$f" ] || fail "not installed: /usr/$f"
done
# Nothing installed beyond that list: a stray file would go into the package unnoticed.
while IFS= read -r f; do
    printf '%s\n' "${expected[@]}" | grep -qxF "$f" || fail "installed but not expected: /usr/$f"
done < <(cd "$usr" && find . -type f -printf '%P\n')

for prog in bin/keldan-batch bin/keldan; do
    [ -x "$usr/$prog" ] || continue
    # The window must answer without a display.
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/$prog" --version) ||
        fail "$prog --version failed"
    [ "$out" = "$(basename "$prog") $version" ] || fail "$prog --version printed '$out'"
done

help=$("$usr/bin/keldan-batch" --help)
grep -q -- '--version' <<<"$help" || fail "keldan-batch --help does not list --version"
# Every option the help lists is described in both manual pages, and no page describes one
# the program does not have (--help itself, which the help does not list, aside).
help_options=$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
for lang in "" ru/; do
    page=$usr/share/man/${lang}man1/keldan-batch.1.gz
    # The options a page describes are the tags of its paragraphs (the line after .TP).
    page_options=$(zcat "$page" | sed 's/\\-/-/g' | awk 'tag { print } { tag = /^\.TP/ }' |
        grep -o -- '--[a-z][a-z-]*' | grep -vx -- --help | sort -u)
    [ "$help_options" = "$page_options" ] ||
        fail "${lang}keldan-batch.1 options differ from --help:" \
            "$(diff <(echo "$help_options") <(echo "$page_options") | grep '^[<>]' | tr '\n' ' ')"
done

for page in "$usr"/share/man/man1/*.gz "$usr"/share/man/ru/man1/*.gz; do
    zcat "$page" | grep -q "keldan $version" || fail "${page#"$usr"} does not carry version $version"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "${page#"$usr"}: $warnings"
done

if [ "$window" = 1 ]; then
    desktop-file-validate --no-hints "$usr/share/applications/org.keldan.keldan.desktop" ||
        fail "desktop entry does not validate"
    validation=$(appstreamcli validate --no-net "$usr/share/metainfo/org.keldan.keldan.metainfo.xml") ||
        fail "metainfo does not validate: $validation"
    grep -q "<release version=\"$version\"" "$usr/share/metainfo/org.keldan.keldan.metainfo.xml" ||
        fail "metainfo does not carry release $version"
    for size in 16 22 24 32 48 64 128 256; do
        icon=$usr/share/icons/hicolor/${size}x${size}/apps/keldan.png
        [ -f "$icon" ] || continue
        file -b "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not $size x $size"
    done
fi

# The installed runner on an installed example writes the report the built one writes.
mkdir "$root/installed" "$root/built"
(cd "$root/built" && "$built_batch" --quiet "$source/examples/startup-study.json")
if (cd "$root/installed" &&
    "$usr/bin/keldan-batch" --quiet "$usr/share/doc/keldan/examples/startup-study.json"); then
    cmp -s "$root/built/keldan.res" "$root/installed/keldan.res" ||
        fail "the installed example's report differs from the built program's"
else
    fail "the installed keldan-batch failed on the installed example"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed files, versions, manual pages and the example: all as expected"
