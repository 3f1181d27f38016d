#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for SECONDS
# (default 30) on a copy of its seed corpus. Any crash, leak or sanitizer finding fails the run;
# the input that caused it is left in the build folder (crash-*, leak-*, timeout-*).
#   tests/fuzz/run.sh [SECONDS] [TARGET...]
# Longer runs: tests/fuzz/run.sh 3600 fuzz_project_load
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VANTREL_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${1:-30}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_ini fuzz_project_load fuzz_filter fuzz_expand fuzz_delivery)

# clang and its libFuzzer runtime are needed for this step only.
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null |
    grep -q "install ok installed"; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
    clang libclang-rt-14-dev
fi

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTREL_BUILD_UI=OFF -DBUILD_TESTING=OFF -DVANTREL_FUZZ=ON \
  -DVANTREL_SANITIZE=address,undefined
cmake --build "$build" -j2 --target "${targets[@]}"

for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp -r "$here/tests/fuzz/corpus/$target/." "$corpus/"
  echo "Fuzzing $target for $seconds s"
  log="$build/$target.log"
  if ! (cd "$build" && "./bin/$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=4096 -print_final_stats=1 "$corpus" >"$log" 2>&1); then
    tail -n 60 "$log"
    echo "$target: FAILED (the input is in $build)" >&2
    exit 1
  fi
  grep -E "^stat::number_of_executed_units|^Done [0-9]+ runs" "$log" || true
done
