#pragma once
#include "common/Notifier.h"

#include <QString>
#include <functional>

namespace zentra {

namespace db {
class Database;
}

// The rules of the health unit registry, apart from its controls: the form of
// the code, and the checks of "Salvar" in their order, each with its message,
// its box and the field that takes the focus.
class RegrasUnidSaude {
public:
    enum class Campo { Nenhum, Codigo, Nome };

    struct Falha {
        Campo campo = Campo::Nenhum;
        Notifier::Kind caixa = Notifier::Kind::Informacao;
        QString mensagem;
        bool ok() const { return campo == Campo::Nenhum; }
    };

    // The code trimmed and padded on the left with "0" to seven characters;
    // a code of zeros only becomes empty.
    static QString normalizaCodigo(const QString& codigo);

    // The checks of the fields, in order: the code's check digit in the
    // installation's state (abbreviation), then the required name, which must
    // hold only characters the fixed-width files can carry. The code
    // is taken as normalizaCodigo() leaves it.
    static Falha verificaCampos(const QString& codigo, const QString& nome, const QString& ufSigla);
    // Only for a new unit: its code must not be registered yet.
    static Falha verificaDuplicado(const QString& codigo, const std::function<bool(const QString&)>& existe);
    // Looks the code up by key in a second, read-only view of the table,
    // opened for this and closed at once.
    static bool codigoCadastrado(db::Database& base, const QString& codigo);

    static QString perguntaExclusao(const QString& nome);
};

} // namespace zentra
