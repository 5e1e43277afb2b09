#!/usr/bin/env bash
# Concurrency run: several clients at once, each its own process and connection, store, process,
# cancel and pay orders and receptions (and budget entries and change orders) on one PostgreSQL
# database through the record rules and services; then `krv3-admin verify` must find every total,
# balance and status equal to the rows below it, and the documents counted show what was done.
# Usage: bash bench/concurrencia.sh [CLIENTS] [SECONDS]   (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
CLIENTS=${1:-8}
SECONDS_RUN=${2:-60}
ADMIN=build/apps/krv3-admin/krv3-admin
LOADER=build/bench/krv3_carga_presupuesto
eval "$(bash scripts/start-test-postgres.sh)"
export KRV3_TEST_PG
SCHEMA=krv3concurrencia
PGOPTIONS='--client-min-messages=warning' psql "$KRV3_TEST_PG" -qc "DROP SCHEMA IF EXISTS $SCHEMA CASCADE; CREATE SCHEMA $SCHEMA" >/dev/null
trap 'PGOPTIONS=--client-min-messages=warning psql "$KRV3_TEST_PG" -qc "DROP SCHEMA $SCHEMA CASCADE" >/dev/null' EXIT
CONN=(--pg-env KRV3_TEST_PG --schema "$SCHEMA")
"$ADMIN" "${CONN[@]}" init >/dev/null
"$ADMIN" "${CONN[@]}" seed-demo >/dev/null
count() { psql "$KRV3_TEST_PG" -Atqc "SET search_path TO $SCHEMA; $1"; }
antes=$(count "SELECT COUNT(*) FROM KRVOCC")
pids=()
for _ in $(seq 1 "$CLIENTS"); do
  "$LOADER" pg KRV3_TEST_PG "$SCHEMA" 2>/dev/null &
  pids+=($!)
done
sleep "$SECONDS_RUN"
kill "${pids[@]}" 2>/dev/null || true
wait 2>/dev/null || true
echo "$CLIENTS clients for $SECONDS_RUN s:" \
  "$(( $(count "SELECT COUNT(*) FROM KRVOCC") - antes )) orders," \
  "$(count "SELECT COUNT(*) FROM KRVRecC WHERE Procesada = 1") receptions processed," \
  "$(count "SELECT COUNT(*) FROM KRVRecC WHERE Estatus = 'Cancelada'") cancelled," \
  "$(count "SELECT COUNT(*) FROM KRVRecPago WHERE Estatus = 'Pagado'") payments paid"
"$ADMIN" "${CONN[@]}" verify
