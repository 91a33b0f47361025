#!/usr/bin/env bash
# A throwaway PostgreSQL server on loopback for the server-dialect tests.
#   scripts/pg.sh start DIR   starts it with its data in DIR and prints the connection settings
#   scripts/pg.sh stop DIR    stops it and removes DIR
# EMR_PG_MAX_CONNECTIONS and EMR_PG_SHARED_BUFFERS size the server (200 and PostgreSQL's default);
# the many-seat benchmark raises both.
# The server refuses to run as root, so it runs as the unprivileged system user "emrpg".
set -euo pipefail
action=$1
dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

# The first loopback port from 55432 on that nobody listens on, unless EMR_PG_PORT names one.
free_port() {
  local p
  for p in $(seq 55432 55499); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  echo "no free port in 55432-55499" >&2
  return 1
}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u emrpg -- "$@"
  else
    "$@"
  fi
}

case "$action" in
  start)
    port=${EMR_PG_PORT:-$(free_port)}
    if [ "$(id -u)" -eq 0 ] && ! id emrpg >/dev/null 2>&1; then
      useradd --system --no-create-home --shell /usr/sbin/nologin emrpg
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown emrpg "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U emrpg -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
      -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=${EMR_PG_MAX_CONNECTIONS:-200}${EMR_PG_SHARED_BUFFERS:+ -c shared_buffers=$EMR_PG_SHARED_BUFFERS}" start >/dev/null
    echo "host=127.0.0.1 port=$port user=emrpg"
    ;;
  stop)
    if [ -d "$dir/data" ]; then
      as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
