# The main program's stand-in: sample agency data, the current context and the index file
# that tells the libraries where the agency's data lies. The demo's own machine takes a fresh
# sample on every run; another machine is seeded only when it holds no data (the seed says so
# in one line and changes nothing otherwise).
set -euo pipefail
if [ "${DEMO_OWN_MACHINE:-0}" = 1 ]; then
  "$BIN/corvane-host" seed --reset
else
  "$BIN/corvane-host" seed
fi
"$BIN/corvane-host" show
