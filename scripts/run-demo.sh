#!/usr/bin/env bash
# Installs what is needed, builds, creates the demo database on the embedded SQLite engine
# (first run only) and opens the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
DATA="${XDG_DATA_HOME:-$HOME/.local/share}/krv3"
DB="$DATA/db/krv3.sqlite"
if [ ! -f "$DB" ]; then
  build/apps/krv3-admin/krv3-admin --sqlite "$DB" init
  build/apps/krv3-admin/krv3-admin --sqlite "$DB" seed-demo
fi
exec build/apps/krv3/krv3 "$@"
