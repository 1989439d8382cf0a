#!/usr/bin/env bash
# Installs the Debian packages KELDAN builds and tests with. Safe to run again.
set -euo pipefail

packages=(
    cmake g++ make pkg-config python3
    libgtest-dev libgmock-dev libbenchmark-dev
    libboost-dev nlohmann-json3-dev libeigen3-dev
    locales
    qt6-base-dev qt6-base-dev-tools fonts-dejavu-core
    xvfb xauth xdotool imagemagick x11-utils python3
    clang libclang-rt-14-dev
    dpkg-dev file lintian desktop-file-utils appstream man-db
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    libqcustomplot-dev qt6-svg-dev
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The results file must come out byte for byte the same under a decimal-comma locale; the tests
# show it under Russian. The English window's end-to-end studies run under en_US.UTF-8 (without
# it Qt gives the X window names in Latin-1, where xdotool cannot find the captions).
for loc in ru_RU en_US; do
    locale -a 2>/dev/null | grep -qi "^$loc\.utf-\?8\$" && continue
    if [ -f /etc/locale.gen ]; then
        "${sudo_cmd[@]}" sed -i "s/^# *\($loc.UTF-8 UTF-8\)/\1/" /etc/locale.gen
        grep -q "^$loc.UTF-8 UTF-8" /etc/locale.gen || echo "$loc.UTF-8 UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
        "${sudo_cmd[@]}" locale-gen
    else
        "${sudo_cmd[@]}" localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
    fi
done
