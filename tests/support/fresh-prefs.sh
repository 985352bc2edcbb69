#!/bin/sh
# Runs one test program with a preference store that no other test, and no real user, shares.
dir=$(mktemp -d "${TMPDIR:-/tmp}/tarn-test.XXXXXX") || exit 1
TARN_PREFS_PATH="$dir/prefs.db"
export TARN_PREFS_PATH
"$@"
rc=$?
rm -rf "$dir"
exit $rc
