#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: `cluster.sh start DIR` makes a
# new cluster in DIR/data that listens on a free port of 127.0.0.1 only (no
# Unix socket), with the superuser "postgres" whose random password is in
# DIR/pgpass; DIR/uri then holds the superuser's connection URI. `stop DIR`
# stops it and removes DIR, `pause DIR` stops it and keeps it, `resume DIR`
# starts it again on the same port. The server never runs as root: a root
# caller runs it as "nobody". fsync is off, since nothing in it is kept.
set -euo pipefail
action=$1
dir=$2

bin=""
for candidate in /usr/lib/postgresql/*/bin; do
  [ -x "$candidate/initdb" ] && bin=$candidate
done
[ -n "$bin" ] || { echo "cluster.sh: no PostgreSQL server (initdb) is installed" >&2; exit 1; }

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}

server_start() {
  as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/data/server.log" -w -t 60 -s \
    -o "-c listen_addresses=127.0.0.1 -c port=$(cat "$dir/port") -c unix_socket_directories= -c fsync=off -c full_page_writes=off -c synchronous_commit=off -c max_connections=200" start
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case $action in
start)
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" -D "$dir/data" -m immediate -s stop || true
  fi
  rm -rf "$dir"
  mkdir -p "$dir/data"
  chmod 755 "$dir"
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  (umask 077; printf '%s\n' "$password" >"$dir/password")
  if [ "$(id -u)" -eq 0 ]; then chown nobody:nogroup "$dir/data" "$dir/password"; fi
  chmod 700 "$dir/data"
  as_server test -x "$dir" || { echo "cluster.sh: the server's user cannot reach $dir" >&2; exit 1; }
  as_server "$bin/initdb" -D "$dir/data" -U postgres --pwfile="$dir/password" \
    --auth-host=scram-sha-256 --auth-local=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  rm -f "$dir/password"
  for attempt in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    port_in_use "$port" && continue
    echo "$port" >"$dir/port"
    if server_start; then
      (umask 077; printf '127.0.0.1:%s:*:postgres:%s\n' "$port" "$password" >"$dir/pgpass")
      echo "postgresql://postgres@127.0.0.1:$port/postgres" >"$dir/uri"
      exit 0
    fi
  done
  cat "$dir/data/server.log" >&2
  exit 1
  ;;
pause)
  as_server "$bin/pg_ctl" -D "$dir/data" -m fast -w -s stop
  ;;
resume)
  server_start
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" -D "$dir/data" -m immediate -w -s stop || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: cluster.sh start|pause|resume|stop DIR" >&2
  exit 2
  ;;
esac
