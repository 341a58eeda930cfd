# The private PostgreSQL cluster of the server benchmarks (sourced by
# bench_estado_pg.sh and bench_pacotes_pg.sh, with $build and $work set):
#
#   servidor_iniciar PORT    starts the cluster (Unix socket in $work/pg; its
#                            files in PG_DADOS, $work/pg/dados by default, e.g.
#                            a folder in /dev/shm when the disk is short;
#                            shared_buffers 512MB; LOG_SQL=1 logs every
#                            statement with its duration, in PG_DADOS/servidor.log),
#                            or uses the one running on PG_DADOS; sets $servidor
#   servidor_carregar HOME   loads HOME's main database once (bench_bpa
#                            --so-carregar, kept between runs); echoes its name
#   servidor_copiar DE PARA  PARA made anew as a copy of DE (CREATE DATABASE ... TEMPLATE)
#   servidor_casa DIR BANCO  a home in DIR whose settings name the database BANCO
#   servidor_parar           stops the cluster and removes its files
#   adm SQL                  runs SQL in the maintenance database
pg=$work/pg; dados=${PG_DADOS:-$pg/dados}
bin=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
como() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
adm() { psql -X -q -At -v ON_ERROR_STOP=1 -d "$servidor dbname=postgres" -c "$1"; }

servidor_iniciar() {
  local porta=$1 registro=""
  if como "$bin/pg_ctl" -D "$dados" status > /dev/null 2>&1; then
    # the running cluster's port and socket folder, from its pid file
    servidor="host=$(sed -n 5p "$dados/postmaster.pid") port=$(sed -n 4p "$dados/postmaster.pid") user=postgres"
    return 0
  fi
  servidor="host=$pg port=$porta user=postgres"
  rm -rf "$pg" "$dados"; mkdir -p "$pg" "$dados"; chmod 755 "$pg"; chmod 700 "$dados"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$pg" "$dados"; fi
  como "$bin/initdb" -D "$dados" -U postgres -A trust -E UTF8 --locale=C.UTF-8 > "$pg/initdb.log" 2>&1 \
    || { cat "$pg/initdb.log" >&2; return 1; }
  if [ "${LOG_SQL:-0}" = 1 ]; then registro="-c log_min_duration_statement=0"; fi
  como "$bin/pg_ctl" -D "$dados" -l "$dados/servidor.log" -w \
    -o "-k $pg -p $porta -c listen_addresses='' -c shared_buffers=512MB $registro" start > /dev/null \
    || { cat "$dados/servidor.log" >&2; return 1; }
}

servidor_carregar() {
  local registro=$work/carga-$(basename "$1").log
  "$build/bench/bench_bpa" --servidor "$servidor" --base "$1" --trabalho "$work/carga" --so-carregar > "$registro" \
    || { cat "$registro" >&2; return 1; }
  sed -n 's/^banco: //p' "$registro"
}

servidor_copiar() { adm "DROP DATABASE IF EXISTS $2 WITH (FORCE)"; adm "CREATE DATABASE $2 TEMPLATE $1"; }

servidor_casa() {
  rm -rf "$1"; mkdir -p "$1"; chmod 700 "$1"
  printf '[BancoDeDados]\nServidor=%s dbname=%s\n' "$servidor" "$2" > "$1/zentra.ini"; chmod 600 "$1/zentra.ini"
}

servidor_parar() { como "$bin/pg_ctl" -D "$dados" -m fast -w stop > /dev/null; rm -rf "$pg" "$dados"; }
