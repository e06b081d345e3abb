#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh
# Every package the build read must come from scripts/install-deps.sh, or a
# fresh machine fails where this one passed.
deps_check=../shared/tools/check-build-deps
if [ -x "$deps_check" ]; then
  "$deps_check" build
else
  echo "note: $deps_check not found; build packages not checked" >&2
fi
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j "$(nproc)"
