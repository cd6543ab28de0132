#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: `cluster.sh start DIR` makes a
# new cluster that listens on a free port of 127.0.0.1 only (no Unix socket,
# so no socket folder or lock file is shared with any other server), with the
# superuser "postgres" whose random password is in DIR/pgpass; DIR/port holds
# the port and DIR/uri the superuser's connection URI. `stop DIR` stops it and
# removes it and DIR, `pause DIR` stops it and keeps it, `resume DIR` starts
# it again on the same port, `tls DIR` gives it a self-signed certificate and
# starts it again offering TLS. fsync is off, since nothing in it is kept.
#
# The cluster's own files are in a new temporary folder of their own, named in
# DIR/cluster, never in DIR: the server never runs as root, and a root caller
# runs it as "nobody", who may not reach DIR (a build folder under /root).
# Several clusters, of several test runs, live side by side.
set -euo pipefail
action=$1
dir=$(realpath -m "$2")

bin=""
for candidate in /usr/lib/postgresql/*/bin; do
  [ -x "$candidate/initdb" ] && bin=$candidate
done
[ -n "$bin" ] || { echo "cluster.sh: no PostgreSQL server (initdb) is installed" >&2; exit 1; }

root=false
[ "$(id -u)" -eq 0 ] && root=true

# The server's programs, as "nobody" for root, from a folder that user can read.
as_server() {
  if $root; then
    (cd / && exec setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@")
  else
    "$@"
  fi
}

# The cluster's folder, as DIR names it; only a folder this script made.
cluster_of() {
  [ -f "$dir/cluster" ] || return 1
  local cluster
  cluster=$(cat "$dir/cluster")
  case $cluster in
  */valto-postgres.*) printf '%s\n' "$cluster" ;;
  *) echo "cluster.sh: $dir/cluster does not name a test cluster" >&2; return 1 ;;
  esac
}

server_start() {
  local cluster=$1
  as_server "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 -s \
    -o "-c listen_addresses=127.0.0.1 -c port=$(cat "$dir/port") -c unix_socket_directories= -c fsync=off -c full_page_writes=off -c synchronous_commit=off -c max_connections=200" start
}

# Stops the server of DIR, if one runs, and removes its files and DIR.
remove() {
  local cluster
  if cluster=$(cluster_of 2>/dev/null); then
    if [ -f "$cluster/data/postmaster.pid" ]; then
      as_server "$bin/pg_ctl" -D "$cluster/data" -m immediate -w -s stop || true
    fi
    rm -rf "$cluster"
  fi
  rm -rf "$dir"
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case $action in
start)
  remove  # a cluster left by a run that was killed
  trap remove EXIT  # nothing is left by a start that fails
  mkdir -p "$dir"
  # /tmp for root, whose TMPDIR "nobody" may not reach.
  if $root; then tmp=/tmp; else tmp=${TMPDIR:-/tmp}; fi
  cluster=$(mktemp -d "$tmp/valto-postgres.XXXXXX")
  printf '%s\n' "$cluster" >"$dir/cluster"
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  (umask 077; printf '%s\n' "$password" >"$cluster/password")
  if $root; then chown -R nobody:nogroup "$cluster"; fi
  as_server "$bin/initdb" -D "$cluster/data" -U postgres --pwfile="$cluster/password" \
    --auth-host=scram-sha-256 --auth-local=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  rm -f "$cluster/password"
  # A port that another server (another test run) takes first makes the
  # start fail; then another port is tried.
  for attempt in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    port_in_use "$port" && continue
    echo "$port" >"$dir/port"
    if server_start "$cluster"; then
      (umask 077; printf '127.0.0.1:%s:*:postgres:%s\n' "$port" "$password" >"$dir/pgpass")
      echo "postgresql://postgres@127.0.0.1:$port/postgres" >"$dir/uri"
      trap - EXIT
      exit 0
    fi
  done
  cat "$cluster/server.log" >&2
  exit 1
  ;;
pause)
  cluster=$(cluster_of)
  as_server "$bin/pg_ctl" -D "$cluster/data" -m fast -w -s stop
  ;;
resume)
  server_start "$(cluster_of)"
  ;;
tls)
  cluster=$(cluster_of)
  as_server openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 \
    -keyout "$cluster/data/server.key" -out "$cluster/data/server.crt" >"$dir/openssl.log" 2>&1 ||
    { cat "$dir/openssl.log" >&2; exit 1; }
  as_server chmod 600 "$cluster/data/server.key"
  echo "ssl = on" | as_server tee -a "$cluster/data/postgresql.conf" >/dev/null
  as_server "$bin/pg_ctl" -D "$cluster/data" -m fast -w -s stop
  server_start "$cluster"
  ;;
stop)
  remove
  ;;
*)
  echo "usage: cluster.sh start|pause|resume|tls|stop DIR" >&2
  exit 2
  ;;
esac
