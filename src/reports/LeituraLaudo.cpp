/*
 * Gathers the text a laudo prints about one exam into a flat map. The constructor of Leitura reads
 * the patient, result, laboratory and doctor rows at once; comum then copies their fields under
 * the prefixes pac., res., lab. and pat., resolving town and state codes through further lookups.
 * lerConsulta walks Qry_laudo and lets the given reader build one map per row.
 */
#include "reports/LeituraLaudo.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "common/EditMask.h"

#include <QDate>

namespace zentra::laudo {

// Only the first ten characters count, so a time after the date is ignored: "2003-07-01 10:30"
// gives "01/07/2003". An impossible day such as "2003-02-30" gives an empty string.
QString data(const QString& iso)
{
    const QDate d = QDate::fromString(iso.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

Leitura::Leitura(TDm_ZENTRA& dm, const QString& tabela, const QString& ups, const QString& exame, const QString& tipo,
                 const Brancos& brancos)
    : m_base(dm.DBS_Zentra()), m_brancos(brancos)
{
    m_pac = consultas::linhaDoExame(m_base, QStringLiteral("CadPac"), ups, exame, tipo, m_brancos.chaves);
    m_res = consultas::linhaDoExame(m_base, tabela, ups, exame, tipo, m_brancos.chaves);
    m_lab = consultas::linhaDoLaboratorio(m_base, ups, m_brancos.chaves);
    // The doctor's key comes out of the result row, so m_res has to be filled before this lookup.
    m_pat = consultas::linhaDoPatologista(m_base, m_res.value(QStringLiteral("C_PAT_CIC")), m_brancos.chaves);
}

QString Leitura::municipio(const QString& ibge) const
{
    return consultas::linhaDoMunicipio(m_base, ibge, m_brancos.chaves).value(QStringLiteral("C_NOME"));
}

QString Leitura::uf(const QString& cuf) const
{
    return consultas::linhaDoEstado(m_base, cuf, m_brancos.chaves).value(QStringLiteral("C_UF"));
}

QVariantMap Leitura::comum() const
{
    QVariantMap m;
    // The keys below are set even when the result row is missing, so this flag is what tells an
    // absent result from one with blank fields.
    m[QStringLiteral("encontrado")] = !m_res.isEmpty();
    m[QStringLiteral("res.C_US_NOME")] = m_res.value(QStringLiteral("C_US_NOME"));
    m[QStringLiteral("res.C_EXAME")] = m_res.value(QStringLiteral("C_EXAME"));
    m[QStringLiteral("res.D_LIBERA")] = data(m_res.value(QStringLiteral("D_LIBERA")));
    m[QStringLiteral("res.MUNICIPIO")] = municipio(m_res.value(QStringLiteral("C_US_IBGE")));
    m[QStringLiteral("res.UF")] = uf(m_res.value(QStringLiteral("C_US_UF")));

    for (const char* c : {"C_ID_NOME", "C_ID_NOMEMAE", "C_ID_IDAD", "C_ID_ENDERECO", "C_ID_NUMERO", "C_ID_BAIRRO",
                          "C_ID_FONE", "C_ID_REFE"}) {
        const QString v = m_pac.value(QLatin1String(c));
        m[QStringLiteral("pac.") + QLatin1String(c)] = m_brancos.paciente ? v.trimmed() : v;
    }
    m[QStringLiteral("pac.D_ID_DTNASC")] = data(m_pac.value(QStringLiteral("D_ID_DTNASC")));
    m[QStringLiteral("pac.MUNICIPIO")] = municipio(m_pac.value(QStringLiteral("C_IBGE")));
    m[QStringLiteral("pac.UF")] = uf(m_pac.value(QStringLiteral("C_ID_UF")));
    QString zona = m_pac.value(QStringLiteral("C_ID_ZONA"));
    // With this switch off, a code stored as "1 " matches neither comparison and the zone prints
    // empty.
    if (m_brancos.zona)
        zona = zona.trimmed();
    m[QStringLiteral("pac.ZONA")] = zona == QLatin1String("1")   ? QStringLiteral("Urbana")
                                    : zona == QLatin1String("2") ? QStringLiteral("Rural")
                                                                 : QString();

    m[QStringLiteral("lab.C_US_NOME")] = m_lab.value(QStringLiteral("C_US_NOME"));
    const QString cgc = m_lab.value(QStringLiteral("C_US_CGC"));
    // An empty number bypasses the mask, so that its punctuation cannot print alone.
    m[QStringLiteral("lab.CNPJ")] =
        cgc.isEmpty() ? QString() : EditMask(QStringLiteral("99.999.999/9999-99;0")).format(cgc);
    m[QStringLiteral("lab.MUNICIPIO")] = municipio(m_lab.value(QStringLiteral("C_IBGE")));
    m[QStringLiteral("lab.UF")] = uf(m_lab.value(QStringLiteral("C_US_UF")));

    m[QStringLiteral("pat.C_PAT_NOME")] = m_pat.value(QStringLiteral("C_PAT_NOME"));
    m[QStringLiteral("pat.C_PAT_CONS")] = m_pat.value(QStringLiteral("C_PAT_CONS"));
    m[QStringLiteral("pat.UF")] = uf(m_pat.value(QStringLiteral("C_PAT_UF")));
    return m;
}

QList<QVariantMap> lerConsulta(TDm_ZENTRA& dm, const Leitor& ler)
{
    QList<QVariantMap> linhas;
    db::Query& q = *dm.Qry_laudo;
    if (!q.active())
        return linhas;
    // Columns are taken by position, so the select list must keep the order laboratory, exam,
    // type. The loop leaves the query at its end.
    for (q.first(); !q.eof(); q.next())
        linhas << ler(dm, q.field(0).asString(), q.field(1).asString(), q.field(2).asString());
    return linhas;
}

} // namespace zentra::laudo
