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

} // namespace

void prepararPesquisaPaciente(db::Query& lista, const QString& nome)
{
    const db::Database& b = *lista.database();
    const QString dobrado = nomeSemAcentos(nome);
    const QString nomeDobrado = b.semAcentos(QStringLiteral("p.C_ID_NOME"));
    QString sql = QStringLiteral(
        "SELECT p.*, l.C_US_CGC, l.C_US_NOME, m.C_NOME, e.C_UF, e.C_UFDesc"
        " FROM CadPac p, CadLab l, Municip m, Estado e"
        " WHERE p.C_UPS = l.C_US_UPS AND p.C_ID_UF = e.C_CUF AND p.C_IBGE = m.C_IBGE");
    db::Params params;
    if (!dobrado.isEmpty()) {
        // The name index of CadPac folds case only. A name whose fold begins
        // with the typed text has, up to its first letter outside ASCII, the
        // typed letters themselves; so it lies in the index's range of the
        // whole text, or in the range of a beginning of the text followed by
        // a letter outside ASCII. Those ranges are read from the index, and
        // the folded name decides.
        const QString semCaixa = b.noCase(QStringLiteral("p.C_ID_NOME"));
        const QString chave = asciiMinusculo(dobrado);
        QStringList faixas;
        const auto faixa = [&](const QString& de, const QString& ate) {
            const QString n = QString::number(faixas.size());
            QString f = QStringLiteral("%1 >= :de%2").arg(semCaixa, n);
            params.append({QStringLiteral(":de") + n, de});
            if (!ate.isEmpty()) {
                f += QStringLiteral(" AND %1 < :ate%2").arg(semCaixa, n);
                params.append({QStringLiteral(":ate") + n, ate});
            }
            faixas << QLatin1Char('(') + f + QLatin1Char(')');
        };
        faixa(chave, seguinte(chave));
        for (qsizetype i = 0; i < chave.size(); ++i) {
            const QString inicio = chave.left(i);
            faixa(inicio + QChar(char16_t(0x80)), inicio.isEmpty() ? QString() : seguinte(inicio));
        }
        sql += QStringLiteral(" AND (%1) AND %2 LIKE :nome ESCAPE '\\'").arg(faixas.join(QLatin1String(" OR ")), nomeDobrado);
        params.append({QStringLiteral(":nome"), padraoDoPrefixo(dobrado)});
    }
    sql += QStringLiteral(" ORDER BY p.C_ID_NOME, p.C_EXAME, p.C_UPS, p.C_TIPO");
    lista.close();
    lista.clearParams();
    lista.setSql(sql);
    for (const auto& [n, v] : params)
        lista.setParam(n, v);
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
