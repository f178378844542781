#!/usr/bin/env bash
# Runs one libFuzzer harness with AddressSanitizer and UndefinedBehaviorSanitizer.
#   scripts/fuzz.sh TARGET SECONDS
# TARGET: settings_file, filter_text, wm_profile, channel_list, category_tree,
# or "all" (each in turn for SECONDS). Builds with clang into build-fuzz/ (or
# $FW_FUZZ_BUILD_DIR). Inputs that reach new code are added to the target's
# corpus under fuzz/corpus/ only with FW_FUZZ_KEEP=1; crashers land in
# build-fuzz/findings/TARGET/ and the script fails.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FW_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
TARGET="${1:?usage: scripts/fuzz.sh TARGET SECONDS}"
SECONDS_EACH="${2:?usage: scripts/fuzz.sh TARGET SECONDS}"
ALL=(settings_file filter_text wm_profile channel_list category_tree)

if [ "$TARGET" = all ]; then
  for t in "${ALL[@]}"; do "$0" "$t" "$SECONDS_EACH"; done
  exit 0
fi
case " ${ALL[*]} " in *" $TARGET "*) ;; *) echo "unknown target $TARGET" >&2; exit 2 ;; esac

LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja "${LAUNCHER[@]}" -DFW_FUZZ=ON \
  -DFW_BUILD_TESTS=OFF -DFW_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target "fuzz_$TARGET" >/dev/null

SEEDS="$ROOT/fuzz/corpus/$TARGET"
# The tree reader reads the same format as the channel list.
[ "$TARGET" = category_tree ] && SEEDS="$ROOT/fuzz/corpus/channel_list"
WORK="$BUILD/corpus/$TARGET"
FINDINGS="$BUILD/findings/$TARGET"
mkdir -p "$WORK" "$FINDINGS"
cp -n "$SEEDS"/* "$WORK/" 2>/dev/null || true
BIN="$(find "$BUILD" -type f -name "fuzz_$TARGET" -perm -u+x | head -n1)"
DIRS=("$WORK")
[ "${FW_FUZZ_KEEP:-0}" = 1 ] && DIRS=("$SEEDS" "$WORK")
echo "fuzz: $TARGET for $SECONDS_EACH s"
"$BIN" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$FINDINGS/" "${DIRS[@]}" 2>&1 | grep -E "^stat::number_of_executed_units|ERROR|SUMMARY|Done" || true
if compgen -G "$FINDINGS/crash-*" >/dev/null || compgen -G "$FINDINGS/leak-*" >/dev/null \
  || compgen -G "$FINDINGS/timeout-*" >/dev/null; then
  echo "fuzz: $TARGET found problems in $FINDINGS" >&2
  exit 1
fi
