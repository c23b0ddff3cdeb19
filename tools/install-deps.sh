#!/bin/sh
# Installs what kyve needs to build, run and test on Debian 12.
set -e
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config git \
  libsdl2-dev libfreetype-dev libfontconfig-dev libturbojpeg0-dev libjpeg62-turbo-dev \
  libogg-dev libvorbis-dev libtheora-dev \
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev \
  fonts-ipafont libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev >/dev/null
