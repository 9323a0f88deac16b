#!/bin/sh
# Runs every fuzzing harness of a build for a bounded time, several at once.
#   run_fuzzers.sh BUILD_DIR
# FUZZ_SECONDS  time for each harness (default 30)
# FUZZ_JOBS     harnesses run at the same time (default 4)
# FUZZ_ONLY     run only the harnesses whose names contain this text
# Each harness keeps its corpus in BUILD_DIR/fuzz-corpus/<harness>/ (seeded
# by make_seeds.py) and writes a crash, hang or leak input to
# BUILD_DIR/fuzz-crashes/<harness>-*, its log to BUILD_DIR/fuzz-logs/.
set -eu
if [ "${1:-}" = "--one" ]; then
  # One harness: run_fuzzers.sh --one BUILD_DIR HARNESS
  build=$2
  name=$(basename "$3")
  log="$build/fuzz-logs/$name.log"
  if "$3" -max_total_time="${FUZZ_SECONDS:-30}" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/fuzz-crashes/$name-" \
      "$build/fuzz-corpus/$name" >"$log" 2>&1; then
    echo "ok      $name: $(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)," \
         "$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$') runs"
  else
    echo "FAILED  $name: see $log and $build/fuzz-crashes/"
    exit 1
  fi
  exit 0
fi

build=${1:?usage: run_fuzzers.sh BUILD_DIR}
# Absolute: some harnesses change the current directory, as the library does.
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/fuzz-corpus" "$build/fuzz-crashes" "$build/fuzz-logs"
python3 "$here/make_seeds.py" "$build/fuzz-corpus"
harnesses=$(ls "$build"/fuzz/*_fuzz | grep -e "${FUZZ_ONLY:-}" || true)
[ -n "$harnesses" ] || { echo "no fuzzing harness in $build/fuzz" >&2; exit 1; }
echo "fuzzing $(echo "$harnesses" | wc -l) harnesses, ${FUZZ_SECONDS:-30} s each," \
     "${FUZZ_JOBS:-4} at a time"
printf '%s\n' $harnesses | xargs -P "${FUZZ_JOBS:-4}" -I{} "$0" --one "$build" {}
