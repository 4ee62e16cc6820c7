#!/usr/bin/env bash
# Fails when a C++ file differs from what the project's .clang-format makes of it.
# To format a file: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror; then
    echo "check-format: run clang-format -i on the files above" >&2
    exit 1
fi
echo "check-format: every C++ file is as .clang-format makes it"
