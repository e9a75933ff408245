#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Kartotéka need.
# Safe to run again: apt-get install leaves installed packages alone.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6printsupport6 libgl-dev libxcb1-dev
    qt6-svg-dev
    qt6-translations-l10n
    libjpeg-dev p7zip-full libsqlite3-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core fonts-dejavu-extra
    python3 unzip zip xvfb xauth
    libcups2-dev cups printer-driver-cups-pdf poppler-utils
    clang libclang-rt-14-dev clang-format
    dpkg-dev lintian desktop-file-utils appstream shared-mime-info
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done

if ((${#missing[@]})); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "setup: run as root to install: ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
