#!/usr/bin/env bash
# Kill test: budget entries, change orders, the contract recalculations, purchase orders and their
# receptions and payments are stored, processed, cancelled and deleted through the record rules and
# services while the process is killed with SIGKILL at random moments; after each kill `krv3-admin verify` must find every
# work's totals equal to its entries. Runs on SQLite and on the local PostgreSQL server.
# Usage: bash bench/kill-test.sh [KILLS]   (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
KILLS=${1:-20}
ADMIN=build/apps/krv3-admin/krv3-admin
LOADER=build/bench/krv3_carga_presupuesto
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work XDG_CONFIG_HOME=$work

run() { # engine, connection words for krv3-admin, loader words
  local engine=$1 failures=0
  shift

  "$ADMIN" "${CONN[@]}" init --replace >/dev/null
  "$ADMIN" "${CONN[@]}" seed-demo >/dev/null
  for i in $(seq 1 "$KILLS"); do
    "$LOADER" "${LOAD[@]}" 2>/dev/null &
    pid=$!
    sleep "0.$(( (RANDOM % 9) + 1 ))$(( RANDOM % 10 ))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if ! out=$("$ADMIN" "${CONN[@]}" verify 2>&1); then
      failures=$((failures + 1))
      echo "$engine kill $i: verify found differences:" >&2
      echo "$out" | tail -5 >&2
      "$ADMIN" "${CONN[@]}" verify --repair >/dev/null 2>&1 || true
    fi
  done
  echo "$engine: $KILLS kills, $failures with differences"
  [ "$failures" -eq 0 ]
}

status=0
CONN=(--sqlite "$work/kill.sqlite"); LOAD=(sqlite "$work/kill.sqlite")
touch "$work/kill.sqlite"
run sqlite || status=1

eval "$(bash scripts/start-test-postgres.sh)"
export KRV3_TEST_PG
CONN=(--pg-env KRV3_TEST_PG --schema krv3kill); LOAD=(pg KRV3_TEST_PG krv3kill)
PGOPTIONS='--client-min-messages=warning' psql "$KRV3_TEST_PG" -qc 'DROP SCHEMA IF EXISTS krv3kill CASCADE; CREATE SCHEMA krv3kill' >/dev/null
run postgresql || status=1
PGOPTIONS='--client-min-messages=warning' psql "$KRV3_TEST_PG" -qc 'DROP SCHEMA krv3kill CASCADE' >/dev/null
exit $status
