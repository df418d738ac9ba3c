#!/bin/bash
# ZMODEM throughput over a socat pseudo-terminal pair: sz -> rz (the reference), our
# sender -> our receiver, our sender -> rz and sz -> our receiver, with one big file.
# Prints MiB/s for each and our figures as a percentage of sz -> rz.
#
# usage: VORN=path/to/vorn bench/comms_throughput.sh [MiB] [repeats]
# Build vorn with the release preset for meaningful figures.
set -u
MIB=${1:-64}
REPEATS=${2:-3}
VORN=${VORN:-$(dirname "$0")/../build/release/vorn}
for t in socat sz rz timeout; do
  command -v $t >/dev/null || { echo "SKIP: $t is not installed"; exit 0; }
done
[ -x "$VORN" ] || { echo "SKIP: no vorn at $VORN (set VORN)"; exit 0; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vorn-bench-XXXXXX")
PIDS=()
cleanup() {
  local p
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/src"
head -c $((MIB * 1048576)) /dev/urandom > "$WORK/src/big.dat"

# run SENDER RECEIVER: prints the seconds of one transfer (the receiver's dir is fresh).
run() {
  local sender=$1 receiver=$2 dst="$WORK/dst" start end rc1 rc2 socat_pid rx
  rm -rf "$dst"; mkdir -p "$dst"
  rm -f "$WORK/a" "$WORK/b"
  socat pty,raw,echo=0,link="$WORK/a" pty,raw,echo=0,link="$WORK/b" 2>/dev/null &
  socat_pid=$!; PIDS+=($socat_pid)
  for i in $(seq 1 100); do [ -e "$WORK/a" ] && [ -e "$WORK/b" ] && break; sleep 0.05; done
  start=$(date +%s.%N)
  if [ "$receiver" = rz ]; then
    (cd "$dst" && exec timeout 300 rz -q < "$WORK/b" > "$WORK/b") &
  else
    timeout 300 "$VORN" receive --port "$WORK/b" --dir "$dst" > /dev/null 2>&1 &
  fi
  rx=$!; PIDS+=($rx)
  if [ "$sender" = sz ]; then
    (cd "$WORK/src" && timeout 300 sz -q big.dat < "$WORK/a" > "$WORK/a")
  else
    timeout 300 "$VORN" send --port "$WORK/a" "$WORK/src/big.dat" > /dev/null 2>&1
  fi
  rc1=$?
  wait $rx; rc2=$?
  end=$(date +%s.%N)
  kill $socat_pid 2>/dev/null; wait $socat_pid 2>/dev/null
  if [ $rc1 != 0 ] || [ $rc2 != 0 ] || ! cmp -s "$WORK/src/big.dat" "$dst/big.dat"; then
    echo "FAILED"
    return
  fi
  echo "$end - $start" | bc -l
}

# The four pairs take turns in every round, so that a busy machine slows them alike;
# the best round of each counts.
declare -A BEST
PAIRS="sz:rz vorn:vorn vorn:rz sz:vorn"
for p in $PAIRS; do BEST[$p]=0; done
for i in $(seq 1 "$REPEATS"); do
  for p in $PAIRS; do
    [ "${BEST[$p]}" = FAILED ] && continue
    s=$(run "${p%%:*}" "${p##*:}")
    if [ "$s" = FAILED ]; then BEST[$p]=FAILED; continue; fi
    r=$(echo "$MIB / $s" | bc -l)
    if (( $(echo "$r > ${BEST[$p]}" | bc -l) )); then BEST[$p]=$r; fi
  done
done
fmt() { [ "$1" = FAILED ] && echo FAILED || printf "%.1f" "$1"; }
ref=$(fmt "${BEST[sz:rz]}")
ours=$(fmt "${BEST[vorn:vorn]}")
ours_rz=$(fmt "${BEST[vorn:rz]}")
sz_ours=$(fmt "${BEST[sz:vorn]}")
pct() { [ "$1" = FAILED ] && echo "-" || printf "%.0f%%" "$(echo "100 * $1 / $ref" | bc -l)"; }
echo "ZMODEM over a socat pseudo-terminal pair, $MIB MiB, best of $REPEATS"
printf "  %-28s %8s MiB/s\n" "sz -> rz (reference)" "$ref"
printf "  %-28s %8s MiB/s  %s\n" "vorn send -> vorn receive" "$ours" "$(pct "$ours")"
printf "  %-28s %8s MiB/s  %s\n" "vorn send -> rz" "$ours_rz" "$(pct "$ours_rz")"
printf "  %-28s %8s MiB/s  %s\n" "sz -> vorn receive" "$sz_ours" "$(pct "$sz_ours")"
