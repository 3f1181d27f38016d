#!/usr/bin/env bash
# Whole-process benchmark of the console runner, timed side by side with plain tools doing the
# same work in the same run:
#   throughput  a command that prints 1,000,000 lines (~100 MB) of compiler output through a
#               six-rule filter, against `cat | grep -F` with the same six search texts; and the
#               runner's peak memory against the size of the log it printed; once for the Keil
#               compiler's output, once for a log in which 10 % of the lines name a place in the
#               formats of ten other tools;
#   latency     Run All of 20 commands that each run `true`, against `sh -c true` run 20 times.
# Every time is the best of five runs, the two commands compared taking turns.
set -euo pipefail

usage() {
  cat <<USAGE
usage: bench/run.sh [BUILD_DIR]

Times BUILD_DIR/bin/vantrel-run (default BUILD_DIR: the folder "build" next to bench/) against
plain tools and prints the figures and whether they meet their targets. Nothing is built here:
build the target vantrel-run first. Needs GNU time (/usr/bin/time, package "time"); when it is
missing and the script runs as root it is installed with apt-get.
Exit code: 0 when every figure was measured (met or not), 2 on bad usage, and the failing
command's code when a run failed.
USAGE
}

case "${1:-}" in
  -h | --help) usage; exit 0 ;;
esac
if (($# > 1)); then usage >&2; exit 2; fi

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${1:-$script_dir/../build}
# shellcheck source=find_runner.sh
source "$script_dir/find_runner.sh"
find_runner run.sh "$build_dir"

if [[ ! -x /usr/bin/time ]]; then
  if ((EUID == 0)); then
    apt-get install -y -qq time >/dev/null
  else
    echo "run.sh: /usr/bin/time is missing; install the package \"time\"" >&2
    exit 2
  fi
fi

readonly kLines=1000000
readonly kCommands=20
readonly kRounds=5
# The search texts of the six rules, in rule order (see bench/SampleOutput.h).
readonly kSearch=("ERROR " "WARNING " "*** " "Copyright" "COMPILER V" "ASSEMBLER V")

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-bench.XXXXXX")
# The runs are recorded in a run history of the benchmark's own (its cost is measured; the
# user's history is left alone).
export XDG_DATA_HOME="$tmp/data"
on_exit() {
  local code=$?
  rm -rf "$tmp"
  if ((code != 0)); then echo "run.sh: a run failed (exit code $code)" >&2; fi
}
trap on_exit EXIT

# best_of_both FUNCTION_A FUNCTION_B: runs the two functions in turn, kRounds times each, and
# prints the shortest wall time of each in seconds. Taking turns, rather than all runs of one
# and then all of the other, lets a change in the machine's speed during the runs weigh on both
# alike.
best_of_both() {
  local best_a=0 best_b=0 i start stop
  for ((i = 0; i < kRounds; ++i)); do
    # EPOCHREALTIME in microseconds: read without starting a process.
    start=${EPOCHREALTIME/[.,]/}
    "$1"
    stop=${EPOCHREALTIME/[.,]/}
    if ((best_a == 0 || stop - start < best_a)); then best_a=$((stop - start)); fi
    start=${EPOCHREALTIME/[.,]/}
    "$2"
    stop=${EPOCHREALTIME/[.,]/}
    if ((best_b == 0 || stop - start < best_b)); then best_b=$((stop - start)); fi
  done
  awk -v a="$best_a" -v b="$best_b" 'BEGIN { printf "%.3f %.3f\n", a / 1e6, b / 1e6 }'
}

# write_project FILE FILTER COMMAND COUNT: a project of COUNT commands that all run COMMAND
# through the shell in the project folder, filtered by FILTER. CR LF line ends, as written on
# the system the projects come from.
write_project() {
  local file=$1 filter=$2 command=$3 count=$4 i
  {
    printf '[__Config__]\r\nVersion=1\r\nPathCount=0\r\n[__Order__]\r\nCount=%d\r\n' "$count"
    for ((i = 0; i < count; ++i)); do printf 'Item%d=Command%d\r\n' "$i" $((i + 1)); done
    for ((i = 1; i <= count; ++i)); do
      printf '[Command%d]\r\nTitle=Step %d\r\nCommand=%s\r\nStartDir=%s\r\n' \
        "$i" "$i" "$command" "$tmp"
      printf 'Filter=%s\r\nUseCommand=1\r\nIgnoreRetCode=0\r\n' "$filter"
    done
  } >"$file"
}

# ---- throughput ------------------------------------------------------------------------------

# The tool command line both logs repeat.
tool_command="cc51 -c -O2 -DNDEBUG -DBOARD_REV=3 -I../include -I../lib/usb -I../lib/fat \
-I../lib/net -I../third_party/rtos/include -I../third_party/crypto/include \
-I../third_party/lwip/src/include -I../third_party/lwip/port -I../drivers/uart -I../drivers/spi \
-I../drivers/i2c --listing --xref --code --symbols --object-dir obj --list-dir lst"

# The same cycle of 16 lines as SampleLine in bench/SampleOutput.cpp.
awk -v lines="$kLines" -v cmd="$tool_command" '
BEGIN {
  for (n = 0; n < lines; n++) {
    k = n % 16; m = int(n / 16) % 500; l = (n * 7) % 900 + 1; src = "MOD" m ".SRC"
    if (k == 0) print "C51 COMPILER V3.12, COMPILATION OF MODULE MOD" m
    else if (k == 1) print "Copyright KEIL ELEKTRONIK GmbH 1987-1993"
    else if (k == 2 || k == 12) print ""
    else if (k == 3) print "compiling " src "..."
    else if (k == 4 || k == 8 || k == 13) print cmd " src/mod" m ".c -o obj/mod" m ".obj"
    else if (k == 5) print "ERROR C202 IN LINE " l " OF " src ": '\''x" m "'\'': undefined identifier"
    else if (k == 6) print "*** declare '\''x" m "'\'' before its first use"
    else if (k == 7) print "WARNING C280 IN LINE " l " OF " src ": '\''i'\'': unreferenced local variable"
    else if (k == 9) print "  " l "      " m "   MOV   A,#0" k "H    ; load the counter of module " m
    else if (k == 10) print "ERROR C141 IN LINE " l " OF " src ": syntax error near '\''}'\''"
    else if (k == 11) print "*** expected '\'';'\'' or '\'','\''"
    else if (k == 14) print src " - 1 WARNING(S), 2 ERROR(S)"
    else print "A51 MACRO ASSEMBLER V5.10 - assembling STARTUP" m ".A51"
  }
}' >"$tmp/compiler-output.txt"

# A log like the one above (the same tool command lines, banners, listing lines and "*** "
# continuations, half of its lines holding a search text) in which every tenth line names a
# place, in the formats of ten tools in turn (GCC, Clang, MSVC, rustc, Go, TypeScript, javac,
# CMake, GNU make, Keil) or as a Python traceback's frame and exception, among lines that hold
# colons and parentheses without naming one: a cycle of 20 lines, two of them located.
awk -v lines="$kLines" -v cmd="$tool_command" '
function located(f, m, l, c) {
  if (f == 0) return "src/mod" m ".cpp:" l ":" c ": error: '\''x" m "'\'' was not declared in this scope"
  if (f == 1) return "src/mod" m ".cpp:" l ":" c ": warning: unused variable '\''i'\'' [-Wunused-variable]"
  if (f == 2) return "C:\\src\\mod" m ".cpp(" l "," c "): error C2065: '\''x" m "'\'': undeclared identifier"
  if (f == 3) return " --> src/mod" m ".rs:" l ":" c
  if (f == 4) return "./mod" m ".go:" l ":" c ": undefined: x" m
  if (f == 5) return "src/mod" m ".ts:" l ":" c " - error TS2322: Type '\''string'\'' is not assignable to type '\''number'\''."
  if (f == 6) return "src/Mod" m ".java:" l ": error: cannot find symbol"
  if (f == 7) return "CMake Warning at cmake/mod" m ".cmake:" l " (message):"
  if (f == 8) return "make[1]: *** [src/mod" m ".mk:" l ": obj/mod" m ".o] Error 1"
  return "ERROR C202 IN LINE " l " OF MOD" m ".SRC: '\''x" m "'\'': undefined identifier"
}
BEGIN {
  for (n = 0; n < lines; n++) {
    k = n % 20; c = int(n / 20); m = c % 500; l = (n * 7) % 900 + 1; col = (n * 3) % 80 + 1
    python = c % 11 == 10  # this cycle names its places by a traceback frame and its exception
    if (k == 0) print "C51 COMPILER V3.12, COMPILATION OF MODULE MOD" m
    else if (k == 1) print "Copyright KEIL ELEKTRONIK GmbH 1987-1993"
    else if (k == 2) print ""
    else if (k == 3) print "compiling src/mod" m ".cpp..."
    else if (k == 4 || k == 9) print cmd " src/mod" m ".c -o obj/mod" m ".obj"
    else if (k == 5) print python ? "  File \"/src/mod" m ".py\", line " l ", in f" m : located(c % 11, m, l, col)
    else if (k == 6) print python ? "ZeroDivisionError: division by zero" : "    " l " |   return a + y" m ";"
    else if (k == 7) print "WARNING L16: UNCALLED SEGMENT, IGNORED FOR OVERLAY PROCESS"
    else if (k == 8) print "*** SEGMENT: ?PR?F" m "?MOD" m
    else if (k == 10) print "ERROR L104: MULTIPLE PUBLIC DEFINITIONS"
    else if (k == 11) print "*** SYMBOL: X" m
    else if (k == 12) print "WARNING L15: MULTIPLE CALL TO SEGMENT"
    else if (k == 13) print python ? "compiled src/mod" m ".py" : located((c + 5) % 10, m, l, col)
    else if (k == 14) print "src/mod" m ".cpp: In function '\''int f" m "(int)'\'':"
    else if (k == 15) print "A51 MACRO ASSEMBLER V5.10 - assembling STARTUP" m ".A51"
    else if (k == 16) print "make[2]: Entering directory '\''/src/build/mod" m "'\''"
    else if (k == 17) print "ERROR C141: syntax error near '\''}'\''"
    else if (k == 18) print "*** expected '\'';'\'' or '\'','\''"
    else print "  " l "      " m "   MOV   A,#0" k "H    ; load the counter of module " m
  }
}' >"$tmp/mixed-output.txt"

{
  printf '# "String to find",position in line or 0 to be anwhere\r\n'
  printf '"ERROR ",0,keepline\r\n"WARNING ",0,keepline\r\n"*** ",1,append,5,200\r\n'
  printf '"Copyright",0,delete\r\n"COMPILER V",0,delete\r\n"ASSEMBLER V",0,delete\r\n'
} >"$tmp/Bench.flt"
write_project "$tmp/Throughput.ini" Bench "cat compiler-output.txt" 1
write_project "$tmp/Mixed.ini" Bench "cat mixed-output.txt" 1

grep_args=()
for text in "${kSearch[@]}"; do grep_args+=(-e "$text"); done

# What the two timed commands read: set by throughput before it times them.
project="" input=""
run_vantrel_throughput() { "$runner" --dir "$tmp" "$project" >"$tmp/vantrel.log"; }
run_grep() { cat "$tmp/$input" | grep -F "${grep_args[@]}" >"$tmp/grep.log"; }

# throughput TITLE PROJECT INPUT: times the runner on PROJECT (which prints the file INPUT)
# against cat | grep -F on INPUT, and prints the figures.
throughput() {
  local title=$1
  project=$2 input=$3
  local vantrel_s grep_s input_bytes log_bytes rss_kb vantrel_lines grep_lines located
  read -r vantrel_s grep_s < <(best_of_both run_vantrel_throughput run_grep)
  # Peak memory in a run of its own, so that GNU time does not weigh on the times above.
  /usr/bin/time -f %M -o "$tmp/rss-kb" "$runner" --dir "$tmp" "$project" >"$tmp/vantrel.log"

  input_bytes=$(stat -c %s "$tmp/$input")
  log_bytes=$(stat -c %s "$tmp/vantrel.log")
  rss_kb=$(tail -n 1 "$tmp/rss-kb")
  vantrel_lines=$(wc -l <"$tmp/vantrel.log")
  grep_lines=$(wc -l <"$tmp/grep.log")
  located=$("$runner" --dir "$tmp" --errors "$project" | wc -l)

  awk -v v="$vantrel_s" -v g="$grep_s" -v rss="$rss_kb" -v log_b="$log_bytes" \
    -v in_b="$input_bytes" -v lines="$kLines" -v vl="$vantrel_lines" -v gl="$grep_lines" \
    -v located="$located" -v title="$title" '
  BEGIN {
    mb = 1024 * 1024
    printf "throughput: %d lines, %.1f MiB of %s, filter of 6 rules\n", lines, in_b / mb, title
    printf "  vantrel-run                 %8.3f s\n", v
    printf "  cat | grep -F (6 texts)     %8.3f s\n", g
    r = v / g
    printf "  time ratio                  %8.2fx   target <= 1.3x   %s\n", r, r <= 1.3 ? "ok" : "MISSED"
    m = rss * 1024 / log_b
    printf "  peak memory (max RSS)       %8.1f MiB\n", rss / 1024
    printf "  log printed                 %8.1f MiB\n", log_b / mb
    printf "  memory / log ratio          %8.2fx   target <= 2x     %s\n", m, m <= 2 ? "ok" : "MISSED"
    printf "  lines out                   vantrel-run %d, grep %d\n", vl, gl
    printf "  located lines (--errors)    %d, %.1f %% of the input\n", located, 100 * located / lines
  }'
}

throughput "Keil compiler output" Throughput compiler-output.txt
throughput "mixed-format output, 10 % located" Mixed mixed-output.txt

# ---- latency ---------------------------------------------------------------------------------

write_project "$tmp/Latency.ini" "" true "$kCommands"

run_vantrel_latency() { "$runner" --dir "$tmp" --all Latency >/dev/null; }
run_shell_loop() {
  local i
  for ((i = 0; i < kCommands; ++i)); do sh -c 'true'; done
}

read -r run_all_s loop_s < <(best_of_both run_vantrel_latency run_shell_loop)

awk -v v="$run_all_s" -v s="$loop_s" -v n="$kCommands" '
BEGIN {
  printf "latency: Run All of %d commands `true`\n", n
  printf "  vantrel-run --all           %8.3f s\n", v
  printf "  sh -c true, %d times        %8.3f s\n", n, s
  limit = 1.5 * s + 0.050
  printf "  time ratio                  %8.2fx   target < 1.5x + 50 ms = %.3f s   %s\n",
    v / s, limit, v < limit ? "ok" : "MISSED"
}'
