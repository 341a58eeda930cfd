/*
 * Builds the failure text shown to the user by putting Portuguese advice for the kind of failure
 * ahead of the engine's own detail. Both public functions go through compor, which settles the
 * code first and then looks up the advice.
 */
#include "data/TextoFalha.h"

namespace zentra {

namespace {

QString conselho(db::DbError::Code code)
{
    using C = db::DbError::Code;
    switch (code) {
    case C::Damaged:
        return QStringLiteral("A base de dados está danificada. Restaure a última cópia de segurança da base de dados.");
    case C::DiskFull:
        return QStringLiteral("Não há espaço livre no disco. Libere espaço no disco e tente novamente.");
    case C::ReadOnly:
        return QStringLiteral("Não é possível gravar: o arquivo ou a pasta não permite gravação. Verifique as permissões "
                              "do arquivo e da pasta, e se o disco não está protegido contra gravação.");
    case C::CantOpen:
        return QStringLiteral("Não foi possível abrir o arquivo da base de dados. Verifique se a pasta existe e as "
                              "permissões do arquivo e da pasta.");
    case C::Busy:
        return QStringLiteral("A base de dados está sendo usada por outra estação ou programa. Aguarde o término da "
                              "outra operação e tente novamente.");
    default:
        return QString();
    }
}

QString compor(db::DbError::Code code, const QString& detalhe)
{
    // General says nothing about the cause, so the kind is sought in the wording of the detail.
    // System texts depend on this step, since they come in as General.
    if (code == db::DbError::Code::General)
        code = db::Database::classificar(detalhe);
    const QString c = conselho(code);
    // A kind without advice shows the detail alone, so an empty detail then gives an empty text.
    if (c.isEmpty())
        return detalhe;
    return detalhe.isEmpty() ? c : c + QLatin1Char('\r') + detalhe;
}

} // namespace

QString textoFalha(const db::DbError& e) { return compor(e.code(), e.message()); }

QString textoFalhaSistema(const QString& detalhe) { return compor(db::DbError::Code::General, detalhe); }

} // namespace zentra
