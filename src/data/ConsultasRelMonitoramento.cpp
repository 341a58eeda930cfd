/*
 * Supplies the data of the monitoring reports on cervical cytology. Readings come from the
 * monitoring database and the laboratory's results for the same exams from the main one, both as
 * LeituraColo and both keyed by chaveLeitura so that a caller can pair them. The compared rows
 * then go into the temporary table DifME, which the two comparison reports read. The order is
 * therefore criarComparacao, inserirComparacao, the reports, then apagarComparacao. The preparar
 * functions only load a statement and its parameters into a query, and the caller opens it.
 */
#include "data/ConsultasRelMonitoramento.h"

#include "data/Database.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>

namespace zentra::consultas {

namespace {

// The fields the diagnosis summary reads, in its order.
const char* const kCamposResumo =
    "C_RES_ADEQ, C_BEM_INFLA, C_BEM_METAS, C_BEM_REPAR, C_BEM_ATROF, C_BEM_RADIA, C_BEM_OUTR, C_ESC_HPV,"
    " C_ESC_ESCA, C_GLA_GLAN, C_NEO_MALI";
// Must equal the number of names in kCamposResumo. leitura takes that many columns from position 4
// on, that is 4 to 14.
constexpr int kNumeroCamposResumo = 11;

// Exam numbers asked for in one statement, and comparison rows written by one.
constexpr int kExamesPorConsulta = 250;
// At eight values a row, a full insert binds 400 parameters; a full exam query binds 252, the 250
// numbers plus provider and type. Raising either constant raises that number, which database
// engines limit.
constexpr int kLinhasPorInsercao = 50;

// Dates are bound as yyyy-MM-dd text, whose alphabetical order is also date order, so the range
// tests on the text column LIBERA work.
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// Accepts a real date or text, whichever the driver returns. Text is cut to ten characters, so
// "2024-03-05 00:00:00" gives 5 March 2024; null, blank or malformed text gives an invalid date.
QDate data(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
}

// A row of "SELECT C_UPS, C_EXAME, C_TIPO, D_LIBERA, <summary fields>".
LeituraColo leitura(const QSqlQuery& q)
{
    LeituraColo l;
    l.ups = q.value(0).toString();
    l.exame = q.value(1).toString();
    l.tipo = q.value(2).toString();
    l.libera = data(q.value(3));
    for (int i = 0; i < kNumeroCamposResumo; ++i)
        l.campos << q.value(4 + i).toString();
    return l;
}

// leitura reads by position, so a column added or moved here must be moved there too. The text
// stops after the table name for callers to add WHERE or ORDER BY.
QString colunasLeitura()
{
    return QStringLiteral("SELECT C_UPS, C_EXAME, C_TIPO, D_LIBERA, ") + QLatin1String(kCamposResumo)
           + QStringLiteral(" FROM Citcolo");
}

// Clearing the parameters matters when one query object serves several reports: names left from
// the previous statement would not exist in the new one.
void preparar(db::Query& q, const QString& sql, const db::Params& params)
{
    q.close();
    q.clearParams();
    q.setSql(sql);
    for (const auto& [nome, valor] : params)
        q.setParam(nome, valor);
}

// The comparison rows of the CNPJ's laboratories released in the period.
QString selecaoComparacao(bool comPaciente)
{
    // Ends inside the WHERE clause, so callers can add further conditions or an ORDER BY. Both
    // ends of the period are included. Laboratories are matched by CNPJ, so several provider codes
    // under one CNPJ all contribute. Asking for the patient adds an inner join, and a row without
    // a type '3' requisition then drops out.
    return QStringLiteral("SELECT d.UPS, d.EXAME, d.LIBERA, d.LAUDOLAB, d.LAUDOME, d.CODIGOLAB, d.CODIGOME%1"
                          " FROM DifME d"
                          " JOIN CadLab l ON l.C_US_UPS = d.UPS%2"
                          " WHERE l.C_US_CGC = :cgc"
                          " AND d.LIBERA IS NOT NULL AND trim(d.LIBERA) <> ''"
                          " AND d.LIBERA >= :dta_inici AND d.LIBERA <= :dta_fimci")
        .arg(comPaciente ? QStringLiteral(", p.C_ID_NOME AS NomePac") : QString(),
             comPaciente ? QStringLiteral(" JOIN CadPac p ON p.C_UPS = d.UPS AND p.C_EXAME = d.EXAME AND p.C_TIPO = '3'")
                         : QString());
}

db::Params parametrosPeriodo(const QString& cnpj, const QDate& inicio, const QDate& fim)
{
    return {{QStringLiteral(":cgc"), cnpj},
            {QStringLiteral(":dta_inici"), iso(inicio)},
            {QStringLiteral(":dta_fimci"), iso(fim)}};
}

} // namespace

// The separator keeps the parts apart: without it, provider "A1" with exam "2" and provider "A"
// with exam "12" would give the same key.
QString chaveLeitura(const QString& ups, const QString& exame, const QString& tipo)
{
    return ups + QChar(0x1f) + exame + QChar(0x1f) + tipo;
}

QList<LeituraColo> leiturasMonitoramento(db::Database& monitoramento)
{
    QList<LeituraColo> l;
    QSqlQuery q = monitoramento.select(colunasLeitura() + QStringLiteral(" ORDER BY C_UPS, C_EXAME, C_TIPO"));
    while (q.next())
        l << leitura(q);
    return l;
}

// Looks up the laboratory's own results for the given exams, grouped so that one statement serves
// many numbers of the same provider and type. An exam that is not found has no entry in the
// answer, so callers must test for the key.
QHash<QString, LeituraColo> resultadosLaboratorio(db::Database& b, const QList<LeituraColo>& exames)
{
    // the numbers asked for, by provider and type
    QMap<QPair<QString, QString>, QStringList> grupos;
    QSet<QString> pedidos; // each exam once: a linear search per reading is quadratic on a state's readings
    for (const LeituraColo& e : exames) {
        if (!pedidos.contains(chaveLeitura(e))) {
            pedidos.insert(chaveLeitura(e));
            grupos[{e.ups, e.tipo}] << e.exame;
        }
    }
    QHash<QString, LeituraColo> achados;
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it) {
        const QStringList& numeros = it.value();
        // Takes the numbers in slices: 600 exams of one group become queries of 250, 250 and 100.
        // The placeholders start again at :ex0 in each slice.
        for (qsizetype inicio = 0; inicio < numeros.size(); inicio += kExamesPorConsulta) {
            const QStringList parte = numeros.mid(inicio, kExamesPorConsulta);
            db::Params p{{QStringLiteral(":ups"), it.key().first}, {QStringLiteral(":tipo"), it.key().second}};
            QStringList marcas;
            for (qsizetype i = 0; i < parte.size(); ++i) {
                const QString m = QStringLiteral(":ex%1").arg(i);
                marcas << m;
                p.append({m, parte[i]});
            }
            QSqlQuery q = b.select(colunasLeitura()
                                       + QStringLiteral(" WHERE C_UPS = :ups AND C_TIPO = :tipo AND C_EXAME IN (%1)")
                                             .arg(marcas.join(QStringLiteral(", "))),
                                   p);
            while (q.next()) {
                const LeituraColo l = leitura(q);
                achados.insert(chaveLeitura(l), l);
            }
        }
    }
    return achados;
}

// Starts from an empty table even when a previous comparison was left behind. Being temporary,
// DifME is visible only to the connection that made it, so the inserts and the reports must use
// that same connection.
void criarComparacao(db::Database& b)
{
    apagarComparacao(b);
    b.exec(QStringLiteral("CREATE TEMPORARY TABLE DifME (ORDEM INTEGER PRIMARY KEY, UPS VARCHAR(7) NOT NULL,"
                          " EXAME VARCHAR(14) NOT NULL, LIBERA VARCHAR(10), LAUDOLAB VARCHAR(40), LAUDOME VARCHAR(40),"
                          " CODIGOLAB VARCHAR(2), CODIGOME VARCHAR(2))"));
}

// Appends the rows in one transaction, so a failure part way leaves none of this call's rows. The
// table must already exist; an empty list adds nothing.
void inserirComparacao(db::Database& b, const QList<LinhaComparacao>& linhas)
{
    db::Database::Transaction t(b);
    // A null of text type, stored when the release date is invalid. The period condition of the
    // reports leaves such rows out.
    const QVariant semData{QMetaType(QMetaType::QString)};
    // Numbering continues from the highest ORDEM, so repeated calls neither collide on the primary
    // key nor lose the order of arrival: after 120 rows the next is 121, and in an empty table it
    // is 1.
    int ordem = int(b.scalar(QStringLiteral("SELECT coalesce(max(ORDEM), 0) FROM DifME")).toLongLong());
    for (qsizetype inicio = 0; inicio < linhas.size(); inicio += kLinhasPorInsercao) {
        QStringList valores;
        db::Params p;
        const qsizetype fim = std::min(linhas.size(), inicio + kLinhasPorInsercao);
        for (qsizetype i = inicio; i < fim; ++i) {
            const LinhaComparacao& l = linhas[i];
            // Counted from the start of the batch, so it runs from 0 to 49 at most. For 3, the
            // tuple below becomes (:o3, :u3, :e3, ...), and the names bound must match it.
            const QString n = QString::number(i - inicio);
            valores << QStringLiteral("(:o%1, :u%1, :e%1, :l%1, :ll%1, :lm%1, :cl%1, :cm%1)").arg(n);
            p.append({QStringLiteral(":o") + n, ++ordem});
            // Texts are cut to the column widths declared in criarComparacao, since an engine that
            // enforces them would refuse a longer value and end the whole load.
            p.append({QStringLiteral(":u") + n, l.ups.left(7)});
            p.append({QStringLiteral(":e") + n, l.exame.left(14)});
            p.append({QStringLiteral(":l") + n, l.libera.isValid() ? QVariant(iso(l.libera)) : semData});
            p.append({QStringLiteral(":ll") + n, l.laudoLab.left(40)});
            p.append({QStringLiteral(":lm") + n, l.laudoMe.left(40)});
            p.append({QStringLiteral(":cl") + n, l.codigoLab.left(2)});
            p.append({QStringLiteral(":cm") + n, l.codigoMe.left(2)});
        }
        b.exec(QStringLiteral("INSERT INTO DifME (ORDEM, UPS, EXAME, LIBERA, LAUDOLAB, LAUDOME, CODIGOLAB, CODIGOME)"
                              " VALUES ")
                   + valores.join(QStringLiteral(", ")),
               p);
    }
    t.commit();
}

void apagarComparacao(db::Database& b) { b.exec(QStringLiteral("DROP TABLE IF EXISTS DifME")); }

// Keeps only rows whose two codes differ. The coalesce makes a missing code equal to an empty one,
// and lets a missing code differ from a filled one; a plain comparison with null would drop that
// row.
void prepararDiferencasMonitoramento(db::Query& q, const QString& cnpj, const QDate& inicio, const QDate& fim)
{
    preparar(q,
             selecaoComparacao(true)
                 + QStringLiteral(" AND coalesce(d.CODIGOLAB, '') <> coalesce(d.CODIGOME, '')"
                                  " ORDER BY d.EXAME, d.UPS"),
             parametrosPeriodo(cnpj, inicio, fim));
}

// Lists agreeing and differing rows alike, in the order they were inserted. It does not ask for
// the patient, so rows without a requisition stay in.
void prepararComparacaoMonitoramento(db::Query& q, const QString& cnpj, const QDate& inicio, const QDate& fim)
{
    preparar(q, selecaoComparacao(false) + QStringLiteral(" ORDER BY d.ORDEM"), parametrosPeriodo(cnpj, inicio, fim));
}

// Reads the stored cytologies directly and needs no DifME. The last day is included, and the inner
// joins leave out a slide whose requisition or laboratory is missing.
void prepararLaminasSelecionadas(db::Query& q, const QString& ups, const QDate& inicio, const QDate& fim)
{
    preparar(q,
             QStringLiteral("SELECT l.C_US_UPS, l.C_US_NOME, l.C_US_CGC, c.C_EXAME, p.C_ID_NOME, p.D_ID_DTNASC,"
                            " c.C_CIT_PRON"
                            " FROM Citcolo c"
                            " JOIN CadPac p ON p.C_UPS = c.C_UPS AND p.C_EXAME = c.C_EXAME AND p.C_TIPO = c.C_TIPO"
                            " JOIN CadLab l ON l.C_US_UPS = c.C_UPS"
                            " WHERE c.C_UPS = :varups AND c.D_LIBERA >= :vardtini AND c.D_LIBERA <= :vardtfin"
                            " AND c.C_FLG_EXT IN ('1', '2')"
                            " ORDER BY c.C_EXAME"),
             {{QStringLiteral(":varups"), ups},
              {QStringLiteral(":vardtini"), iso(inicio)},
              {QStringLiteral(":vardtfin"), iso(fim)}});
}

// The left joins keep a laboratory whose municipality or state is not registered, with those names
// empty. The four keys are present even when the laboratory itself is unknown, so callers need not
// test for them.
QVariantMap laboratorioMonitorado(db::Database& b, const QString& ups)
{
    QSqlQuery q = b.select(QStringLiteral("SELECT l.C_US_NOME, l.C_US_CGC, coalesce(m.C_NOME, '') AS NOME_MUNICIPIO,"
                                          " coalesce(e.C_UF, '') AS UF_SIGLA"
                                          " FROM CadLab l"
                                          " LEFT JOIN Municip m ON m.C_IBGE = l.C_IBGE"
                                          " LEFT JOIN Estado e ON e.C_CUF = l.C_US_UF"
                                          " WHERE l.C_US_UPS = :u"),
                           {{QStringLiteral(":u"), ups}});
    QVariantMap m;
    const bool achou = q.next();
    for (const char* c : {"C_US_NOME", "C_US_CGC", "NOME_MUNICIPIO", "UF_SIGLA"})
        m.insert(QString::fromLatin1(c), achou ? q.value(QString::fromLatin1(c)).toString() : QString());
    return m;
}

} // namespace zentra::consultas
