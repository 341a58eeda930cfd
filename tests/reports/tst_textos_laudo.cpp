// The texts of the cervical laudos, worked out from the result's marks, and
// the gathering of one laudo's data from the tables.
#include "data/DataModule.h"
#include "reports/DadosLaudo.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace zentra;

namespace {

// A result record: the given fields, every other mark "0" and texts empty.
laudo::Registro registro(const QString& campos)
{
    QHash<QString, QString> h;
    // "C_RES_ADEQ=346;C_BEM_INFLA=3" becomes two entries. Each pair is cut at its first "=", and
    // "C_RES_ADEQ=" stores an empty text.
    for (const QString& par : campos.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype i = par.indexOf(QLatin1Char('='));
        h.insert(par.left(i), par.mid(i + 1));
    }
    // The table is captured by copy because the returned function is called after this one has
    // ended.
    return [h](const QString& campo) {
        if (h.contains(campo))
            return h.value(campo);
        // Fields whose absence must read as empty text; a "0" in C_NEO_MALI or C_BEM_OUTR would
        // look like something typed by the user.
        static const QStringList textos{"C_BEM_OUTR", "C_MIC_OUTR", "C_NEO_MALI", "C_OBS_OBS", "C_NEO_OUTR",
                                        "C_RES_FRAG", "C_EXT_PROF", "C_RES_ADEQ"};
        return textos.contains(campo) ? QString() : QStringLiteral("0");
    };
}

} // namespace

// The citologia and histologia tests feed records made in memory to the text functions, one row of
// data for each combination of marks. dadosDoExame alone opens a database, to check that
// laudo::ler joins the tables and passes the result through those same functions. Spaces, commas,
// full stops and line ends are part of the expected texts.
class TstTextosLaudo : public QObject {
    Q_OBJECT

private slots:
    void citologia_data()
    {
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QString>("adequacao");
        QTest::addColumn<bool>("conclusao");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("benignas");
        QTest::addColumn<QString>("micro");
        QTest::addColumn<bool>("epitelial");
        QTest::addColumn<QString>("atipias");

        // The double spaces belong to the printed text and must not be tidied up.
        const QString dentro = QStringLiteral("Dentro  dos  limites  da  normalidade");
        // An unsatisfactory sample suppresses the conclusion, yet benignas still returns its text:
        // the functions are independent and the caller has to combine them.
        QTest::newRow("insatisfatória 346: dois brancos e sem conclusão")
            << "C_RES_ADEQ=346;C_BEM_INFLA=3" << QStringLiteral("Insatisfatória por:  Esfregaço purulento") << false
            << "" << QStringLiteral("Inflamação.") << "" << false << "";
        // The normal mark wins over the inflammation, so benignas is empty although C_BEM_INFLA is
        // 3. The microbiology is still listed.
        QTest::newRow("normal com lactobacilos e cocos")
            << "C_RES_ADEQ=320;C_RES_NORM=3;C_MIC_LACT=3;C_MIC_COCO=3;C_BEM_INFLA=3" << "Satisfatória" << true << dentro
            << "" << "Lactobacilos, Cocos." << false << "";
        // Each finding is a complete line with its own line end. The NIC line has two spaces after
        // the hyphen and the HPV line has one.
        QTest::newRow("HPV e NIC II, HPV primeiro")
            << "C_RES_ADEQ=320;C_ESC_HPV=3;C_ESC_ESCA=3" << "Satisfatória" << true << "" << "" << "" << true
            << QStringLiteral("Em células escamosas - Efeito citopático compatível com HPV\n"
                              "Em células escamosas -  NIC II (Displasia moderada)\n");
        // Marked changes come first and the free text last, joined by commas and closed with a
        // full stop.
        QTest::newRow("inflamação e texto livre benigno")
            << "C_RES_ADEQ=320;C_BEM_INFLA=3;C_BEM_OUTR=HIPERCERATOSE" << "Satisfatória" << true << ""
            << QStringLiteral("Inflamação, HIPERCERATOSE.") << "" << false << "";
        QTest::newRow("limitada com motivo; glandular")
            << "C_RES_ADEQ=336;C_GLA_GLAN=2;C_MIC_OUTR=FUNGOS" << QStringLiteral("Satisfatória mas limitada por: Ausência de células endocervicais")
            << true << "" << "" << "FUNGOS." << true << QStringLiteral("Em células glandulares - Adenocarcinoma in situ\n");
        // C_NEO_MALI cancels the normal text but adds nothing to atipias and does not call for the
        // epithelial heading; only the conclusion remains true.
        QTest::newRow("normal com neoplasia não é normal")
            << "C_RES_ADEQ=320;C_RES_NORM=3;C_NEO_MALI=LINFOMA" << "Satisfatória" << true << "" << "" << "" << false << "";
        // A satisfactory sample is not enough for a conclusion; at least one finding or the normal
        // mark is needed.
        QTest::newRow("nenhuma marca: sem conclusão")
            << "C_RES_ADEQ=320" << "Satisfatória" << false << "" << "" << "" << false << "";
        // An empty adequacy yields no text but does not hold back the conclusion, unlike code 346.
        QTest::newRow("adequação desconhecida não imprime")
            << "C_RES_ADEQ=;C_ESC_ESCA=5" << "" << true << "" << "" << "" << true
            << QStringLiteral("Em células escamosas - Carcinoma escamoso invasivo\n");
    }
    void citologia()
    {
        QFETCH(QString, campos);
        const laudo::Registro r = registro(campos);
        // QTEST compares with the column of that name in the current row, so the names here must
        // match those added in citologia_data.
        QTEST(laudo::adequacao(r), "adequacao");
        QTEST(laudo::imprimeConclusao(r), "conclusao");
        QTEST(laudo::normalidade(r), "normal");
        QTEST(laudo::benignas(r), "benignas");
        QTEST(laudo::microbiologia(r), "micro");
        QTEST(laudo::cabecalhoEpitelial(r), "epitelial");
        QTEST(laudo::atipias(r), "atipias");
    }

    void histologia_data()
    {
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QString>("procedimento");
        QTest::addColumn<QString>("benignas");
        QTest::addColumn<QString>("neoplasicas");
        QTest::addColumn<QString>("grau");
        QTest::addColumn<bool>("extensao");
        QTest::addColumn<QString>("infiltracao");
        QTest::addColumn<QString>("margens");

        // Grade 9 and margin 0 both print nothing. Two spaces separate the NIC text from the
        // adenocarcinoma.
        QTest::newRow("biópsia, NIC III e adenocarcinoma mucinoso")
            << "C_RES_TIPO=1;C_RES_FRAG=3;C_NEO_NICAR=3;C_NEO_ADEN=2;C_DIF_GRAU=9;C_MAR_MARG=0" << QStringLiteral("Biópsia")
            << "" << QStringLiteral("NIC III (Displasia acentuada/Carcinoma in situ),  Adenocarcinoma mucinoso.") << ""
            << false << "" << "";
        // Grade 0 has a text of its own, unlike grade 9. A row that omits C_DIF_GRAU gets the same
        // text, since registro answers "0" for it.
        QTest::newRow("grau 0 não se aplica; margens livres")
            << "C_RES_TIPO=2;C_DIF_GRAU=0;C_MAR_MARG=1;C_BEN_META=3;C_BEN_ALTER=3" << QStringLiteral("Conização")
            << QStringLiteral("Metaplasia escamosa, Alterações citoarquiteturais compatíveis com ação viral(HPV).") << ""
            << QStringLiteral("Não se aplica") << false << "" << "Livres";
        // The free text closes the neoplastic list, after the coded lesion. The infiltrations are
        // joined by a comma too, but without a final full stop.
        QTest::newRow("invasão e infiltrações")
            << "C_RES_TIPO=4;C_NEO_NICAR=5;C_NEO_OUTR=SARCOMA;C_EXT_PROF=4;C_EXT_VASC=3;C_EXT_PERI=3;C_DIF_GRAU=3"
            << "Pan-Histerectomia" << "" << QStringLiteral("Carcinoma epidermóide invasor, SARCOMA.")
            << QStringLiteral("Pouco diferenciado(Grau III)") << true
            << QStringLiteral("Infiltração vascular, Infiltração peri-neural") << "";
        // The separator goes only between two lesions, so a lone adenocarcinoma starts the text.
        // Type 7 is expected to give no procedure name.
        QTest::newRow("só adenocarcinoma: sem vírgula à frente")
            << "C_RES_TIPO=7;C_NEO_ADEN=3;C_EXT_PROF=0;C_EXT_PERI=3" << "" << ""
            << QStringLiteral("Adenocarcinoma viloglandular.") << QStringLiteral("Não se aplica") << true
            << QStringLiteral("Infiltração peri-neural") << "";
    }
    void histologia()
    {
        QFETCH(QString, campos);
        const laudo::Registro r = registro(campos);
        QTEST(laudo::procedimento(r), "procedimento");
        QTEST(laudo::lesoesBenignas(r), "benignas");
        QTEST(laudo::lesoesNeoplasicas(r), "neoplasicas");
        QTEST(laudo::grauDiferenciacao(r), "grau");
        QTEST(laudo::imprimeExtensao(r), "extensao");
        QTEST(laudo::infiltracao(r), "infiltracao");
        QTEST(laudo::margens(r), "margens");
    }

    void dadosDoExame()
    {
        // the names looked up from their codes; an exam not found prints
        // blanks, never the first record's data
        test::TempFolder pasta;
        QString erro;
        auto dm = abrirBase(DataHome(pasta.path()), &erro);
        QVERIFY2(dm, qPrintable(erro));
        // Only the code is set; laudo::ler has to turn 42 into the "SC" expected in cfg.UF.
        dm->estado.Cfg_UF = "42";
        db::Database& b = dm->DBS_Zentra();
        b.exec("insert into CadLab (C_US_UPS, C_US_NOME, C_US_CGC, C_IBGE, C_US_UF) values "
               "('0012343', 'LABORATÓRIO CENTRAL', '11222333000181', '4205407', '42')");
        b.exec("insert into CadPat (C_PAT_CIC, C_PAT_NOME, C_PAT_CONS, C_PAT_UF) values "
               "('52998224725', 'JOSÉ ARAÚJO', 'CRM 1', '42')");
        // C_IBGE is left out on purpose, so that the patient's municipality stays blank while the
        // one of the result, 4205407, is found.
        b.exec("insert into CadPac (C_UPS, C_EXAME, C_TIPO, C_ID_NOME, C_ID_ZONA, C_ID_UF, D_ID_DTNASC) values "
               "('0012343', '000001', '3', 'MARIA DAS GRAÇAS', '2', '42', '1975-03-12')");
        b.exec("insert into Citcolo (C_UPS, C_EXAME, C_TIPO, C_PAT_CIC, C_US_IBGE, C_US_UF, D_LIBERA, C_RES_ADEQ, "
               "C_RES_NORM, C_ESC_HPV, C_ESC_ESCA, C_GLA_GLAN) values ('0012343', '000001', '3', '52998224725', "
               "'4205407', '42', '2026-12-14', '320', '0', '0', '3', '0')");
        // The prefix of each key tells the source: patient, result, laboratory, doctor,
        // configuration or worked-out text. Dates arrive already formatted, 1975-03-12 as
        // 12/03/1975.
        const QVariantMap m = laudo::ler(*dm, "0012343", "000001", "3");
        QCOMPARE(m.value("pac.C_ID_NOME").toString(), QString("MARIA DAS GRAÇAS"));
        QCOMPARE(m.value("pac.D_ID_DTNASC").toString(), QString("12/03/1975"));
        QCOMPARE(m.value("pac.ZONA").toString(), QString("Rural"));
        QCOMPARE(m.value("pac.MUNICIPIO").toString(), QString()); // no municipality stored
        QCOMPARE(m.value("pac.UF").toString(), QString("SC"));
        QCOMPARE(m.value("res.MUNICIPIO").toString(), QString("Florianópolis"));
        QCOMPARE(m.value("res.D_LIBERA").toString(), QString("14/12/2026"));
        QCOMPARE(m.value("lab.CNPJ").toString(), QString("11.222.333/0001-81"));
        QCOMPARE(m.value("pat.C_PAT_NOME").toString(), QString("JOSÉ ARAÚJO"));
        QCOMPARE(m.value("cfg.UF").toString(), QString("SC"));
        // C_ESC_ESCA 3 read from the table must give the same line as in the citologia rows.
        QCOMPARE(m.value("txt.ATIPIAS").toString(), QString("Em células escamosas -  NIC II (Displasia moderada)\n"));

        // The doctor's code is stored in the result record, so without that record the doctor is
        // blank as well. The laboratory is still filled in, because its code is passed in the
        // call.
        const QVariantMap nada = laudo::ler(*dm, "0012343", "999999", "3");
        QCOMPARE(nada.value("encontrado").toBool(), false);
        QCOMPARE(nada.value("pac.C_ID_NOME").toString(), QString());
        QCOMPARE(nada.value("pat.C_PAT_NOME").toString(), QString());
        QCOMPARE(nada.value("lab.C_US_NOME").toString(), QString("LABORATÓRIO CENTRAL"));
    }
};

// As Q_OBJECT is used inside a .cpp, the moc output must be included below the class.
QTEST_MAIN(TstTextosLaudo)
#include "tst_textos_laudo.moc"
