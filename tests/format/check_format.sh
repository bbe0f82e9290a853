#!/usr/bin/env bash
# Every C++ file of the tree is laid out as .clang-format says.
# Usage: check_format.sh SOURCE_DIR [CLANG_FORMAT]
# Prints the files that differ and how to mend them; exits 1 if any does.
set -euo pipefail
root="$1"
clang_format="${2:-clang-format}"
cd "$root"
mapfile -t files < <(git ls-files --cached --others --exclude-standard "*.cpp" "*.h" 2>/dev/null || find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
differ=()
for f in "${files[@]}"; do
  if ! "$clang_format" --dry-run -Werror "$f" >/dev/null 2>&1; then
    differ+=("$f")
  fi
done
if ((${#differ[@]} > 0)); then
  echo "${#differ[@]} file(s) differ from .clang-format:"
  printf '  %s\n' "${differ[@]}"
  echo "mend with: clang-format -i ${differ[*]}"
  exit 1
fi
echo "${#files[@]} files laid out as .clang-format says"
