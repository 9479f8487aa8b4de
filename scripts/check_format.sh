#!/usr/bin/env bash
# Fails when a tracked C++ file is not as clang-format (with the root .clang-format) writes it;
# `make format` fixes them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sources.sh
gw_sources '*.h' '*.hpp' '*.cpp' | xargs -0 clang-format --dry-run -Werror
echo "check_format: every C++ file is clang-format clean"
