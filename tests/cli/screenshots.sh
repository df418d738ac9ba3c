#!/bin/bash
# vorn_screenshots draws the listed windows offscreen into PNG files; an unknown name is
# refused before anything is drawn.
set -u
SHOTS="$VORN_BUILD_DIR/vorn_screenshots"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$WORK/config" ASAN_OPTIONS=detect_leaks=0
fail() { echo "FAIL: $*"; exit 1; }

"$SHOTS" --list > "$WORK/list" || fail "--list"
for name in main-window channel-dialog custom-section; do
  grep -q "^$name " "$WORK/list" || fail "--list lacks $name"
done

"$SHOTS" "$WORK/out" channel-dialog custom-section 2> "$WORK/err" || fail "drawing: $(cat "$WORK/err")"
for name in channel-dialog custom-section; do
  f="$WORK/out/$name.png"
  [ -s "$f" ] || fail "$name.png missing"
  [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$name.png is no PNG"
done
[ "$(ls "$WORK/out" | wc -l)" -eq 2 ] || fail "only the named pictures are drawn"

"$SHOTS" "$WORK/none" no-such-window 2> "$WORK/err2"
[ $? -eq 2 ] || fail "an unknown name must exit with 2"
grep -q "no picture named no-such-window" "$WORK/err2" || fail "message for an unknown name"
[ ! -e "$WORK/none" ] || fail "nothing is made for an unknown name"
echo PASS
