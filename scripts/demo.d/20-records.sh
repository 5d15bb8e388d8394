# The record manager: an "ap"-style file of 160-byte records keyed on their first 16 bytes
# loaded from fixed-width lines and listed in key order.
set -euo pipefail
data=$("$BIN/winenv" path 'C:\Corvane\DATA')
rm -f "$data/demo.ap" "$data/demo.ap-wal" "$data/demo.ap-shm"
lines=$(mktemp)
trap 'rm -f "$lines"' EXIT
printf '%-160s\n' '00100001    1700Hartley Mutual Insurance' '00100001    1200Brook & Sons Agency' >"$lines"
"$BIN/kettrel" create 'C:\Corvane\DATA\demo.ap' 160 '0+16'
"$BIN/kettrel" load 'C:\Corvane\DATA\demo.ap' "$lines"
"$BIN/kettrel" list 'C:\Corvane\DATA\demo.ap'
