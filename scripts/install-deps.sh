#!/usr/bin/env bash
# Installs the Debian 12 packages Framewarden needs. Idempotent: does nothing
# when every package is already present. Uses sudo when not run as root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qtkeychain-qt6-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-tools
  gstreamer1.0-plugins-base gstreamer1.0-plugins-base-apps gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-x
  libsqlcipher-dev sqlcipher libssl-dev libexiv2-dev exiv2 libsane-dev sane-utils
  libcurl4-openssl-dev libmagick++-dev imagemagick libxcb1-dev libfontconfig-dev
  xvfb xauth fonts-dejavu-core python3-aiosmtpd
)
# Fuzzing the readers of outside files (scripts/fuzz.sh).
PACKAGES+=(clang libclang-rt-14-dev)
# vipsthumbnail: the reference of the picture viewer and picture import benchmarks.
PACKAGES+=(libvips-tools)
# The Debian package and its checks: cpack's dpkg-shlibdeps (dpkg-dev) reads
# binaries through file; the desktop entry and the metainfo are validated.
PACKAGES+=(dpkg-dev file desktop-file-utils appstream)
# Webcast: the browser stream is checked in a headless browser.
PACKAGES+=(chromium)

# Online: mail companion (libcurl SMTP), updater signatures (OpenSSL Ed25519),
# the test mail server.
PACKAGES+=(libcurl4-openssl-dev libssl-dev python3-aiosmtpd)

# FireWire DV camcorders: tape transport and time code over AV/C.
PACKAGES+=(libavc1394-dev libraw1394-dev)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
