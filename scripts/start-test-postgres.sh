#!/usr/bin/env bash
# Starts the local PostgreSQL 15 server (Debian's cluster "main"), creates the test role and
# database, and prints the KRV3_TEST_PG connection string the database tests read.
# Usage: eval "$(bash scripts/start-test-postgres.sh)"
set -euo pipefail

ROLE=${KRV3_PG_ROLE:-krv3test}
PASS=${KRV3_PG_PASSWORD:-krv3test}
DB=${KRV3_PG_DATABASE:-krv3test}
PORT=${KRV3_PG_PORT:-5432}

if [ "$(id -u)" -eq 0 ]; then
  SUDO=
  as_postgres() { runuser -u postgres -- "$@"; }
else
  SUDO=sudo
  as_postgres() { sudo -u postgres "$@"; }
fi

if ! pg_lsclusters -h 2>/dev/null | grep -q '^15 main'; then
  $SUDO pg_createcluster 15 main --port "$PORT" >&2
fi
if ! pg_lsclusters -h | grep '^15 main' | grep -q online; then
  $SUDO pg_ctlcluster 15 main start >&2
fi
PORT=$(pg_lsclusters -h | awk '$1=="15" && $2=="main" {print $3}')

for _ in $(seq 1 30); do
  as_postgres psql -p "$PORT" -qAtc 'SELECT 1' >/dev/null 2>&1 && break
  sleep 1
done

as_postgres psql -p "$PORT" -v ON_ERROR_STOP=1 -qAt >&2 <<SQL
DO \$\$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '$ROLE') THEN
    CREATE ROLE $ROLE LOGIN PASSWORD '$PASS';
  ELSE
    ALTER ROLE $ROLE LOGIN PASSWORD '$PASS';
  END IF;
END
\$\$;
SQL
if ! as_postgres psql -p "$PORT" -qAtc "SELECT 1 FROM pg_database WHERE datname = '$DB'" | grep -q 1; then
  as_postgres createdb -p "$PORT" -O "$ROLE" "$DB" >&2
fi

echo "export KRV3_TEST_PG='host=127.0.0.1 port=$PORT dbname=$DB user=$ROLE password=$PASS'"
