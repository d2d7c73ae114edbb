#!/usr/bin/env bash
# Our NC reader and the npm package gcode-toolpath side by side on the same
# generated program of 1,000,000 lines: wall time and peak resident memory
# of each, from /usr/bin/time, several runs each, minimum and median.
#
#   bench/nc_peer.sh [BUILD_DIR] [RUNS]
#
# The package is installed with npm into a scratch folder outside the
# repository ($PILVO_PEER_DIR, default /tmp/pilvo-nc-peer) and only run as a
# black box.  Needs bench_nc_read built in BUILD_DIR (default build).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
runs=${2:-5}
scratch=${PILVO_PEER_DIR:-/tmp/pilvo-nc-peer}

mkdir -p "$scratch"
if [ ! -d "$scratch/node_modules/gcode-toolpath" ]; then
  npm install --prefix "$scratch" gcode-toolpath --no-audit --no-fund > /dev/null
fi
program=$scratch/program.nc
"$build/bin/bench_nc_read" --write "$program"
echo "program: $(wc -l < "$program") lines, $(stat -c %s "$program") bytes"

# Runs one command under /usr/bin/time; appends "seconds kilobytes".
measure() {
  local out=$1
  shift
  /usr/bin/time -f "%e %M" -o "$scratch/time.txt" "$@" > "$scratch/output.txt"
  cat "$scratch/time.txt" >> "$out"
  head -n 1 "$scratch/output.txt"
}

: > "$scratch/ours.txt"
: > "$scratch/peer.txt"
for i in $(seq "$runs"); do
  measure "$scratch/ours.txt" "$build/bin/bench_nc_read" --read "$program"
  NODE_PATH="$scratch/node_modules" measure "$scratch/peer.txt" node --max-old-space-size=8192 "$here/nc_peer.js" "$program"
done

# Prints the minimum and median of the time and of the memory of one side.
summary() {
  local n mid
  n=$(wc -l < "$1")
  mid=$(( (n + 1) / 2 ))
  read -r tmin tmed < <(cut -d' ' -f1 "$1" | sort -n | sed -n "1p;${mid}p" | tr '\n' ' '; echo) || true
  read -r mmin mmed < <(cut -d' ' -f2 "$1" | sort -n | sed -n "1p;${mid}p" | tr '\n' ' '; echo) || true
  [ -n "$tmed" ] || tmed=$tmin
  [ -n "$mmed" ] || mmed=$mmin
  echo "$2: wall min ${tmin} s median ${tmed} s; peak RSS min $((mmin / 1024)) MB median $((mmed / 1024)) MB"
}
summary "$scratch/ours.txt" "ours (bench_nc_read --read)"
summary "$scratch/peer.txt" "peer (gcode-toolpath loadFromFileSync)"
