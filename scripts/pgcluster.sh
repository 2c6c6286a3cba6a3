# A throwaway PostgreSQL cluster for the tests and benchmarks. Source this file, then call
# pg_cluster_start (it exports OSTIV_TEST_PGHOST, OSTIV_TEST_PGPORT and OSTIV_TEST_PGUSER, and
# OSTIV_TEST_PGCTL: a script taking "stop", "stop-immediate" or "start", for the tests of a server
# that goes away, and OSTIV_TEST_PGTCPHOST) and pg_cluster_stop. The server listens on a unix socket
# in its own temporary folder and on 127.0.0.1 with TLS (a self-signed certificate made here, for
# the tests of encrypted connections), on a port that was free; it runs as a non-root user and
# trusts local logins: it holds nothing but test data.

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
    for _ in 1 2 3 4 5 6 7 8; do
        port=$((20000 + RANDOM % 30000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
    done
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
}

pg_cluster_stop() {
    [ -n "$OSTIV_PG_ROOT" ] || return 0
    "$OSTIV_PG_ROOT/control" stop 2>/dev/null || true
    rm -rf "$OSTIV_PG_ROOT"
    OSTIV_PG_ROOT=
}
