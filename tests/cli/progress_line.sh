#!/usr/bin/env bash
# vorn shows the progress of long work on standard error only when standard error is a
# terminal: run under a pseudo-terminal the stage texts appear and are wiped again; with
# standard error sent to a file there is not a byte of them.
set -u
: "${VORN:?VORN must name the vorn executable}"
: "${VORN_TESTS_DIR:?VORN_TESTS_DIR must name the tests directory}"
demo="$VORN_TESTS_DIR/../data/demo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export XDG_CONFIG_HOME="$work/config"
command -v script >/dev/null || { echo "SKIP: no script command"; exit 0; }

while read -r name stage args; do
  # Not a terminal: the output file alone, nothing on standard error.
  # shellcheck disable=SC2086
  "$VORN" $args >"$work/$name.out" 2>"$work/$name.err" </dev/null
  rc=$?
  [ "$rc" -eq 0 ] || fail "vorn $args ended with status $rc: $(cat "$work/$name.err")"
  [ ! -s "$work/$name.err" ] || fail "vorn $args wrote to a non-terminal: $(cat -v "$work/$name.err")"
  # A terminal (script gives the command one): the stage shows, then the line is wiped.
  script -qefc "$VORN $args >$work/$name.tty.out" /dev/null >"$work/$name.tty" </dev/null
  rc=$?
  [ "$rc" -eq 0 ] || fail "vorn $args on a terminal ended with status $rc"
  grep -q "$stage" "$work/$name.tty" || fail "vorn $args showed no '$stage' line: $(cat -v "$work/$name.tty")"
  # The line ends wiped: the last carriage return is followed by nothing but the end.
  last=$(tr -d '\n' <"$work/$name.tty" | awk -F'\r' '{print $NF}')
  [ -z "$last" ] || fail "vorn $args left '$last' on the terminal line"
  cmp -s "$work/$name.out" "$work/$name.tty.out" || fail "vorn $args wrote other output on a terminal"
done <<CASES
csv Loading csv $demo/SOUTH.LOG
duv Exporting duv $demo/NORTH.ADS
ls Reading ls $demo
CASES
echo "PASS"
