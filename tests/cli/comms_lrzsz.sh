#!/bin/bash
# Interoperability of `vorn send` / `vorn receive` with lrzsz over socat pseudo-terminals:
# batches of 0 B to 10 MiB with sz's default options, -e and -o (and 8 KiB blocks), our
# sender to rz, resumed transfers both ways, and sz --full-path with "..".
. "$(dirname "$0")/comms_common.inc"
need_tools socat sz rz sha256sum timeout
make_work
make_batch "$WORK/src"
FILES=$(cd "$WORK/src" && ls f*.dat)

# sz -> vorn receive
for opts in "" "-e" "-o" "-8"; do
  dst="$WORK/dst-sz$opts"; mkdir -p "$dst"
  start_pty line
  (cd "$WORK/src" && exec timeout 60 sz -q $opts $FILES < "$WORK/line.a" > "$WORK/line.a") &
  SZ=$!; PIDS+=($SZ)
  timeout 120 "$VORN" receive --port "$WORK/line.b" --dir "$dst" > "$WORK/recv.out" 2> "$WORK/recv.err"
  rc=$?
  wait $SZ; szrc=$?
  stop_pty
  if [ $rc != 0 ] || [ $szrc != 0 ]; then fail "sz $opts -> vorn receive: vorn $rc, sz $szrc"; cat "$WORK/recv.err"; fi
  same_files "$WORK/src" "$dst" "sz ${opts:-default} -> vorn receive"
done

# vorn send -> rz
for opts in "" "--escape" "--crc16"; do
  dst="$WORK/dst-rz$opts"; mkdir -p "$dst"
  start_pty line
  (cd "$dst" && exec timeout 60 rz -q < "$WORK/line.a" > "$WORK/line.a") &
  RZ=$!; PIDS+=($RZ)
  (cd "$WORK/src" && timeout 120 "$VORN" send --port "$WORK/line.b" $opts $FILES > "$WORK/send.out" 2> "$WORK/send.err")
  rc=$?
  wait $RZ; rzrc=$?
  stop_pty
  if [ $rc != 0 ] || [ $rzrc != 0 ]; then fail "vorn send $opts -> rz: vorn $rc, rz $rzrc"; cat "$WORK/send.err"; fi
  same_files "$WORK/src" "$dst" "vorn send ${opts:-default} -> rz"
done

# Resume into our receiver: sz is killed part-way, the partial file stays hidden, and
# "sz -r" continues it. A big file, so that the kill comes in the middle.
head -c 67108864 /dev/urandom > "$WORK/src/big.dat"
dst="$WORK/dst-resume"; mkdir -p "$dst"
start_pty line
(cd "$WORK/src" && exec timeout 60 sz -q big.dat < "$WORK/line.a" > "$WORK/line.a") &
SZ=$!; PIDS+=($SZ)
timeout 60 "$VORN" receive --port "$WORK/line.b" --dir "$dst" --resume --timeout 3 > /dev/null 2>&1 &
RX=$!; PIDS+=($RX)
for i in $(seq 1 200); do
  part=$(ls -a "$dst" | grep '^\.vorn-.*\.part$' | head -1)
  [ -n "$part" ] && [ "$(stat -c %s "$dst/$part")" -gt 1000000 ] && break
  sleep 0.002
done
kill_tree $SZ
wait $RX; rxrc=$?
stop_pty
part=$(ls -a "$dst" | grep '^\.vorn-.*\.part$' | head -1)
if [ $rxrc = 0 ] || [ -z "$part" ] || [ -e "$dst/big.dat" ]; then
  fail "interrupted transfer: receive $rxrc, partial '$part'"
else
  partsize=$(stat -c %s "$dst/$part")
  start_pty line
  (cd "$WORK/src" && exec timeout 60 sz -q -r big.dat < "$WORK/line.a" > "$WORK/line.a") &
  SZ=$!; PIDS+=($SZ)
  timeout 60 "$VORN" receive --port "$WORK/line.b" --dir "$dst" --resume > /dev/null 2> "$WORK/recv.err" || fail "resumed receive"
  wait $SZ
  stop_pty
  if cmp -s "$WORK/src/big.dat" "$dst/big.dat" && [ -z "$(ls -a "$dst" | grep '\.part$')" ]; then
    echo "ok   [sz -r resumes into vorn receive after $partsize bytes]"
  else
    fail "resumed file differs or partial left"
  fi
fi

# Resume out of our sender: rz keeps its partial file, "rz -r" asks us to continue it.
dst="$WORK/dst-rzresume"; mkdir -p "$dst"
start_pty line
(cd "$dst" && exec timeout 60 rz -q < "$WORK/line.a" > "$WORK/line.a") &
RZ=$!; PIDS+=($RZ)
timeout 60 "$VORN" send --port "$WORK/line.b" --timeout 3 "$WORK/src/big.dat" > /dev/null 2>&1 &
TX=$!; PIDS+=($TX)
for i in $(seq 1 200); do
  [ -f "$dst/big.dat" ] && [ "$(stat -c %s "$dst/big.dat")" -gt 1000000 ] && break
  sleep 0.002
done
kill_tree $RZ
wait $TX; txrc=$?
stop_pty
have=$(stat -c %s "$dst/big.dat" 2>/dev/null || echo 0)
start_pty line
(cd "$dst" && exec timeout 60 rz -q -r < "$WORK/line.a" > "$WORK/line.a") &
RZ=$!; PIDS+=($RZ)
timeout 60 "$VORN" send --port "$WORK/line.b" --resume "$WORK/src/big.dat" > /dev/null 2> "$WORK/send.err"
rc=$?
wait $RZ
stop_pty
if [ $txrc != 0 ] && [ $rc = 0 ] && cmp -s "$WORK/src/big.dat" "$dst/big.dat"; then
  echo "ok   [vorn send resumes into rz -r after $have bytes]"
else
  fail "resume into rz: first send $txrc, second $rc"; cat "$WORK/send.err"
fi

# sz --full-path with ".." never writes outside the destination directory.
mkdir -p "$WORK/deep/sub" "$WORK/box/dest"
echo secret > "$WORK/deep/evil.txt"
start_pty line
(cd "$WORK/deep/sub" && exec timeout 30 sz -q --full-path ../evil.txt < "$WORK/line.a" > "$WORK/line.a") &
SZ=$!; PIDS+=($SZ)
timeout 30 "$VORN" receive --port "$WORK/line.b" --dir "$WORK/box/dest" > /dev/null 2>&1
wait $SZ
stop_pty
if [ "$(ls -A "$WORK/box")" = "dest" ] && [ "$(ls -A "$WORK/box/dest")" = "evil.txt" ]; then
  echo "ok   [sz --full-path ../evil.txt lands inside the directory]"
else
  fail "sz --full-path: $(ls -A "$WORK/box") / $(ls -A "$WORK/box/dest")"
fi

[ $FAILS = 0 ] && echo "PASS" || { echo "$FAILS failures"; exit 1; }
