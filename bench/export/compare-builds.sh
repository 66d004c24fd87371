#!/usr/bin/env bash
# compare-builds.sh OLD_BUILD NEW_BUILD [FOLDER...]: shows that two builds export the same
# bytes. Both builds' batch command exports the demo folder and a folder of the export
# benchmark's picons (PNG logos of two sizes as E2 picons, JPEGs made from them as Spark
# picons, a few of them cut short), stretched, with --keep-size and with --keep-aspect, in the
# same folder one after the other; stdout, the exit status and every file of to_Korvex/ must
# be the same. OLD_BUILD needs make-demo and bench/export/export_bench (a build with
# -DPICON_BUILD_BENCH=ON), which make the folders. Needs ImageMagick for the JPEG picons.
# Each FOLDER, a working folder such as realistic_picons.py makes, is compared the same way;
# its to_Korvex/ is replaced.
set -euo pipefail
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
shift 2
extra=("$@")
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The demo folder, as `make demo` makes it.
"$old/make-demo" "$scratch/demo" >/dev/null 2>&1

# The benchmark's picons, spread over a working folder whose channels find them by name.
PICON_BENCH_DIR="$scratch/picons" "$old/bench/export/export_bench" \
  --benchmark_filter='^Floor' >/dev/null 2>&1
"$here/../cli/make-folder.sh" "$scratch/bench" 4000 4000
pngs=("$scratch"/picons/src-*/*.png)
i=0
for name in "$scratch"/bench/E2_Picon/*.png; do
  cp "${pngs[i % ${#pngs[@]}]}" "$name"
  i=$((i + 1))
done
# A few JPEGs of each size, the rest copies: the conversion is what is compared, not ImageMagick.
jpgs=()
for ((i = 0; i < 16; i++)); do
  convert "${pngs[i * 97 % ${#pngs[@]}]}" -background white -alpha remove -quality 85 \
    "$scratch/$i.jpg"
  jpgs+=("$scratch/$i.jpg")
done
i=0
for name in "$scratch"/bench/Spark_Picon/*.jpg; do
  cp "${jpgs[i % 16]}" "$name"
  i=$((i + 1))
done

# A few damaged picons, so that the failure lines of stdout are compared too.
damaged=0
for name in "$scratch"/bench/E2_Picon/*.png; do
  ((damaged++ < 3)) || break
  head -c 700 "$name" >"$name.cut" && mv "$name.cut" "$name"
done
name=$(ls "$scratch"/bench/Spark_Picon/*.jpg | tail -n 1)
head -c 900 "$name" >"$name.cut" && mv "$name.cut" "$name"

run() {  # run BUILD FOLDER OPTIONS... -> $scratch/result/{stdout,status,to_Korvex}
  local build=$1 folder=$2
  shift 2
  rm -rf "$folder/to_Korvex" "$scratch/result"
  mkdir -p "$scratch/result"
  local status=0
  "$build/picon-converter" batch --dir "$folder" --export "$@" >"$scratch/result/stdout" \
    2>/dev/null || status=$?
  echo "$status" >"$scratch/result/status"
  mv "$folder/to_Korvex" "$scratch/result/to_Korvex" 2>/dev/null || true
}

failed=0
folders=("$scratch/demo" "$scratch/bench")
for folder in "${extra[@]}"; do folders+=("$(cd "$folder" && pwd)"); done
for path in "${folders[@]}"; do
  folder=$(basename "$path")
  for options in "" "--keep-size" "--keep-aspect"; do
    # shellcheck disable=SC2086 # the options are words
    run "$old" "$path" $options
    rm -rf "$scratch/before"
    mv "$scratch/result" "$scratch/before"
    # shellcheck disable=SC2086
    run "$new" "$path" $options
    files=$(find "$scratch/result/to_Korvex" -type f 2>/dev/null | wc -l)
    if diff -r "$scratch/before" "$scratch/result" >/dev/null; then
      echo "same: $folder ${options:-(resized)}, $files files, exit $(cat "$scratch/result/status")"
    else
      echo "DIFFERENT: $folder ${options:-(resized)}"
      diff -r "$scratch/before" "$scratch/result" | head -n 20
      failed=1
    fi
  done
done
exit $failed
