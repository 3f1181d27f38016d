# Sourced by the benchmark scripts: find_runner NAME BUILD_DIR sets $runner to the absolute path
# of BUILD_DIR/bin/vantrel-run, or says what is missing (as NAME) and exits with 2.
find_runner() {
  local name=$1 build_dir=$2
  runner=$build_dir/bin/vantrel-run
  if [[ ! -x $runner ]]; then
    echo "$name: no $runner; build the target vantrel-run first" >&2
    exit 2
  fi
  runner=$(cd "$(dirname "$runner")" && pwd)/vantrel-run
}
