/*
 * Supplies the provider reports: provider data, counts and lists of open or released exams, and
 * the patients of a period. Most statements join a provider to its result table and requisitions
 * and append shared conditions on release and billing, which expect the result table under the
 * alias r. The prepare functions set the caller's query without opening it, while the functions
 * that take a database run at once. The patient list also has a temporary table, tabpac, which
 * must be created, filled and read on one connection.
 */
#include "data/ConsultasRelatorios.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace zentra::consultas {

namespace {

// A table name can't be a bound parameter, so it is put into the SQL text; only these two fixed
// names can come out. Any value other than Citopatologico selects Hiscolo.
QString tabelaResultado(ExameColo e)
{
    return e == ExameColo::Citopatologico ? QStringLiteral("Citcolo") : QStringLiteral("Hiscolo");
}

// "empty" dates and "0 or empty" billing numbers, as the result tables keep them
const char* const kAberto = " AND (r.D_LIBERA IS NULL OR trim(r.D_LIBERA) = '')";
// The exact opposite of kAberto: an exam meets one or the other, never both. Change the two
// together.
const char* const kLiberado = " AND r.D_LIBERA IS NOT NULL AND trim(r.D_LIBERA) <> ''";
// Like the two conditions above, it starts with AND and so must follow a WHERE.
const char* const kNaoFaturado = " AND (r.C_NUMFT IS NULL OR trim(r.C_NUMFT) = '' OR r.C_NUMFT = '0')";

// The provider, its results and their requisitions, by the full exam key.
QString juncaoExames(ExameColo e)
{
    // The result is joined by provider alone, and the requisition then ties number and type. Being
    // inner joins, they drop a result without a requisition.
    return QStringLiteral(" FROM CadLab l"
                          " JOIN %1 r ON r.C_UPS = l.C_US_UPS"
                          " JOIN CadPac p ON p.C_UPS = l.C_US_UPS AND p.C_EXAME = r.C_EXAME AND p.C_TIPO = r.C_TIPO")
        .arg(tabelaResultado(e));
}

// Replaces whatever the query held, including its old parameters, and leaves it closed.
void preparar(db::Query& q, const QString& sql, const db::Params& params)
{
    q.close();
    q.clearParams();
    q.setSql(sql);
    for (const auto& [nome, valor] : params)
        q.setParam(nome, valor);
}

// ISO text sorts as dates do, which the period conditions on D_LIBERA depend on.
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

} // namespace

// The outer joins keep a provider whose municipality or state is unknown, with blank names.
void prepararListaPrestadores(db::Query& q)
{
    preparar(q,
             QStringLiteral("SELECT l.*, coalesce(m.C_NOME, '') AS NOME_MUNICIPIO, coalesce(e.C_UF, '') AS UF_SIGLA"
                            " FROM CadLab l"
                            " LEFT JOIN Municip m ON m.C_IBGE = l.C_IBGE"
                            " LEFT JOIN Estado e ON e.C_CUF = l.C_US_UF"
                            " WHERE l.C_US_TIPO = '1' ORDER BY l.C_US_UPS"),
             {});
}

// One entry per provider row, not per CNPJ: providers that share a CNPJ repeat it. Unlike
// prepararListaPrestadores, it doesn't filter on C_US_TIPO.
QStringList cnpjsDosPrestadores(db::Database& b)
{
    QStringList l;
    QSqlQuery q = b.select(QStringLiteral("SELECT C_US_CGC FROM CadLab ORDER BY C_US_UPS"));
    while (q.next())
        l << q.value(0).toString();
    return l;
}

// When several providers share the CNPJ, the one with the lowest C_US_UPS is taken. An unknown
// CNPJ gives a map without keys, which the caller can test with isEmpty.
QVariantMap prestadorPorCnpj(db::Database& b, const QString& cnpj)
{
    QSqlQuery q = b.select(QStringLiteral("SELECT l.C_US_UPS, l.C_US_NOME, l.C_US_CGC, l.C_IBGE,"
                                          " coalesce(m.C_NOME, '') AS NOME_MUNICIPIO"
                                          " FROM CadLab l LEFT JOIN Municip m ON m.C_IBGE = l.C_IBGE"
                                          " WHERE l.C_US_CGC = :cgc ORDER BY l.C_US_UPS"),
                           {{QStringLiteral(":cgc"), cnpj}});
    QVariantMap m;
    if (q.next())
        for (const char* c : {"C_US_UPS", "C_US_NOME", "C_US_CGC", "C_IBGE", "NOME_MUNICIPIO"})
            m.insert(QString::fromLatin1(c), q.value(QString::fromLatin1(c)).toString());
    return m;
}

// With nothing open the statement returns no row, rather than a total of 0. The name is part of
// the grouping, so providers with one CNPJ but different names are counted in separate rows.
void prepararContagemAbertas(db::Query& q, ExameColo exame, const QString& cnpj)
{
    preparar(q,
             QStringLiteral("SELECT l.C_US_CGC, l.C_US_NOME, COUNT(*) AS TOTAL") + juncaoExames(exame)
                 + QStringLiteral(" WHERE l.C_US_CGC = :cgc") + QLatin1String(kAberto) + QLatin1String(kNaoFaturado)
                 + QStringLiteral(" GROUP BY l.C_US_CGC, l.C_US_NOME"),
             {{QStringLiteral(":cgc"), cnpj}});
}

// Both dates belong to the period. As in prepararContagemAbertas, no match means no row, and
// billed exams are left out.
void prepararContagemLiberadas(db::Query& q, ExameColo exame, const QString& cnpj, const QDate& inicio,
                               const QDate& fim)
{
    preparar(q,
             QStringLiteral("SELECT l.C_US_CGC, l.C_US_NOME, COUNT(*) AS TOTAL") + juncaoExames(exame)
                 + QStringLiteral(" WHERE l.C_US_CGC = :cg") + QLatin1String(kNaoFaturado) + QLatin1String(kLiberado)
                 + QStringLiteral(" AND r.D_LIBERA >= :data_in AND r.D_LIBERA <= :data_fin"
                                  " GROUP BY l.C_US_CGC, l.C_US_NOME"),
             {{QStringLiteral(":cg"), cnpj}, {QStringLiteral(":data_in"), iso(inicio)},
              {QStringLiteral(":data_fin"), iso(fim)}});
}

// Lists the exams that prepararContagemAbertas counts: both use the same joins and conditions, so
// a change to one must be made to the other to keep list and total in agreement.
void prepararExamesAbertos(db::Query& q, ExameColo exame, const QString& cnpj)
{
    preparar(q,
             QStringLiteral("SELECT l.C_US_CGC, r.C_EXAME, p.C_ID_NOME") + juncaoExames(exame)
                 + QStringLiteral(" WHERE l.C_US_CGC = :cgc") + QLatin1String(kAberto) + QLatin1String(kNaoFaturado)
                 + QStringLiteral(" ORDER BY r.C_EXAME"),
             {{QStringLiteral(":cgc"), cnpj}});
}

// The SQL doesn't test the result columns: it returns them for every released and unbilled exam of
// the period, and the caller has to read them. Their names depend on the exam, four for
// Citopatologico and seven otherwise.
void prepararCasosPositivos(db::Query& q, ExameColo exame, const QString& cnpj, const QDate& inicio,
                            const QDate& fim)
{
    const QString resultado = exame == ExameColo::Citopatologico
                                  ? QStringLiteral("r.C_GLA_GLAN, r.C_NEO_MALI, r.C_ESC_HPV, r.C_ESC_ESCA")
                                  : QStringLiteral("r.C_BEN_META, r.C_BEN_POLI, r.C_BEN_CERVI, r.C_BEN_ALTER,"
                                                   " r.C_NEO_NICAR, r.C_NEO_OUTR, r.C_NEO_ADEN");
    // every provider: the CNPJ "0", which none has
    const QString cgc = cnpj.isEmpty() ? QStringLiteral("0") : cnpj;
    // Both forms use :cgc, so the parameter list below is the same for one provider or for all. A
    // provider whose CNPJ is NULL matches neither form.
    const QString condicao = cnpj.isEmpty() ? QStringLiteral(" WHERE l.C_US_CGC <> :cgc")
                                            : QStringLiteral(" WHERE l.C_US_CGC = :cgc");
    // The provider's state and municipality are inner joins, so a provider with an unknown one
    // loses its exams here; the patient's are outer joins and only leave blanks. The .arg call
    // applies just to the literal with the joins, where %1 is the result table.
    preparar(q,
             QStringLiteral("SELECT l.C_US_CGC, l.C_US_NOME, l.C_IBGE, l.C_US_UF, l.C_US_UPS, e.C_UF, e.C_CUF,"
                            " coalesce(m.C_NOME, '') AS MUN_LAB,"
                            " p.C_EXAME, p.C_ID_NOME, p.C_UPS, p.C_ID_ENDERECO, p.C_ID_NUMERO, p.C_ID_COMPLEM,"
                            " p.C_ID_BAIRRO, p.C_IBGE AS C_IBGE_PAC, p.C_ID_UF,"
                            " coalesce(mp.C_NOME, '') AS MUN_PAC, coalesce(ep.C_UF, '') AS UF_PAC,"
                            " r.D_LIBERA, ")
                 + resultado
                 + QStringLiteral(" FROM CadLab l"
                                  " JOIN Estado e ON e.C_CUF = l.C_US_UF"
                                  " JOIN Municip m ON m.C_IBGE = l.C_IBGE"
                                  " JOIN CadPac p ON p.C_UPS = l.C_US_UPS"
                                  " JOIN %1 r ON r.C_UPS = p.C_UPS AND r.C_EXAME = p.C_EXAME AND r.C_TIPO = p.C_TIPO"
                                  " LEFT JOIN Municip mp ON mp.C_IBGE = p.C_IBGE"
                                  " LEFT JOIN Estado ep ON ep.C_CUF = p.C_ID_UF")
                       .arg(tabelaResultado(exame))
                 + condicao + QLatin1String(kLiberado) + QLatin1String(kNaoFaturado)
                 + QStringLiteral(" AND r.D_LIBERA >= :dta_ini AND r.D_LIBERA <= :dta_fim"
                                  " ORDER BY l.C_US_UPS, p.C_EXAME"),
             {{QStringLiteral(":cgc"), cgc}, {QStringLiteral(":dta_ini"), iso(inicio)},
              {QStringLiteral(":dta_fim"), iso(fim)}});
}

// The end date is excluded: from 2024-03-01 to 2024-04-01 takes in 31 March but not 1 April. There
// is no billing condition, so exams already billed are included.
void prepararPacientesCompetencia(db::Query& q, const QString& cnpj, bool insatisfatorios, const QDate& inicio,
                                  const QDate& fimExclusivo)
{
    // The two conditions split the exams without overlap or gap. NULL is tested apart because NOT
    // (NULL BETWEEN ...) isn't true, and exams without a code would vanish from both lists.
    const QString adequacao = insatisfatorios ? QStringLiteral(" AND r.C_RES_ADEQ BETWEEN '340' AND '349'")
                                              : QStringLiteral(" AND (r.C_RES_ADEQ IS NULL OR NOT (r.C_RES_ADEQ BETWEEN '340' AND '349'))");
    preparar(q,
             QStringLiteral("SELECT l.C_US_NOME, l.C_US_CGC, p.C_ID_NOME, p.D_ID_DTNASC, r.C_CIT_PRON, r.C_UPS,"
                            " r.C_EXAME, r.C_BEM_INFLA, r.C_BEM_METAS, r.C_BEM_REPAR, r.C_RES_ADEQ, r.C_BEM_ATROF,"
                            " r.C_BEM_RADIA, r.C_BEM_OUTR, r.C_ESC_HPV, r.C_ESC_ESCA, r.C_GLA_GLAN, r.C_NEO_MALI,"
                            " coalesce(m.C_NOME, '') AS NOME_MUNICIPIO"
                            " FROM CadLab l"
                            " JOIN Citcolo r ON r.C_UPS = l.C_US_UPS"
                            " JOIN CadPac p ON p.C_UPS = r.C_UPS AND p.C_EXAME = r.C_EXAME AND p.C_TIPO = r.C_TIPO"
                            " LEFT JOIN Municip m ON m.C_IBGE = l.C_IBGE"
                            " WHERE p.C_TIPO = '3' AND l.C_US_CGC = :cgc")
                 + adequacao + QLatin1String(kLiberado)
                 + QStringLiteral(" AND r.D_LIBERA >= :data_inicial AND r.D_LIBERA < :data_final"
                                  " ORDER BY r.C_EXAME"),
             {{QStringLiteral(":cgc"), cnpj}, {QStringLiteral(":data_inicial"), iso(inicio)},
              {QStringLiteral(":data_final"), iso(fimExclusivo)}});
}

// Removes a table left by an earlier run on this connection, so the numbering of ORDEM can start
// again.
void criarTabelaPacientes(db::Database& b)
{
    apagarTabelaPacientes(b);
    b.exec(QStringLiteral("CREATE TEMPORARY TABLE tabpac (ORDEM INTEGER PRIMARY KEY, exame VARCHAR(14) NOT NULL,"
                          " Nome VARCHAR(40) NOT NULL, Nascimento VARCHAR(10), Prontuario VARCHAR(12),"
                          " LAUDO VARCHAR(40))"));
}

// The caller supplies ordem, which is the primary key and the printing order, so a repeated value
// is refused by the table.
void inserirTabelaPacientes(db::Database& b, int ordem, const QString& exame, const QString& nome,
                            const QDate& nascimento, const QString& prontuario, const QString& laudo)
{
    // Texts are cut to the widths declared in criarTabelaPacientes, such as 14 for the exam and 12
    // for the record number. An invalid birth date is stored as NULL, not as empty text.
    b.exec(QStringLiteral("INSERT INTO tabpac (ORDEM, exame, Nome, Nascimento, Prontuario, LAUDO)"
                          " VALUES (:ordem, :exame, :nome, :nascimento, :prontuario, :laudo)"),
           {{QStringLiteral(":ordem"), ordem},
            {QStringLiteral(":exame"), exame.left(14)},
            {QStringLiteral(":nome"), nome.left(40)},
            {QStringLiteral(":nascimento"), nascimento.isValid() ? QVariant(iso(nascimento)) : QVariant(QMetaType(QMetaType::QString))},
            {QStringLiteral(":prontuario"), prontuario.left(12)},
            {QStringLiteral(":laudo"), laudo.left(40)}});
}

// The query must belong to the connection that created tabpac, since other connections can't see a
// temporary table.
void prepararTabelaPacientes(db::Query& q)
{
    preparar(q, QStringLiteral("SELECT exame, Nome, Nascimento, Prontuario, LAUDO FROM tabpac ORDER BY ORDEM"), {});
}

// IF EXISTS lets it run when there is no table, as on the first call from criarTabelaPacientes.
void apagarTabelaPacientes(db::Database& b) { b.exec(QStringLiteral("DROP TABLE IF EXISTS tabpac")); }

} // namespace zentra::consultas
