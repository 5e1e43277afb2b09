#!/usr/bin/env bash
# Concurrency run: several clients at once, each its own process and connection, store, process,
# cancel and pay orders and receptions (and budget entries and change orders) on one PostgreSQL
# database through the record rules and services; then `krv3-admin verify` must find every total,
# balance and status equal to the rows below it, and the documents counted show what was done.
# Usage: bash bench/concurrencia.sh [CLIENTS] [SECONDS]   (after scripts/build.sh)
#
# Fixed run: bash bench/concurrencia.sh --fixed CLIENTS DOCUMENTS
# Each client takes DOCUMENTS whole documents through their life (an order stored and processed,
# its invoice received and processed to credit, the payment paid), all clients at once; then there
# must be exactly CLIENTS x DOCUMENTS new orders, receptions and paid payments, and `verify` must
# find no difference. It prints the time taken and the documents per second, and fails otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
FIXED=0
if [[ "${1:-}" == "--fixed" ]]; then
  FIXED=1
  shift
fi
CLIENTS=${1:-8}
if (( FIXED )); then DOCUMENTS=${2:-100}; else SECONDS_RUN=${2:-60}; fi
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

if (( FIXED )); then
  cuenta() {
    echo "$(count "SELECT COUNT(*) FROM KRVOCC WHERE Procesada = 1") $(count "SELECT COUNT(*) FROM KRVRecC WHERE Procesada = 1") $(count "SELECT COUNT(*) FROM KRVRecPago WHERE Estatus = 'Pagado' AND Tipo = 'PAGO'")"
  }
  read -r oc0 rec0 pago0 <<<"$(cuenta)"
  logs=$(mktemp -d)
  inicio=$(date +%s.%N)
  pids=()
  for i in $(seq 1 "$CLIENTS"); do
    "$LOADER" pg KRV3_TEST_PG "$SCHEMA" --fixed "$DOCUMENTS" >"$logs/$i.out" 2>"$logs/$i.err" &
    pids+=($!)
  done
  fallos=0
  for pid in "${pids[@]}"; do
    wait "$pid" || fallos=$((fallos + 1))
  done
  fin=$(date +%s.%N)
  read -r oc1 rec1 pago1 <<<"$(cuenta)"
  total=$((CLIENTS * DOCUMENTS))
  segundos=$(awk -v a="$inicio" -v b="$fin" 'BEGIN { printf "%.2f", b - a }')
  echo "$CLIENTS clients x $DOCUMENTS documents in $segundos s:" \
    "$((oc1 - oc0)) orders, $((rec1 - rec0)) receptions processed, $((pago1 - pago0)) payments paid;" \
    "$(awk -v n="$total" -v s="$segundos" 'BEGIN { printf "%.1f", n / s }') documents/s"
  ok=1
  if (( fallos > 0 )); then
    echo "$fallos clients did not get every document through:"
    cat "$logs"/*.out; sort "$logs"/*.err | uniq -c | sort -rn | head -10
    ok=0
  fi
  for n in "$((oc1 - oc0))" "$((rec1 - rec0))" "$((pago1 - pago0))"; do
    if (( n != total )); then echo "expected $total of each"; ok=0; break; fi
  done
  rm -rf "$logs"
  "$ADMIN" "${CONN[@]}" verify || ok=0
  (( ok )) || exit 1
  exit 0
fi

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
