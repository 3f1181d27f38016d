#!/usr/bin/env bash
# Cross-builds the Windows engine, console runner and their test suites with MinGW-w64 and runs
# the suites under Wine, then runs the Windows sample project with vantrel-run.exe:
#   scripts/windows-test.sh
# Installs what is missing (apt), builds in build-mingw/ (VANTREL_MINGW_BUILD_DIR) with warnings
# as errors, and keeps Wine's files in a prefix of its own inside that folder.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTREL_MINGW_BUILD_DIR:-$here/build-mingw}"

# The posix thread flavour of the compilers alone: the mingw-w64 metapackage brings four
# toolchains. googletest is GoogleTest's sources; nlohmann-json is header-only.
packages=(g++-mingw-w64-x86-64-posix wine64 googletest nlohmann-json3-dev cmake ninja-build)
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

# PCRE2's sources, from Debian's pcre2 source package: apt fetches them with lists of its own in
# the build folder (the system's apt setup is left as it is) and checks them against Debian's
# signed index. Fetched once per build folder.
pcre2_src="$build/_deps/pcre2"
if [ ! -f "$pcre2_src/CMakeLists.txt" ]; then
  deps="$build/_deps"
  rm -rf "$deps"
  mkdir -p "$deps/apt/lists/partial" "$deps/apt/sources"
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  cat >"$deps/apt/sources/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt_private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$deps/apt/sources"
    -o Dir::State::Lists="$deps/apt/lists")
  echo "Fetching PCRE2's sources (Debian's pcre2 source package)"
  apt-get "${apt_private[@]}" update >/dev/null
  (cd "$deps" && apt-get "${apt_private[@]}" source --download-only pcre2 >/dev/null)
  tar -xzf "$deps"/pcre2_*.orig.tar.gz -C "$deps"
  mv "$deps"/pcre2-*/ "$pcre2_src"
fi

echo "Windows build (MinGW-w64) in $build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=ON -DVANTREL_BUILD_UI=OFF \
  -DVANTREL_PCRE2_SOURCE_DIR="$pcre2_src"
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
