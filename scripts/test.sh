#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   0. every source file in the project's format,
#   1. the Qt-free code and its tests under AddressSanitizer and UBSan,
#   2. each libFuzzer target for PILVO_FUZZ_SECONDS (default 60) seconds,
#   3. the full build, and the Debian package built, unpacked and run
#      from a scratch root without a display,
#   4. every test, GUI tests under Xvfb.
# The run ends with ctest's summary of step 4.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# A locale with a decimal comma, so the tests see that numbers in files and
# settings ignore the user's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "test: no de_DE.UTF-8 locale; its cases skip"
fi

FUZZ_SECONDS=${PILVO_FUZZ_SECONDS:-60}

echo "== source format"
# Every C and C++ file follows .clang-format; the run stops on the first file
# that does not, naming it and the lines that differ.
git ls-files '*.h' '*.cpp' '*.c' | xargs clang-format --dry-run --Werror

echo "== sanitizer build of the Qt-free code"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DPILVO_WITH_GUI=OFF -DPILVO_SANITIZE=ON -DPILVO_BENCH=OFF > /dev/null
cmake --build build-asan
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$(nproc)")

if [ "$FUZZ_SECONDS" -gt 0 ]; then
  echo "== fuzzing, ${FUZZ_SECONDS}s per target"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPILVO_WITH_GUI=OFF -DPILVO_FUZZ=ON -DPILVO_BENCH=OFF > /dev/null
  cmake --build build-fuzz
  for fuzzer in build-fuzz/bin/fuzz_*; do
    name=$(basename "$fuzzer")
    seeds=fuzz/corpus/${name#fuzz_}
    work=$(mktemp -d)
    # The longest input each target is given.  STL text is read in 1 MiB
    # chunks with progress every 10000 lines: 2 MiB of it crosses a chunk
    # boundary and reaches the second progress step.  (Larger files, up to
    # the 262144 facets that two threads read, come from the loader's
    # repeat recipes in its seeds.)  A settings number is a short text;
    # records, saves and command lines are built from a few KiB.  An NC
    # program of 8 KiB holds lines cut into several 259-byte pieces and a
    # thousand arcs; larger files, across the reader's 1 MiB buffer, come
    # from its repeat recipes.
    case $name in
      fuzz_stl_loader) max_len=2097152 ;;
      fuzz_settings_number) max_len=1024 ;;
      fuzz_nc_reader) max_len=8192 ;;
      *) max_len=4096 ;;
    esac
    echo "-- $name"
    # New inputs go to a scratch folder; the seeds in the repository stay as they are.
    "$fuzzer" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
      -print_final_stats=1 "$work" "$seeds" 2>&1 | tail -n 12
    rm -rf "$work"
  done
fi

echo "== full build"
cmake -S . -B build -G Ninja > /dev/null
cmake --build build

echo "== Debian package"
scripts/check_package.sh build

echo "== tests"
cd build
xvfb-run -a -n 150 -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)"
