#!/usr/bin/env bash
# varora --report on a door directory whose $10 register holds 1,000,000 redemption lines
# (2,000 callers, one line every few minutes over the years to today) beside a $25
# register of 50,000 and two active lists of 20,000 entries, through the real program.
# Measures the report's elapsed time, CPU time (user + system) and peak memory, and the
# CPU time of wc -l over the same four files in the same run. Targets: under 0.5 s and
# under 8 MB; CPU time at most 2 times wc -l's.
#   bench/sales_report.sh BUILD_DIR
set -eu
. "$(dirname "$0")/program_bench.sh"
door=$scratch/door
mkdir -p "$door"

# register FILE LINES AMOUNT: the header, then lines ending today, the oldest first.
register() {
  awk -v n="$2" -v amount="$3" -v today="$(date +%s)" 'BEGIN {
    printf " <!> VaroRA <> List of Used %s SID Numbers <> VaroRA <!>\r\n", amount
    printf " <:> --------------------------------------------------- <:>\r\n"
    printf " <:>  SID NO - Caller Name      /   Date   /   Time      <:>\r\n"
    printf " <:> =================================================== <:>\r\n"
    for (i = 0; i < n; i++) {
      t = today - (n - i) * 180
      printf " <$> %07d - CALLER NUMBER %d on %s at %s\r\n", 1000000 + i, (i * 7919) % 2000,
        strftime("%m-%d-%y", t), strftime("%H:%M:%S", t)
    }
  }' > "$1"
}
register "$door/USED10.DAT" 1000000 '$10.00'
register "$door/USED25.DAT" 50000 '$25.00'
for kind in 10 25; do
  awk 'BEGIN { for (i = 0; i < 20000; i++) printf (i % 3 ? "%07d\r\n" : " *USED*\r\n"), 3000000 + i }' \
    > "$door/ACTIVE$kind.DAT"
done
files=("$door/USED10.DAT" "$door/USED25.DAT" "$door/ACTIVE10.DAT" "$door/ACTIVE25.DAT")

field() { sed -n "s/.*$1=\([0-9]*\).*/\1/p" "$2"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

report_cpu=() report_rss=() report_ms=() wc_cpu=()
for ((run = 1; run <= runs; run++)); do
  start=$(date +%s%N)
  "$measure" -o "$scratch/report.txt" "$program" --report "$door" 2> "$scratch/report.m"
  report_ms+=("$(( ($(date +%s%N) - start) / 1000000 ))")
  [ "$(field status "$scratch/report.m")" = 0 ] || { cat "$scratch/report.m"; exit 1; }
  grep -q '1000000 in all' "$scratch/report.txt" || { cat "$scratch/report.txt"; exit 1; }
  report_cpu+=("$(field cpu_us "$scratch/report.m")")
  report_rss+=("$(field maxrss_kb "$scratch/report.m")")
  "$measure" -o /dev/null wc -l "${files[@]}" 2> "$scratch/wc.m"
  wc_cpu+=("$(field cpu_us "$scratch/wc.m")")
done
report_us=$(printf '%s\n' "${report_cpu[@]}" | median)
wc_us=$(printf '%s\n' "${wc_cpu[@]}" | median)
elapsed_ms=$(printf '%s\n' "${report_ms[@]}" | median)
rss_kb=$(printf '%s\n' "${report_rss[@]}" | sort -n | tail -1)
ratio=$(awk -v r="$report_us" -v w="$wc_us" 'BEGIN { printf "%.2f", (w > 0 ? r / w : 0) }')
echo "registers of 1,000,000 and 50,000 lines, lists of 20,000 entries ($(cat "${files[@]}" | wc -c) bytes); $runs runs, medians (all runs in brackets)"
echo "  report elapsed:           ${elapsed_ms} ms (target < 500)   [${report_ms[*]}]"
echo "  report CPU (user+system): ${report_us} us   [${report_cpu[*]}]"
echo "  wc -l CPU (user+system):  ${wc_us} us   [${wc_cpu[*]}]"
echo "  ratio report/wc -l:       ${ratio} (target <= 2)"
echo "  report peak memory:       ${rss_kb} kB (target < 8192)"
status=0
[ "$elapsed_ms" -lt 500 ] || { echo "MISSED: elapsed time"; status=1; }
awk -v r="$ratio" 'BEGIN { exit !(r <= 2) }' || { echo "MISSED: CPU time"; status=1; }
[ "$rss_kb" -lt 8192 ] || { echo "MISSED: peak memory"; status=1; }
exit $status
