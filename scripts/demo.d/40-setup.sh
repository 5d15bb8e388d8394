# The installer: a fresh machine with an installed product of build 8100 on C: and a test-mode
# kit of build 8200 on D:, updated unattended. Shows the pages the wizard showed, the end of
# install.log, the files that changed, the backup, the kiv.ini edits and the setup report
# that went to the outbox.
set -euo pipefail
machine=$(cd "$(dirname "$CORVANE_MACHINE")" && pwd)/setup-machine
rm -rf "$machine"
mkdir -p "$machine"
cat > "$machine/machine.ini" <<'INI'
[Machine]
ComputerName = AGENCY01
UserName = admin
UIMode = automatic

[Drives]
C = c
D = d, label=KIT8200
E = e

[Telvo]
Outbox = C:\Telvo\Outbox

[Faults]
INI
export CORVANE_MACHINE=$machine
echo "setup machine: $machine"
"$BIN/setupkit" sample --winenv="$BIN/winenv"
# The kit is made on a writable D:, then pressed: from here on D: is the kit's cdrom drive.
sed -i 's/^D = d, label=KIT8200$/D = d, cdrom, label=KIT8200/' "$machine/machine.ini"
grep -q '^D = d, cdrom' "$machine/machine.ini"
root=$("$BIN/winenv" path 'C:\orlenne')
kit=$("$BIN/winenv" path 'D:\disk1')
# The kit carries the program and its string table, as a distribution does.
ln -sf "$BIN/setup" "$kit/setup.exe"
cp "$BIN/setup.strings" "$kit/setup.strings"
before=$(mktemp -d)
trap 'rm -rf "$before"' EXIT
cp -a "$root" "$before/orlenne"

echo "-- setup -source=D:\\ -testmode -nostop -superlog -backup=c   (automatic driver)"
set +e
(cd "$kit" && ./setup.exe '-source=D:\' -testmode -nostop -superlog -backup=c 2>"$before/driver.txt")
status=$?
set -e
echo "-- exit status: $status"
# One line says what the run did: the builds before and after, the files and bytes the copy
# installed, the backup.
build_of() { sed -n 's/^742=\([0-9]*\).*/\1/p' "$1" | head -n 1; }
old_build=$(build_of "$before/orlenne/programs/norlmain.strings")
new_build=$(build_of "$root/programs/norlmain.strings")
complete=$(grep -o 'Installation complete, [0-9]* files, [0-9]* bytes' "$root/install.log" | tail -n 1 || true)
backup=$(cd "$root" && ls -d data.bak.* 2>/dev/null | head -n 1 || true)
if [ "$status" -eq 0 ] && [ -n "$complete" ]; then
  files=$(echo "$complete" | sed 's/Installation complete, \([0-9]*\) files, \([0-9]*\) bytes/\1 files, \2 bytes/')
  echo "updated build $old_build to $new_build: $files, backup in C:\\orlenne\\${backup:-(none)}"
else
  echo "the update did not complete (exit status $status): see the driver's answers and install.log below"
fi
echo "-- the automatic driver's answers"
cat "$before/driver.txt"
echo "-- install.log, last 25 lines"
tail -n 25 "$root/install.log"

echo "-- files that changed (before -> after: size, last write)"
listing() { (cd "$1" && find . -path ./data.bak.\* -prune -o -type f -printf '%P\t%s\t%TY-%Tm-%Td %TH:%TM:%TS\n' | cut -c1-200 | sort); }
join -t $'\t' -a1 -a2 -e '-' -o 0,1.2,1.3,2.2,2.3 <(listing "$before/orlenne") <(listing "$root") |
  while IFS=$'\t' read -r path s1 t1 s2 t2; do
    [ "$path" = install.log ] && continue
    if [ "$s1" = '-' ] || [ "$s2" = '-' ] || ! cmp -s "$before/orlenne/$path" "$root/$path"; then
      printf '  %-32s %8s %-19.19s -> %8s %-19.19s\n' "$path" "$s1" "$t1" "$s2" "$t2"
    fi
  done

echo "-- backup folder"
for folder in "$root"/data.bak.*; do
  ls -l "$folder"
  for zip in "$folder"/*.zip; do [ -e "$zip" ] && unzip -l "$zip"; done
done

echo "-- kiv.ini"
diff -u "$before/orlenne/programs/kiv.ini" "$root/programs/kiv.ini" || true

echo "-- the setup report in the outbox"
outbox=$("$BIN/winenv" path 'C:\Telvo\Outbox')
for request in "$outbox"/*; do
  echo "$(basename "$request") ($(stat -c '%A' "$request"))"
  xmllint --format "$request"
done
[ "$status" -eq 0 ]
