#!/usr/bin/env bash
# Stop latency of the console runner: SIGINT is sent to vantrel-run while a command runs, and two
# moments are timed from the signal on:
#   printed  "Stopped" reaches the runner's standard output (a pipe here, so the line comes
#            when the runner flushes it on its way out);
#   gone     the last process of the command's tree has ended (gone from /proc, or a zombie).
# The commands: a plain sleep, a tree that ignores SIGTERM (ended for good after the grace
# period), a grandchild that started a session of its own, and daemons that left the tree's
# sessions with their parent ended at once (setsid -f, a double fork, nohup, one that forks on).
set -euo pipefail

usage() {
  cat <<USAGE
usage: bench/stop.sh [BUILD_DIR]

Times BUILD_DIR/bin/vantrel-run (default BUILD_DIR: the folder "build" next to bench/) and
prints, per command, the median and the largest of $kRounds stops in milliseconds. Nothing is
built here: build the target vantrel-run first.
Exit code: 0 when every stop was timed, 1 when a stop failed (wrong exit code, no "Stopped", or
a process of the tree still alive), 2 on bad usage.
USAGE
}

readonly kRounds=5
readonly kGiveUpUs=10000000  # a stop that takes longer than this has failed

case "${1:-}" in
  -h | --help) usage; exit 0 ;;
esac
if (($# > 1)); then usage >&2; exit 2; fi

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${1:-$script_dir/../build}
# shellcheck source=find_runner.sh
source "$script_dir/find_runner.sh"
find_runner stop.sh "$build_dir"

export LC_ALL=C  # EPOCHREALTIME with a "." between seconds and microseconds
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-stop.XXXXXX")
# The runs are recorded in a run history of the benchmark's own (its cost is measured; the
# user's history is left alone).
export XDG_DATA_HOME="$tmp/data"
exec {idle_fd}<> <(:)  # nothing ever arrives here: "read -t" on it sleeps without a process
marker_name=VANTREL_BENCH_TREE
cleanup() {
  # Whatever a failed stop left behind carries the marker.
  for environ in /proc/[0-9]*/environ; do
    if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -q "^$marker_name=$$-"; then
      pid=${environ#/proc/}
      kill -KILL "${pid%/environ}" 2>/dev/null || true
    fi
  done
  rm -rf "$tmp"
}
trap cleanup EXIT

now_us() { now=${EPOCHREALTIME/./}; }
nap() { read -r -t 0.001 -u "$idle_fd" || true; }

# True while process $1 runs (a zombie has ended).
alive() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != Z ]]
}

# The processes whose environment holds the marker $1, but for the runner $2.
tree_of() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [[ $pid == "$2" ]] && continue
    if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qx "$1"; then echo "$pid"; fi
  done
}

# Writes a project whose one command is $1 and which runs in $tmp.
write_project() {
  printf '[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n[Command1]\r\nTitle=Bench\r\nCommand=%s\r\nStartDir=%s\r\n' \
    "$1" "$tmp" >"$tmp/Stop.ini"
}

failed=0
# One stop of the command in the project; sets printed_us and gone_us.
stop_once() {
  local round=$1 marker="$marker_name=$$-$1" stamp="$tmp/stamp" pids=() pid
  rm -f "$tmp/ready" "$stamp"
  # The reader notes when "Stopped" arrives.
  env "$marker" "$runner" --dir "$tmp" Stop > >(
    while IFS= read -r line; do
      [[ $line == Stopped ]] && echo "${EPOCHREALTIME/./}" >"$stamp"
    done
  ) &
  local runner_pid=$!
  until [[ -e $tmp/ready ]]; do nap; done
  nap
  mapfile -t pids < <(tree_of "$marker" "$runner_pid")

  now_us
  local sent=$now gone=""
  kill -INT "$runner_pid"
  while [[ -z $gone ]]; do
    now_us
    if ((now - sent > kGiveUpUs)); then break; fi
    gone=$now
    for pid in "${pids[@]}"; do
      if alive "$pid"; then gone=""; break; fi
    done
    [[ -n $gone ]] || nap
  done
  local code=0
  wait "$runner_pid" || code=$?
  for _ in {1..1000}; do [[ -s $stamp ]] && break; nap; done
  if [[ $code != 130 || ! -s $stamp || -z $gone || ${#pids[@]} == 0 ]]; then
    echo "stop.sh: round $round failed: exit code $code, ${#pids[@]} processes," \
      "stopped line $([[ -s $stamp ]] && echo seen || echo missing)," \
      "tree $([[ -n $gone ]] && echo gone || echo 'still alive')" >&2
    failed=1
    printed_us=0 gone_us=0
    return
  fi
  printed_us=$(($(<"$stamp") - sent))
  gone_us=$((gone - sent))
}

# Microseconds as milliseconds with one decimal.
ms() { printf '%d.%d' $(($1 / 1000)) $(($1 % 1000 / 100)); }

# "median / largest" of the microsecond figures given, in milliseconds.
summary() {
  local sorted
  mapfile -t sorted < <(printf '%s\n' "$@" | sort -n)
  printf '%8s / %8s' "$(ms "${sorted[$((${#sorted[@]} / 2))]}")" "$(ms "${sorted[-1]}")"
}

commands=(
  "plain sleep|touch ready && sleep 100"
  "tree that ignores SIGTERM|trap '' TERM && touch ready && sleep 100"
  "grandchild in its own session|setsid sh -c 'touch ready && sleep 100' & sleep 100"
  "daemon of setsid -f|setsid -f sleep 100 && touch ready && sleep 100"
  "double fork|(sh -c 'sleep 100' &) && touch ready && sleep 100"
  "nohup|nohup sleep 100 >/dev/null 2>&1 & touch ready && sleep 100"
  "daemon that forks again|setsid -f sh -c 'yes 0.05 | xargs -n1 sleep' && touch ready && sleep 100"
)

echo "Stop latency of $runner, from SIGINT on ($kRounds stops each; median / largest, ms)"
printf '  %-32s %21s %21s\n' "command" "\"Stopped\" printed" "tree gone"
round=0
for entry in "${commands[@]}"; do
  name=${entry%%|*}
  write_project "${entry#*|}"
  printed=() gone=()
  for ((i = 0; i < kRounds; i++)); do
    round=$((round + 1))
    stop_once "$round"
    printed+=("$printed_us")
    gone+=("$gone_us")
  done
  printf '  %-32s %21s %21s\n' "$name" "$(summary "${printed[@]}")" "$(summary "${gone[@]}")"
done
exit "$failed"
