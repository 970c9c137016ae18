#!/bin/sh
# Runs a fuzzer on a corpus with the inputs it finds going to FOUND, which is emptied first: the
# checked-in corpus stays as it is and every run starts from the same state.
#   fuzz/run_fixed.sh FOUND CORPUS FUZZER OPTIONS...
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0
set -e
found="$1"
corpus="$2"
shift 2
rm -rf "$found"
mkdir -p "$found"
# libFuzzer writes new inputs into the first folder it is given.
exec "$@" "$found" "$corpus"
