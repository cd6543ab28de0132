#!/usr/bin/env bash
# scripts/check-skips.sh REPORT.xml: fails when a test of a ctest JUnit report
# (ctest --output-junit, with the whole output of passed tests) skipped, or
# skipped one of its functions, without naming a reason of tests/skip-reasons.txt.
set -euo pipefail
report=$1
reasons_file="$(dirname "$0")/../tests/skip-reasons.txt"
mapfile -t reasons < <(grep -v -e '^#' -e '^[[:space:]]*$' "$reasons_file")

allowed() {
  local message=$1 reason
  for reason in "${reasons[@]}"; do
    [[ "$message" == "$reason"* ]] && return 0
  done
  return 1
}

# The test cases that did not run, and the Qt Test executables that skipped a function.
candidates='//testcase[@status!="run" and @status!="fail"] | //testcase[contains(system-out, "SKIP   : ")]'
count=$(xmllint --xpath "count($candidates)" "$report")
failed=0
for ((i = 1; i <= count; i++)); do
  node="($candidates)[$i]"
  name=$(xmllint --xpath "string($node/@name)" "$report")
  output=$(xmllint --xpath "string($node/system-out)" "$report")
  # GoogleTest writes "FILE:LINE: Skipped" and the message on the next line;
  # Qt Test writes "SKIP   : Class::function(row) message".
  messages=$(printf '%s\n' "$output" | awk '
    skipped { print; skipped = 0; next }
    /: Skipped$/ { skipped = 1; next }
    /^SKIP   : / { sub(/^SKIP   : [^(]*\([^)]*\) ?/, ""); print }')
  if [ -z "$messages" ]; then
    echo "$name did not run and names no reason" >&2
    failed=1
    continue
  fi
  while IFS= read -r message; do
    if allowed "$message"; then
      echo "skipped on this machine: $name: $message"
    else
      echo "$name skipped without a reason of tests/skip-reasons.txt: \"$message\"" >&2
      failed=1
    fi
  done <<<"$messages"
done
exit $failed
