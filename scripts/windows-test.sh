#!/usr/bin/env bash
# Cross-builds the Windows engine, console runner and their test suites with MinGW-w64 and runs
# the suites under Wine, then runs the Windows sample project with vantrel-run.exe:
#   scripts/windows-test.sh
# Installs what is missing (apt), builds in build-mingw/ (VANTREL_MINGW_BUILD_DIR) with warnings
# as errors, and keeps Wine's files in a prefix of its own inside that folder.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTREL_MINGW_BUILD_DIR:-$here/build-mingw}"
# Optimised as the host's build, but without debugging information unless asked for
# (VANTREL_MINGW_DEBUG_INFO=1): its making and linking is much of a cross-build's time.
optimise="-O2 -DNDEBUG"
[ "${VANTREL_MINGW_DEBUG_INFO:-0}" = 1 ] && optimise="-O2 -g -DNDEBUG"

# The posix thread flavour of the compilers alone: the mingw-w64 metapackage brings four
# toolchains. googletest is GoogleTest's sources; nlohmann-json is header-only. dpkg-dev unpacks
# Debian's source packages; gcc, make and tcl make SQLite's one-file form from its sources.
packages=(g++-mingw-w64-x86-64-posix wine64 googletest nlohmann-json3-dev cmake ninja-build
          dpkg-dev gcc make tcl)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
    "${missing[@]}"
fi

wine_dir=/usr/lib/wine
export PATH="$wine_dir:$PATH"
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
# Wine's first start would offer to install Mono and Gecko; nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"

# Sources from Debian's source packages: apt fetches them with lists of its own in the build
# folder (the system's apt setup is left as it is) and checks them against Debian's signed
# index; dpkg-source unpacks them with Debian's patches applied. Each is fetched once per build
# folder.
deps="$build/_deps"
apt_private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$deps/apt/sources"
  -o Dir::State::Lists="$deps/apt/lists")
fetch_source() {
  local package="$1"
  if [ ! -f "$deps/apt/lists/.updated" ]; then
    mkdir -p "$deps/apt/lists/partial" "$deps/apt/sources"
    local codename
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    cat >"$deps/apt/sources/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt-get "${apt_private[@]}" update >/dev/null
    touch "$deps/apt/lists/.updated"
  fi
  echo "Fetching the sources of Debian's $package package"
  rm -rf "$deps/$package" "$deps/download-$package"
  mkdir -p "$deps/download-$package"
  (cd "$deps/download-$package" && apt-get "${apt_private[@]}" source --download-only "$package" \
    >/dev/null 2>&1 && dpkg-source -x --no-check ./*.dsc "$deps/$package" >/dev/null)
  rm -rf "$deps/download-$package"
}

# PCRE2: the location step's patterns and the log's find.
pcre2_src="$deps/pcre2"
[ -f "$pcre2_src/CMakeLists.txt" ] || fetch_source pcre2

# SQLite: the run history. Its sources make the one-file form (sqlite3.c) with the host's
# compiler and tclsh, which the cross-build then compiles.
sqlite3_src="$deps/sqlite3-amalgamation"
if [ ! -f "$sqlite3_src/sqlite3.c" ]; then
  fetch_source sqlite3
  rm -rf "$deps/sqlite3-build"
  mkdir -p "$deps/sqlite3-build"
  (cd "$deps/sqlite3-build" && "$deps/sqlite3/configure" --disable-tcl >/dev/null &&
    make sqlite3.c >/dev/null)
  mkdir -p "$sqlite3_src"
  cp "$deps/sqlite3-build/sqlite3.c" "$deps/sqlite3-build/sqlite3.h" "$sqlite3_src/"
  rm -rf "$deps/sqlite3-build"
fi

echo "Windows build (MinGW-w64) in $build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimise" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$optimise" -DVANTREL_WERROR=ON -DVANTREL_BUILD_UI=OFF \
  -DVANTREL_PCRE2_SOURCE_DIR="$pcre2_src" -DVANTREL_SQLITE3_SOURCE_DIR="$sqlite3_src"
cmake --build "$build" -j2

# The server first, so that the prefix is made once and every test start finds it running.
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine64 wineboot -i >/dev/null 2>&1 </dev/null

# Every suite that is built runs: the few cases that only POSIX can have (permission bits,
# symbolic links, signals, pseudo-terminals, variables differing only in letter case) are
# skipped or left out of the Windows build by the suites themselves.
echo "Test suites under Wine"
ctest --test-dir "$build" --output-on-failure </dev/null

echo "The Windows sample project under Wine"
sample="$(mktemp -d)"
cp "$build/bin/Default.ini" "$build/bin/Keilv312.flt" "$sample/"
log="$sample/run.log"
status=0
wine64 "$build/bin/vantrel-run.exe" --all "$sample/Default.ini" >"$log" 2>&1 </dev/null || status=$?
cat "$log"
# The last command of the sample fails on purpose: Run All stops there with code 1.
[ "$status" -eq 1 ] || { echo "vantrel-run.exe ended with $status, not 1"; exit 1; }
for expected in "Hello from Vantrel" "ERROR C202  x: undefined identifier" "Error Code: 3"; do
  grep -q "^$expected" "$log" || { echo "the sample's output lacks: $expected"; exit 1; }
done
rm -rf "$sample"
echo "Windows checks passed"
