#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Groovarium Pro.
# Skips apt entirely when everything is already there. Works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-image-formats-plugins
  libqt6svg6 libqt6printsupport6 libgl-dev
  # The charts of the collection statistics; Qt Charts' CMake files need Qt OpenGL's.
  qt6-charts-dev libqt6charts6 libqt6opengl6-dev
  # The webcam: Qt Multimedia reaches it through GStreamer (v4l2 source and JPEG decoder
  # in -good; colour conversion, scaling and the application sink in -base).
  libqt6multimedia6 gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-liberation fonts-dejavu fontconfig qt6-translations-l10n
  desktop-file-utils appstream
  poppler-utils
  libgtest-dev libbenchmark-dev
  # The collection's backups are ZIP files written and read through libarchive.
  libarchive-dev
  # A restore onto a stick that does not tell case apart is tested on a real exFAT file
  # system in an image, mounted through FUSE (the test is skipped where it cannot mount).
  exfatprogs
  exfat-fuse
  fuse3
  # Their SHA-256 digests, through OpenSSL's crypto library (the processor's SHA instructions).
  libssl-dev
  # Only for the backup benchmark, which times `zip -0 -r` and `unzip` beside our own.
  zip unzip
  # A test reads the exported spreadsheet back through LibreOffice (headless, ~260 MB).
  libreoffice-calc-nogui
  # Printing asks CUPS whether a job was taken (Qt does not); a test prints on queues of a
  # print server of its own (cupsd) with the CUPS-PDF virtual printer and reads the file back.
  libcups2-dev printer-driver-cups-pdf
  # The test run also builds the fuzz targets with Debian's clang 14, its libFuzzer and
  # sanitizer runtimes; llvm gives the sanitizers' reports their function names.
  clang libclang-rt-14-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Missing packages: ${missing[*]}; run as root or install sudo." >&2; exit 1; }
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
