# What a benchmark of the real program sets up first, sourced by the bench/*.sh that run it:
# $build (from the first argument, default build), $program, $measure, $runs (RUNS, default
# 11), and $scratch, a scratch directory removed at exit unless KEEP is set.
build=$(cd "${1:-build}" && pwd)
program=$build/varora
measure=$build/bench/run_measured
runs=${RUNS:-11}
for tool in "$program" "$measure"; do
  [ -x "$tool" ] || { echo "missing $tool (build first)"; exit 2; }
done
scratch=$(mktemp -d /tmp/varora-bench-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$scratch"' EXIT
