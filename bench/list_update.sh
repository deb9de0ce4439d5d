#!/usr/bin/env bash
# The sysop's list update against cat of the same two files.
build=${1:-build}
exec "$build/bench/list_update_bench" "${BENCH_DIR:-$build}"
