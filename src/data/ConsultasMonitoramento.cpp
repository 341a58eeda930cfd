/*
 * Serves the monitoring exchange with two families of reads over Citcolo: the flagged slides of
 * one laboratory and all cytologies released in a window. Each family shares one condition text
 * and one parameter builder, so its exams and requisitions are chosen by the same rule. An export
 * is recorded in ExpME, with its slides in LamExpME, and remessa later joins those slides back to
 * their requisitions and cytologies. The destination laboratory stands apart, as the single row of
 * LabME.
 */
#include "data/ConsultasMonitoramento.h"

#include "data/ConsultasPacote.h"
#include "data/Schema.h"

namespace zentra::consultas::monitoramento {

namespace {

// The selected slides of one laboratory in a release window, over the exam alias c.
const QString kSelecionadas = QStringLiteral(
    "c.C_UPS = :ups AND c.D_LIBERA >= :dataini AND c.D_LIBERA < :datafim AND c.D_LIBERA IS NOT NULL AND "
    "(c.C_FLG_EXT = '1' OR c.C_FLG_EXT = '2')");

// The same window without laboratory or flag. Like kSelecionadas it names the alias c, so a
// statement that takes it must call Citcolo c.
const QString kLiberadas =
    QStringLiteral("c.D_LIBERA >= :dataini AND c.D_LIBERA < :datafim AND c.D_LIBERA IS NOT NULL");

// The end date is exclusive: for January pass 1 January and 1 February, and a release dated 1
// February stays out.
db::Params janela(const QDate& inicio, const QDate& fim)
{
    return {{QStringLiteral(":dataini"), inicio}, {QStringLiteral(":datafim"), fim}};
}

// Binds the three names kSelecionadas uses; a placeholder added there needs its value here.
db::Params daLaboratorio(const QString& ups, const QDate& inicio, const QDate& fim)
{
    db::Params p = janela(inicio, fim);
    p.append({QStringLiteral(":ups"), ups});
    return p;
}

QString texto(const QSqlQuery& q, int i) { return q.value(i).toString().trimmed(); }

} // namespace

QList<LaboratorioMonitorado> laboratorios(db::Database& b)
{
    QList<LaboratorioMonitorado> l;
    QSqlQuery q = b.select(QStringLiteral("SELECT C_US_CGC, C_US_UPS, C_US_NOME FROM CadLab ORDER BY %1")
                               .arg(b.rowNumberColumn()));
    while (q.next())
        l.append({texto(q, 0), texto(q, 1), texto(q, 2)});
    return l;
}

QSqlQuery laminasSelecionadas(db::Database& b, const QString& ups, const QDate& inicio, const QDate& fim)
{
    return b.select(QStringLiteral("SELECT c.C_UPS, c.C_EXAME, c.C_TIPO FROM Citcolo c WHERE %1 ORDER BY c.C_EXAME, c.C_TIPO")
                        .arg(kSelecionadas),
                    daLaboratorio(ups, inicio, fim));
}

QSqlQuery requisicoesDasLaminas(db::Database& b, const QString& ups, const QDate& inicio, const QDate& fim)
{
    // EXISTS returns a requisition once however many slides match it. The name :ups stands twice
    // in the statement, here and inside kSelecionadas, and is bound by one parameter.
    return b.select(QStringLiteral("SELECT %1 FROM CadPac p WHERE p.C_UPS = :ups AND EXISTS (SELECT 1 FROM Citcolo c "
                                   "WHERE c.C_UPS = p.C_UPS AND c.C_EXAME = p.C_EXAME AND c.C_TIPO = p.C_TIPO AND %2)")
                        .arg(pacote::campos(QStringLiteral("CadPac"), QStringLiteral("p")), kSelecionadas),
                    daLaboratorio(ups, inicio, fim));
}

QSqlQuery citologiasDasLaminas(db::Database& b, const QString& ups, const QDate& inicio, const QDate& fim)
{
    // The type '3' condition belongs to this statement alone; the key and requisition reads above
    // rest on kSelecionadas without it.
    return b.select(QStringLiteral("SELECT %1 FROM Citcolo c WHERE c.C_TIPO = '3' AND %2 ORDER BY c.C_EXAME")
                        .arg(pacote::campos(QStringLiteral("Citcolo"), QStringLiteral("c")), kSelecionadas),
                    daLaboratorio(ups, inicio, fim));
}

QSqlQuery laboratorio(db::Database& b, const QString& ups)
{
    return b.select(QStringLiteral("SELECT %1 FROM CadLab l WHERE l.C_US_UPS = :ups")
                        .arg(pacote::campos(QStringLiteral("CadLab"), QStringLiteral("l"))),
                    {{QStringLiteral(":ups"), ups}});
}

QSqlQuery citologiasLiberadas(db::Database& b, const QDate& inicio, const QDate& fim)
{
    return b.select(QStringLiteral("SELECT %1 FROM Citcolo c WHERE %2")
                        .arg(pacote::campos(QStringLiteral("Citcolo"), QStringLiteral("c")), kLiberadas),
                    janela(inicio, fim));
}

QSqlQuery requisicoesDasLiberadas(db::Database& b, const QDate& inicio, const QDate& fim)
{
    // The type is left out of the match on purpose of the result: a released exam brings in each
    // requisition with its laboratory and number, whatever C_TIPO that requisition has.
    return b.select(QStringLiteral("SELECT %1 FROM CadPac p WHERE EXISTS (SELECT 1 FROM Citcolo c "
                                   "WHERE c.C_UPS = p.C_UPS AND c.C_EXAME = p.C_EXAME AND %2)")
                        .arg(pacote::campos(QStringLiteral("CadPac"), QStringLiteral("p")), kLiberadas),
                    janela(inicio, fim));
}

void registrarExportacao(db::Database& b, const QString& competencia, const QString& ups, const QDate& dia,
                         const QList<ChaveLamina>& laminas)
{
    const db::Params chave{{QStringLiteral(":comp"), competencia}, {QStringLiteral(":ups"), ups}};
    // Removal and insertion are committed together, so a new record replaces the old one as a
    // whole.
    db::Database::Transaction tx(b);
    // Old slides are cleared rather than merged: recording five slides and later three for the
    // same competence and laboratory leaves three.
    b.exec(QStringLiteral("DELETE FROM LamExpME WHERE C_COMPET = :comp AND C_UPS = :ups"), chave);
    b.exec(QStringLiteral("DELETE FROM ExpME WHERE C_COMPET = :comp AND C_UPS = :ups"), chave);
    // A copy with the date added, since the two DELETE statements have no :dia to bind.
    db::Params p = chave;
    p.append({QStringLiteral(":dia"), dia});
    b.exec(QStringLiteral("INSERT INTO ExpME (C_COMPET, C_UPS, D_EXPORTA) VALUES (:comp, :ups, :dia)"), p);
    QVector<QVector<QVariant>> linhas;
    linhas.reserve(laminas.size());
    // The values must follow the field order of the LamExpME definition. Each row stores the
    // slide's own laboratory, while the DELETE above and remessa search by `ups`, so the slides
    // passed must belong to that laboratory.
    for (const ChaveLamina& l : laminas)
        linhas.append({competencia, l.ups, l.exame, l.tipo});
    b.batchAppend(schema::def(QStringLiteral("LamExpME")), linhas);
    tx.commit();
}

bool exportacaoRegistrada(db::Database& b, const QString& competencia, const QString& ups)
{
    // Looks at ExpME alone, so an export whose slide list was empty still counts as recorded.
    return b
               .scalar(QStringLiteral("SELECT count(*) FROM ExpME WHERE C_COMPET = :comp AND C_UPS = :ups"),
                       {{QStringLiteral(":comp"), competencia}, {QStringLiteral(":ups"), ups}})
               .toLongLong()
           > 0;
}

QList<LinhaRemessa> remessa(db::Database& b, const QString& competencia, const QString& ups)
{
    QList<LinhaRemessa> l;
    // The joins are inner: a slide whose requisition or cytology has since been deleted gives no
    // line. The name and birth date come from the requisition as it is now, since LamExpME keeps
    // only keys.
    QSqlQuery q = b.select(
        QStringLiteral("SELECT p.C_EXAME, p.C_ID_NOME, ct.C_CIT_PRON, p.D_ID_DTNASC FROM LamExpME me, CadPac p, Citcolo ct "
                       "WHERE me.C_COMPET = :comp AND me.C_UPS = :ups AND p.C_UPS = me.C_UPS AND p.C_EXAME = me.C_EXAME "
                       "AND p.C_TIPO = me.C_TIPO AND ct.C_UPS = me.C_UPS AND ct.C_EXAME = me.C_EXAME "
                       "ORDER BY p.C_EXAME"),
        {{QStringLiteral(":comp"), competencia}, {QStringLiteral(":ups"), ups}});
    // A birth date that is NULL or not in ISO form becomes an invalid QDate, and the line is still
    // listed.
    while (q.next())
        l.append({texto(q, 0), texto(q, 1), texto(q, 2), QDate::fromString(q.value(3).toString(), Qt::ISODate)});
    return l;
}

Destino lerDestino(db::Database& b)
{
    Destino d;
    QSqlQuery q =
        b.select(QStringLiteral("SELECT NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, RESPONSAVEL FROM LabME"));
    // Filled by position, so the SELECT list and the fields of Destino must keep the same order.
    // Only the first row is read.
    if (q.next())
        d = {texto(q, 0), texto(q, 1), texto(q, 2), texto(q, 3), texto(q, 4), texto(q, 5), texto(q, 6)};
    return d;
}

void gravarDestino(db::Database& b, const Destino& d)
{
    const db::Params p{{QStringLiteral(":nome"), d.nome},       {QStringLiteral(":endereco"), d.endereco},
                       {QStringLiteral(":bairro"), d.bairro},   {QStringLiteral(":cidade"), d.cidade},
                       {QStringLiteral(":estado"), d.estado},   {QStringLiteral(":cep"), d.cep},
                       {QStringLiteral(":resp"), d.responsavel}};
    // The transaction covers both steps because a DELETE committed alone would leave no
    // destination, which lerDestino would answer with empty fields.
    db::Database::Transaction tx(b);
    // one row: whatever rows there are give way to this one
    b.exec(QStringLiteral("DELETE FROM LabME"));
    b.exec(QStringLiteral("INSERT INTO LabME (NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, RESPONSAVEL) "
                          "VALUES (:nome, :endereco, :bairro, :cidade, :estado, :cep, :resp)"),
           p);
    tx.commit();
}

} // namespace zentra::consultas::monitoramento
