#!/usr/bin/env bash
# Runs every fuzz target of a TALVIR_FUZZ build for the given number of seconds, starting
# from its seed corpus in tests/fuzz/corpus (which it leaves as it is), and prints what each
# run did. Findings (crash-*, leak-*, timeout-*, oom-* files) are kept in <build>/findings
# and make the script fail.
#   tools/run-fuzz.sh <build folder> <seconds per target>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
seconds=${2:?seconds per target}
findings="$build/findings"
mkdir -p "$findings"
status=0
for seeds in tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  work=$(mktemp -d)
  log="$build/$target.log"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" "$work" "$seeds" >"$log" 2>&1 || true
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$findings" -name "$target-*" | wc -l)
  echo "$target: ${runs:-0} executions in ${seconds} s, $found findings, corpus $(ls "$work" | wc -l) inputs"
  if [ "$found" -ne 0 ] || [ -z "$runs" ]; then
    status=1
    tail -30 "$log"
  fi
  rm -rf "$work"
done
exit $status
