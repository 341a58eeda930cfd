#!/usr/bin/env bash
# Makes the Debian package of the program (build/deb/zentra_VERSAO_ARQ.deb)
# and checks it:
#   scripts/pacote.sh                  installs what is missing, builds, packages, checks
#   scripts/pacote.sh --conferir PASTA packages and checks an existing build (the ctest test)
# Checks: the files of the package (dpkg-deb -c), its fields (dpkg-deb -I), the
# menu entry, the manual page against zentra --help, the executable's shared
# libraries against the declared dependencies (ldd, dpkg -S), and, when apt
# can, that the package installs with what the archive offers (simulated).
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD

if [ "${1:-}" = "--conferir" ]; then
  build=$(cd "${2:?pasta de compilação}" && pwd)
else
  scripts/dependencias.sh
  build=$raiz/build
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target zentra manual
fi

falhas=0
falha() { echo "pacote: $*" >&2; falhas=$((falhas + 1)); }

# --- the package
rm -rf "$build/deb"
(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; echo "pacote: cpack falhou" >&2; exit 1; }
debs=("$build"/deb/zentra_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "pacote: esperado um zentra_*.deb em $build/deb" >&2; exit 1; }
deb=${debs[0]}
echo "pacote: $deb"

# --- its files
conteudo=$(dpkg-deb -c "$deb" | awk '{print $NF}')
esperados=(./usr/bin/zentra ./usr/share/applications/zentra.desktop
           ./usr/share/icons/hicolor/scalable/apps/zentra.svg ./usr/share/man/man1/zentra.1.gz)
for pagina in src/resources/ajuda/*.html; do
  esperados+=("./usr/share/doc/zentra/ajuda/$(basename "$pagina")")
done
for f in "${esperados[@]}"; do
  grep -qxF "$f" <<<"$conteudo" || falha "falta $f no pacote"
done
grep -q '^./usr/lib\|^./opt\|/tests\?/\|bench' <<<"$conteudo" && falha "o pacote traz arquivos que não são do programa"

# --- its fields
campo() { dpkg-deb -f "$deb" "$1"; }
[ "$(campo Package)" = zentra ] || falha "Package: $(campo Package)"
[ -n "$(campo Version)" ] || falha "sem Version"
depends=$(campo Depends)
declarados=$(tr ',' '\n' <<<"$depends" | sed 's/[(|].*//; s/^ *//; s/ *$//' | grep -v '^$')
for p in libqt6sql6-sqlite libqt6sql6-psql arj mtools fonts-dejavu-core \
         libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6printsupport6 libpq5 libsqlite3-0; do
  grep -qxF "$p" <<<"$declarados" || falha "Depends não declara $p: $depends"
done
grep -q '^pxlib\|^libpx' <<<"$declarados" || falha "Depends não declara a pxlib: $depends"
grep -q '^libshp' <<<"$declarados" || falha "Depends não declara a shapelib: $depends"
dpkg-deb -I "$deb" >/dev/null || falha "dpkg-deb -I recusou o pacote"

# --- what it installs, unpacked into a throwaway folder
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/raiz"
exe=$tmp/raiz/usr/bin/zentra
[ -x "$exe" ] || falha "usr/bin/zentra não é executável"

desktop=$tmp/raiz/usr/share/applications/zentra.desktop
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$desktop" >"$tmp/desktop" 2>&1 || falha "a entrada do menu não é válida: $(cat "$tmp/desktop")"
fi
for linha in 'Type=Application' 'Name=Zentra' 'Exec=zentra' 'Icon=zentra' 'Categories=Office;MedicalSoftware;'; do
  grep -qxF "$linha" "$desktop" || falha "a entrada do menu não tem $linha"
done
grep -q '^Comment=.*câncer' "$desktop" || falha "a entrada do menu não tem o comentário em português"

# the manual page says what the packaged program's --help says (each line of
# the help within the page's text, whatever the line breaks)
"$exe" --help >"$tmp/ajuda" || falha "zentra --help falhou"
"$exe" relatorio --help >>"$tmp/ajuda" || falha "zentra relatorio --help falhou"
MANWIDTH=200 LC_ALL=C.UTF-8 man -l -E UTF-8 "$tmp/raiz/usr/share/man/man1/zentra.1.gz" 2>"$tmp/man.err" \
  | col -bx >"$tmp/manual" || falha "man não abriu a página"
[ -s "$tmp/man.err" ] && falha "man avisou: $(cat "$tmp/man.err")"
normal() { sed 's/[‐−]/-/g; s/^ *//; s/  */ /g'; }
normal <"$tmp/manual" | tr '\n' ' ' | sed 's/  */ /g' >"$tmp/manual.n"
ausentes=0
while IFS= read -r l; do
  l=$(normal <<<"$l")
  case "$l" in ""|Uso:*|Comandos:) continue ;; esac
  grep -qF -- "$l" "$tmp/manual.n" || { [ $ausentes -lt 5 ] && falha "a página de manual não tem: $l"; ausentes=$((ausentes + 1)); }
done <"$tmp/ajuda"

# every shared library the executable loads belongs to a declared package or
# to one that a declared package depends on
fecho=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
          --no-enhances $declarados 2>/dev/null | sed -n 's/^ *\(Pre\)\?Depends: <\?\([^ >:]*\).*/\2/p; s/^\([a-z0-9][^ :]*\)$/\1/p' | sort -u)
while read -r so caminho; do
  [ -n "$caminho" ] || continue
  pacote=""
  for c in "$caminho" "$(readlink -f "$caminho")" "${caminho/#\/usr\/lib\//\/lib\/}" "${caminho/#\/lib\//\/usr\/lib\/}"; do
    pacote=$(dpkg -S "$c" 2>/dev/null | head -1 | cut -d: -f1) && [ -n "$pacote" ] && break
  done
  if [ -z "$pacote" ]; then
    falha "$so ($caminho) não é de nenhum pacote Debian"
  elif ! grep -qxF "$pacote" <<<"$declarados" && ! grep -qxF "$pacote" <<<"$fecho"; then
    falha "$so vem de $pacote, que as dependências declaradas não trazem"
  fi
done < <(ldd "$exe" | awk '/=>/ && $3 ~ /^\// {print $1, $3}')
ldd "$exe" | grep -q 'not found' && falha "bibliotecas não encontradas: $(ldd "$exe" | grep 'not found')"

# the SQL drivers and platform plugins the program loads are in the declared packages
for plugin in sqldrivers/libqsqlite.so sqldrivers/libqsqlpsql.so platforms/libqxcb.so platforms/libqoffscreen.so; do
  arquivo=$(ls /usr/lib/*/qt6/plugins/$plugin 2>/dev/null | head -1)
  [ -n "$arquivo" ] || { falha "$plugin não instalado nesta máquina"; continue; }
  pacote=$(dpkg -S "$arquivo" | head -1 | cut -d: -f1)
  grep -qxF "$pacote" <<<"$declarados" || falha "$plugin vem de $pacote, não declarado"
done

# installing it with apt, simulated: every dependency exists in the archive
if apt-get -s -o Debug::NoLocking=1 install "$deb" >"$tmp/apt" 2>&1; then
  grep -q '^Inst zentra' "$tmp/apt" || falha "apt não instalaria o pacote: $(tail -3 "$tmp/apt")"
else
  grep -qi 'unmet\|não satisfeitas\|broken' "$tmp/apt" && falha "apt recusa o pacote: $(grep -i 'depends' "$tmp/apt" | head -5)"
fi

if [ $falhas -gt 0 ]; then
  echo "pacote: $falhas problema(s)" >&2
  exit 1
fi
echo "pacote: conferido ($(dpkg-deb -f "$deb" Version), $(du -k "$deb" | cut -f1) KB)"
