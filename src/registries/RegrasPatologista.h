#pragma once
#include "common/Notifier.h"

#include <QString>
#include <functional>

namespace zentra {

namespace db {
class Database;
}

// The rules of the professional registry, apart from its controls: the checks
// of "Salvar" in their order, each with its message, its box and the field
// that takes the focus; the statements of the search list.
class RegrasPatologista {
public:
    enum class Campo { Nenhum, CPF, Nome, Conselho, UF };

    // The professional as the controls show it.
    struct Registro {
        QString cpf;      // digits only
        QString cpfTexto; // as shown, through the mask
        QString nome;
        QString conselho;
        QString uf;       // the state abbreviation the list shows ("" when none)
    };

    // A failed check; campo Nenhum means every check passed.
    struct Falha {
        Campo campo = Campo::Nenhum;
        Notifier::Kind caixa = Notifier::Kind::Informacao;
        QString mensagem;
        bool ok() const { return campo == Campo::Nenhum; }
    };

    // The checks of the typed fields, in order: the CPF's check digits, then
    // the required name, council number and state, then the name and council
    // number holding only characters the fixed-width files can carry.
    static Falha verificaCampos(const Registro& r);
    // Only for a new professional: its CPF must not be registered yet.
    // `existe` looks the CPF up.
    static Falha verificaDuplicado(const Registro& r, const std::function<bool(const QString&)>& existe);
    // Looks the CPF up by key in a second, read-only view of the table,
    // opened for this and closed at once.
    static bool cpfCadastrado(db::Database& base, const QString& cpf);

    static QString obrigatorio(const QString& nome);
    static QString perguntaExclusao(const QString& nome);
};

} // namespace zentra
