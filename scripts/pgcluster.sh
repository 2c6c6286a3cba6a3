# A throwaway PostgreSQL cluster for the tests and benchmarks. Source this file, then call
# pg_cluster_start (it exports OSTIV_TEST_PGHOST, OSTIV_TEST_PGPORT and OSTIV_TEST_PGUSER, and
# OSTIV_TEST_PGCTL: a script taking "stop", "stop-immediate" or "start", for the tests of a server
# that goes away, and OSTIV_TEST_PGTCPHOST) and pg_cluster_stop. The server listens on a unix socket
# in its own temporary folder and on 127.0.0.1 with TLS (a self-signed certificate made here, for
# the tests of encrypted connections), on a port that was free; it runs as a non-root user and
# trusts local logins: it holds nothing but test data.
# Beside it, when Debian's pgbouncer is installed, a throwaway pooler in transaction pooling with
# two server connections per database, as a team would put in front of its server: every database
# of the server under its own name, logged in as the server's owner. pg_cluster_start exports
# OSTIV_TEST_POOLERHOST (its socket folder) and OSTIV_TEST_POOLERPORT; pg_cluster_stop stops it.

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
OSTIV_PG_ROOT=

pg_cluster_start() {
    OSTIV_PG_ROOT=$(mktemp -d /tmp/ostiv-pg.XXXXXX)
    local as_owner=
    if [ "$(id -u)" -eq 0 ]; then
        # The server refuses to run as root.
        chown postgres: "$OSTIV_PG_ROOT"
        as_owner="runuser -u postgres --"
    fi
    (cd "$OSTIV_PG_ROOT" && $as_owner "$PG_BIN/initdb" -D "$OSTIV_PG_ROOT/data" -U postgres -A trust -E UTF8 \
        --locale=C.UTF-8 >"$OSTIV_PG_ROOT/initdb.log")
    # Every role is trusted but one, which the tests use to see a password asked for.
    $as_owner sed -i '1i local all ostiv_secret scram-sha-256' "$OSTIV_PG_ROOT/data/pg_hba.conf"
    echo 'host all all 127.0.0.1/32 trust' | $as_owner tee -a "$OSTIV_PG_ROOT/data/pg_hba.conf" >/dev/null
    # A throwaway certificate, valid for the run only, so that TCP connections speak TLS as a
    # server's usually do.
    $as_owner openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost \
        -keyout "$OSTIV_PG_ROOT/data/server.key" -out "$OSTIV_PG_ROOT/data/server.crt" 2>/dev/null
    $as_owner chmod 600 "$OSTIV_PG_ROOT/data/server.key"
    # Started and stopped by one script, which the tests use too, so that a restart comes back on
    # the same socket with the same settings. Durability is pointless for a cluster that is thrown
    # away; without it the tests run faster.
    # A free port: another cluster (a developer's, a second run) may hold the usual one.
    local port
    port=$(pg_free_port)
    local options="-c listen_addresses=127.0.0.1 -c unix_socket_directories=$OSTIV_PG_ROOT -p $port -c ssl=on"
    options+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    cat >"$OSTIV_PG_ROOT/control" <<SCRIPT
#!/bin/sh
cd "$OSTIV_PG_ROOT" || exit 1
case "\$1" in
    start) exec $as_owner "$PG_BIN/pg_ctl" -D "$OSTIV_PG_ROOT/data" -l "$OSTIV_PG_ROOT/server.log" -w -t 60 \\
        -o "$options" start >/dev/null ;;
    stop) exec $as_owner "$PG_BIN/pg_ctl" -D "$OSTIV_PG_ROOT/data" -m fast -w -t 60 stop >/dev/null ;;
    stop-immediate) exec $as_owner "$PG_BIN/pg_ctl" -D "$OSTIV_PG_ROOT/data" -m immediate -w -t 60 stop >/dev/null ;;
    *) echo "usage: \$0 start|stop|stop-immediate" >&2; exit 2 ;;
esac
SCRIPT
    chmod 755 "$OSTIV_PG_ROOT/control"
    "$OSTIV_PG_ROOT/control" start
    export OSTIV_TEST_PGHOST=$OSTIV_PG_ROOT OSTIV_TEST_PGPORT=$port OSTIV_TEST_PGUSER=postgres
    export OSTIV_TEST_PGTCPHOST=127.0.0.1
    export OSTIV_TEST_PGCTL=$OSTIV_PG_ROOT/control
    command -v pgbouncer >/dev/null && pg_pooler_start "$port" "$as_owner"
    return 0
}

# A port nothing listens on.
pg_free_port() {
    local port
    for _ in 1 2 3 4 5 6 7 8; do
        port=$((20000 + RANDOM % 30000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
    done
    echo "$port"
}

pg_pooler_start() {
    local server_port=$1 as_owner=$2 port
    port=$(pg_free_port)
    $as_owner mkdir "$OSTIV_PG_ROOT/pooler"
    $as_owner tee "$OSTIV_PG_ROOT/pooler/pgbouncer.ini" >/dev/null <<INI
[databases]
* = host=$OSTIV_PG_ROOT port=$server_port user=postgres

[pgbouncer]
listen_addr = 127.0.0.1
listen_port = $port
unix_socket_dir = $OSTIV_PG_ROOT/pooler
auth_type = any
pool_mode = transaction
default_pool_size = 2
max_client_conn = 200
logfile = $OSTIV_PG_ROOT/pooler/pgbouncer.log
pidfile = $OSTIV_PG_ROOT/pooler/pgbouncer.pid
INI
    (cd "$OSTIV_PG_ROOT" && $as_owner pgbouncer -d -q "$OSTIV_PG_ROOT/pooler/pgbouncer.ini")
    export OSTIV_TEST_POOLERHOST=$OSTIV_PG_ROOT/pooler OSTIV_TEST_POOLERPORT=$port
}

pg_pooler_stop() {
    local pid
    pid=$(cat "$OSTIV_PG_ROOT/pooler/pgbouncer.pid" 2>/dev/null) || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
}

pg_cluster_stop() {
    [ -n "$OSTIV_PG_ROOT" ] || return 0
    pg_pooler_stop
    "$OSTIV_PG_ROOT/control" stop 2>/dev/null || true
    rm -rf "$OSTIV_PG_ROOT"
    OSTIV_PG_ROOT=
}
