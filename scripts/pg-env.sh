# Sourced by scripts that need a throwaway PostgreSQL on loopback: starts one, exports EMR_TEST_PG
# and stops it when the sourcing script exits. Expects $root to be the project folder.
pgdir=$(mktemp -d /tmp/emr-pg.XXXXXX)
chmod 755 "$pgdir"
trap 'bash "$root/scripts/pg.sh" stop "$pgdir"' EXIT
EMR_TEST_PG=$(bash "$root/scripts/pg.sh" start "$pgdir")
export EMR_TEST_PG
