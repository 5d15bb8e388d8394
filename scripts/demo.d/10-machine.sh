# The Windows machine in a folder: drive C: maps into the machine folder, the registry is
# kept in its hives.
set -euo pipefail
c=$("$BIN/winenv" path 'C:\')
mkdir -p "$c/Corvane/DATA"
"$BIN/winenv" path 'c:\corvane\data'
"$BIN/winenv" reg set 'HKLM\SOFTWARE\Corvane\Demo' Brand REG_SZ Halvern
"$BIN/winenv" reg set 'HKLM\SOFTWARE\Corvane\Demo' Runs REG_DWORD 1
"$BIN/winenv" reg get 'HKLM\SOFTWARE\Corvane\Demo'
