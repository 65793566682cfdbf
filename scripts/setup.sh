#!/usr/bin/env bash
# Installs the Debian 12 packages Quorvin needs to build, run and test.
# Only missing packages are installed; nothing happens when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config file
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite
  qt6-webengine-dev libgl-dev
  libxdo-dev libzip-dev libicu-dev libxlsxwriter-dev libfreexl-dev libexpat1-dev libssl-dev
  qt6-translations-l10n
  xvfb xauth fonts-dejavu-core fonts-noto-color-emoji sqlite3
  python3-openpyxl
  lintian appstream desktop-file-utils
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Instalando pacotes: ${missing[*]}"
  # sudo starts the command with a clean environment: the variable goes
  # through env, after sudo, or debconf falls back to asking on the terminal.
  # Another install running (an update manager, say) holds the package
  # lock for a while: wait for it rather than fail at once.
  espera=(-o DPkg::Lock::Timeout=600)
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get "${espera[@]}" update
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get "${espera[@]}" install -y --no-install-recommends "${missing[@]}"
fi
