#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the app need, only those missing.
# Quiet and idempotent: a machine that has them all makes no network call.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev clang-format lld
  libasio-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libhowardhinnant-date-dev tzdata
  libssl-dev libplist-dev libminizip-dev libjpeg62-turbo-dev libcurl4-openssl-dev libsqlite3-dev libcpp-httplib-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev libsdl2-dev libsndfile1-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  fonts-quicksand fonts-wqy-microhei fonts-dejavu-core
  libutf8proc-dev
  libwpewebkit-1.1-dev libwpebackend-fdo-1.0-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev
  libsodium-dev libicu-dev libexif-dev libavdevice-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
