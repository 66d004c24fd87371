#!/usr/bin/env bash
# Runs every benchmark of a bench build: each module's bench/<module>/run.sh if it has one.
set -euo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")" && pwd)
for script in "$here"/*/run.sh; do
  [[ -x "$script" ]] || continue
  echo "== $script"
  "$script" "$build"
done
