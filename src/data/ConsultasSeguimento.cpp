/*
 * Builds and runs the SQL of the cervical follow-up register, in which a case is a PACSEG row and
 * its movement a Colseg row, tied by C_CHAVE, with history rows in Colseghis. The functions that
 * prepare a list leave the caller to open it, while those whose names begin with abrir open the
 * query themselves. Contchave holds the key counter, which has to be read and written as the same
 * row. The case list and its server index share one sort expression that must stay the same in
 * both.
 */
#include "data/ConsultasSeguimento.h"

#include "common/Rotinas.h"
#include "data/ConsultasCadastros.h"
#include "data/ConsultasConfiguracao.h"
#include "data/Schema.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zentra::consultas {

namespace {

// The columns of the case list: the key, what its grid shows and the typed or
// imported mark that colours the row.
const char* const kColunasLista =
    "p.C_CHAVE, p.C_ID_NOME, p.C_ID_NOMEMAE, p.D_ID_DTNASC, p.D_ID_ATUA, p.D_EXAME, p.C_EXAME, p.C_US_NOME, "
    "p.C_ID_DIGI";

// A table name made by the program (a package's work table): letters, digits
// and "_" only.
QString nomeDeTabela(const QString& nome)
{
    // A table name cannot be bound as a parameter, so it is checked here before it goes into a
    // statement: "tab_1" passes, while "1tab" and "tab 1" throw.
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!valido.match(nome).hasMatch())
        throw db::DbError(db::DbError::Code::General, QStringLiteral("Nome de tabela inválido: %1").arg(nome));
    return db::quoteIdent(nome);
}

// "A blank text counts as none": the condition that a code column holds a
// code other than "0".
QString temCodigo(const QString& coluna)
{
    // The coalesce turns NULL into a blank, so NULL, '' and ' 0 ' give false and '3' gives true;
    // without it a NULL would make the NOT IN unknown instead of false.
    return QStringLiteral("coalesce(trim(%1), '') NOT IN ('', '0')").arg(coluna);
}

} // namespace

void prepararListaSeguimento(db::Query& lista, const QString& nome, VisualizarSeguimento v, const QString& ibge)
{
    db::Database& b = *lista.database();
    // what the list shows (and the key the screen reads the case by), never
    // the whole case: the cases are sorted by name before the first is shown
    QString sql = QStringLiteral("SELECT %1 FROM Colseg c, PACSEG p WHERE c.C_CHAVE = p.C_CHAVE")
                      .arg(QString::fromLatin1(kColunasLista));
    // The blank test is made on the folded text and repeated below for the parameter, so that
    // :nome stands in the statement exactly when a value is bound to it. Column and prefix are
    // both folded, or an accented name would not match its plain spelling.
    const QString dobrado = nomeSemAcentos(nome.trimmed());
    if (!dobrado.isEmpty())
        sql += QStringLiteral(" AND %1 LIKE :nome ESCAPE '\\'").arg(b.semAcentos(QStringLiteral("p.C_ID_NOME")));
    switch (v) {
    case VisualizarSeguimento::SemSeguimento:
        sql += QStringLiteral(" AND p.C_ID_SEGU = '1'");
        break;
    case VisualizarSeguimento::ComSeguimento:
        sql += QStringLiteral(" AND p.C_ID_SEGU = '3'");
        break;
    case VisualizarSeguimento::Todos:
        sql += QStringLiteral(" AND (p.C_ID_SEGU = '1' OR p.C_ID_SEGU = '3')");
        break;
    }
    if (!ibge.trimmed().isEmpty())
        sql += QStringLiteral(" AND p.C_IBGE = :ibge");
    // names in the order a reader expects: "ÂNGELA" among the A's
    sql += QStringLiteral(" ORDER BY %1, p.C_ID_NOME, p.C_CHAVE").arg(b.semAcentos(QStringLiteral("coalesce(p.C_ID_NOME, '')")));
    lista.close();
    lista.clearParams();
    lista.setSql(sql);
    if (!dobrado.isEmpty())
        lista.setParam(QStringLiteral("nome"), padraoDoPrefixo(dobrado));
    if (!ibge.trimmed().isEmpty())
        lista.setParam(QStringLiteral("ibge"), ibge.trimmed());
}

namespace {
constexpr char kOrdemDosCasos[] = "PACSEG__ordem_nome";
}

// Repeats the ORDER BY of prepararListaSeguimento column for column, without the p. alias; if one
// changes and the other does not, the server can no longer read the list in index order. IF NOT
// EXISTS lets the call be repeated.
void criarOrdemDosCasos(db::Database& b)
{
    if (b.engine() != db::Database::Engine::PostgreSQL)
        return;
    // the very expression the list is sorted by, then its tie-breakers
    b.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON PACSEG (%2, C_ID_NOME, C_CHAVE)")
               .arg(QString::fromLatin1(kOrdemDosCasos), b.semAcentos(QStringLiteral("coalesce(C_ID_NOME, '')"))));
}

bool faltaOrdemDosCasos(db::Database& b)
{
    if (b.engine() != db::Database::Engine::PostgreSQL || !b.tableExists(QStringLiteral("PACSEG")))
        return false;
    // PostgreSQL stores an unquoted name in lower case, so PACSEG__ordem_nome comes back as
    // pacseg__ordem_nome and the comparison has to ignore case.
    for (const db::StoredIndex& s : b.indexes(QStringLiteral("PACSEG")))
        if (s.sqlName.compare(QLatin1String(kOrdemDosCasos), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

void abrirMunicipiosDoEstado(db::Query& lista, const QString& cuf)
{
    lista.close();
    lista.clearParams();
    lista.setSql(QStringLiteral("SELECT C_IBGE, C_NOME, C_CUF FROM Municip WHERE C_CUF = :cuf ORDER BY C_NOME"));
    lista.setParam(QStringLiteral("cuf"), cuf.trimmed());
    lista.open();
}

QStringList nomesDeMunicipios(db::Database& b)
{
    QStringList r;
    QSqlQuery q = b.select(QStringLiteral("SELECT C_NOME FROM Municip ORDER BY C_NOME"));
    while (q.next())
        r << q.value(0).toString();
    return r;
}

std::optional<qint64> contadorSeguimento(db::Database& b)
{
    QSqlQuery q = b.select(QStringLiteral("SELECT Cont FROM Contchave ORDER BY %1").arg(b.rowNumberColumn()));
    if (!q.next())
        return std::nullopt;
    bool ok = false;
    const qint64 n = q.value(0).toString().trimmed().toLongLong(&ok);
    // "12" gives 12; "", "abc" and "-3" give 0, which a caller can tell from nullopt, the answer
    // for a table without rows.
    return ok && n > 0 ? n : 0;
}

void gravarContadorSeguimento(db::Database& b, qint64 valor)
{
    const QString rn = b.rowNumberColumn();
    const int n = b.exec(QStringLiteral("UPDATE Contchave SET Cont = :cont WHERE %1 = (SELECT min(%1) FROM Contchave)").arg(rn),
                         {{QStringLiteral("cont"), QString::number(valor)}});
    // On an empty table min is NULL, the WHERE matches nothing and the count is 0, which is the
    // sign to insert the row instead.
    if (n == 0)
        b.exec(QStringLiteral("INSERT INTO Contchave (Cont) VALUES (:cont)"), {{QStringLiteral("cont"), QString::number(valor)}});
}

bool chaveSeguimentoUsada(db::Database& b, const QString& chave)
{
    const QVariant n = b.scalar(QStringLiteral("SELECT (SELECT count(*) FROM PACSEG WHERE C_CHAVE = :k1)"
                                               " + (SELECT count(*) FROM Colseg WHERE C_CHAVE = :k2)"
                                               " + (SELECT count(*) FROM Colseghis WHERE C_CHAVE = :k3)"),
                                {{QStringLiteral("k1"), chave}, {QStringLiteral("k2"), chave}, {QStringLiteral("k3"), chave}});
    return n.toLongLong() > 0;
}

QSet<qint64> chavesSeguimentoUsadas(db::Database& b)
{
    QSet<qint64> r;
    // UNION already drops repeated keys, and the conversion merges spellings of one number, so
    // "0012" and "12" are both 12 in the set. Keys that are not numbers are skipped.
    QSqlQuery q = b.select(QStringLiteral("SELECT C_CHAVE FROM PACSEG UNION SELECT C_CHAVE FROM Colseg"
                                          " UNION SELECT C_CHAVE FROM Colseghis"));
    while (q.next()) {
        bool ok = false;
        const qint64 n = q.value(0).toString().trimmed().toLongLong(&ok);
        if (ok)
            r.insert(n);
    }
    return r;
}

void inserirHistoricoSeguimento(db::Database& b, const QVariantMap& valores)
{
    inserirRegistro(b, QStringLiteral("Colseghis"), valores);
}

void garantirContadorSeguimento(db::Database& b)
{
    if (!contadorSeguimento(b))
        b.exec(QStringLiteral("INSERT INTO Contchave (Cont) VALUES (NULL)"));
}

int excluirCasoSeguimento(db::Database& b, const QString& chave)
{
    const int n = b.exec(QStringLiteral("DELETE FROM PACSEG WHERE C_CHAVE = :k"), {{QStringLiteral("k"), chave}});
    b.exec(QStringLiteral("DELETE FROM Colseg WHERE C_CHAVE = :k"), {{QStringLiteral("k"), chave}});
    // Only the PACSEG deletions are counted: a movement left without its case row is deleted too,
    // yet the answer is 0.
    return n;
}

void abrirCitologiasParaSeguimento(db::Query& q, const QString& tabelaRequisicoes, const QString& tabelaCitologias)
{
    const QString pac = nomeDeTabela(tabelaRequisicoes);
    const QString cit = nomeDeTabela(tabelaCitologias);
    q.close();
    q.clearParams();
    // C_NEO_MALI is tested only for a blank, so even "0" counts there, while in the three code
    // columns "0" means none. With C_ESC_HPV '0' and C_ESC_ESCA '3' the cytology is taken. The
    // parentheses around the OR group keep the test for an existing case applied to all four
    // alternatives.
    q.setSql(QStringLiteral("SELECT p.*, c.D_CIT_EXAME, c.C_US_UF, c.C_US_IBGE, c.C_US_UPS, c.C_US_NOME, c.C_ESC_HPV,"
                            " c.C_ESC_ESCA, c.C_GLA_GLAN"
                            // the exams that have a case already drop out through the outer join,
                            // which the engines answer with a hashed or automatic index
                            " FROM %1 p JOIN %2 c"
                            " ON p.C_UPS = c.C_UPS AND p.C_EXAME = c.C_EXAME AND p.C_TIPO = c.C_TIPO"
                            " LEFT JOIN PACSEG s ON s.C_UPS = p.C_UPS AND s.C_EXAME = p.C_EXAME AND s.C_TIPO = p.C_TIPO"
                            " WHERE (%3 OR %4 OR %5 OR coalesce(trim(c.C_NEO_MALI), '') <> '')"
                            " AND s.C_UPS IS NULL"
                            " ORDER BY p.C_UPS, p.C_EXAME, p.C_TIPO")
                 .arg(pac, cit, temCodigo(QStringLiteral("c.C_ESC_HPV")), temCodigo(QStringLiteral("c.C_ESC_ESCA")),
                      temCodigo(QStringLiteral("c.C_GLA_GLAN"))));
    q.open();
}

} // namespace zentra::consultas
