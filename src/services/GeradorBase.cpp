#include "services/GeradorBase.h"

#include "followup/RegrasSeguimento.h"

#include <QSqlQuery>

namespace zentra::gerador {

qint64 gerarSeguimentos(db::Database& b, qint64 n, const QString& ufSigla, quint64 semente, const QDate& referencia)
{
    if (n <= 0)
        return 0;
    const QString alterada = QStringLiteral("((c.C_ESC_ESCA IS NOT NULL AND c.C_ESC_ESCA NOT IN ('', '0')) OR "
                                            "(c.C_GLA_GLAN IS NOT NULL AND c.C_GLA_GLAN NOT IN ('', '0')) OR "
                                            "(c.C_ESC_HPV IS NOT NULL AND c.C_ESC_HPV NOT IN ('', '0')))");
    qint64 alteradas = b.scalar(QStringLiteral("SELECT count(*) FROM Citcolo c WHERE ") + alterada).toLongLong();
    if (alteradas < n) {
        // more cases asked than the cytologies' own share of abnormal results
        // (about 5%) gives: negative satisfactory ones at even steps over the
        // period become atypias (C_ESC_ESCA '1'), the commonest finding
        const QString negativa = QStringLiteral("c.C_ESC_ESCA = '0' AND (c.C_GLA_GLAN IS NULL OR c.C_GLA_GLAN IN ('', '0')) "
                                                "AND (c.C_ESC_HPV IS NULL OR c.C_ESC_HPV IN ('', '0')) "
                                                "AND c.C_RES_ADEQ NOT LIKE '34%'");
        const qint64 negativas = b.scalar(QStringLiteral("SELECT count(*) FROM Citcolo c WHERE ") + negativa).toLongLong();
        const qint64 falta = std::min(n - alteradas, negativas);
        if (falta > 0) {
            const qint64 salto = std::max<qint64>(1, negativas / falta);
            alteradas += b.exec(QStringLiteral("UPDATE Citcolo SET C_ESC_ESCA = '1', C_RES_NORM = NULL WHERE rowid IN "
                                               "(SELECT id FROM (SELECT c.rowid AS id, row_number() OVER (ORDER BY c.rowid) AS r "
                                               "FROM Citcolo c WHERE %1) t WHERE (r - 1) % :salto = 0 LIMIT :falta)")
                                    .arg(negativa),
                                {{QStringLiteral(":salto"), salto}, {QStringLiteral(":falta"), falta}});
        }
    }
    if (alteradas == 0)
        return 0;
    const qint64 passo = std::max<qint64>(1, alteradas / n);
    const db::TableDef& defPac = schema::def(QStringLiteral("CadPac"));
    QStringList deCadPac, destino;
    for (const db::FieldDef& f : defPac.fields) {
        deCadPac << QStringLiteral("p.") + f.name;
        destino << f.name;
    }
    db::Database::Transaction tx(b);
    b.exec(QStringLiteral("INSERT INTO PACSEG (C_CHAVE, C_CHAVE_UF, %1, C_US_UF, C_US_IBGE, C_US_UPS, C_US_NOME, D_EXAME, "
                          "C_ID_DIAG1, C_ID_DIAG2, C_ID_SEGU, C_ID_DIGI) "
                          "SELECT CAST(k AS TEXT), :uf, %2, C_US_UF, C_US_IBGE, C_US_UPS2, C_US_NOME, D_CIT_EXAME, "
                          "CASE WHEN C_ESC_ESCA IS NOT NULL AND C_ESC_ESCA NOT IN ('', '0') THEN '1' || C_ESC_ESCA "
                          "WHEN C_ESC_HPV IS NOT NULL AND C_ESC_HPV NOT IN ('', '0') THEN '01' ELSE '0' END, "
                          "CASE WHEN C_GLA_GLAN IS NOT NULL AND C_GLA_GLAN NOT IN ('', '0') THEN '2' || C_GLA_GLAN ELSE '0' END, "
                          "'1', '1' FROM (SELECT p.*, c.C_US_UF, c.C_US_IBGE, c.C_US_UPS AS C_US_UPS2, c.C_US_NOME, c.D_CIT_EXAME, "
                          "c.C_ESC_ESCA, c.C_ESC_HPV, c.C_GLA_GLAN, row_number() OVER (ORDER BY c.rowid) AS r, "
                          "(row_number() OVER (ORDER BY c.rowid) - 1) / :passo + 1 AS k "
                          "FROM Citcolo c JOIN CadPac p ON p.C_UPS = c.C_UPS AND p.C_EXAME = c.C_EXAME AND p.C_TIPO = c.C_TIPO "
                          "WHERE %3) p WHERE (r - 1) % :passo2 = 0 AND k <= :n")
               .arg(destino.join(QLatin1String(", ")), deCadPac.join(QLatin1String(", ")), alterada),
           {{QStringLiteral(":uf"), ufSigla}, {QStringLiteral(":passo"), passo}, {QStringLiteral(":passo2"), passo},
            {QStringLiteral(":n"), n}});

    const db::TableDef& defCol = schema::def(QStringLiteral("Colseg"));
    const db::TableDef& defHis = schema::def(QStringLiteral("Colseghis"));
    const QStringList& codigos = RegrasSeguimento::colunasMovimento();
    // what is done about a case, from the most to the least frequent
    static const char* const passos[] = {"C_SEG_COLP", "C_SEG_RCOL", "C_SEG_NEGA", "C_SEG_CON", "C_SEG_CAF",
                                         "C_SEG_HIS",  "C_SEG_NLOC", "C_SEG_TRA",  "C_SEG_RAD", "C_SEG_OBIT"};
    Sorteio s(misturar(semente, 900));
    Linhas movimentos, historico;
    QVector<QPair<QString, QString>> situacoes; // case, C_ID_SEGU
    QSqlQuery q = b.select(QStringLiteral("SELECT C_CHAVE, D_EXAME FROM PACSEG ORDER BY rowid"));
    while (q.next()) {
        const QString k = q.value(0).toString();
        QDate d = QDate::fromString(q.value(1).toString(), Qt::ISODate);
        if (!d.isValid())
            d = referencia.addDays(-365);
        const int nMov = s.pesadoIndice({20, 35, 25, 12, 8});
        QList<Linha> feitos;
        for (int m = 0; m < nMov; ++m) {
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
    }
    q.finish();
    b.batchAppend(defCol, movimentos);
    b.batchAppend(defHis, historico);
    for (const auto& [k, segu] : situacoes)
        b.exec(QStringLiteral("UPDATE PACSEG SET C_ID_SEGU = :s WHERE C_CHAVE = :k"),
               {{QStringLiteral(":s"), segu}, {QStringLiteral(":k"), k}});
    b.exec(QStringLiteral("DELETE FROM Contchave"));
    b.exec(QStringLiteral("INSERT INTO Contchave (Cont) VALUES (:c)"), {{QStringLiteral(":c"), QString::number(movimentos.size())}});
    tx.commit();
    return movimentos.size();
}

} // namespace zentra::gerador
