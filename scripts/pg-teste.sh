#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, on a local socket in a
# temporary folder:
#   scripts/pg-teste.sh iniciar ARQUIVO   starts it; ARQUIVO receives the connection string
#   scripts/pg-teste.sh parar ARQUIVO     stops it and removes its folder
set -euo pipefail
acao=${1:?iniciar ou parar}
arquivo=${2:?arquivo da conexão}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/initdb" ] || { echo "PostgreSQL não instalado (pacote postgresql): rode scripts/dependencias.sh" >&2; exit 1; }

# the server refuses to run as root: it runs as the postgres user then
como() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

parar() {
  local pasta=$1
  [ -d "$pasta/dados" ] && como "$bin/pg_ctl" -D "$pasta/dados" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$pasta"
}

case "$acao" in
  iniciar)
    # a cluster left by an earlier run goes first
    if [ -f "$arquivo.pasta" ]; then parar "$(cat "$arquivo.pasta")"; rm -f "$arquivo.pasta"; fi
    pasta=$(mktemp -d /tmp/zentra-pg.XXXXXX)
    chmod 755 "$pasta"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$pasta"
    como "$bin/initdb" -D "$pasta/dados" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$pasta/initdb.log" 2>&1 \
      || { cat "$pasta/initdb.log" >&2; exit 1; }
    como "$bin/pg_ctl" -D "$pasta/dados" -l "$pasta/servidor.log" -w \
      -o "-k $pasta -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null || { cat "$pasta/servidor.log" >&2; exit 1; }
    mkdir -p "$(dirname "$arquivo")"
    echo "$pasta" >"$arquivo.pasta"
    echo "host=$pasta port=5432 user=postgres" >"$arquivo"
    ;;
  parar)
    if [ -f "$arquivo.pasta" ]; then parar "$(cat "$arquivo.pasta")"; fi
    rm -f "$arquivo" "$arquivo.pasta"
    ;;
  *) echo "ação desconhecida: $acao" >&2; exit 2 ;;
esac
