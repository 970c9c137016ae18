#!/bin/sh
# Checks that a resource fuzzer leaves no folder behind: none after a session that ends as
# usual, and the folder of a session killed at once (as libFuzzer ends one on a crash, an
# out-of-memory stop or a timeout) removed by the next session.
#   fuzz/check_folders.sh FUZZER CORPUS
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
set -e
fuzzer="$1"
corpus="$2"
TMPDIR="$(mktemp -d)"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
count() { find "$TMPDIR" -maxdepth 1 -name 'tavik-fuzz-*' | wc -l; }
# New inputs go to a scratch folder (libFuzzer writes into the first one), never the corpus.
found="$TMPDIR/found"
mkdir "$found"
"$fuzzer" -runs=20 -close_fd_mask=3 "$found" "$corpus" >/dev/null 2>&1
[ "$(count)" -eq 0 ] || { echo "a finished session left its folder"; exit 1; }
"$fuzzer" -max_total_time=120 -close_fd_mask=3 "$found" "$corpus" >/dev/null 2>&1 &
killed=$!
for _ in $(seq 100); do [ "$(count)" -eq 1 ] && break; sleep 0.1; done
[ "$(count)" -eq 1 ] || { echo "the session made no folder"; exit 1; }
kill -9 "$killed"
wait "$killed" 2>/dev/null || true
[ "$(count)" -eq 1 ] || { echo "the killed session's folder is not there to clean"; exit 1; }
"$fuzzer" -runs=20 -close_fd_mask=3 "$found" "$corpus" >/dev/null 2>&1
[ "$(count)" -eq 0 ] || { echo "the killed session's folder stayed"; exit 1; }
echo "no folder left"
