# Shared pieces of the desktop tests: a virtual screen with a plain window manager, keys sent to
# whatever window and widget has the focus (as a keyboard does), waits by polling with a time-out,
# a screenshot per step with the windows' geometry checked against the screen, and psql on the
# embedded server's socket. Sourced by the scripts beside it; they set `artifacts` first.

screen_w=1366
screen_h=768
step_no=0
last_shot=
current_step=
e2e_pids=()

log() { printf '== %s\n' "$*"; }
fail() {
  printf 'FAILED: %s\n' "$*" >&2
  shot "failed-${current_step:-start}" || true
  printf 'FAILED at step «%s»; its screenshot: %s\n' "${current_step:-start}" "$last_shot" >&2
  exit 1
}

# Starts Xvfb and openbox. KD_E2E_DISPLAY names the display to use (":71"); without it the server
# takes the first free display number itself, so parallel runs never share one.
start_screen() {
  local fd_file="$artifacts/.display"
  rm -f "$fd_file"
  if [ -n "${KD_E2E_DISPLAY:-}" ]; then
    Xvfb "$KD_E2E_DISPLAY" -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp -noreset >"$artifacts/xvfb.log" 2>&1 &
    e2e_pids+=($!)
    export DISPLAY=$KD_E2E_DISPLAY
  else
    Xvfb -displayfd 3 -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp -noreset 3>"$fd_file" >"$artifacts/xvfb.log" 2>&1 &
    e2e_pids+=($!)
    wait_for 20 "the virtual screen's number" test -s "$fd_file"
    export DISPLAY=":$(tr -d '\n' <"$fd_file")"
  fi
  unset WAYLAND_DISPLAY
  wait_for 20 "the virtual screen" xdotool getdisplaygeometry
  openbox --sm-disable >"$artifacts/openbox.log" 2>&1 &
  e2e_pids+=($!)
  wait_for 20 "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
  # The server keeps this keyboard map (-noreset): without it, the moment between two clients
  # would reset the map to the default.
  persian_keys
  log "screen $DISPLAY ${screen_w}x${screen_h} with openbox"
}

# Puts the Persian letters and digits on keys of their own, as a Persian keyboard has them. Without
# this, xdotool lends one spare key to each letter in turn, and a program busy for a moment reads
# the key after it was lent to the next letter or given back, so letters go missing. The media
# keys (160 to 255, short of the modifiers) are never pressed here.
persian_keys() {
  local letters=() cp keycode=160 expr=()
  for cp in $(seq $((0x621)) $((0x63a))) $(seq $((0x641)) $((0x64a))) \
            $((0x67e)) $((0x686)) $((0x698)) $((0x6a9)) $((0x6af)) $((0x6cc)) \
            $(seq $((0x6f0)) $((0x6f9))) $((0x60c)) $((0x200c)); do
    letters+=("$(printf 'U%04X' "$cp")")
  done
  for cp in "${letters[@]}"; do
    while [[ $keycode -eq 187 || $keycode -eq 188 || ($keycode -ge 203 && $keycode -le 207) ]]; do
      keycode=$((keycode + 1))
    done
    expr+=(-e "keycode $keycode = $cp $cp")
    keycode=$((keycode + 1))
  done
  xmodmap "${expr[@]}"
}

stop_screen() {
  local p
  for p in "${e2e_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${e2e_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  e2e_pids=()
}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every 0.2 s until it succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || fail "waited ${seconds} s for $what"
    sleep 0.2
  done
}

program_alive() { [ -z "${program_pid:-}" ] || kill -0 "$program_pid" 2>/dev/null; }
active_title() { xdotool getactivewindow getwindowname 2>/dev/null; }
title_is() { [ "$(active_title)" = "$1" ]; }
title_matches() { [[ $(active_title) =~ $1 ]]; }

# wait_window TITLE [SECONDS] [TYPE]: the active window carries exactly this title (and, with TYPE,
# this window type: DIALOG, NORMAL) and stays the active one for three polls in a row, so keys
# typed next do not land in a window that only passes through on the way to another.
wait_window() {
  local deadline=$((SECONDS + ${2:-120})) type=${3:-} w last= steady=0
  while :; do
    program_alive || fail "the program ended while waiting for the window «$1»"
    w=$(xdotool getactivewindow 2>/dev/null || true)
    if [ -n "$w" ] && [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] &&
       { [ -z "$type" ] || xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$type"; }; then
      [ "$w" = "$last" ] && steady=$((steady + 1)) || steady=1
      last=$w
      [ $steady -ge 3 ] && return 0
    else
      steady=0
    fi
    [ $SECONDS -lt $deadline ] || fail "waited for the window «$1»; the active window is «$(active_title)»"
    sleep 0.2
  done
}

# wait_window_gone TITLE: the active window is no longer the one with this title.
wait_window_gone() {
  local deadline=$((SECONDS + ${2:-60}))
  while title_is "$1"; do
    [ $SECONDS -lt $deadline ] || fail "the window «$1» stayed active"
    sleep 0.2
  done
}

# Keys and text go to the focused widget of the active window, as from a keyboard.
keys() { xdotool key --delay 60 "$@"; }
type_text() { xdotool type --delay 40 -- "$1"; }

# Each window of the program on the screen lies inside it, its frame included. The windows are the
# window manager's clients that carry the program's process id and are mapped.
check_geometry() {
  local pid=$1 w info x y width height frame left right top bottom name
  for w in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ','); do
    [ "$(xprop -id "$w" _NET_WM_PID 2>/dev/null | awk '{print $3}')" = "$pid" ] || continue
    info=$(xwininfo -id "$w" 2>/dev/null) || continue
    grep -q 'Map State: IsViewable' <<<"$info" || continue
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
    height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
    name=$(xdotool getwindowname "$w" 2>/dev/null || true)
    frame=$(xprop -id "$w" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${frame:-0,0,0,0}"
    if [ $((x - left)) -lt 0 ] || [ $((y - top)) -lt 0 ] || [ $((x + width + right)) -gt $screen_w ] ||
       [ $((y + height + bottom)) -gt $screen_h ]; then
      # A window known to be too large today is reported, not failed (see its reason).
      if [ -n "${outside_known[$name]:-}" ]; then
        geometry_known+=("$(printf '%02d' "$step_no") «$name»: ${width}x${height} at $x,$y: ${outside_known[$name]}")
        continue
      fi
      geometry_faults+=("$(printf '%02d' "$step_no") «$name»: ${width}x${height} at $x,$y, frame $left,$right,$top,$bottom")
    fi
  done
}

# fills_work_area WINDOW: the window, frame included, covers the screen's work area exactly and
# the window manager holds it maximised.
fills_work_area() {
  local w=$1 info x y width height frame left right top bottom area
  info=$(xwininfo -id "$w" 2>/dev/null) || return 1
  x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
  frame=$(xprop -id "$w" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  IFS=, read -r left right top bottom <<<"${frame:-0,0,0,0}"
  area=$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | cut -d, -f1-4 | tr -d ' ')
  window_area="$((x - left)),$((y - top)),$((width + left + right)),$((height + top + bottom))"
  [ "$window_area" = "$area" ] &&
    xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT &&
    xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ
}

# shot NAME: a screenshot of the whole screen for this step.
shot() {
  step_no=$((step_no + 1))
  local file
  file=$(printf '%s/%02d-%s.png' "$artifacts" "$step_no" "$1")
  import -silent -window root "$file" 2>/dev/null || true
  last_shot=$file
  [ -n "${program_pid:-}" ] && check_geometry "$program_pid"
  return 0
}

# sql QUERY: one value or rows (tab separated) from the program's database.
sql() { psql -X -q -A -t -F $'\t' -h "$pg_socket" -p 5432 -U postgres -d "$pg_database" -v ON_ERROR_STOP=1 -c "$1"; }

# wait_sql SECONDS QUERY EXPECTED: polls until the query answers EXPECTED.
wait_sql() {
  local deadline=$((SECONDS + $1)) got
  until got=$(sql "$2" 2>/dev/null) && [ "$got" = "$3" ]; do
    [ $SECONDS -lt $deadline ] || fail "the database answered «$got» to «$2», expected «$3»"
    sleep 0.3
  done
}
