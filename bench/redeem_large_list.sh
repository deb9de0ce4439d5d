#!/usr/bin/env bash
# A call that redeems one SID near the end of an active list of 1,000,000 entries (9 MB),
# through the real program: keys on standard input, a drop file naming COM1. Measures the
# door's CPU time (user + system) and peak memory, and the CPU time of cp of the same list
# in the same run, once for the list in the door's form and once with LF line ends (both
# marked in place; the copy's target is the redemption step's, in redeem_step_bench). Targets:
# CPU time at most 2 times cp's in the door's form; peak memory under 8 MB.
#   bench/redeem_large_list.sh BUILD_DIR
set -eu
. "$(dirname "$0")/program_bench.sh"
door=$scratch/door
node=$scratch/node
mkdir -p "$door" "$node"
cp "$program" "$door/varora"

crlf() { sed 's/$/\r/'; }
crlf > "$door/VARORA.CFG" <<'CFG'
; VaroRA settings - only lines that begin with a capital letter count
Security level for $10 SID=50
Days added for $10 SID=30
Security level for $25 SID=100
Days added for $25 SID=90
Reserved=0
Group for $10 SID=
Group for $25 SID=2
Credits for $10 SID=100
Credits for $25 SID=300
Flags A for $10 SID=12
Flags B for $10 SID=
Flags C for $10 SID=
Flags D for $10 SID=
Flags A for $25 SID=123
Flags B for $25 SID=78
Flags C for $25 SID=
Flags D for $25 SID=
Message base directory=
Message board=0
Semaphore directory=
New $10 list=NEW10.TXT
New $25 list=NEW25.TXT
Menu mode=3
CFG
crlf > "$node/DORINFO1.DEF" <<'DROP'
Bench BBS
Sam
Sysop
COM1
38400 BAUD,N,8,1
0
PAT
CALLER
Springfield, OR
0
100
60
DROP

sid=1999990
# Enter at the opening screen, 1 at the menu, the SID, a key at the notice, Q at the menu.
printf '\r1%s\r q' "$sid" > "$scratch/keys"
: > "$door/ACTIVE25.DAT"

field() { sed -n "s/.*$1=\([0-9]*\).*/\1/p" "$2"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

status=0
# measure FORM LINE-END [TARGET]
measure() {
  local form=$1 line_end=$2 target=${3:-}
  local list=$scratch/list.dat
  awk -v e="$line_end" 'BEGIN { for (i = 0; i < 1000000; i++) printf "%07d%s", 1000000 + i, e }' > "$list"
  local bytes
  bytes=$(wc -c < "$list")
  local door_cpu=() door_rss=() cp_cpu=()
  for ((run = 1; run <= runs; run++)); do
    cp "$list" "$door/ACTIVE10.DAT"
    rm -f "$door/USED10.DAT" "$door"/VARO_*.LOG
    head -c 2363 /dev/zero > "$node/EXITINFO.BBS"
    sync
    (cd "$node" && env -u VARORA_LINE -u VARORA_DIR RA="$scratch" \
      "$measure" -k "$scratch/keys" -o "$scratch/screen" "$door/varora" 1 2> "$scratch/door.m") || true
    # The SID is the tenth line from the end, whatever the line ends.
    if ! tail -n 10 "$door/ACTIVE10.DAT" | head -n 1 | grep -q '^ \*USED\*'; then
      echo "the door did not mark SID $sid used:"; cat "$scratch/door.m"; exit 1
    fi
    [ "$(field status "$scratch/door.m")" = 0 ] || { echo "door exit: $(cat "$scratch/door.m")"; exit 1; }
    door_cpu+=("$(field cpu_us "$scratch/door.m")")
    door_rss+=("$(field maxrss_kb "$scratch/door.m")")

    rm -f "$scratch/copy.dat"
    sync
    "$measure" cp "$list" "$scratch/copy.dat" 2> "$scratch/cp.m"
    cp_cpu+=("$(field cpu_us "$scratch/cp.m")")
  done
  local door_us cp_us rss_kb ratio
  door_us=$(printf '%s\n' "${door_cpu[@]}" | median)
  cp_us=$(printf '%s\n' "${cp_cpu[@]}" | median)
  rss_kb=$(printf '%s\n' "${door_rss[@]}" | sort -n | tail -1)
  ratio=$(awk -v d="$door_us" -v c="$cp_us" 'BEGIN { printf "%.2f", (c > 0 ? d / c : 0) }')
  echo "$form: 1,000,000 entries, $bytes bytes; $runs runs each, medians (all runs in brackets)"
  echo "  door CPU (user+system): ${door_us} us   [${door_cpu[*]}]"
  echo "  cp CPU (user+system):   ${cp_us} us   [${cp_cpu[*]}]"
  echo "  ratio door/cp:          ${ratio}${target:+ (target <= $target)}"
  echo "  door peak memory:       ${rss_kb} kB (target < 8192)"
  if [ -n "$target" ]; then
    awk -v r="$ratio" -v t="$target" 'BEGIN { exit !(r <= t) }' || { echo "MISSED: CPU time"; status=1; }
  fi
  [ "$rss_kb" -lt 8192 ] || { echo "MISSED: peak memory"; status=1; }
}

measure "list in the door's form (CR LF)" '\r\n' 2
measure "list with LF line ends" '\n'
exit $status
