#pragma once
#include <QString>

namespace zentra {

// What the fixed-width files (BPA, remittance report, packages) can carry: one
// line of Latin-1 text. A typed text with a character outside Latin-1 or with
// a control character (line break, tab ...) would come out as "?" or break the
// file's lines.

// The characters of `texto` that the files cannot carry, each once, in the
// order they first appear; empty when the text can be stored.
QString caracteresNaoGravaveis(const QString& texto);

// The refusal shown by the registry and requisition screens for field `campo`
// ("O campo Nome contém caracteres que não podem ser gravados: ..."); empty
// when `texto` can be stored.
QString mensagemCaracteresNaoGravaveis(const QString& campo, const QString& texto);

// A value made fit for one fixed-width field: line breaks and other control
// characters become blanks, characters outside Latin-1 become "?", and the
// result is cut to `largura` characters (no cut when largura < 0).
QString textoParaCampoFixo(const QString& texto, int largura = -1);

} // namespace zentra
