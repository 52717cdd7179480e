#!/usr/bin/env bash
# Fails, naming each file, where a C++ file of the checkout differs from the house style
# (.clang-format). clang-format -i on the named files puts them right.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
differing=()
for file in "${files[@]}"; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || differing+=("$file")
done
if [ ${#differing[@]} -gt 0 ]; then
  printf 'Differs from .clang-format: %s\n' "${differing[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files in the house style"
