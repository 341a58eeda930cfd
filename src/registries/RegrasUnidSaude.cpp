/*
 * Holds the rules for a health unit's code and name and the texts that go with them. The code must
 * pass through normalizaCodigo() first, since verificaCampos() and the key search in
 * codigoCadastrado() take it exactly as given. Each check returns on the first failure, and a
 * default Falha means that it passed.
 */
#include "registries/RegrasUnidSaude.h"

#include "common/Rotinas.h"
#include "common/TextoArquivo.h"
#include "data/Dataset.h"
#include "data/Schema.h"

namespace zentra {

QString RegrasUnidSaude::normalizaCodigo(const QString& codigo)
{
    // "123" becomes "0000123". Blank text becomes seven zeros and so ends up empty on the next
    // line; text longer than seven characters is not cut.
    const QString c = codigo.trimmed().rightJustified(7, QLatin1Char('0'));
    return c == QLatin1String("0000000") ? QString() : c;
}

RegrasUnidSaude::Falha RegrasUnidSaude::verificaCampos(const QString& codigo, const QString& nome,
                                                       const QString& ufSigla)
{
    if (!Valida_UPS(codigo, ufSigla))
        return {Campo::Codigo, Notifier::Kind::Erro, QStringLiteral("Código UPS Inválido")};
    if (nome.trimmed().isEmpty())
        return {Campo::Nome, Notifier::Kind::Informacao,
                QStringLiteral("Preenchimento do campo Nome é obrigatório!")};
    // Runs after the required check, so a blank name gets the message about the missing field.
    if (const QString m = mensagemCaracteresNaoGravaveis(QStringLiteral("Nome"), nome); !m.isEmpty())
        return {Campo::Nome, Notifier::Kind::Alerta, m};
    return {};
}

RegrasUnidSaude::Falha RegrasUnidSaude::verificaDuplicado(const QString& codigo,
                                                          const std::function<bool(const QString&)>& existe)
{
    if (existe(codigo))
        return {Campo::Codigo, Notifier::Kind::Erro,
                QStringLiteral("O Código UPS ") + codigo + QStringLiteral(" já existe!")};
    return {};
}

bool RegrasUnidSaude::codigoCadastrado(db::Database& base, const QString& codigo)
{
    // A separate Table object keeps the search from moving the record on screen; database
    // exceptions go to the caller.
    db::Table verifica(&base, schema::def(QStringLiteral("UnidSaude")), QStringLiteral("Tbl_verifica_unidsaude"));
    verifica.open();
    const bool achou = verifica.findKey({codigo});
    verifica.close();
    return achou;
}

QString RegrasUnidSaude::perguntaExclusao(const QString& nome)
{
    return QStringLiteral("Deseja excluir ") + nome + QStringLiteral(" ?");
}

} // namespace zentra
