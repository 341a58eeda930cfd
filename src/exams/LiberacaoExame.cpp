/*
 * Checks and assigns an exam's release date, saves the result together with its requisition, and
 * loads the report query. aplicar writes to the two datasets without posting them, so both must
 * already be in edit state; gravarComRequisicao later posts both in one transaction. Rows are
 * located by the laboratory, exam and type key throughout, and preparaLaudo reads the release from
 * the stored row, not from the screen.
 */
#include "exams/LiberacaoExame.h"

#include "data/DataModule.h"
#include "data/Dataset.h"

namespace zentra::liberacaoExame {

// An untouched mask such as "__/__/____" shrinks to "//" and counts as empty, while "1_/__/____"
// shrinks to "1//" and goes on to be refused as an invalid date.
bool vazia(const QString& texto)
{
    QString t = texto;
    t.remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    return t.isEmpty() || t == QLatin1String("//");
}

QDate data(const QString& texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")); }

QString texto(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

std::optional<Falha> aplicar(TDm_ZENTRA& dm, db::Dataset& resultado, db::Dataset& requisicao, const QString& caixa,
                             const QDate& exame, const QDate& hoje, QDate* liberacao, DataFutura futura)
{
    using K = Notifier::Kind;
    *liberacao = QDate();
    if (vazia(caixa)) {
        resultado.fieldByName(QStringLiteral("D_LIBERA")).clear();
        requisicao.fieldByName(QStringLiteral("D_ID_ATUA")).clear();
        return std::nullopt;
    }
    // Parsing is strict, so 31/02/2024 gives an invalid date and is refused before either record
    // is touched.
    const QDate lib = data(caixa);
    if (!lib.isValid())
        return Falha{K::Erro, QStringLiteral("Data Inválida")};
    if (lib > hoje) {
        // With today at 10/05/2024 and 12/05/2024 typed, DigitadaJunta ends in
        // "sistema12/05/2024.", DigitadaAposEspaco puts a blank before the same date, and Hoje
        // ends in "sistema 10/05/2024.".
        QString m = QStringLiteral("A data de liberação não pode ser \rmaior que a data do sistema");
        if (futura != DataFutura::DigitadaJunta)
            m += QLatin1Char(' ');
        m += (futura == DataFutura::Hoje ? texto(hoje) : caixa.trimmed()) + QStringLiteral(".");
        return Falha{K::Informacao, m, true};
    }
    *liberacao = lib;
    // From here on a refusal leaves the date in both edit buffers. Nothing is stored until the
    // caller posts, and a corrected date overwrites it on the next attempt.
    resultado.fieldByName(QStringLiteral("D_LIBERA")).setAsDate(lib);
    requisicao.fieldByName(QStringLiteral("D_ID_ATUA")).setAsDate(lib);
    const int slot = dm.Competencias_Pendentes(lib);
    const bool auxiliar = dm.estado.Cfg_Inst == QLatin1String("6");
    if (slot == 5)
        return Falha{K::Informacao,
                     QStringLiteral("Data da liberação do exame está fora \rdo prazo permitido para gerar BPA.")};
    const QString codigo = auxiliar ? QStringLiteral("0") : QString::number(slot);
    resultado.fieldByName(QStringLiteral("C_FCOM")).setAsString(codigo);
    requisicao.fieldByName(QStringLiteral("C_ID_TAG")).setAsString(codigo);
    // Year and month are compared, not a number of days: with today at 01/02, a release of 31/01
    // is refused although it is one day old.
    if (auxiliar && (lib.year() != hoje.year() || lib.month() != hoje.month()))
        return Falha{K::Informacao,
                     QStringLiteral("A data de liberação tem que estar \rno mês do sistema ") + texto(hoje)
                         + QStringLiteral(".")};
    // A release on the very day of the exam is accepted, and without a valid exam date there is
    // nothing to compare.
    if (exame.isValid() && exame > lib)
        return Falha{K::Informacao,
                     QStringLiteral("A data da liberação não pode ser \rmenor que a data de exame ") + texto(exame)
                         + QStringLiteral(".")};
    return std::nullopt;
}

void gravarComRequisicao(TDm_ZENTRA& dm, db::Table& resultado, db::Table& requisicao, const std::function<void()>& junto,
                         const std::function<void()>& aoDesfazer)
{
    // The key is taken before anything is posted, because the refreshes and index changes below
    // can move the tables off the exam.
    const QVariantList chave{resultado.fieldByName(QStringLiteral("C_UPS")).asString(),
                             resultado.fieldByName(QStringLiteral("C_EXAME")).asString(),
                             resultado.fieldByName(QStringLiteral("C_TIPO")).asString()};
    try {
        // The transaction lives inside the try block, so on an exception it has already ended when
        // the handler starts reading the tables again.
        db::Database::Transaction tx(dm.DBS_Zentra());
        requisicao.post();
        resultado.post();
        if (junto)
            junto();
        tx.commit();
    } catch (...) {
        try {
            if (aoDesfazer)
                aoDesfazer();
            requisicao.refresh();
            requisicao.findKey(chave);
            // A result still in edit state was never posted and is left alone. If it had been
            // posted before junto or the commit failed, it is found again and put back in edit
            // state.
            if (!resultado.editing()) {
                resultado.refresh();
                resultado.findKey(chave);
                resultado.edit();
            }
        } catch (const db::DbError&) {
        }
        // A database error during the recovery is swallowed above, so the caller receives the
        // failure that caused it all.
        throw;
    }
    // The empty name belongs to the primary index, which the three-part key needs; a table sorted
    // by another index could not be searched with it.
    requisicao.setIndexName(QString());
    requisicao.findKey(chave);
    resultado.setIndexName(QString());
    resultado.findKey(chave);
}

ChaveExame chaveDe(db::Dataset& registro)
{
    return {registro.fieldByName(QStringLiteral("C_UPS")).asString(),
            registro.fieldByName(QStringLiteral("C_EXAME")).asString(),
            registro.fieldByName(QStringLiteral("C_TIPO")).asString()};
}

bool preparaLaudo(TDm_ZENTRA& dm, const QString& tabela, bool editando, const ChaveExame& chave,
                  const QString& semRegistro)
{
    if (editando) {
        Msg_Informacao(QStringLiteral("Salve o exame antes de imprimir o laudo"));
        return false;
    }
    if (!dm.Abre_Laudo_Exame(tabela, chave.ups, chave.exame, chave.tipo)) {
        Msg_Informacao(semRegistro);
        return false;
    }
    // the release as stored decides, as for the headless laudo
    db::Query& q = *dm.Qry_laudo;
    if (!q.fieldByName(QStringLiteral("D_LIBERA")).asDate().isValid()) {
        // The query already holds the exam at this point, so it is closed to keep a refused report
        // from staying loaded.
        q.close();
        Msg_Informacao(QStringLiteral("Data de liberação não está preenchida."));
        return false;
    }
    return true;
}

} // namespace zentra::liberacaoExame
