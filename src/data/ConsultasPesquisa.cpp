#include "data/ConsultasPesquisa.h"

#include "common/Rotinas.h"
#include "data/ConsultasCadastros.h"

namespace zentra::consultas {

namespace {

// The text after every text that begins with `s` (its last character
// raised by one): [s, seguinte(s)) holds exactly the texts beginning with s.
QString seguinte(QString s)
{
    s.back() = QChar(char16_t(s.back().unicode() + 1));
    return s;
}

QString asciiMinusculo(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(char16_t(c.unicode() + 32));
    return r;
}

// The statement of the search, with its parameters: the list's rows in its
// order, or (not `emOrdem`) one column of no use, for counting them.
QString sqlPesquisa(const db::Database& b, const QString& nome, bool emOrdem, db::Params& params)
{
    const QString dobrado = nomeSemAcentos(nome);
    const QString nomeDobrado = b.semAcentos(QStringLiteral("p.C_ID_NOME"));
    const QString semCaixa = b.noCase(QStringLiteral("p.C_ID_NOME"));
    // ZNOME orders the list as the name index of CadPac does (case folded),
    // so the first rows are read without sorting every name found.
    const QString colunas =
        !emOrdem ? QStringLiteral("1 AS UM")
                 : QStringLiteral("p.*, l.C_US_CGC, l.C_US_NOME, m.C_NOME, e.C_UF, e.C_UFDesc, %1 AS ZNOME")
                       .arg(b.engine() == db::Database::Engine::SQLite ? QStringLiteral("p.C_ID_NOME") : semCaixa);
    const QString origem = QStringLiteral(
        " FROM CadPac p, CadLab l, Municip m, Estado e"
        " WHERE p.C_UPS = l.C_US_UPS AND p.C_ID_UF = e.C_CUF AND p.C_IBGE = m.C_IBGE");
    const QString ordem = !emOrdem ? QString() : b.engine() == db::Database::Engine::SQLite
        ? QStringLiteral(" ORDER BY ZNOME COLLATE NOCASE, C_EXAME, C_UPS, C_TIPO")
        : QStringLiteral(" ORDER BY ZNOME, C_EXAME, C_UPS, C_TIPO");
    QString sql;
    if (dobrado.isEmpty()) {
        sql = QStringLiteral("SELECT ") + colunas + origem + ordem;
    } else {
        // The name index of CadPac folds case only. A name whose fold begins
        // with the typed text has, up to its first letter outside ASCII, the
        // typed letters themselves; so it lies in the index's range of the
        // whole text, or in the range of a beginning of the text followed by
        // a letter outside ASCII. Each range is read from the index in its
        // order, the folded name decides, and the engine merges the ranges,
        // each in order, into one list in order.
        const QString chave = asciiMinusculo(dobrado);
        QList<QPair<QString, QString>> faixas{{chave, seguinte(chave)}};
        for (qsizetype i = chave.size() - 1; i >= 0; --i) {
            const QString inicio = chave.left(i);
            faixas.append({inicio + QChar(char16_t(0x80)), inicio.isEmpty() ? QString() : seguinte(inicio)});
        }
        params.append({QStringLiteral(":nome"), padraoDoPrefixo(dobrado)});
        QStringList bracos;
        for (qsizetype n = 0; n < faixas.size(); ++n) {
            const QString k = QString::number(n);
            QString f = QStringLiteral("%1 >= :de%2").arg(semCaixa, k);
            params.append({QStringLiteral(":de") + k, faixas[n].first});
            if (!faixas[n].second.isEmpty()) {
                f += QStringLiteral(" AND %1 < :ate%2").arg(semCaixa, k);
                params.append({QStringLiteral(":ate") + k, faixas[n].second});
            }
            bracos << QStringLiteral("SELECT ") + colunas + origem
                    + QStringLiteral(" AND %1 AND %2 LIKE :nome ESCAPE '\\'").arg(f, nomeDobrado);
        }
        sql = bracos.join(QStringLiteral(" UNION ALL ")) + ordem;
    }
    return sql;
}

} // namespace

void prepararPesquisaPaciente(db::Query& lista, const QString& nome)
{
    db::Params params;
    const QString sql = sqlPesquisa(*lista.database(), nome, true, params);
    lista.close();
    lista.clearParams();
    lista.setSql(sql);
    for (const auto& [n, v] : params)
        lista.setParam(n, v);
}

qint64 contarPesquisaPaciente(db::Database& b, const QString& nome)
{
    db::Params params;
    const QString sql = sqlPesquisa(b, nome, false, params);
    return b.scalar(QStringLiteral("SELECT count(*) FROM (%1) t").arg(sql), params).toLongLong();
}

QString tabelaDoTipo(const QString& cTipo)
{
    static const QStringList tabelas{QStringLiteral("MAMVD"), QStringLiteral("CIMVD"), QStringLiteral("ANMVD"),
                                     QStringLiteral("Citcolo"), QStringLiteral("Hiscolo")};
    bool ok = false;
    const int t = cTipo.trimmed().toInt(&ok);
    return ok && t >= 0 && t < tabelas.size() ? tabelas[t] : QString();
}

bool abrirLaudoLiberado(db::Query& laudo, const QString& ups, const QString& exame, const QString& cTipo)
{
    const QString tabela = tabelaDoTipo(cTipo);
    laudo.close();
    laudo.clearParams();
    if (tabela.isEmpty())
        return false;
    // by the exam's whole key: two providers may share a CNPJ and number
    // their exams alike
    laudo.setSql(QStringLiteral("SELECT m.C_UPS, m.C_EXAME, m.C_TIPO FROM CadLab l, %1 m"
                                " WHERE l.C_US_UPS = m.C_UPS AND m.C_UPS = :ups AND m.C_EXAME = :exa AND m.C_TIPO = :tipo"
                                " AND m.D_LIBERA IS NOT NULL AND trim(m.D_LIBERA) <> ''")
                     .arg(tabela));
    laudo.setParam(QStringLiteral("ups"), ups);
    laudo.setParam(QStringLiteral("exa"), exame);
    laudo.setParam(QStringLiteral("tipo"), cTipo.trimmed());
    laudo.open();
    return !laudo.isEmpty();
}

} // namespace zentra::consultas
