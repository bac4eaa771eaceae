#!/usr/bin/env bash
# Builds and runs the save-file reader's fuzz target for a bounded time, starting from the seed
# corpus in fuzz/corpus (left unchanged; new finds go to build/fuzz/corpus):
#   fuzz/run.sh [SECONDS] [extra libFuzzer options...]     (default 600 seconds)
# Exits non-zero when the fuzzer finds a crash; the input is kept in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
target=$(fuzz/build.sh build/fuzz | tail -1)
mkdir -p build/fuzz/corpus build/fuzz/artifacts
exec "$target" -max_total_time="$seconds" -print_final_stats=1 -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
  -dict=fuzz/nrbf.dict -artifact_prefix=build/fuzz/artifacts/ "$@" build/fuzz/corpus fuzz/corpus
