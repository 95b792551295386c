#!/usr/bin/env bash
# Builds everything (the program, its tests, fuzzers and benches) with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/, runs every test there, and fails on a
# failed test or on any sanitizer report, also one from a process that a test started (the
# program run by the end-to-end tests): reports go to build-sanitize/sanitizer-logs/ and are
# printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTELVANTA_SANITIZE=ON >/dev/null
cmake --build build-sanitize --parallel "$(nproc)"

scripts=$PWD/scripts
logs=$PWD/build-sanitize/sanitizer-logs
rm -rf "$logs"
mkdir -p "$logs"
# The first report ends the process that makes it, and every process looks for leaks as it
# exits, but for those of other projects' libraries that the suppressions name.
export ASAN_OPTIONS="log_path=$logs/report:log_exe_name=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$scripts/sanitize-lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="log_path=$logs/report:log_exe_name=1:print_stacktrace=1:halt_on_error=1:suppressions=$scripts/sanitize-ubsan.supp:print_suppressions=0"

status=0
(cd build-sanitize && dbus-run-session -- ctest --output-on-failure --parallel "$(nproc)" --timeout 300) || status=$?

shopt -s nullglob
reports=("$logs"/report.*)
if [ ${#reports[@]} -gt 0 ]; then
  for report in "${reports[@]}"; do
    echo "=== $report"
    cat "$report"
  done
  echo "${#reports[@]} sanitizer report(s), in $logs" >&2
  status=1
fi
exit "$status"
