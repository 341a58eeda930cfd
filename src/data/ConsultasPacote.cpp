/*
 * Runs the SQL of the competence packages: it selects the rows to export, deletes rows by key,
 * closes the open competence and counts the monitoring sample. The package reads hand back a
 * cursor whose columns follow the catalogue's field order, because their column lists come from
 * campos. The billed reads share one condition, an optional municipality filter and one parameter
 * builder, so a placeholder added to either text needs its value bound in parametros. Identifiers
 * are put into the text, quoted where they vary by argument, while dates, codes and keys travel as
 * parameters or through a work table.
 */
#include "data/ConsultasPacote.h"

#include "data/Schema.h"

namespace zentra::consultas::pacote {

// The alias goes in as given and only the field name is quoted, so the alias must be a plain
// identifier that matches the one in the caller's FROM clause.
QString campos(const QString& tabela, const QString& alias)
{
    QStringList l;
    for (const auto& f : schema::def(tabela).fields)
        l << alias + QLatin1Char('.') + db::quoteIdent(f.name);
    return l.join(QStringLiteral(", "));
}

namespace {

// The billed condition of the exported competence, over the exam alias m;
// the span of the four windows first, so the release date's index reads
// only those months.
const QString kFaturado = QStringLiteral(
    "m.D_LIBERA >= :ini0 AND m.D_LIBERA < :fim0 AND "
    "((m.C_FCOM = '1' AND m.D_LIBERA >= :ini1 AND m.D_LIBERA < :fim1) OR "
    "(m.C_FCOM = '2' AND m.D_LIBERA >= :ini2 AND m.D_LIBERA < :fim2) OR "
    "(m.C_FCOM = '3' AND m.D_LIBERA >= :ini3 AND m.D_LIBERA < :fim3) OR "
    "(m.C_FCOM = '4' AND m.D_LIBERA >= :ini4 AND m.D_LIBERA < :fim4)) AND m.D_LIBERA IS NOT NULL");

// Starts with AND, so it can only follow an existing condition, and it relies on the exam table
// having the alias m. Whoever appends it must also bind :ibge.
const QString kDoMunicipio = QStringLiteral(" AND m.C_UPS IN (SELECT l.C_US_UPS FROM CadLab l WHERE l.C_IBGE = :ibge)");

// Binds the four windows as :ini1 to :fim4, and as :ini0 and :fim0 the span that covers them all.
// With starts of 5, 1, 3 and 10 March, :ini0 is 1 March; with ends of 1, 4, 2 and 3 April, :fim0
// is 4 April.
db::Params parametros(const Janelas& j, const QString& municipio)
{
    db::Params p;
    QDate ini, fim;
    for (int i = 0; i < 4; ++i) {
        p.append({QStringLiteral(":ini%1").arg(i + 1), j.inicio[i]});
        p.append({QStringLiteral(":fim%1").arg(i + 1), j.fim[i]});
        // The dates begin invalid, so the first window is taken as it is and later ones replace it
        // only when they widen the span.
        ini = ini.isValid() && ini < j.inicio[i] ? ini : j.inicio[i];
        fim = fim.isValid() && fim > j.fim[i] ? fim : j.fim[i];
    }
    p.append({QStringLiteral(":ini0"), ini});
    p.append({QStringLiteral(":fim0"), fim});
    // The test is for null, not for empty: an empty but non-null code still filters, on
    // laboratories whose code is the empty text. The callers add kDoMunicipio under the same test,
    // which keeps placeholder and value together.
    if (!municipio.isNull())
        p.append({QStringLiteral(":ibge"), municipio});
    return p;
}

} // namespace

QStringList municipiosDosLaboratorios(db::Database& b)
{
    QStringList l;
    QSqlQuery q = b.select(QStringLiteral("SELECT DISTINCT C_IBGE FROM CadLab ORDER BY C_IBGE"));
    while (q.next())
        l << q.value(0).toString();
    return l;
}

QString nomeDoMunicipio(db::Database& b, const QString& ibge)
{
    return b.scalar(QStringLiteral("SELECT C_NOME FROM Municip WHERE C_IBGE = :i"), {{QStringLiteral(":i"), ibge}})
        .toString()
        .trimmed();
}

// Here the municipality is matched on the laboratory's own row, without the subquery the exams
// need. Both branches give the same columns in the same order.
QSqlQuery laboratorios(db::Database& b, const QString& municipio)
{
    if (municipio.isNull())
        return todas(b, QStringLiteral("CadLab"));
    return b.select(QStringLiteral("SELECT %1 FROM CadLab m WHERE m.C_IBGE = :ibge").arg(campos(QStringLiteral("CadLab"), "m")),
                    {{QStringLiteral(":ibge"), municipio}});
}

QSqlQuery todas(db::Database& b, const QString& tabela)
{
    const db::TableDef& d = schema::def(tabela);
    return b.select(QStringLiteral("SELECT %1 FROM %2 m").arg(campos(d.name, "m"), db::quoteIdent(d.name)));
}

// The alternatives of kFaturado stand in parentheses, so the municipality filter added behind it
// narrows all four windows and not just the last.
QSqlQuery examesFaturados(db::Database& b, const QString& tabela, const Janelas& j, const QString& municipio)
{
    const db::TableDef& d = schema::def(tabela);
    return b.select(QStringLiteral("SELECT %1 FROM %2 m WHERE %3%4")
                        .arg(campos(d.name, "m"), db::quoteIdent(d.name), kFaturado,
                             municipio.isNull() ? QString() : kDoMunicipio),
                    parametros(j, municipio));
}

// Because the exams are only tested through IN, a requisition comes out once however many exam
// rows match it. The type is checked on the requisition alone; the subquery matches laboratory and
// exam number.
QSqlQuery requisicoes(db::Database& b, const QString& tipo, const QString& tabelaExame, const Janelas& j,
                      const QString& municipio)
{
    const db::TableDef& d = schema::def(tabelaExame);
    db::Params p = parametros(j, municipio);
    p.append({QStringLiteral(":tipo"), tipo});
    // the exam's laboratory is the requisition's: restricting the exam to the
    // municipality's laboratories restricts the requisition too. Read from
    // the exams of the windows (by release date) to their requisitions (by key).
    return b.select(QStringLiteral("SELECT %1 FROM CadPac p WHERE p.C_TIPO = :tipo AND (p.C_UPS, p.C_EXAME) IN "
                                   "(SELECT m.C_UPS, m.C_EXAME FROM %2 m WHERE %3%4)")
                        .arg(campos(QStringLiteral("CadPac"), "p"), db::quoteIdent(d.name), kFaturado,
                             municipio.isNull() ? QString() : kDoMunicipio),
                    p);
}

// The end is exclusive: 1 March to 1 April gives the whole of March and nothing released on 1
// April.
QSqlQuery examesLiberados(db::Database& b, const QString& tabela, const QDate& inicio, const QDate& fim)
{
    const db::TableDef& d = schema::def(tabela);
    return b.select(QStringLiteral("SELECT %1 FROM %2 m WHERE m.D_LIBERA >= :ini AND m.D_LIBERA < :fim")
                        .arg(campos(d.name, "m"), db::quoteIdent(d.name)),
                    {{QStringLiteral(":ini"), inicio}, {QStringLiteral(":fim"), fim}});
}

// Unlike requisicoes, this compares the type inside the key as well, so an exam row whose own
// C_TIPO differs from the requisition's brings nothing.
QSqlQuery requisicoesDosLiberados(db::Database& b, const QString& tipo, const QString& tabelaExame, const QDate& inicio,
                                  const QDate& fim)
{
    const db::TableDef& d = schema::def(tabelaExame);
    return b.select(QStringLiteral("SELECT %1 FROM CadPac p WHERE p.C_TIPO = :tipo AND (p.C_UPS, p.C_EXAME, p.C_TIPO) IN "
                                   "(SELECT m.C_UPS, m.C_EXAME, m.C_TIPO FROM %2 m "
                                   "WHERE m.D_LIBERA >= :ini AND m.D_LIBERA < :fim)")
                        .arg(campos(QStringLiteral("CadPac"), "p"), db::quoteIdent(d.name)),
                    {{QStringLiteral(":tipo"), tipo}, {QStringLiteral(":ini"), inicio}, {QStringLiteral(":fim"), fim}});
}

// An empty list returns before any statement runs. A key given twice does no harm, since the work
// table has no unique key and IN deletes a matching row once.
qint64 apagarPorChave(db::Database& b, const QString& tabela, const QList<ChaveExame>& chaves)
{
    if (chaves.isEmpty())
        return 0;
    // the keys go in bulk to a work table of the run, and one statement
    // deletes their rows through the table's key
    db::TableDef trabalho;
    // This definition only tells batchAppend where the values go. Its name and fields must agree
    // with the CREATE statement below, and each row of linhas must keep the order C_UPS, C_EXAME,
    // C_TIPO.
    trabalho.name = QStringLiteral("ZCHAVES");
    trabalho.fields = {{QStringLiteral("C_UPS"), db::FieldType::Alpha, 7},
                       {QStringLiteral("C_EXAME"), db::FieldType::Alpha, 14},
                       {QStringLiteral("C_TIPO"), db::FieldType::Alpha, 1}};
    QVector<QVector<QVariant>> linhas;
    linhas.reserve(chaves.size());
    for (const ChaveExame& c : chaves)
        linhas.append({c.ups, c.exame, c.tipo});
    db::Database::Transaction tx(b);
    // A table left on this connection by an earlier run would make the CREATE fail.
    b.exec(QStringLiteral("DROP TABLE IF EXISTS ZCHAVES"));
    b.exec(QStringLiteral("CREATE TEMPORARY TABLE ZCHAVES (C_UPS VARCHAR(7), C_EXAME VARCHAR(14), C_TIPO VARCHAR(1))"));
    b.batchAppend(trabalho, linhas);
    const qint64 n = b.exec(QStringLiteral("DELETE FROM %1 WHERE (C_UPS, C_EXAME, C_TIPO) IN "
                                           "(SELECT C_UPS, C_EXAME, C_TIPO FROM ZCHAVES)")
                                .arg(db::quoteIdent(schema::def(tabela).name)));
    b.exec(QStringLiteral("DROP TABLE ZCHAVES"));
    tx.commit();
    return n;
}

// The tags accepted include the '2' that fecharCompetencia writes, so requisitions still tagged
// '0' stay out until the competence is closed.
QSqlQuery requisicoesDaCompetencia(db::Database& b, const QString& competencia)
{
    return b.select(QStringLiteral("SELECT %1 FROM CadPac p WHERE p.C_ID_COMP = :comp AND p.C_ID_TAG IN ('1', '2', '3', '4')")
                        .arg(campos(QStringLiteral("CadPac"), QStringLiteral("p"))),
                    {{QStringLiteral(":comp"), competencia}});
}

QStringList competenciasDasRequisicoes(db::Database& b)
{
    QStringList l;
    // Only the length is tested, which drops null and blank values; the six characters are not
    // checked to be digits.
    for (QSqlQuery q = b.select(QStringLiteral("SELECT DISTINCT C_ID_COMP FROM CadPac ORDER BY C_ID_COMP")); q.next();)
        if (q.value(0).toString().size() == 6)
            l << q.value(0).toString();
    return l;
}

// Only rows still at '0' are changed, so a second call finds none of them left and leaves earlier
// codes alone. No transaction is opened here; a caller that needs the updates to succeed or fail
// together must hold one. The callback is called without a check, so it must not be an empty
// function.
void fecharCompetencia(db::Database& b, const std::function<void(const QString& status)>& passo)
{
    const QList<QPair<QString, QString>> exames{
        {QStringLiteral("ANMVD"), QStringLiteral("Aguarde. Atualizando dados Histopatologia Mama...")},
        {QStringLiteral("CIMVD"), QStringLiteral("Aguarde. Atualizando dados Citopatologia Mama...")},
        {QStringLiteral("MAMVD"), QStringLiteral("Aguarde. Atualizando dados Mamografia...")},
        {QStringLiteral("Citcolo"), QStringLiteral("Aguarde. Atualizando dados Citopatologia Colo...")},
        {QStringLiteral("Hiscolo"), QStringLiteral("Aguarde. Atualizando dados Histopatologia Colo...")}};
    for (const auto& [tabela, status] : exames) {
        passo(status);
        b.exec(QStringLiteral("UPDATE %1 SET C_FCOM = '2' WHERE C_FCOM = '0'").arg(db::quoteIdent(tabela)));
    }
    passo(QStringLiteral("Aguarde. Atualizando dados Pacientes..."));
    b.exec(QStringLiteral("UPDATE CadPac SET C_ID_TAG = '2' WHERE C_ID_TAG = '0'"));
    b.exec(QStringLiteral("UPDATE CFGCAM SET C_CFG_EXP = '1'"));
}

ContagemAmostra contarAmostra(db::Database& b, const QDate& inicio, const QDate& fim)
{
    const db::Params p{{QStringLiteral(":dataini"), inicio}, {QStringLiteral(":datafim"), fim}};
    // Each count is the same statement over the same dates, with the extra condition joined by
    // AND; an empty condition counts every cytology released in the period.
    auto contar = [&](const QString& condicao) {
        return b
            .scalar(QStringLiteral("SELECT count(*) FROM Citcolo WHERE D_LIBERA >= :dataini AND D_LIBERA < :datafim%1")
                        .arg(condicao.isEmpty() ? QString() : QStringLiteral(" AND ") + condicao),
                    p)
            .toLongLong();
    };
    ContagemAmostra c;
    c.amostradas = contar(QStringLiteral("C_FLG_EXT = '2'"));
    // The parentheses keep the OR from escaping the date range once the condition is appended.
    // This count includes the rows of amostradas.
    c.selecionadas = contar(QStringLiteral("(C_FLG_EXT = '1' OR C_FLG_EXT = '2')"));
    c.liberadas = contar(QString());
    c.normais = contar(QStringLiteral("C_RES_NORM = '3'"));
    return c;
}

// The definition is copied before it is renamed, so the catalogue's entry keeps its own name.
// Whatever the table called nome held is lost.
void criarTabelaDeTrabalho(db::Database& b, const QString& nome, const QString& estrutura)
{
    db::TableDef def = schema::def(estrutura);
    def.name = nome;
    if (b.tableExists(nome))
        b.dropTable(nome);
    b.createTable(def);
}

} // namespace zentra::consultas::pacote
