#!/usr/bin/env bash
# A throwaway PostgreSQL primary with a streaming standby, for the test of a standby that takes
# over. Both listen on unix sockets in FOLDER only; the primary commits only once the standby has
# applied the commit (synchronous_commit = remote_apply), as a team that loses no acknowledged
# write runs it.
#   pgpair.sh start FOLDER      makes and starts both; prints "PRIMARY_PORT STANDBY_PORT"
#   pgpair.sh fail-over FOLDER  stops the primary at once (as a crash) and promotes the standby
#   pgpair.sh stop FOLDER       stops whatever still runs
set -euo pipefail
source "$(dirname "$0")/../scripts/pgcluster.sh" # PG_BIN, pg_free_port
command=$1 folder=$2

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    # The server refuses to run as root.
    as_owner=(runuser -u postgres --)
fi
ctl() { (cd "$folder" && "${as_owner[@]}" "$PG_BIN/pg_ctl" "$@" >/dev/null); }

case "$command" in
start)
    [ "$(id -u)" -eq 0 ] && chown postgres: "$folder"
    primary=$(pg_free_port)
    standby=$(pg_free_port)
    (cd "$folder" && "${as_owner[@]}" "$PG_BIN/initdb" -D "$folder/primary" -U postgres -A trust -E UTF8 \
        --locale=C.UTF-8 >"$folder/initdb.log")
    common="-c listen_addresses= -c unix_socket_directories=$folder -c fsync=off"
    ctl -D "$folder/primary" -l "$folder/primary.log" -w -t 60 \
        -o "$common -p $primary -c synchronous_standby_names=* -c synchronous_commit=remote_apply" start
    (cd "$folder" && "${as_owner[@]}" "$PG_BIN/pg_basebackup" -h "$folder" -p "$primary" -U postgres \
        -D "$folder/standby" -R -X stream)
    ctl -D "$folder/standby" -l "$folder/standby.log" -w -t 60 -o "$common -p $standby" start
    echo "$primary $standby"
    ;;
fail-over)
    ctl -D "$folder/primary" -m immediate -w -t 60 stop
    ctl -D "$folder/standby" -w -t 60 promote
    ;;
stop)
    for server in primary standby; do
        [ -f "$folder/$server/postmaster.pid" ] && ctl -D "$folder/$server" -m immediate -w -t 60 stop || true
    done
    ;;
*)
    echo "usage: $0 start|fail-over|stop FOLDER" >&2
    exit 2
    ;;
esac
