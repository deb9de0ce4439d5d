#!/usr/bin/env bash
# Posting into a base of 30,000 messages against posting into an empty base.
build=${1:-build}
exec "$build/bench/hudson_post_bench" "${BENCH_DIR:-$build}"
