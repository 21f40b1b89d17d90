#!/usr/bin/env bash
# The main road of a new installation, on the built program as a person meets it: an empty base
# folder, the program on its own embedded server, a virtual 1366x768 screen with openbox, keys
# typed only into the active window's focused widget, a screenshot of every step, and at the end
# the database read through psql on the embedded server's socket.
#   tests/e2e/main_road.sh PROGRAM ARTIFACTS
# KD_E2E_DISPLAY names the X display to use; without it the first free one is taken. KD_E2E_UNTIL
# ends the road after the step of that name, KD_E2E_HOLD keeps the program up at the road's end.
set -euo pipefail
program=$(realpath "${1:?path of the built kavordusem}")
artifacts=${2:?folder for the screenshots}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$artifacts"
mkdir -p "$artifacts"
artifacts=$(realpath "$artifacts")
source "$here/lib.sh"

geometry_faults=()
passed=()
program_pid=
started=$SECONDS

# The base folder an installer leaves: the program and an empty data1/. It is short and reachable
# by the postgres user, so the cluster and its socket live in data1/ itself.
base=$(mktemp -d /tmp/kd-road.XXXXXX)
chmod 755 "$base"
cp "$program" "$base/kavordusem"
mkdir "$base/data1"
pg_socket=$base/data1/pgsocket
pg_database=kavordusem
company=hesab1

finish() {
  local rc=$?
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null || true
    sleep 1
    kill -9 "$program_pid" 2>/dev/null || true
  fi
  # A program that was killed leaves its server behind.
  if [ -f "$base/data1/pgdata/postmaster.pid" ]; then
    runuser -u postgres -- "$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)/pg_ctl" \
      -D "$base/data1/pgdata" -m immediate stop >/dev/null 2>&1 || true
  fi
  stop_screen
  cp "$base"/data1/*.txt "$base"/*.txt "$artifacts/" 2>/dev/null || true
  rm -rf "$base"
  exit $rc
}
trap finish EXIT
start_screen

pass() {
  passed+=("$1")
  log "passed: $1 ($((SECONDS - started)) s)"
}

# open_menu TEXT TITLE: the main window's menu search (Ctrl+X) finds the command by its caption,
# Down moves to the first command found and Space runs it; its window comes up active.
open_menu() {
  wait_window "کاور دوسم" 120 NORMAL
  keys ctrl+x ctrl+a BackSpace
  type_text "$1"
  keys Down space
  wait_window "$2"
}

# --- the steps ------------------------------------------------------------------------------

step_first_start() {
  (cd "$base" && exec env -u PGHOST -u PGPORT -u PGUSER -u PGDATABASE QT_QPA_PLATFORM=xcb ./kavordusem >"$artifacts/program.log" 2>&1) &
  program_pid=$!
  # The first start creates the cluster, the database and its schema, then says so.
  wait_window "پيام" 300
  shot first-start
  keys Return
  # The login form is a dialog of the same title as the main window behind it.
  wait_window "کاور دوسم" 120 DIALOG
  shot login-form
  pass "first start: the embedded server, the schema and the login form"
}

step_login() {
  type_text "کاربر 1"
  keys Return Return
  # An empty password asks for the first password in the same form.
  shot first-password-asked
  type_text "4321"
  keys Return
  type_text "4321"
  keys Return
  wait_sql 120 "SELECT length(pass) > 0 FROM $company.userk WHERE codeuser = 1" t
  pass "login as «کاربر 1» with an empty password and the first password set"
}

step_fiscal_year_warning() {
  # The first company's fiscal year is long over on a new installation, so the login warns.
  wait_window "اخطار — کاور دوسم"
  shot fiscal-year-warning
  # The buttons: «ادامه میدم» has the focus, «اصلاح اطلاعات» is next.
  keys Tab space
  pass "the fiscal-year warning's «اصلاح اطلاعات»"
}

step_company_form() {
  wait_window "__company form__" 20
}

# The program's own way out: the main window's close (the «خروج از برنامه» button runs the same
# close), the backup it offers declined, its question answered «بله»; its server stops with it.
step_exit() {
  wait_window "کاور دوسم" 120 NORMAL
  keys alt+F4
  wait_window "بايگاني اطلاعات — کاور دوسم"
  shot exit-backup-offered
  keys Escape
  wait_window "اخطار — کاور دوسم"
  shot exit-question
  # «خير» has the focus, «بله» is next.
  keys Tab space
  local deadline=$((SECONDS + 60))
  while kill -0 "$program_pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the program did not end after its exit"
    sleep 0.2
  done
  wait "$program_pid" || fail "the program ended with status $?"
  program_pid=
  [ ! -e "$base/data1/pgdata/postmaster.pid" ] || fail "the embedded server still runs after the exit"
  pass "exit through the program's own close; its server stopped"
}

steps=(first_start login fiscal_year_warning company_form)
# The road is open this far today; the steps after it are not reached yet (see the summary).
open_until=${KD_E2E_UNTIL:-fiscal_year_warning}

for s in "${steps[@]}"; do
  "step_$s"
  [ "$s" = "$open_until" ] && break
done
shot road-end
# For a developer walking the road further by hand: the program stays on the screen until the
# hold file is removed.
if [ -n "${KD_E2E_HOLD:-}" ]; then
  touch "$artifacts/hold"
  log "holding at the road's end on $DISPLAY; remove $artifacts/hold to go on"
  while [ -e "$artifacts/hold" ]; do sleep 1; done
fi
step_exit

log "road: ${#passed[@]} steps passed in $((SECONDS - started)) s; screenshots in $artifacts"
reached=0
for s in "${steps[@]}"; do
  [ $reached = 1 ] && log "not reached yet: $s"
  [ "$s" = "$open_until" ] && reached=1
done
if [ ${#geometry_faults[@]} -gt 0 ]; then
  printf 'window outside the screen at step %s\n' "${geometry_faults[@]}" >&2
  exit 1
fi
