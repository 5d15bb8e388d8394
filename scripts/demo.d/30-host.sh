# The main program's stand-in: sample agency data, the current context and the index file
# that tells the libraries where the agency's data lies.
set -euo pipefail
"$BIN/corvane-host" seed
"$BIN/corvane-host" show
