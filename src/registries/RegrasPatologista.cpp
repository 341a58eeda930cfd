/*
 * Checks a professional's typed data before it is saved and builds the texts shown to the user.
 * verificaCampos() and verificaDuplicado() stop at the first check that fails; when none does,
 * they return a default Falha, whose campo is Nenhum. The duplicate rule receives its lookup as a
 * function, so it needs no database itself; cpfCadastrado() is a lookup on CadPat that can be
 * passed in for it.
 */
#include "registries/RegrasPatologista.h"

#include "common/Rotinas.h"
#include "common/TextoArquivo.h"
#include "data/Dataset.h"
#include "data/Schema.h"

namespace zentra {

RegrasPatologista::Falha RegrasPatologista::verificaCampos(const Registro& r)
{
    if (!Valida_CPF(r.cpf))
        return {Campo::CPF, Notifier::Kind::Erro, QStringLiteral("CPF Inválido")};
    // Trimming serves the test alone: a name of blanks counts as missing, while the text in r
    // stays as typed.
    if (r.nome.trimmed().isEmpty())
        return {Campo::Nome, Notifier::Kind::Informacao, obrigatorio(QStringLiteral("Nome"))};
    if (r.conselho.trimmed().isEmpty())
        return {Campo::Conselho, Notifier::Kind::Informacao, obrigatorio(QStringLiteral("Conselho"))};
    if (r.uf.trimmed().isEmpty())
        return {Campo::UF, Notifier::Kind::Informacao, obrigatorio(QStringLiteral("UF"))};
    // texts that the fixed-width files could not carry
    if (const QString m = mensagemCaracteresNaoGravaveis(QStringLiteral("Nome"), r.nome); !m.isEmpty())
        return {Campo::Nome, Notifier::Kind::Alerta, m};
    // The message doubles as the result: an empty one means the text passed.
    if (const QString m = mensagemCaracteresNaoGravaveis(QStringLiteral("Conselho"), r.conselho); !m.isEmpty())
        return {Campo::Conselho, Notifier::Kind::Alerta, m};
    return {};
}

RegrasPatologista::Falha RegrasPatologista::verificaDuplicado(const Registro& r,
                                                            const std::function<bool(const QString&)>& existe)
{
    // The search takes the bare digits, the message the masked text the user sees.
    if (existe(r.cpf))
        return {Campo::CPF, Notifier::Kind::Erro,
                QStringLiteral("O CPF ") + r.cpfTexto + QStringLiteral(" já existe!")};
    return {};
}

bool RegrasPatologista::cpfCadastrado(db::Database& base, const QString& cpf)
{
    // A Table object of its own, so the search does not move the record shown on screen. A
    // database exception is not caught here and reaches the caller.
    db::Table verifica(&base, schema::def(QStringLiteral("CadPat")), QStringLiteral("Tbl_verifica_cadpat"));
    verifica.open();
    const bool achou = verifica.findKey({cpf});
    verifica.close();
    return achou;
}

QString RegrasPatologista::obrigatorio(const QString& nome)
{
    return QStringLiteral("Preenchimento do campo ") + nome + QStringLiteral(" é obrigatório!");
}

QString RegrasPatologista::perguntaExclusao(const QString& nome)
{
    return QStringLiteral("Deseja excluir ") + nome + QStringLiteral(" ?");
}

} // namespace zentra
