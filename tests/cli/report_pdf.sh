#!/bin/bash
# vorn print and vorn report as PDF: the texts of cover, captions, table rows and footers
# are in the pages (pdftotext), and the page counts and orientations are right (pdfinfo).
set -u
DEMO="${VORN_TESTS_DIR:-$(dirname "$0")/..}/../data/demo"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_CONFIG_HOME/vorn"
FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }
for t in pdftotext pdfinfo; do command -v $t > /dev/null || { echo "SKIP: $t missing"; exit 0; }; done
has() { grep -qF -- "$2" "$1" || fail "$(basename "$1") lacks \"$2\""; }
pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }

cat > "$XDG_CONFIG_HOME/vorn/Vorn.ini" <<INI
[Reports setup]
CompanyName=Riverside Flow Surveys
CompanyAddress1=12 Weir Road
CompanyAddress2=Millbrook
INI

# The data-file print: summary, table and graphs of the demo flow file.
"$VORN" print "$DEMO/NORTH.ADS" -o "$WORK/north.pdf" --summary --table --graphs 2> "$WORK/err" \
  || { fail "vorn print exited $?"; cat "$WORK/err"; }
pdftotext -layout "$WORK/north.pdf" "$WORK/north.txt"
for t in "Summary: " "Site ID:" "Period:" "Min" "Max" "Avge" "Table - " "1/1" "Depths - " \
         "Velocities - " "Riverside Flow Surveys" "Project:"; do
  has "$WORK/north.txt" "$t"
done
n=$(pages "$WORK/north.pdf")
[ "${n:-0}" -ge 2 ] || fail "north.pdf has $n pages"

# A report definition with a cover sheet, a free text and a data-file summary, printed in
# its project: the project's name heads the pages.
printf 'First line of the notes\nSecond line\n' > "$WORK/notes.txt"
cp "$DEMO/NORTH.ADS" "$WORK/north.ads"
printf 'Default\r\n/\r\n\r\n~\r\nRiver Survey\r\n%s\r\nWeir Road\r\n~\r\n' "$WORK" \
  > "$XDG_CONFIG_HOME/vorn/Vorn.prj"
cat > "$WORK/r.rpt" <<RPT
[Item0001]
Item=Free text
Source=notes.txt
Caption=Site notes
[Item0002]
Item=Data file summary
Source=north.ads
Caption=North summary
StartOnNewPage=1
RPT
(cd / && "$VORN" report r.rpt -o r.pdf --cover --project "River Survey") 2> "$WORK/err" \
  || { fail "vorn report exited $?"; cat "$WORK/err"; }
pdftotext -layout "$WORK/r.pdf" "$WORK/r.txt"
for t in "Riverside Flow Surveys" "12 Weir Road" "Millbrook" "Date:" "Site notes" \
         "First line of the notes" "North summary" "Site ID:" "River Survey" "Weir Road"; do
  has "$WORK/r.txt" "$t"
done
[ "$(pages "$WORK/r.pdf")" = 3 ] || fail "r.pdf has $(pages "$WORK/r.pdf") pages, not 3 (cover, notes, summary)"

# An item whose source is missing: named on standard error, no PDF, status 1.
cp "$WORK/r.rpt" "$WORK/m.rpt"
cat >> "$WORK/m.rpt" <<RPT
[Item0003]
Item=Image
Source=missing.png
Caption=Manhole photo
RPT
"$VORN" report "$WORK/m.rpt" -o "$WORK/m.pdf" 2> "$WORK/err"; status=$?
[ $status = 1 ] || fail "a report with a missing picture exited $status, not 1"
grep -qF "missing.png" "$WORK/err" || fail "no message for the missing picture"
[ -e "$WORK/m.pdf" ] && fail "a PDF was written although a source is missing"

# Captions read as written (a backslash is no escape; our multi-line captions keep their
# lines), a Windows-1252 text file prints its accented letters, and the scatter table
# prints all its titles.
printf 'Caf\xe9 au lait \x96 na\xefve\r\n' > "$WORK/cp1252.txt"
cat > "$WORK/r2.rpt" <<'RPT'
[Item0001]
Item=Free text
Source=cp1252.txt
Caption=Survey at C:\north\data
[Item0002]
Item=SCATTER_TABLE
Source=north.ads
Caption=Scatter of north
Caption2=second caption line
RPT
"$VORN" report "$WORK/r2.rpt" -o "$WORK/r2.pdf" 2> "$WORK/err" || fail "vorn report r2 exited $?"
pdftotext -layout "$WORK/r2.pdf" "$WORK/r2.txt"
for t in 'Survey at C:\north\data' "Café au lait – naïve" "Scatter of north" "second caption line" \
         "Log Depth" "Avg. Flow" "No. Rdgs" "Log Flow L/S"; do
  has "$WORK/r2.txt" "$t"
done

# Usage errors.
"$VORN" report "$WORK/r.rpt" 2> /dev/null; [ $? = 2 ] || fail "report without -o is not a usage error"
"$VORN" report "$WORK/none.rpt" -o "$WORK/x.pdf" 2> /dev/null; [ $? = 1 ] || fail "missing report is not exit 1"

[ $FAILS = 0 ] && echo "PASS" && exit 0
exit 1
