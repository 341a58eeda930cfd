/*
 * Turns abnormal cervical cytologies into follow-up cases, each with a short chain of dated
 * movements. It first makes sure there are enough abnormal results, then inside one transaction
 * opens the cases, draws up to four movements for each, and writes the last one to one table and
 * the earlier ones to another. Rows leave in batches through a local function that also counts the
 * cases. States other than "1" and the case counter are set after the last batch, just before the
 * commit.
 */
#include "services/GeradorBase.h"

#include "data/ConsultasGerador.h"
#include "followup/RegrasSeguimento.h"

namespace zentra::gerador {

qint64 gerarSeguimentos(db::Database& b, qint64 n, const QString& ufSigla, quint64 semente, const QDate& referencia)
{
    if (n <= 0)
        return 0;
    qint64 alteradas = consultas::citologiasAlteradas(b);
    if (alteradas < n) {
        // more cases asked than the cytologies' own share of abnormal results
        // (about 5%) gives: negative satisfactory ones at even steps over the
        // period become atypias (C_ESC_ESCA '1'), the commonest finding
        const qint64 negativas = consultas::citologiasNegativas(b);
        // Only the shortfall is converted, and never more than there are negatives. With n = 100,
        // 40 abnormal and 600 negative results, falta is 60 and the step 600 / 60 = 10.
        const qint64 falta = std::min(n - alteradas, negativas);
        if (falta > 0)
            alteradas += consultas::tornarAtipias(b, std::max<qint64>(1, negativas / falta), falta);
    }
    if (alteradas == 0)
        return 0;
    // With 1000 abnormal results and 300 cases asked the step is 3; the floor of 1 covers fewer
    // results than cases.
    const qint64 passo = std::max<qint64>(1, alteradas / n);
    db::Database::Transaction tx(b);
    consultas::abrirCasos(b, ufSigla, passo, n);

    const db::TableDef& defCol = schema::def(QStringLiteral("Colseg"));
    const db::TableDef& defHis = schema::def(QStringLiteral("Colseghis"));
    const QStringList& codigos = RegrasSeguimento::colunasMovimento();
    // what is done about a case, from the most to the least frequent
    static const char* const passos[] = {"C_SEG_COLP", "C_SEG_RCOL", "C_SEG_NEGA", "C_SEG_CON", "C_SEG_CAF",
                                         "C_SEG_HIS",  "C_SEG_NLOC", "C_SEG_TRA",  "C_SEG_RAD", "C_SEG_OBIT"};
    Sorteio s(misturar(semente, 900));
    Linhas movimentos, historico;
    qint64 casos = 0;
    // written in batches: a state's 200,000 cases would otherwise be held whole
    auto gravar = [&] {
        b.batchAppend(defCol, movimentos);
        b.batchAppend(defHis, historico);
        casos += movimentos.size();
        movimentos.clear();
        historico.clear();
    };
    QVector<QPair<QString, QString>> situacoes; // case, C_ID_SEGU
    for (const auto& [chave, data] : consultas::casosAbertos(b)) {
        const QString k = chave;
        QDate d = QDate::fromString(data, Qt::ISODate);
        if (!d.isValid())
            d = referencia.addDays(-365);
        const int nMov = s.pesadoIndice({20, 35, 25, 12, 8});
        QList<Linha> feitos;
        for (int m = 0; m < nMov; ++m) {
            // Each date counts from the movement before it, 30 to 119 days on, so the chain only
            // moves forward. It ends early once a date would pass referencia.
            const QDate mov = d.addDays(30 + s.ate(90));
            if (mov > referencia)
                break;
            d = mov;
            Linha r(defHis.fields.size());
            auto set = [&](const char* c, const QVariant& v) { r[defHis.fieldIndex(QLatin1String(c))] = v; };
            set("C_CHAVE", k);
            set("C_CHAVE_UF", ufSigla);
            set("D_SEG_MOV", mov);
            set("D_SEG_DAT", mov.addDays(s.ate(15)));
            set("C_ID_NSEG", QString::number(m + 1));
            for (const QString& c : codigos)
                r[defHis.fieldIndex(c)] = QStringLiteral("0");
            set(passos[s.pesadoIndice({30, 20, 15, 10, 8, 6, 4, 3, 3, 1})], QStringLiteral("1"));
            if (s.chance(0.2))
                set("C_SEG_OBS", QStringLiteral("PACIENTE CONVOCADA POR TELEFONE E CARTA"));
            feitos << r;
        }
        // the last movement is the case's record; the earlier ones its history
        Linha col(defCol.fields.size());
        // Columns are matched by name, so the two tables need not keep them in the same positions.
        // With no movement drawn the values stay unset, and only the keys, a count of "0" and the
        // codes are filled below.
        for (int i = 0; i < defCol.fields.size(); ++i) {
            const int h = defHis.fieldIndex(defCol.fields[i].name);
            col[i] = feitos.isEmpty() ? QVariant() : feitos.last()[h];
        }
        col[defCol.fieldIndex(QStringLiteral("C_CHAVE"))] = k;
        col[defCol.fieldIndex(QStringLiteral("C_CHAVE_UF"))] = ufSigla;
        col[defCol.fieldIndex(QStringLiteral("C_ID_NSEG"))] = QString::number(feitos.size());
        if (feitos.isEmpty())
            for (const QString& c : codigos)
                col[defCol.fieldIndex(c)] = QStringLiteral("0");
        const QString segu = RegrasSeguimento::situacao(
            [&](const QString& c) { return col[defCol.fieldIndex(c)].toString(); });
        if (segu != QLatin1String("1"))
            situacoes.append({k, segu});
        movimentos << col;
        for (int i = 0; i + 1 < feitos.size(); ++i)
            historico << feitos[i];
        if (movimentos.size() >= 10000)
            gravar();
    }
    // Writes the rows still under the limit of 10000; casos is complete only after this call.
    gravar();
    for (const auto& [k, segu] : situacoes)
        consultas::mudarSituacaoDoCaso(b, k, segu);
    consultas::acertarContadorDeCasos(b, casos);
    tx.commit();
    return casos;
}

} // namespace zentra::gerador
