#!/bin/sh
# Installs what kyve needs to build, run and test on Debian 12.
set -e
# A machine that has just started may still be fetching updates: wait this many seconds for the
# package manager's locks before giving up.
LOCK_WAIT=300
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
# sudo does not pass the environment on, so the front end is named on the command line.
APT="$SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$LOCK_WAIT"

# Runs apt-get with the arguments given, its output dropped and its messages kept. apt waits
# for dpkg's lock itself but not for the locks of its lists and downloads, so while another
# run holds one of those it is tried again every few seconds, up to LOCK_WAIT seconds in all.
apt_get() {
  start=$(date +%s)
  told=
  while :; do
    if said=$($APT "$@" 2>&1 >/dev/null); then
      [ -z "$said" ] || printf '%s\n' "$said" >&2
      return 0
    fi
    case $said in
      */lock*) ;;
      *)
        printf '%s\n' "$said" >&2
        echo "install-deps.sh: apt-get $1 failed" >&2
        exit 1
        ;;
    esac
    if [ $(($(date +%s) - start)) -ge "$LOCK_WAIT" ]; then
      printf '%s\n' "$said" >&2
      echo "install-deps.sh: apt-get $1 failed: another package manager run held its lock" \
        "for $LOCK_WAIT seconds" >&2
      exit 1
    fi
    if [ -z "$told" ]; then
      printf '%s\n' "$said" >&2
      echo "install-deps.sh: waiting up to $LOCK_WAIT seconds for the other run to finish" >&2
      told=1
    fi
    sleep 5
  done
}

apt_get update -qq
apt_get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config git \
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev libturbojpeg0-dev libjpeg62-turbo-dev \
  libogg-dev libvorbis-dev libtheora-dev \
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev \
  fonts-ipafont libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev \
  xvfb openbox
