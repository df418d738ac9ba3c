#!/usr/bin/env bash
# The vorn commands that draw (graph, print, report) write nothing to standard error when
# they succeed, also when run from a shell without a desktop session (no
# XDG_RUNTIME_DIR): Qt's note about the missing runtime directory is not passed on.
set -u
: "${VORN:?VORN must name the vorn executable}"
: "${VORN_TESTS_DIR:?VORN_TESTS_DIR must name the tests directory}"
demo="$VORN_TESTS_DIR/../data/demo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export XDG_CONFIG_HOME="$work/config"
printf '[Item0001]\r\nItem=Data file summary\r\nSource=%s\r\nCaption=North\r\n' \
  "$demo/NORTH.ADS" >"$work/north.rpt"
while read -r name args; do
  # shellcheck disable=SC2086
  env -u XDG_RUNTIME_DIR "$VORN" $args >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
  [ "$rc" -eq 0 ] || fail "vorn $args ended with status $rc: $(cat "$work/$name.err")"
  [ ! -s "$work/$name.err" ] || fail "vorn $args wrote to standard error: $(cat "$work/$name.err")"
done <<CASES
png graph $demo/NORTH.ADS -o $work/north.png
svg graph $demo/RAIN.ADS -o $work/rain.svg
print print $demo/NORTH.ADS -o $work/north.pdf
report report $work/north.rpt -o $work/report.pdf
CASES
# Other messages still come through.
env -u XDG_RUNTIME_DIR "$VORN" graph "$work/missing.ads" -o "$work/x.png" 2>"$work/missing.err"
[ -s "$work/missing.err" ] || fail "a failing graph command said nothing"
echo "PASS"
