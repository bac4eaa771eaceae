#!/usr/bin/env bash
# Builds the save-file reader's fuzz target with clang and libFuzzer (not part of the CMake build):
#   fuzz/build.sh [OUT_DIR]        (default build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/fuzz}
mkdir -p "$out"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc fuzz/nrbf_reader_fuzz.cpp src/platform/nrbf/*.cpp src/game/DataKS.cpp \
  -o "$out/nrbf_reader_fuzz"
echo "$out/nrbf_reader_fuzz"
