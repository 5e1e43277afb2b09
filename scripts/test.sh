#!/usr/bin/env bash
# Installs what is needed, builds, starts the local PostgreSQL server and runs every test:
# unit, database tests on SQLite and on PostgreSQL, widget tests offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
eval "$(bash scripts/start-test-postgres.sh)"
export KRV3_TEST_PG
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 600
