/*
 * Assembles the SQL of the follow-up reports from constant fragments and sets it on the caller's
 * query, which stays closed until the caller opens it. For the case list, a base statement limited
 * to one state receives conditions for the chosen grouping, origin and status, and the ORDER BY
 * comes last. The name folding used for sorting and searching is an SQL expression obtained from
 * the query's own database, so those queries must already have one attached.
 */
#include "data/ConsultasRelSeguimento.h"

#include "common/Rotinas.h"
#include "data/ConsultasCadastros.h"
#include "data/Database.h"

namespace zentra::consultas {

namespace {

// The case, its movement and the state of its key; the joined municipality
// (%1: the column of the case that names it) and the names printed beside it.
const char* const kSeguiColo =
    "SELECT e.C_UF, m.C_IBGE, m.C_NOME,"
    " p.C_CHAVE, p.C_CHAVE_UF, p.C_ID_NOME, p.C_ID_NOMEMAE, p.C_ID_APEL, p.D_ID_DTNASC,"
    " p.C_ID_ENDERECO, p.C_ID_NUMERO, p.C_ID_BAIRRO, p.C_IBGE AS C_IBGE_PAC, p.D_ID_ATUA,"
    " p.C_US_UF, p.C_US_IBGE, p.C_US_UPS, p.C_US_NOME, p.D_EXAME, p.C_ID_DIGI, p.C_ID_SEGU,"
    " c.D_SEG_MOV,"
    " coalesce(mp.C_NOME, '') AS NOME_MUN_PAC, coalesce(mu.C_NOME, '') AS NOME_MUN_US,"
    " coalesce(eu.C_UF, '') AS UF_US"
    " FROM PACSEG p"
    " JOIN Colseg c ON c.C_CHAVE = p.C_CHAVE"
    " JOIN Estado e ON e.C_UF = p.C_CHAVE_UF"
    " JOIN Municip m ON m.C_IBGE = %1"
    " LEFT JOIN Municip mp ON mp.C_IBGE = p.C_IBGE"
    " LEFT JOIN Municip mu ON mu.C_IBGE = p.C_US_IBGE"
    " LEFT JOIN Estado eu ON eu.C_CUF = p.C_US_UF"
    " WHERE upper(p.C_CHAVE_UF) = upper(:varuf)";

// names in the order a clerk reads them: accents and case aside, alike on both engines
const char* const kOrdemSeguiColo = " ORDER BY %1, m.C_IBGE, p.C_US_UPS, %2, p.C_CHAVE";

// Both %1 and %2 receive the same folded name expression, one to filter and one to sort. A history
// row needs its case in PACSEG to appear, while unknown municipalities and states only leave their
// names blank. In the SQL the escape character is a single backslash.
const char* const kHistorico =
    "SELECT h.C_CHAVE, h.D_SEG_MOV, h.D_SEG_DAT, h.C_ID_NSEG,"
    " h.C_SEG_NLOC, h.C_SEG_OBIT, h.C_SEG_COLP, h.C_SEG_RCOL, h.C_SEG_NEGA, h.C_SEG_INSA, h.C_SEG_NICAR,"
    " h.C_SEG_ADEN, h.C_SEG_ONEO, h.C_SEG_CON, h.C_SEG_CAF, h.C_SEG_RAD, h.C_SEG_QUI, h.C_SEG_HIS,"
    " h.C_SEG_TRA, h.C_SEG_IGN, h.C_SEG_STRA, h.C_SEG_DAD, h.C_SEG_COR, h.C_SEG_VIS, h.C_SEG_OUT, h.C_SEG_OBS,"
    " p.C_UPS, p.C_EXAME, p.C_ID_NOME, p.C_ID_NOMEMAE, p.D_ID_DTNASC, p.C_ID_ENDERECO, p.C_ID_NUMERO,"
    " p.C_ID_BAIRRO, p.C_IBGE, p.C_ID_UF, p.C_US_UF, p.C_US_IBGE, p.C_US_NOME, p.D_EXAME,"
    " p.C_ID_DIAG1, p.C_ID_DIAG2,"
    " coalesce(mu.C_NOME, '') AS NOME_MUN_US, coalesce(eu.C_UF, '') AS UF_US,"
    " coalesce(mp.C_NOME, '') AS NOME_MUN_PAC, coalesce(ep.C_UF, '') AS UF_PAC"
    " FROM Colseghis h"
    " JOIN PACSEG p ON p.C_CHAVE = h.C_CHAVE"
    " LEFT JOIN Municip mu ON mu.C_IBGE = p.C_US_IBGE"
    " LEFT JOIN Estado eu ON eu.C_CUF = p.C_US_UF"
    " LEFT JOIN Municip mp ON mp.C_IBGE = p.C_IBGE"
    " LEFT JOIN Estado ep ON ep.C_CUF = p.C_ID_UF"
    " WHERE %1 LIKE :nome ESCAPE '\\'"
    " ORDER BY %2, p.C_CHAVE, h.D_SEG_MOV";

// Gives a condition to append after an existing WHERE, or nothing for Todas. SemInformacao tests
// the case itself (p); the other statuses test its movement row (c), so both aliases must be in
// the statement.
QString situacao(SeguimentoSituacao s)
{
    switch (s) {
    case SeguimentoSituacao::Todas:
        return {};
    case SeguimentoSituacao::SemInformacao:
        return QStringLiteral(" AND p.C_ID_SEGU = '1'");
    case SeguimentoSituacao::NaoTratadas:
        return QStringLiteral(" AND c.C_SEG_STRA IN ('1', '2', '3')");
    case SeguimentoSituacao::Tratadas:
        // The parentheses are needed: AND binds tighter than OR, and without them a match on any
        // later column would let in cases of other states.
        return QStringLiteral(" AND (c.C_SEG_CON = '3' OR c.C_SEG_CAF = '3' OR c.C_SEG_RAD = '3' OR c.C_SEG_QUI = '3'"
                              " OR c.C_SEG_HIS = '3' OR c.C_SEG_TRA = '3' OR c.C_SEG_IGN = '3')");
    case SeguimentoSituacao::Colposcopia:
        return QStringLiteral(" AND c.C_SEG_COLP IN ('1', '2', '3', '4')");
    case SeguimentoSituacao::Biopsia:
        return QStringLiteral(" AND (c.C_SEG_NEGA = '3' OR c.C_SEG_INSA = '3'"
                              " OR c.C_SEG_NICAR IN ('1', '2', '3', '4', '5', '6')"
                              " OR c.C_SEG_ADEN IN ('1', '2') OR c.C_SEG_ONEO = '3')");
    case SeguimentoSituacao::Obito:
        return QStringLiteral(" AND c.C_SEG_OBIT IN ('1', '2', '5')");
    case SeguimentoSituacao::NaoLocalizadas:
        return QStringLiteral(" AND c.C_SEG_NLOC IN ('1', '2', '5')");
    }
    // Reached only by a value outside the enum, which then filters nothing, like Todas.
    return {};
}

} // namespace

// Builds the whole text before touching the query. Each branch adds its condition and its
// parameter together, so no parameter is set without its placeholder.
void prepararSeguiColo(db::Query& q, const FiltroSeguiColo& f)
{
    // This choice also decides which cases can appear, because the municipality is an inner join:
    // a case whose chosen code is unknown to Municip is left out.
    const bool pelaPaciente = f.por == SeguimentoPor::MunicipioPaciente;
    QString sql = QString::fromLatin1(kSeguiColo)
                      .arg(pelaPaciente ? QStringLiteral("p.C_IBGE") : QStringLiteral("p.C_US_IBGE"));
    db::Params params{{QStringLiteral(":varuf"), f.ufSigla}};
    switch (f.por) {
    case SeguimentoPor::Nenhum:
        break;
    case SeguimentoPor::SemMovimento:
        // NULL needs its own test, since NULL <= date is never true. With a cut-off of 2024-03-31,
        // a case last moved on that day is listed and one moved on 2024-04-01 is not.
        sql += QStringLiteral(" AND (c.D_SEG_MOV IS NULL OR trim(c.D_SEG_MOV) = '' OR c.D_SEG_MOV <= :vardata)");
        params.append({QStringLiteral(":vardata"), f.dataCorte.toString(Qt::ISODate)});
        break;
    case SeguimentoPor::MunicipioPaciente:
        sql += QStringLiteral(" AND p.C_IBGE = :municipio");
        params.append({QStringLiteral(":municipio"), f.municipio});
        break;
    case SeguimentoPor::MunicipioUnidade:
        sql += QStringLiteral(" AND p.C_US_IBGE = :municipio");
        params.append({QStringLiteral(":municipio"), f.municipio});
        break;
    case SeguimentoPor::Unidade:
        sql += QStringLiteral(" AND p.C_US_UPS = :unidade");
        params.append({QStringLiteral(":unidade"), f.unidade});
        break;
    }
    // Todas adds no condition, so cases with any other C_ID_DIGI, or none, appear only there.
    if (f.origem == SeguimentoOrigem::Importadas)
        sql += QStringLiteral(" AND p.C_ID_DIGI = '1'");
    else if (f.origem == SeguimentoOrigem::Incluidas)
        sql += QStringLiteral(" AND p.C_ID_DIGI = '3'");
    sql += situacao(f.situacao);
    const db::Database& b = *q.database();
    // Must come after the last condition, as nothing can be filtered after ORDER BY. The case key
    // at the end settles ties between patients of equal name in one unit.
    sql += QString::fromLatin1(kOrdemSeguiColo)
               .arg(b.semAcentos(QStringLiteral("m.C_NOME")), b.semAcentos(QStringLiteral("p.C_ID_NOME")));

    q.close();
    q.clearParams();
    q.setSql(sql);
    for (const auto& [nome, valor] : params)
        q.setParam(nome, valor);
}

void prepararHistoricoSeguimento(db::Query& q, const QString& nome)
{
    q.close();
    q.clearParams();
    const QString nomeDobrado = q.database()->semAcentos(QStringLiteral("p.C_ID_NOME"));
    q.setSql(QString::fromLatin1(kHistorico).arg(nomeDobrado, nomeDobrado));
    // The typed text is folded before it becomes a pattern because the column side is folded too;
    // folding only one side would miss accented names.
    q.setParam(QStringLiteral(":nome"), padraoDoPrefixo(nomeSemAcentos(nome)));
}

// DISTINCT works on the pair, so a unit recorded under two names gives two rows with the same
// code.
void prepararUnidadesSeguimento(db::Query& q)
{
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("SELECT DISTINCT C_US_UPS, C_US_NOME FROM PACSEG"
                            " WHERE C_US_UPS IS NOT NULL AND trim(C_US_UPS) <> ''"
                            " ORDER BY C_US_UPS, C_US_NOME"));
}

} // namespace zentra::consultas
