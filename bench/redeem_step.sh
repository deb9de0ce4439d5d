#!/usr/bin/env bash
# The redemption step in one process against cp, and sixteen nodes at once.
build=${1:-build}
exec "$build/bench/redeem_step_bench" "${BENCH_DIR:-$build}"
