#!/usr/bin/env bash
# Sets up Kavor Dusem on a Debian 12 machine (as root, or with sudo for the packages).
#   tools/setup.sh start   install the packages, build the program, start it on its embedded database
#   tools/setup.sh test    install the packages, build everything, run every test
# Both are idempotent: installed packages and an up-to-date build are skipped quickly.
set -euo pipefail
mode=${1:?start or test}
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KD_BUILD_DIR:-$top/build}

packages=(cmake ninja-build ccache pkgconf g++ libgtest-dev qt6-base-dev qt6-base-dev-tools
  libqt6opengl6-dev libxkbcommon-dev libqt6sql6-psql libqt6sql6-sqlite qt6-serialport-dev
  qt6-charts-dev qt6-svg-dev qt6-pdf-dev qt6-tools-dev qt6-l10n-tools libxlsxwriter-dev libzip-dev
  postgresql-15 postgresql-contrib libpq-dev libsodium-dev fonts-noto-core fonts-farsiweb xvfb
  xauth poppler-utils socat libzint-dev libfreexl-dev zbar-tools breeze-icon-theme
  openbox xdotool x11-utils x11-xserver-utils imagemagick libsane-dev libjpeg-turbo-progs)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
  [[ $status == ii* ]] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=(); [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  echo "== installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

t0=$(date +%s)
# One configuration for starting, testing and CI, so that what CI builds is what a user builds:
# unity batches, and no debugging information, which no run reads and which about doubles what
# each unit costs. A build folder configured otherwise (by an older copy of this script) is
# configured again.
config=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DKD_UNITY=ON)
if [ ! -f "$build/build.ninja" ] || ! grep -qx 'KD_UNITY:BOOL=ON' "$build/CMakeCache.txt" \
   || ! grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt"; then
  cmake -S "$top" -B "$build" -G Ninja "${config[@]}"
fi
# Starting needs the program only; the tests and benchmarks are built for a test run.
case $mode in
start) cmake --build "$build" --target kavordusem ;;
*) cmake --build "$build" ;;
esac
t1=$(date +%s)
echo "== build took $((t1 - t0)) s"

case $mode in
start)
  # The installer's part: the data folder beside the executable. The program creates the rest.
  mkdir -p "$build/data1"
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "== no display: starting under Xvfb"
    exec xvfb-run -a "$build/kavordusem"
  fi
  exec "$build/kavordusem"
  ;;
test)
  cluster=$(mktemp -d /tmp/kd-test-pg.XXXXXX)
  trap '"$top/tools/test-cluster.sh" stop "$cluster"' EXIT
  eval "$("$top/tools/test-cluster.sh" start "$cluster")"
  export PGHOST PGPORT PGUSER
  cd "$build"
  ctest --output-on-failure -j "$(nproc)" --timeout 600
  t2=$(date +%s)
  echo "== tests took $((t2 - t1)) s"
  ;;
*) echo "usage: $0 start|test" >&2; exit 2 ;;
esac
