/*
 * Builds and runs the SQL of one billing run on a connection the caller passes in. The selected
 * exams are copied into the temporary table AUXBPA with a running SEQ, grouped there for counting,
 * and later found again by SEQ range so that the exams and their requisitions can be marked.
 * AUXTBPA holds the text lines of one file in order. Both tables must have been created on the
 * same connection before they are used. Counting, selecting and marking all use one shared window
 * condition, so they agree on which exams qualify.
 */
#include "data/ConsultasBpa.h"

#include "data/Schema.h"

#include <QSqlQuery>

#include <algorithm>

namespace zentra::db::bpa {

namespace {

// An empty list gives an empty text, so a caller that puts a comma before the result has to test
// the list first, as lerPrestador does.
QString nomes(const QStringList& campos)
{
    QStringList l;
    for (const QString& c : campos)
        l << quoteIdent(c);
    return l.join(QLatin1String(", "));
}

// The exams of the windows with a numbered age band (an empty text counts as
// none, like a null one), over the columns of the exam table, unqualified.
QString condicaoDasJanelas(const QList<Janela>& janelas, Params* p)
{
    // Window i is bound under the suffix i + 1. A first window with fcom '0' and a second with a
    // null one give (C_FCOM = :jc1 AND D_LIBERA >= :ji1 AND D_LIBERA < :jf1) OR (D_LIBERA >= :ji2
    // AND D_LIBERA < :jf2). The values are appended to p, so the caller must keep its own
    // parameters off these names.
    QStringList partes;
    for (qsizetype i = 0; i < janelas.size(); ++i) {
        const QString n = QString::number(i + 1);
        // The test is for null, not for empty: an fcom that is empty but not null still adds the
        // C_FCOM comparison.
        if (janelas[i].fcom.isNull()) {
            partes << QStringLiteral("(D_LIBERA >= :ji%1 AND D_LIBERA < :jf%1)").arg(n);
        } else {
            partes << QStringLiteral("(C_FCOM = :jc%1 AND D_LIBERA >= :ji%1 AND D_LIBERA < :jf%1)").arg(n);
            p->append({QStringLiteral(":jc") + n, janelas[i].fcom});
        }
        p->append({QStringLiteral(":ji") + n, janelas[i].inicio});
        p->append({QStringLiteral(":jf") + n, janelas[i].fim});
    }
    // Without windows the condition is false for every row; an empty pair of parentheses would not
    // be valid SQL.
    if (partes.isEmpty())
        partes << QStringLiteral("1 = 0");
    // AND binds tighter than OR, so without the outer parentheses the tests on the age band would
    // apply to the last window only.
    return QLatin1Char('(') + partes.join(QLatin1String(" OR "))
        + QStringLiteral(") AND D_LIBERA IS NOT NULL AND C_FXET IS NOT NULL AND C_FXET <> '0' AND C_FXET <> '00' "
                         "AND C_FXET <> ''");
}

// A plain substring search that ignores case. A longer name that contains one of the two also
// counts, which costs no more than an extra index dropped and made again.
bool mencionaMarcacao(const QString& texto)
{
    const QString t = texto.toUpper();
    return t.contains(QLatin1String("C_NUMFT")) || t.contains(QLatin1String("C_FCOM"));
}

// How many lines of a file go in one statement (two parameters each).
constexpr int kLinhasPorComando = 200;

} // namespace

bool lerConfiguracao(Database& b, ConfiguracaoBpa* c)
{
    QSqlQuery q = b.select(QStringLiteral("SELECT C_CFG_COMP, C_CFG_NUMFAT, C_CFG_BPA, C_CFG_EXP, C_CFG_UFOLC, C_CFG_MODU, "
                                          "C_CFC_INST, C_CFG_UF, C_IBGE, C_CFG_UPSME FROM CFGCAM"));
    // Only the first record is read, and c keeps its earlier contents when there is none.
    if (!q.next())
        return false;
    c->comp = q.value(0).toString();
    c->numfat = q.value(1).toString();
    c->bpa = q.value(2).toString();
    c->exp = q.value(3).toString();
    c->ufolc = q.value(4).toString();
    c->modu = q.value(5).toString();
    c->inst = q.value(6).toString();
    c->uf = q.value(7).toString();
    c->ibge = q.value(8).toString();
    c->upsme = q.value(9).toString();
    return true;
}

bool historicoExiste(Database& b, const QString& comp, const QString& numfat)
{
    return b.scalar(QStringLiteral("SELECT count(*) FROM HISTFAT WHERE C_CFG_COMP = :c AND C_CFG_NUMFAT = :n"),
                    {{QStringLiteral(":c"), comp}, {QStringLiteral(":n"), numfat}})
               .toLongLong()
        > 0;
}

bool lerPrestador(Database& b, const QString& ups, const QStringList& camposAtividade, Prestador* p)
{
    // The five fixed columns take positions 0 to 4, so activity i is read from position 5 + i. A
    // column added here has to move that offset too.
    QString sql = QStringLiteral("SELECT C_US_NOME, C_US_SIGLA, C_US_CGC, C_US_DESTINO, C_US_ORGDES");
    if (!camposAtividade.isEmpty())
        sql += QStringLiteral(", ") + nomes(camposAtividade);
    QSqlQuery q = b.select(sql + QStringLiteral(" FROM CadLab WHERE C_US_UPS = :u"), {{QStringLiteral(":u"), ups}});
    if (!q.next())
        return false;
    p->nome = q.value(0).toString();
    p->sigla = q.value(1).toString();
    p->cgc = q.value(2).toString();
    p->destino = q.value(3).toString();
    p->orgdes = q.value(4).toString();
    // Emptied first so that a Prestador used for a second provider does not keep the activities of
    // the first.
    p->atividades.clear();
    for (int i = 0; i < camposAtividade.size(); ++i)
        p->atividades << q.value(5 + i).toString();
    return true;
}

void criarTabelasDeTrabalho(Database& b)
{
    // The CREATE statements below fail if a table of the same name is still there from an earlier
    // run on this connection.
    apagarTabelasDeTrabalho(b);
    // Beside the selected exam's fields, AUXBPA keeps its key and type, and
    // numbers its rows (SEQ): the rows of one type are a range of numbers,
    // and the marking changes exactly the exams that went into the files.
    b.exec(QStringLiteral("CREATE TEMPORARY TABLE AUXTBPA (SEQ INTEGER PRIMARY KEY, Linha VARCHAR(46))"));
    b.exec(QStringLiteral("CREATE TEMPORARY TABLE AUXBPA (SEQ INTEGER PRIMARY KEY, TIPOEX VARCHAR(2), PROCEDIM VARCHAR(8), "
                          "UPS VARCHAR(7), COMPET VARCHAR(10), FXETA VARCHAR(2), MESANO VARCHAR(6), EXAME VARCHAR(14), "
                          "CTIPO VARCHAR(1), RID BIGINT)"));
}

void apagarTabelasDeTrabalho(Database& b)
{
    b.exec(QStringLiteral("DROP TABLE IF EXISTS AUXTBPA"));
    b.exec(QStringLiteral("DROP TABLE IF EXISTS AUXBPA"));
}

// The caller adds up the answers: if the first type returns 120, the second is called with
// seqInicial 120 and its rows start at 121. SQLite does not use seqInicial but continues from the
// highest SEQ, so both engines agree only while AUXBPA holds exactly the rows 1 to seqInicial.
qint64 selecionarExames(Database& b, const TipoDeExame& tipo, const QList<Janela>& janelas, qint64 seqInicial)
{
    Params p{{QStringLiteral(":tipoex"), tipo.codigo}, {QStringLiteral(":procedim"), tipo.procedimento}};
    // The rows are numbered on from seqInicial, the rows AUXBPA holds. SQLite
    // numbers them itself (a null in an INTEGER PRIMARY KEY takes the next
    // number), without the window function that costs it as much again as
    // the selection; the server numbers them with ROW_NUMBER().
    QString seq = QStringLiteral("NULL");
    if (b.engine() != Database::Engine::SQLite) {
        seq = QStringLiteral(":seq + ROW_NUMBER() OVER ()");
        p.append({QStringLiteral(":seq"), seqInicial});
    }
    // Built before the call because it also appends to p, and C++ does not fix the order in which
    // the arguments of a call are evaluated.
    const QString condicao = condicaoDasJanelas(janelas, &p);
    // RID: the engine's own number of the exam's row, for the marking
    return b.exec(QStringLiteral("INSERT INTO AUXBPA (SEQ, TIPOEX, PROCEDIM, UPS, COMPET, FXETA, MESANO, EXAME, CTIPO, RID) "
                                 "SELECT %1, :tipoex, :procedim, C_UPS, D_LIBERA, C_FXET, "
                                 "substr(D_LIBERA, 1, 4) || substr(D_LIBERA, 6, 2), C_EXAME, C_TIPO, %3 FROM %2 WHERE ")
                      .arg(seq, quoteIdent(tipo.tabela), b.rowNumberColumn())
                      + condicao,
                  p);
}

std::vector<qint64> contarPorJanela(Database& b, const QString& tabela, const QString& cnpj,
                                    const QList<Janela>& janelas)
{
    // One slot per window, starting at zero, because GROUP BY returns no row for a window without
    // exams.
    std::vector<qint64> contagem(size_t(janelas.size()), 0);
    if (janelas.isEmpty())
        return contagem;
    Params p{{QStringLiteral(":cgc"), cnpj}};
    // the window of each row, by its release date (the windows never overlap)
    QStringList casos;
    for (qsizetype i = 0; i < janelas.size(); ++i) {
        const QString n = QString::number(i + 1);
        // For the first window this gives WHEN e.D_LIBERA >= :ki1 AND e.D_LIBERA < :kf1 THEN 0, so
        // the result is the index into janelas. Only dates are compared here: two windows over the
        // same dates with different fcom would both be counted under the first.
        casos << QStringLiteral("WHEN e.D_LIBERA >= :ki%1 AND e.D_LIBERA < :kf%1 THEN %2").arg(n).arg(i);
        p.append({QStringLiteral(":ki") + n, janelas[i].inicio});
        p.append({QStringLiteral(":kf") + n, janelas[i].fim});
    }
    // Its columns carry no table prefix, which works in the join below only while CadLab has no
    // column of the same names. The join itself leaves out exams whose C_UPS is not registered in
    // CadLab.
    const QString condicao = condicaoDasJanelas(janelas, &p);
    QSqlQuery q = b.select(QStringLiteral("SELECT CASE %1 END AS JANELA, count(*) FROM %2 e "
                                          "JOIN CadLab l ON l.C_US_UPS = e.C_UPS "
                                          "WHERE l.C_US_CGC = :cgc AND ")
                                   .arg(casos.join(QLatin1Char(' ')), quoteIdent(tabela))
                               + condicao + QStringLiteral(" GROUP BY 1"),
                           p);
    while (q.next()) {
        if (q.value(0).isNull())
            continue;
        const int j = q.value(0).toInt();
        if (j >= 0 && j < int(contagem.size()))
            contagem[size_t(j)] += q.value(1).toLongLong();
    }
    return contagem;
}

std::vector<GrupoContado> contarGrupos(Database& b)
{
    std::vector<GrupoContado> l;
    // Engines differ on where nulls sort, so the CASE puts the groups without provider first on
    // each of them. min(COMPET) is the earliest date because text written as yyyy-mm-dd sorts in
    // date order.
    QSqlQuery q = b.select(QStringLiteral(
        "SELECT UPS, MESANO, TIPOEX, FXETA, count(*) AS QUANTIDADE, min(COMPET) AS PRIMEIRA FROM AUXBPA "
        "GROUP BY UPS, MESANO, TIPOEX, FXETA "
        "ORDER BY CASE WHEN UPS IS NULL THEN 0 ELSE 1 END, UPS, MESANO, TIPOEX, FXETA"));
    while (q.next()) {
        GrupoContado g;
        g.ups = q.value(0).toString();
        g.mesAno = q.value(1).toString();
        g.tipo = q.value(2).toString();
        g.faixa = q.value(3).toString();
        g.quantidade = q.value(4).toLongLong();
        g.primeiraData = QDate::fromString(q.value(5).toString(), Qt::ISODate);
        l.push_back(std::move(g));
    }
    return l;
}

void esvaziarLinhas(Database& b) { b.exec(QStringLiteral("DELETE FROM AUXTBPA")); }

void acrescentarLinhas(Database& b, const QStringList& linhas)
{
    // Continues after the highest number stored, so several calls keep their lines in order; after
    // esvaziarLinhas the numbering starts at 1 again.
    qint64 seq = b.scalar(QStringLiteral("SELECT coalesce(max(SEQ), 0) FROM AUXTBPA")).toLongLong();
    for (qsizetype i = 0; i < linhas.size(); i += kLinhasPorComando) {
        QStringList valores;
        Params p;
        // 450 lines go in three statements of 200, 200 and 50 rows. The parameter names start
        // again at :s0 and :l0 in each one, while seq runs on from 1 to 450.
        for (qsizetype j = i; j < std::min(linhas.size(), i + kLinhasPorComando); ++j) {
            const QString n = QString::number(j - i);
            valores << QStringLiteral("(:s%1, :l%1)").arg(n);
            p.append({QStringLiteral(":s") + n, ++seq});
            p.append({QStringLiteral(":l") + n, linhas[j]});
        }
        b.exec(QStringLiteral("INSERT INTO AUXTBPA (SEQ, Linha) VALUES ") + valores.join(QLatin1String(", ")), p);
    }
}

QStringList lerLinhas(Database& b)
{
    QStringList l;
    QSqlQuery q = b.select(QStringLiteral("SELECT Linha FROM AUXTBPA ORDER BY SEQ"));
    while (q.next())
        l << q.value(0).toString();
    return l;
}

void abrirCompetencia(Database& b, const QString& comp)
{
    // There is no WHERE because CFGCAM is treated as a single record; on an empty table this
    // changes nothing and raises no error.
    b.exec(QStringLiteral("UPDATE CFGCAM SET C_CFG_COMP = :c, D_CFG_DTCOMP = NULL, C_CFG_UFOLM = '600', "
                          "C_CFG_UFOLC = '600', C_CFG_NUMFAT = '0', C_CFG_BPA = '0', C_CFG_EXP = '0'"),
           {{QStringLiteral(":c"), comp}});
}

void marcarRequisicoes(Database& b, const QString& comp, qint64 ini, qint64 fim)
{
    // Any tag other than '0' is kept, a null one included, while C_ID_COMP is overwritten on every
    // requisition matched. Several exams of one requisition still update it once.
    b.exec(QStringLiteral("UPDATE CadPac SET C_ID_COMP = :comp, C_ID_TAG = CASE WHEN C_ID_TAG = '0' THEN '1' "
                          "ELSE C_ID_TAG END WHERE (C_UPS, C_EXAME, C_TIPO) IN "
                          "(SELECT UPS, EXAME, CTIPO FROM AUXBPA WHERE SEQ BETWEEN :ini AND :fim)"),
           {{QStringLiteral(":comp"), comp}, {QStringLiteral(":ini"), ini}, {QStringLiteral(":fim"), fim}});
}

qint64 contarLinhasAte(Database& b, const QString& tabela, qint64 limite)
{
    // The LIMIT sits inside the subquery so that reading can stop after `limite` rows; on the
    // outer query it would limit only the single row of the count.
    return b.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 AS u FROM %1 LIMIT :n) t").arg(quoteIdent(tabela)),
                    {{QStringLiteral(":n"), limite}})
        .toLongLong();
}

QList<StoredIndex> indicesDaMarcacao(Database& b, const QString& tabela)
{
    QList<StoredIndex> l;
    for (const StoredIndex& ix : b.indexes(tabela)) {
        // the engine's own indexes (those of a constraint) cannot be dropped
        if (ix.sqlName.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) || ix.fields.isEmpty())
            continue;
        // One field without a name is enough to leave the index out, since sqlCriarIndice can
        // rebuild an index only from column names.
        bool sobreColunas = true, marca = mencionaMarcacao(ix.where);
        for (const QString& f : ix.fields) {
            sobreColunas = sobreColunas && !f.isEmpty();
            marca = marca || mencionaMarcacao(f);
        }
        if (sobreColunas && marca)
            l << ix;
    }
    return l;
}

// Call this before dropping anything and keep the list for recriarIndicesDasRequisicoes: only
// indexes present in the database are returned, so asking again after the drop would leave out
// those just removed.
QList<IndexDef> indicesDaMarcacaoDasRequisicoes(Database& b)
{
    const TableDef& def = schema::def(QStringLiteral("CadPac"));
    const QList<StoredIndex> existentes = b.indexes(def.name);
    QList<IndexDef> l;
    for (const IndexDef& ix : def.indexes) {
        // Key and unique indexes stay in place, so the database goes on refusing duplicates during
        // the marking.
        if (ix.primary || ix.unique || ix.name.isEmpty())
            continue;
        const bool marcado = ix.fields.contains(QStringLiteral("C_ID_COMP"), Qt::CaseInsensitive)
            || ix.fields.contains(QStringLiteral("C_ID_TAG"), Qt::CaseInsensitive);
        const QString nome = db::sqlIndexName(def.name, ix);
        const bool existe = std::any_of(existentes.begin(), existentes.end(), [&](const StoredIndex& s) {
            return s.sqlName.compare(nome, Qt::CaseInsensitive) == 0;
        });
        if (existe && (marcado || b.updateTouchesEveryIndex()))
            l << ix;
    }
    return l;
}

void apagarIndicesDasRequisicoes(Database& b, const QList<IndexDef>& indices)
{
    for (const IndexDef& ix : indices)
        b.dropIndex(db::sqlIndexName(QStringLiteral("CadPac"), ix));
}

void recriarIndicesDasRequisicoes(Database& b, const QList<IndexDef>& indices)
{
    for (const IndexDef& ix : indices)
        b.createIndex(schema::def(QStringLiteral("CadPac")), ix);
}

QString sqlCriarIndice(const QString& tabela, const StoredIndex& indice)
{
    // The arg() overload with several texts replaces all the markers in one pass, so a percent
    // sign followed by a digit inside the index's condition is left as it is.
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
        .arg(indice.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdent(indice.sqlName), quoteIdent(tabela),
             nomes(indice.fields), indice.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + indice.where);
}

void apagarIndices(Database& b, const QList<StoredIndex>& indices)
{
    for (const StoredIndex& ix : indices)
        b.dropIndex(ix.sqlName);
}

void recriarIndices(Database& b, const QString& tabela, const QList<StoredIndex>& indices)
{
    if (indices.isEmpty())
        return;
    // the table under the name it is stored with, as when it was created
    QString guardada = tabela;
    // Names are compared without regard to case, and the name given is used when no stored table
    // matches.
    for (const QString& t : b.tableNames())
        if (t.compare(tabela, Qt::CaseInsensitive) == 0)
            guardada = t;
    for (const StoredIndex& ix : indices)
        b.exec(sqlCriarIndice(guardada, ix));
}

// RID leads straight to the row, and the other comparisons confirm that it still holds the exam
// selected. IS NOT DISTINCT FROM treats two nulls as equal, whereas the plain = on provider, exam
// and type never matches a null. An answer below fim - ini + 1 means that some of the rows no
// longer matched.
qint64 marcarExames(Database& b, const QString& tabela, const QString& numft, const QList<Janela>& janelas, qint64 ini,
                    qint64 fim)
{
    Params p{{QStringLiteral(":numft"), numft}, {QStringLiteral(":ini"), ini}, {QStringLiteral(":fim"), fim}};
    // The condition sees C_FCOM as it was before the update. An exam taken through a window with
    // fcom '0' becomes '1' here, so a second call with that window passes it over.
    const QString condicao = condicaoDasJanelas(janelas, &p);
    const QString t = quoteIdent(tabela);
    return b.exec(QStringLiteral("UPDATE %1 SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = :numft "
                                 "FROM (SELECT RID, UPS, EXAME, CTIPO, COMPET, FXETA FROM AUXBPA WHERE SEQ BETWEEN :ini AND "
                                 ":fim) a WHERE %1.%2 = a.RID AND %1.C_UPS = a.UPS AND %1.C_EXAME = a.EXAME AND "
                                 "%1.C_TIPO = a.CTIPO AND %1.D_LIBERA IS NOT DISTINCT FROM a.COMPET AND "
                                 "%1.C_FXET IS NOT DISTINCT FROM a.FXETA AND ")
                      .arg(t, b.rowNumberColumn())
                      + condicao,
                  p);
}

void gravarConfiguracaoBpa(Database& b, const QString& data, const QString& folha, const QString& numfat)
{
    // C_CFG_EXP is not touched, so it keeps the value it had, such as the '0' set by
    // abrirCompetencia.
    b.exec(QStringLiteral("UPDATE CFGCAM SET D_CFG_DTCOMP = :d, C_CFG_UFOLC = :f, C_CFG_UFOLM = :f, C_CFG_BPA = '1', "
                          "C_CFG_NUMFAT = :n"),
           {{QStringLiteral(":d"), data}, {QStringLiteral(":f"), folha}, {QStringLiteral(":n"), numfat}});
}

void gravarHistorico(Database& b, const QStringList& campos, const QVariantList& valores)
{
    QStringList marcas;
    Params p;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        marcas << QStringLiteral(":v%1").arg(i);
        // A field without a matching value is stored as null, and surplus values are ignored:
        // three fields with two values bind :v2 to null.
        p.append({marcas.back(), i < valores.size() ? valores[i] : QVariant()});
    }
    b.exec(QStringLiteral("INSERT INTO HISTFAT (%1) VALUES (%2)").arg(nomes(campos), marcas.join(QLatin1String(", "))), p);
}

// Each engine sizes its memory its own way: SQLite's page cache of the
// connection (64 MB), the server's memory for the sorts of the session.
CacheDaExecucao::CacheDaExecucao(Database& b) : m_b(b) { b.batchMemory(true); }

CacheDaExecucao::~CacheDaExecucao()
{
    // An exception that leaves a destructor ends the program, so a failure to restore the memory
    // setting is dropped here and the run's own result or error stands.
    try {
        m_b.batchMemory(false);
    } catch (const DbError&) {
    }
}

} // namespace zentra::db::bpa
