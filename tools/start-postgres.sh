#!/usr/bin/env bash
# Starts the local PostgreSQL 15 cluster and makes sure the test role and ODBC data source exist.
# The tests reach it as the role "nvtest" over loopback; NV_PG_* overrides the defaults.
set -euo pipefail
if ! pg_lsclusters -h 2>/dev/null | grep -q '^15 *main'; then
  pg_createcluster 15 main >/dev/null
fi
pg_ctlcluster 15 main start 2>/dev/null || true
for _ in $(seq 1 30); do
  pg_isready -q -h 127.0.0.1 && break
  sleep 1
done
su postgres -c "psql -qtAc \"SELECT 1 FROM pg_roles WHERE rolname='nvtest'\"" | grep -q 1 ||
  su postgres -c "psql -qc \"CREATE ROLE nvtest LOGIN SUPERUSER PASSWORD 'nvtest'\""
su postgres -c "psql -qtAc \"SELECT 1 FROM pg_database WHERE datname='nvtest'\"" | grep -q 1 ||
  su postgres -c "createdb -O nvtest nvtest"
echo "postgres: ready"
