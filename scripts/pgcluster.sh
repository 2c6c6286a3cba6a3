# A throwaway PostgreSQL cluster for the tests and benchmarks. Source this file, then call
# pg_cluster_start (it exports OSTIV_TEST_PGHOST, OSTIV_TEST_PGPORT and OSTIV_TEST_PGUSER) and
# pg_cluster_stop. The server listens on a unix socket in its own temporary folder only, runs as a
# non-root user, and trusts local logins: it holds nothing but test data.

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
OSTIV_PG_ROOT=
pg_as_owner=()

pg_cluster_start() {
    OSTIV_PG_ROOT=$(mktemp -d /tmp/ostiv-pg.XXXXXX)
    pg_as_owner=()
    if [ "$(id -u)" -eq 0 ]; then
        # The server refuses to run as root.
        chown postgres: "$OSTIV_PG_ROOT"
        pg_as_owner=(runuser -u postgres --)
    fi
    (
        cd "$OSTIV_PG_ROOT"
        "${pg_as_owner[@]}" "$PG_BIN/initdb" -D "$OSTIV_PG_ROOT/data" -U postgres -A trust -E UTF8 \
            --locale=C.UTF-8 >"$OSTIV_PG_ROOT/initdb.log"
        # Durability is pointless for a cluster that is thrown away; without it the tests run faster.
        "${pg_as_owner[@]}" "$PG_BIN/pg_ctl" -D "$OSTIV_PG_ROOT/data" -l "$OSTIV_PG_ROOT/server.log" -w \
            -o "-c listen_addresses='' -c unix_socket_directories=$OSTIV_PG_ROOT -p 5432 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
            start >/dev/null
    )
    export OSTIV_TEST_PGHOST=$OSTIV_PG_ROOT OSTIV_TEST_PGPORT=5432 OSTIV_TEST_PGUSER=postgres
}

pg_cluster_stop() {
    [ -n "$OSTIV_PG_ROOT" ] || return 0
    (cd "$OSTIV_PG_ROOT" && "${pg_as_owner[@]}" "$PG_BIN/pg_ctl" -D "$OSTIV_PG_ROOT/data" -m fast -w stop >/dev/null) || true
    rm -rf "$OSTIV_PG_ROOT"
    OSTIV_PG_ROOT=
}
