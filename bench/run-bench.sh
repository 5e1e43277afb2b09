#!/usr/bin/env bash
# Builds and runs the frame benchmarks on SQLite and on the local PostgreSQL server.
# Each line prints the frame's rate, the bare driver's rate for the same rows, and the frame's
# time over the driver's (1.00 = no overhead), all measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
N=${1:-2000}
bash scripts/build.sh >/dev/null
eval "$(bash scripts/start-test-postgres.sh)"
export KRV3_TEST_PG
build/bench/krv3_bench_frame sqlite "$N"
build/bench/krv3_bench_frame pg KRV3_TEST_PG "$N"
build/bench/krv3_bench_catalog "${CATALOG_ROWS:-200000}"
build/bench/krv3_bench_report "${REPORT_ROWS:-10000}" "${EXPORT_ROWS:-200000}"
build/bench/krv3_bench_presupuesto sqlite
build/bench/krv3_bench_presupuesto pg KRV3_TEST_PG
build/bench/krv3_bench_contrato sqlite
build/bench/krv3_bench_contrato pg KRV3_TEST_PG
build/bench/krv3_bench_orden sqlite
build/bench/krv3_bench_orden pg KRV3_TEST_PG
build/bench/krv3_bench_comprometido sqlite
build/bench/krv3_bench_comprometido pg KRV3_TEST_PG
build/bench/krv3_bench_dinero sqlite
build/bench/krv3_bench_dinero pg KRV3_TEST_PG
