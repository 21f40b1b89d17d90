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
  [ -n "$launcher" ] && kill "$launcher" 2>/dev/null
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

# xvfb-run starts no window manager, so a window is found by its title among the mapped ones.
visible() { xdotool search --onlyvisible --pid "$program_pid" --name "^$1\$" 2>/dev/null | head -n 1; }
deadline=$((SECONDS + 300))
login=
until login=$(visible "کاور دوسم") && [ -n "$login" ] && [ -z "$(visible "پيام")" ]; do
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its login form showed"
  [ $SECONDS -lt $deadline ] || fail "no login form in 300 s"
  # A new database says that its schema was built; the box takes Enter.
  if box=$(visible "پيام") && [ -n "$box" ]; then
    xdotool windowfocus --sync "$box" key Return || true
  fi
  sleep 0.5
done
shot login-form
log "the login form shows"

# The embedded server's data folder: data1/pgdata, or, where the postgres user cannot reach data1/
# (a clone under a private home), the folder under /var/lib/kavordusem that the program names by
# the first twelve hex digits of the SHA-1 of data1's path.
data1="$(realpath "$build")/data1"
pgdata=
for d in "$data1/pgdata" "/var/lib/kavordusem/$(printf '%s' "$data1" | sha1sum | cut -c1-12)/pgdata"; do
  [ -e "$d/postmaster.pid" ] && pgdata=$d
done
[ -n "$pgdata" ] || fail "no embedded server runs for $data1"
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
