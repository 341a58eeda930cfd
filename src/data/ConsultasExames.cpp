/*
 * Builds, opens and tunes the requisition list, and looks up professionals. The plain list and the
 * search share one statement builder, so they give the same columns and differ in filter, key
 * order and the order in which tables are joined. Opening a search first counts the names in the
 * range, then picks the statement from that count and binds the parameters it names.
 */
#include "data/ConsultasExames.h"

#include <QSqlQuery>

namespace zentra::consultas {

namespace {

// `de` carries its own %1 for the result table, filled before the outer text is put together. Any
// other FROM text must keep the aliases a, m and l, and `extra` must begin with " AND" because it
// follows the last condition directly.
QString listaSql(const QString& tabela, const QString& extra, const QString& ordem,
                 const QString& de = QStringLiteral("CadLab l, CadPac m, %1 a"))
{
    // each key NULL first, as the indexes hold it on either engine: the
    // server's own default (NULL last) would have it sort the whole list
    // instead of reading the list's index in order
    QStringList chaves;
    for (const QString& c : ordem.split(QLatin1Char(',')))
        chaves << c.trimmed() + QStringLiteral(" NULLS FIRST");
    return QStringLiteral("SELECT a.C_UPS, a.C_EXAME, a.C_TIPO, m.C_ID_NOME, m.C_ID_NOMEMAE, l.C_US_NOME "
                          "FROM %1 WHERE m.C_EXAME = a.C_EXAME AND m.C_UPS = a.C_UPS AND "
                          "a.C_TIPO = m.C_TIPO AND a.C_UPS = l.C_US_UPS AND a.C_NUMFT = '0'%2 ORDER BY %3")
        .arg(de.arg(tabela), extra, chaves.join(QLatin1String(", ")));
}

// Only the column is folded here, so :nome must already be in upper case to match anything.
const QString kLikeNome = QStringLiteral(" AND upper(m.C_ID_NOME) LIKE :nome ESCAPE '\\'");

} // namespace

QString sqlListaRequisicoes(const QString& tabela, OrdemRequisicoes ordem)
{
    return listaSql(tabela, QString(),
                    ordem == OrdemRequisicoes::LaboratorioEExame ? QStringLiteral("a.C_UPS, a.C_EXAME")
                                                                 : QStringLiteral("a.C_EXAME"));
}

QString sqlPesquisaRequisicoes(const QString& tabela, bool pelosNomes)
{
    // In the name reading the range only narrows what is read; the LIKE still decides which rows
    // match. SQLite keeps the written order of a CROSS JOIN, so CadPac stays the outer loop and
    // its name range is applied first.
    if (!pelosNomes)
        return listaSql(tabela, kLikeNome, QStringLiteral("a.C_EXAME"));
    // the patients first, through their name index (case-folded), then each one's exam
    return listaSql(tabela,
                    QStringLiteral(" AND m.C_ID_NOME COLLATE NOCASE >= :de AND m.C_ID_NOME COLLATE NOCASE < :ate")
                        + kLikeNome,
                    QStringLiteral("a.C_EXAME"), QStringLiteral("CadPac m CROSS JOIN %1 a CROSS JOIN CadLab l"));
}

bool leituraPelosNomes(db::Database& b, const QString& de, const QString& ate, int limite)
{
    // The name index folds case on SQLite only; the server searches in exam order.
    if (b.engine() != db::Database::Engine::SQLite)
        return false;
    // The inner LIMIT stops the count one past the limit, so a very common prefix costs little:
    // with `limite` 500 at most 501 names are read, 500 answers true and 501 false.
    const int nomes = b.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM CadPac WHERE C_ID_NOME COLLATE "
                                              "NOCASE >= :de AND C_ID_NOME COLLATE NOCASE < :ate LIMIT %1) n")
                                   .arg(limite + 1),
                               {{QStringLiteral(":de"), de}, {QStringLiteral(":ate"), ate}})
                          .toInt();
    return nomes <= limite;
}

void abrirListaRequisicoes(db::Query& lista, const QString& tabela, OrdemRequisicoes ordem)
{
    lista.close();
    // The same query object may have run a name search before; its :de and :ate have no place in
    // this statement.
    lista.clearParams();
    lista.setSql(sqlListaRequisicoes(tabela, ordem));
    lista.open();
}

void abrirPesquisaRequisicoes(db::Query& lista, const QString& tabela, const QString& nome, const QString& de,
                              const QString& ate, int limiteNomes)
{
    lista.close();
    lista.clearParams();
    // An empty `ate` skips the count altogether and leaves the search in exam order.
    const bool pelosNomes = !ate.isEmpty() && leituraPelosNomes(*lista.database(), de, ate, limiteNomes);
    lista.setSql(sqlPesquisaRequisicoes(tabela, pelosNomes));
    lista.setParam(QStringLiteral("nome"), nome);
    // The exam-order statement has no :de or :ate, so they are set only for the name reading.
    if (pelosNomes) {
        lista.setParam(QStringLiteral("de"), de);
        lista.setParam(QStringLiteral("ate"), ate);
    }
    lista.open();
}

std::optional<Patologista> patologista(db::Database& b, const QString& cpf)
{
    QSqlQuery q = b.select(QStringLiteral("SELECT C_PAT_NOME, C_PAT_CONS FROM CadPat WHERE C_PAT_CIC = :c"),
                           {{QStringLiteral(":c"), cpf}});
    if (!q.next())
        return std::nullopt;
    return Patologista{q.value(0).toString(), q.value(1).toString()};
}

QString patologistaDoHiscolo(db::Database& b, const QString& ups, const QString& exame, const QString& tipo)
{
    return b
        .scalar(QStringLiteral("SELECT C_PAT_CIC FROM Hiscolo WHERE C_UPS = :u AND C_EXAME = :e AND C_TIPO = :t"),
                {{QStringLiteral(":u"), ups}, {QStringLiteral(":e"), exame}, {QStringLiteral(":t"), tipo}})
        .toString();
}

} // namespace zentra::consultas
