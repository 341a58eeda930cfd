#!/bin/sh
# Writes the manual page of the headless commands from the program's own help
# (zentra --help and zentra relatorio --help), compressed as Debian installs it:
#   manual.sh ZENTRA VERSAO SAIDA.1.gz
set -eu
zentra=$1 versao=$2 saida=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$zentra" --help >"$tmp/ajuda"
"$zentra" relatorio --help >"$tmp/relatorio"

# roff: backslashes doubled, a line that starts with a dot or an apostrophe
# kept as text, hyphens as the minus sign so that options can be copied
escapar() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

{
  echo ".TH ZENTRA 1 \"\" \"zentra $versao\" \"Comandos do usuário\""
  echo ".nh"
  echo ".ad l"
  echo ".SH NOME"
  echo "zentra \\- sistema de informação do rastreamento do câncer do colo do útero e de mama"
  echo ".SH SINOPSE"
  sed -n '1s/^Uso: //p' "$tmp/ajuda" | escapar
  echo ".SH DESCRIÇÃO"
  # the paragraph between the usage line and the list of commands
  sed -n '2,/^Comandos:/p' "$tmp/ajuda" | sed '/^Comandos:/d' | sed '/^$/d' | escapar
  echo ".SH COMANDOS"
  echo ".nf"
  sed -n '/^Comandos:/,$p' "$tmp/ajuda" | sed '1d' | escapar
  echo ".fi"
  echo ".SH RELATÓRIOS"
  echo ".nf"
  escapar <"$tmp/relatorio"
  echo ".fi"
  echo ".SH VEJA TAMBÉM"
  echo "As páginas de ajuda do programa, no menu Ajuda ou em /usr/share/doc/zentra/ajuda."
} >"$tmp/zentra.1"
gzip -9n -c "$tmp/zentra.1" >"$saida.tmp"
mv "$saida.tmp" "$saida"
