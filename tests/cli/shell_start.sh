#!/usr/bin/env bash
# VornA starts once per user: a second start brings the first forward and exits 0 while
# the first keeps running; a socket left by a killed copy does not block the next start;
# a clean close (SIGTERM) writes the current project to Vorn.ini and rewrites Vorn.prj.
set -u
: "${VORNA:?VORNA must name the VornA executable}"

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  rm -rf "$work"
  [ -n "${sock:-}" ] && rm -f "$sock"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done; exit 1; }

export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
settings="$XDG_CONFIG_HOME/vorn"
# The listening socket: in the user's runtime directory, named after the user id and the
# settings directory.
sock="$XDG_RUNTIME_DIR/vorn-$(id -u)-$(printf '%s' "$settings" | sha1sum | cut -c1-16)"

started=""
start_vorna() { # $1: log name; the pid goes to $started (a child of this shell)
  "$VORNA" >"$work/$1.log" 2>&1 &
  started=$!
  pids+=("$started")
}

wait_for() { # $1: seconds; rest: a test command
  local limit=$(( $1 * 10 )); shift
  for ((i = 0; i < limit; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

alive() { kill -0 "$1" 2>/dev/null; }
# The socket file appears when VornA listens (it takes a lock around the check, so a
# later start cannot slip in between).
listening() { test -S "$sock"; }

# --- First start listens; a second start exits 0 at once; the first keeps running.
start_vorna first; first=$started
wait_for 20 listening || fail "the first VornA does not listen on $sock"
timeout 10 "$VORNA" >"$work/second.log" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "the second start ended with status $rc (124: it did not end)"
sleep 0.5
alive "$first" || fail "the first VornA stopped when the second started"

# --- SIGTERM closes it cleanly and the exit-time saves run.
kill -TERM "$first"
wait_for 20 bash -c "! kill -0 $first 2>/dev/null" || fail "VornA did not end on SIGTERM"
wait "$first"; rc=$?
[ "$rc" -eq 0 ] || fail "VornA ended with status $rc after SIGTERM"
[ ! -e "$sock" ] || fail "the socket is still there after a clean exit"

ini="$settings/Vorn.ini"
prj="$settings/Vorn.prj"
[ -f "$ini" ] || fail "no Vorn.ini"
[ -f "$prj" ] || fail "no Vorn.prj"
exe_dir="$(cd "$(dirname "$VORNA")" && pwd)/"
tr -d '\r' <"$ini" >"$work/ini.txt"
grep -qx '\[Projects\]' "$work/ini.txt" || fail "Vorn.ini has no [Projects] section"
grep -qx "Current project=$exe_dir" "$work/ini.txt" || fail "Vorn.ini: Current project is not $exe_dir"
grep -qx "Current directory=$exe_dir" "$work/ini.txt" || fail "Vorn.ini: Current directory is not $exe_dir"
grep -qx 'Length=m' "$work/ini.txt" || fail "Vorn.ini: the display units were not saved at exit"
# The default project: its name and directory, an empty site location and the closing "~",
# each line ended by CR LF.
printf '%s\r\n%s\r\n\r\n~\r\n' "$exe_dir" "$exe_dir" >"$work/expected.prj"
cmp -s "$prj" "$work/expected.prj" || fail "Vorn.prj does not hold the default project: $(od -c "$prj" | head)"

# --- A killed copy leaves its socket behind; the next start takes its place.
start_vorna killed; killed=$started
wait_for 20 listening || fail "VornA does not listen after a clean exit"
kill -KILL "$killed"; wait "$killed" 2>/dev/null
[ -S "$sock" ] || fail "expected the killed copy to leave its socket behind"
# Age the stale file, so that the one the next start creates can be told from it.
touch -d '2000-01-01' "$sock" || fail "cannot age $sock"
renewed() { [ -S "$sock" ] && [ "$(stat -c %Y "$sock")" -gt 946684800 ]; }
start_vorna next; next=$started
wait_for 20 renewed || fail "a start after a killed copy does not listen"
alive "$next" || fail "the start after a killed copy ended"
timeout 10 "$VORNA" >"$work/third.log" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "a second start after the stale socket ended with status $rc"
alive "$next" || fail "the running copy stopped when another started"
kill -TERM "$next"
wait_for 20 bash -c "! kill -0 $next 2>/dev/null" || fail "VornA did not end on SIGTERM"
wait "$next"; rc=$?
[ "$rc" -eq 0 ] || fail "VornA ended with status $rc after SIGTERM"

# --- With batch printing enabled, closing asks first; a termination request does not
# wait for an answer that nobody can give, and still saves.
printf '[Batch printing]\r\nEnabled=1\r\n' >>"$ini"
# The units chosen survive a run: read at start, written back at exit.
sed -i 's/^Length=m\r$/Length=mm\r/' "$ini"
rm -f "$prj"
start_vorna batch; batch=$started
wait_for 20 listening || fail "VornA with batch printing does not start"
kill -TERM "$batch"
wait_for 20 bash -c "! kill -0 $batch 2>/dev/null" || fail "VornA with batch printing did not end on SIGTERM"
wait "$batch"; rc=$?
[ "$rc" -eq 0 ] || fail "VornA with batch printing ended with status $rc after SIGTERM"
cmp -s "$prj" "$work/expected.prj" || fail "Vorn.prj was not rewritten on SIGTERM"
tr -d '\r' <"$ini" | grep -qx 'Enabled=1' || fail "the batch-printing setting was lost"
tr -d '\r' <"$ini" | grep -qx 'Length=mm' || fail "the display units were not kept across a run"

echo "PASS"
