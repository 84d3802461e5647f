#!/usr/bin/env bash
# Runs every fuzz target of a TALVIR_FUZZ build for the given number of seconds, starting
# from its seed corpus in tests/fuzz/corpus (which it leaves as it is), and prints what each
# run did. As many targets run at once as the machine has cores (JOBS overrides it); each
# libFuzzer run is one process, so every target still gets its whole time on a core of its
# own. Findings (crash-*, leak-*, timeout-*, oom-* files) are kept in <build>/findings and
# make the script fail.
#   tools/run-fuzz.sh <build folder> <seconds per target>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
seconds=${2:?seconds per target}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 1)}
findings="$build/findings"
mkdir -p "$findings"

# One target's run; its summary goes to <build>/<target>.summary, and <build>/<target>.ok
# is left only when it ran and found nothing.
fuzz_one() {
  local seeds=$1 target work log runs found
  target=$(basename "$seeds")
  work=$(mktemp -d)
  log="$build/$target.log"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" "$work" "$seeds" >"$log" 2>&1 || true
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$findings" -name "$target-*" | wc -l)
  echo "$target: ${runs:-0} executions in ${seconds} s, $found findings, corpus $(ls "$work" | wc -l) inputs" \
    >"$build/$target.summary"
  rm -rf "$work"
  if [ "$found" -eq 0 ] && [ -n "$runs" ]; then
    touch "$build/$target.ok"
  fi
}

targets=()
for seeds in tests/fuzz/corpus/*/; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  target=$(basename "$seeds")
  rm -f "$build/$target.ok" "$build/$target.summary"
  targets+=("$target")
  fuzz_one "$seeds" &
done
wait

status=0
for target in "${targets[@]}"; do
  if [ -e "$build/$target.ok" ]; then
    cat "$build/$target.summary"
  else
    status=1
    cat "$build/$target.summary"
    tail -30 "$build/$target.log"
  fi
done
exit $status
