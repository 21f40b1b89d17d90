#!/usr/bin/env bash
# The README's start command as a person runs it on a fresh clone: it installs, builds and starts
# the program (under xvfb-run when there is no display). Once the login form shows, the program is
# stopped by SIGTERM, as a shutdown stops it, and its embedded server must stop with it.
#   tests/e2e/start_command.sh ARTIFACTS
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
artifacts=${1:?folder for the screenshots}
rm -rf "$artifacts"
mkdir -p "$artifacts"
artifacts=$(realpath "$artifacts")
source "$top/tests/e2e/lib.sh"

build=${KD_BUILD_DIR:-$top/build}
launcher=
program_pid=
finish() {
  local rc=$?
  [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null
  # xvfb-run stops its server once the program is gone.
  if [ -n "$launcher" ]; then
    timeout 20 tail --pid="$launcher" -f /dev/null || kill "$launcher" 2>/dev/null
  fi
  # A program that was killed leaves its server behind.
  local left
  if left=$(running_pgdata); then
    runuser -u postgres -- "$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)/pg_ctl" -D "$left" -m immediate stop >/dev/null 2>&1 || true
  fi
  exit $rc
}
trap finish EXIT

# The process of the program itself among the command's descendants (xvfb-run runs it as a child).
program_under() {
  local p child
  for p in $(ps -o pid= --ppid "$1"); do
    if [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = "$(realpath "$build/kavordusem")" ]; then
      echo "$p"
      return 0
    fi
    child=$(program_under "$p") && { echo "$child"; return 0; }
  done
  return 1
}

log "the README's start command, with no display"
(cd "$top" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u PGHOST -u PGPORT -u PGUSER bash tools/setup.sh start) \
  >"$artifacts/start.log" 2>&1 &
launcher=$!
# Installing and building may take a while on a fresh machine.
deadline=$((SECONDS + 3600))
until program_pid=$(program_under "$launcher"); do
  kill -0 "$launcher" 2>/dev/null || { tail -n 30 "$artifacts/start.log" >&2; fail "the start command ended without starting the program"; }
  [ $SECONDS -lt $deadline ] || fail "the start command started no program in an hour"
  sleep 1
done
log "program started (process $program_pid)"

# The display and authority file that xvfb-run gave the program.
eval "$(tr '\0' '\n' </proc/"$program_pid"/environ | grep -E '^(DISPLAY|XAUTHORITY)=' | sed 's/^/export /')"
[ -n "${DISPLAY:-}" ] || fail "the program runs without a display"
log "its display is $DISPLAY"

# xvfb-run starts no window manager, so a window is found by its title among the mapped ones of
# the program; the login form is the dialog of the main window's title.
visible() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$program_pid" --name '' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w"
  done
  return 0
}
login_form() {
  local w
  for w in $(visible "کاور دوسم"); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && return 0
  done
  return 1
}
deadline=$((SECONDS + 300))
until login_form && [ -z "$(visible "پيام")" ]; do
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its login form showed"
  [ $SECONDS -lt $deadline ] || fail "no login form in 300 s"
  # A new database says that its schema was built; the box takes Enter.
  box=$(visible "پيام" | head -n 1 || true)
  [ -n "$box" ] && { xdotool windowfocus --sync "$box" key Return || true; }
  sleep 0.5
done
shot login-form
log "the login form shows"

# The embedded server's data folder: data1/pgdata, or, where the postgres user cannot reach data1/
# (a clone under a private home), the folder under /var/lib/kavordusem that the program names by
# the first twelve hex digits of the SHA-1 of data1's path.
running_pgdata() {
  local data1 d
  data1="$(realpath "$build")/data1"
  for d in "$data1/pgdata" "/var/lib/kavordusem/$(printf '%s' "$data1" | sha1sum | cut -c1-12)/pgdata"; do
    [ -e "$d/postmaster.pid" ] && { echo "$d"; return 0; }
  done
  return 1
}
pgdata=$(running_pgdata) || fail "no embedded server runs for $build/data1"
log "its embedded server runs in $pgdata"

kill -TERM "$program_pid"
deadline=$((SECONDS + 60))
while kill -0 "$program_pid" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the program still runs 60 s after SIGTERM"
  sleep 0.2
done
program_pid=
deadline=$((SECONDS + 60))
while [ -e "$pgdata/postmaster.pid" ]; do
  [ $SECONDS -lt $deadline ] || fail "the embedded server still runs after the program ended"
  sleep 0.2
done
wait "$launcher" || true
launcher=
log "SIGTERM ended the program and its embedded server stopped"
