#!/usr/bin/env bash
# Builds the Debian package from a finished build, checks it with lintian (no error allowed),
# unpacks it into a scratch root and runs the packaged keldan-batch on a packaged example; as
# root, when no keldan is installed yet, also installs it with dpkg -i, runs the installed
# program and removes the package again.
# Usage: package-test.sh [BUILD_DIR]   (build/release by default)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
build=${1:-build/release}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$top/$build/keldan_${version}_${arch}.deb
scratch=$(mktemp -d)
installed_here=0
cleanup() {
    if [ "$installed_here" = 1 ]; then dpkg --purge keldan >/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

rm -f "$deb"
(cd "$build" && cpack -G DEB >/dev/null)
[ -f "$deb" ] || { echo "package-test: cpack made no $deb" >&2; exit 1; }
dpkg-deb -f "$deb" Package Version Depends

# Errors fail the step; warnings are printed, and the package has none today.
lintian --fail-on error "$deb"

# The report of the start-up example as the tested build writes it.
mkdir "$scratch/built"
(cd "$scratch/built" && "$top/$build/batch/keldan-batch" --quiet "$top/examples/startup-study.json")

# Runs a packaged keldan-batch on the packaged example in an empty directory: the same report.
run_example() {
    local batch=$1 study=$2 dir
    dir=$(mktemp -d -p "$scratch")
    [ "$("$batch" --version)" = "keldan-batch $version" ]
    (cd "$dir" && "$batch" --quiet "$study")
    cmp "$scratch/built/keldan.res" "$dir/keldan.res"
}

root=$scratch/root
dpkg -x "$deb" "$root"
run_example "$root/usr/bin/keldan-batch" "$root/usr/share/doc/keldan/examples/startup-study.json"
echo "package-test: the unpacked package runs its example"

if [ "$(id -u)" -ne 0 ]; then
    echo "package-test: not root, dpkg -i left out"
    exit 0
fi
if dpkg-query -W -f='${Status}' keldan 2>/dev/null | grep -q "install ok installed"; then
    echo "package-test: a keldan package is installed already; dpkg -i left out to keep it"
    exit 0
fi
installed_here=1
dpkg -i "$deb"
# A system that keeps documentation out (dpkg path-exclude) still gets the program; the example
# then comes from the unpacked copy.
example=/usr/share/doc/keldan/examples/startup-study.json
[ -f "$example" ] || example=$root$example
run_example /usr/bin/keldan-batch "$example"
if [ -f /usr/share/man/man1/keldan-batch.1.gz ]; then
    man -w keldan-batch >/dev/null
    man -w -L ru keldan-batch | grep -q '/ru/' || { echo "no Russian manual page found" >&2; exit 1; }
fi
env -u DISPLAY -u WAYLAND_DISPLAY keldan --version
dpkg --purge keldan
installed_here=0
if [ -e /usr/bin/keldan-batch ] || [ -e /usr/bin/keldan ]; then
    echo "package-test: the programs are still there after dpkg --purge" >&2
    exit 1
fi
echo "package-test: installed, ran its example and removed"
