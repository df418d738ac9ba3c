#!/usr/bin/env bash
# `cmake --install` into a throw-away root (DESTDIR) gives an ordinary Linux application:
# the programs run from there and find their data under share/vorn; the desktop entry,
# AppStream description, file types, icons, manual pages and Debian documents are in
# place and pass their validators; the file manager's type detection (GIO over the
# shared-mime-info database) tells our files apart by name and content.
set -u
: "${VORN_BUILD_DIR:?VORN_BUILD_DIR must name the build tree}"
: "${VORN_TESTS_DIR:?VORN_TESTS_DIR must name the tests directory}"
data="$VORN_TESTS_DIR/../data"
id=org.vornanalysis.VornA

work=$(mktemp -d)
vorna_pid=""
cleanup() {
  [ -n "$vorna_pid" ] && kill -KILL "$vorna_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wait_for() { # $1: seconds; rest: a test command
  local limit=$(($1 * 10)); shift
  for ((i = 0; i < limit; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

root="$work/root"
DESTDIR="$root" cmake --install "$VORN_BUILD_DIR" --prefix /usr >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"
usr="$root/usr"

# --- The layout.
for f in bin/VornA bin/vorn share/vorn/vorn.lan share/vorn/help/index.html \
  share/vorn/demo/NORTH.ADS share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/mime/packages/$id.xml share/icons/hicolor/scalable/apps/$id.svg \
  share/man/man1/vorn.1.gz share/man/man1/VornA.1.gz share/doc/vorn/copyright \
  share/doc/vorn/changelog.gz; do
  [ -f "$usr/$f" ] || fail "not installed: /usr/$f"
done
for lan in "$data"/lan/*.lan; do
  cmp -s "$lan" "$usr/share/vorn/lan/$(basename "$lan")" || fail "lan/$(basename "$lan") not installed"
done
[ -x "$usr/bin/VornA" ] && [ -x "$usr/bin/vorn" ] || fail "the programs are not executable"
# Nothing lands beside the programs: their data is found under share/vorn.
[ "$(ls "$usr/bin")" = "$(printf 'VornA\nvorn')" ] || fail "bin/ holds more than the programs: $(ls "$usr/bin")"

# Icons: every drawing as SVG and as PNG of 48, 128 and 256 pixels, square.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
for icon in apps/$id mimetypes/application-x-vorn-dataset mimetypes/application-x-vorn-sheet \
  mimetypes/application-x-vorn-report mimetypes/application-x-vorn-section \
  mimetypes/application-x-vorn-logger; do
  [ -f "$usr/share/icons/hicolor/scalable/$icon.svg" ] || fail "no scalable $icon.svg"
  for size in 48 128 256; do
    png="$usr/share/icons/hicolor/${size}x${size}/$icon.png"
    [ -f "$png" ] || fail "no ${size}x${size} $icon.png"
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "$png is no PNG"
    [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png"), not ${size}x${size}"
  done
done
# Each file type names an icon that is installed.
for icon in $(sed -n 's/.*<icon name="\([^"]*\)".*/\1/p' "$usr/share/mime/packages/$id.xml"); do
  [ -f "$usr/share/icons/hicolor/scalable/mimetypes/$icon.svg" ] || fail "file type icon $icon is not installed"
done
grep -q "^Icon=$id$" "$usr/share/applications/$id.desktop" || fail "the desktop entry names another icon"

# Manual pages: compressed without a time stamp, and readable.
for page in vorn.1 VornA.1; do
  gz="$usr/share/man/man1/$page.gz"
  [ "$(od -An -tu1 -j4 -N4 "$gz" | tr -s ' ')" = " 0 0 0 0" ] || fail "$page.gz carries a time stamp"
  gzip -dc "$gz" | cmp -s - "$data/man/$page" || fail "$page.gz is not data/man/$page"
done

# --- The programs run from the root and find their data under share/vorn.
export XDG_CONFIG_HOME="$work/config"
out=$("$usr/bin/vorn" --version) || fail "vorn --version failed"
[ "$out" = "vorn v3.00" ] || fail "vorn --version printed '$out'"
# A German message comes from share/vorn/vorn.lan (the built-in texts have no German).
"$usr/bin/vorn" info "$work/missing.hed" --lang German >/dev/null 2>"$work/info.err"
grep -q "^vorn info: Datei nicht gefunden: .*missing.hed" "$work/info.err" ||
  fail "vorn did not find its language file under share/vorn: $(cat "$work/info.err")"
"$usr/bin/vorn" stats "$usr/share/vorn/demo/NORTH.ADS" >"$work/stats.txt" 2>&1 ||
  fail "vorn stats of the installed demo failed: $(cat "$work/stats.txt")"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$usr/bin/VornA" >"$work/vorna.log" 2>&1 &
vorna_pid=$!
wait_for 30 bash -c "ls '$XDG_RUNTIME_DIR'/vorn-* >/dev/null 2>&1" || fail "VornA did not start: $(cat "$work/vorna.log")"
kill -0 "$vorna_pid" 2>/dev/null || fail "VornA ended: $(cat "$work/vorna.log")"
kill -TERM "$vorna_pid"
wait "$vorna_pid"; rc=$?; vorna_pid=""
[ "$rc" -eq 0 ] || fail "VornA ended with status $rc: $(cat "$work/vorna.log")"
grep -q "language file" "$work/vorna.log" && fail "the installed VornA did not find its data: $(cat "$work/vorna.log")"
# Without share/vorn beside it, VornA says that its texts are missing.
mkdir -p "$work/bare/bin" && cp "$usr/bin/VornA" "$work/bare/bin/"
"$work/bare/bin/VornA" >"$work/bare.log" 2>&1 &
vorna_pid=$!
wait_for 30 grep -q "no language file" "$work/bare.log" || fail "a VornA without data did not say so: $(cat "$work/bare.log")"
kill -TERM "$vorna_pid"; wait "$vorna_pid"; vorna_pid=""

# --- Validators.
desktop-file-validate "$usr/share/applications/$id.desktop" >"$work/dfv.txt" 2>&1 ||
  fail "desktop-file-validate: $(cat "$work/dfv.txt")"
[ ! -s "$work/dfv.txt" ] || fail "desktop-file-validate: $(cat "$work/dfv.txt")"
appstreamcli validate --no-net --explain "$usr/share/metainfo/$id.metainfo.xml" >"$work/as.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/as.txt")"
grep -q "^[EW]:" "$work/as.txt" && fail "appstreamcli validate: $(cat "$work/as.txt")"
grep -q "<release version=\"$(sed -n 's/^project(Vorn VERSION \([0-9.]*\).*/\1/p' "$VORN_TESTS_DIR/../CMakeLists.txt")\"" \
  "$usr/share/metainfo/$id.metainfo.xml" || fail "the AppStream release is not the project version"
# The desktop entry opens every file type, and the AppStream description names them all.
types=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$usr/share/mime/packages/$id.xml" | sort)
[ "$(echo "$types" | wc -l)" -eq 7 ] || fail "expected 7 file types, got: $types"
[ "$(sed -n 's/^MimeType=//p' "$usr/share/applications/$id.desktop" | tr ';' '\n' | sed '/^$/d' | sort)" = "$types" ] ||
  fail "the desktop entry's MimeType is not the list of file types"
[ "$(sed -n 's/.*<mediatype>\(.*\)<\/mediatype>.*/\1/p' "$usr/share/metainfo/$id.metainfo.xml" | sort)" = "$types" ] ||
  fail "the AppStream description does not provide every file type"

# --- File types, as the file manager sees them.
xdg="$work/xdg"
mkdir -p "$xdg/mime/packages" "$xdg/applications"
cp /usr/share/mime/packages/freedesktop.org.xml "$usr/share/mime/packages/$id.xml" "$xdg/mime/packages/"
cp "$usr/share/applications/$id.desktop" "$xdg/applications/"
XDG_DATA_HOME="$xdg" XDG_DATA_DIRS="$xdg" update-mime-database "$xdg/mime" >"$work/umd.txt" 2>&1 ||
  fail "update-mime-database: $(cat "$work/umd.txt")"
[ ! -s "$work/umd.txt" ] || fail "update-mime-database: $(cat "$work/umd.txt")"
type_of() { XDG_DATA_HOME="$xdg" XDG_DATA_DIRS="$xdg" gio info -a standard::content-type "$1" |
  sed -n 's/^ *standard::content-type: //p'; }

f="$work/files"
mkdir -p "$f"
demo="$data/demo"
cp "$demo/NORTH.ADS" "$f/NORTH.ADS"
cp "$demo/NORTH.ADS" "$f/north-copy"
cp "$demo/NORTH.HED" "$f/NORTH.HED"
cp "$demo/NORTH.HED" "$f/north-header"
cp "$demo/SOUTH.LOG" "$f/SOUTH.LOG"
cp "$demo/SOUTH.LOG" "$f/south-logger"
cp "$demo/RAIN.LOG" "$f/RAIN.LOG"
cp "$demo/EAST.FLO" "$f/EAST.FLO"
printf 'package Flow is\n   Depth : Integer;\nend Flow;\n' >"$f/flow.ads"
printf '2024-03-12 09:00:01 started\n2024-03-12 09:00:02 stopped\n' >"$f/server.log"
printf 'AAS\001\000\000\000\000\000\000\000\000' >"$f/sites.aas"
printf '[Item0001]\r\nItem=Data file summary\r\nSource=north.ads\r\n' >"$f/weekly.rpt"
printf '\003\000\144\000\000\000' >"$f/culvert.pip"
while read -r name expected; do
  got=$(type_of "$f/$name")
  [ "$got" = "$expected" ] || fail "$name is taken for '$got', not $expected"
done <<TABLE
NORTH.ADS application/x-vorn-dataset
north-copy application/x-vorn-dataset
flow.ads text/x-adasrc
NORTH.HED application/x-vorn-hed
north-header application/x-vorn-hed
SOUTH.LOG application/x-vorn-log
south-logger application/x-vorn-log
RAIN.LOG application/x-vorn-log
server.log text/x-log
EAST.FLO application/x-vorn-flo
sites.aas application/x-vorn-sheet
weekly.rpt application/x-vorn-report
culvert.pip application/x-vorn-section
TABLE
# And VornA is the program that opens them (as the package's triggers register it).
update-desktop-database "$xdg/applications" || fail "update-desktop-database failed"
for t in $types; do
  PATH="$usr/bin:$PATH" XDG_DATA_HOME="$xdg" XDG_DATA_DIRS="$xdg" gio mime "$t" 2>&1 |
    grep -q "^Default application for .*: $id.desktop" ||
    fail "VornA is not registered for $t"
done

echo "PASS"
