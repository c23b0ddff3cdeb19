#!/bin/sh
# Checks that no unit includes a header of a unit above it. The layers, lowest first:
# platform, core, resources, script, sound, scene, screens, program.
set -e
cd "${1:-$(dirname "$0")/..}"
rank() {
  case "$1" in
    platform) echo 0 ;; core) echo 1 ;; resources) echo 2 ;; script) echo 3 ;;
    sound) echo 4 ;; scene) echo 5 ;; screens) echo 6 ;; program) echo 7 ;; *) echo 9 ;;
  esac
}
status=0
for unit in platform core resources script scene sound screens program; do
  [ -d "src/$unit" ] || continue
  own=$(rank "$unit")
  for used in $(grep -rhoE '^#include "[a-z]+/' "src/$unit" | sed 's/#include "//; s/\///' | sort -u); do
    theirs=$(rank "$used")
    if [ "$used" != "$unit" ] && [ "$theirs" -ge "$own" ]; then
      echo "src/$unit includes src/$used, which is not below it:" >&2
      grep -rln "^#include \"$used/" "src/$unit" >&2
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "layers: every unit includes only the units below it"
exit $status
