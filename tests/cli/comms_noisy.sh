#!/bin/bash
# A noisy line: our sender and our receiver through a relay that corrupts bytes at a
# fixed seeded rate (1e-4 per byte, both directions). Every run must either complete with
# identical files or end with a clean error within its time-out; no run may hang or leave
# a damaged file under its final name. Prints the completion rate.
. "$(dirname "$0")/comms_common.inc"
need_tools python3 sha256sum timeout
make_work
RUNS=${NOISY_RUNS:-50}
RATE=${NOISY_RATE:-0.0001}
RELAY="$(dirname "$0")/comms_noisy_relay.py"
mkdir -p "$WORK/src"
head -c 200000 /dev/urandom > "$WORK/src/a.dat"
head -c 1025 /dev/urandom > "$WORK/src/b.dat"
head -c 0 /dev/urandom > "$WORK/src/c.dat"
head -c 65536 /dev/urandom > "$WORK/src/d.dat"

completed=0; failed=0; hung=0; damaged=0
for run in $(seq 1 "$RUNS"); do
  dst="$WORK/dst$run"; mkdir -p "$dst"
  echo old > "$dst/b.dat"   # an earlier file that a failed transfer must leave alone
  rm -f "$WORK/names"
  python3 "$RELAY" "$WORK/names" "$RATE" "$run" &
  RELAY_PID=$!; PIDS+=($RELAY_PID)
  for i in $(seq 1 100); do [ -s "$WORK/names" ] && break; sleep 0.05; done
  A=$(sed -n 1p "$WORK/names"); B=$(sed -n 2p "$WORK/names")
  timeout 90 "$VORN" receive --port "$B" --dir "$dst" --timeout 20 > /dev/null 2>&1 &
  RX=$!; PIDS+=($RX)
  timeout 90 "$VORN" send --port "$A" --timeout 20 "$WORK/src/a.dat" "$WORK/src/b.dat" "$WORK/src/c.dat" "$WORK/src/d.dat" > /dev/null 2>&1
  txrc=$?
  wait $RX; rxrc=$?
  kill $RELAY_PID 2>/dev/null; wait $RELAY_PID 2>/dev/null
  if [ $txrc = 124 ] || [ $rxrc = 124 ]; then hung=$((hung + 1)); fi
  for f in a b c d; do
    [ -f "$dst/$f.dat" ] || continue
    if ! cmp -s "$WORK/src/$f.dat" "$dst/$f.dat"; then
      if ! { [ $f = b ] && [ "$(cat "$dst/$f.dat")" = old ]; }; then
        echo "FAIL: run $run left a damaged $f.dat"; damaged=$((damaged + 1))
      fi
    fi
  done
  if ls -A "$dst" | grep -q '\.part$'; then echo "FAIL: run $run left a partial file"; damaged=$((damaged + 1)); fi
  if [ $txrc = 0 ] && [ $rxrc = 0 ]; then
    same=1
    for f in a b c d; do cmp -s "$WORK/src/$f.dat" "$dst/$f.dat" || same=0; done
    if [ $same = 1 ]; then completed=$((completed + 1)); else echo "FAIL: run $run reported success with different files"; damaged=$((damaged + 1)); fi
  else
    failed=$((failed + 1))
  fi
  rm -rf "$dst"
done
echo "noisy line (rate $RATE per byte, both ways): $completed of $RUNS runs completed, $failed ended with an error, $hung hung"
[ $hung = 0 ] && [ $damaged = 0 ] && echo PASS || { echo FAIL; exit 1; }
