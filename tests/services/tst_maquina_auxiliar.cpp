// The auxiliary machine's packages with the real archiver and real Paradox
// tables. The auxiliary machine holds two laboratories that share exam
// numbers, with cervical cytologies and mammographies released month after
// month (every release with slot "0"); each month's export holds exactly that
// month's releases and their requisitions. The principal installation imports
// the packages one by one: each result gets the slot of the next first BPA and
// its requisition the same slot; what falls outside the window, a requisition
// whose release date lies outside it, and the other module's exams stay out;
// a second import adds nothing; an incomplete package or a failing append
// appends nothing at all.
#include "common/Arquivos.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "files/Arquivador.h"
#include "services/Inicio.h"
#include "services/MaquinaAuxiliar.h"
#include "support/TestSupportCore.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace zentra;

namespace {

// A sorts before B, and the expected lists below depend on that order.
const QString kLabA = QStringLiteral("2000011"), kLabB = QStringLiteral("2000029");
// the months of the fixture's releases, newest first: the principal's open
// competence 2002-06 and the four before it
const QStringList kMeses{"200206", "200205", "200204", "200203", "200202"};

} // namespace

// Each test gets a new auxiliary installation, m_aux, filled by init(). Tests of the import open a
// second, principal installation in a subfolder and carry packages from one to the other as files,
// the only link between the two databases.
class TstMaquinaAuxiliar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_escopo = std::make_unique<NotifierScope>(&m_msgs); }
    void init();
    void cleanup();

    void mesDigitado_data();
    void mesDigitado();
    void reclassifica_data();
    void reclassifica();
    void exportaSoOsLiberadosDoMes();
    void importaComOsCodigosDoProximoBpa();
    void depoisDoPrimeiroBpa();
    void moduloColoSoImportaColo();
    void pacoteIncompletoNaoAcrescenta();
    void falhaNoMeioNaoAcrescentaNada();

private:
    // Opens a new database in the given folder and sets it up by its installation type, module and
    // whether the first BPA of 2002-06 is done (bpa "0" or "1"). Returns null, with the reason
    // printed as a warning, if the database cannot be opened; callers check for that.
    std::unique_ptr<TDm_ZENTRA> instalacao(const QString& pasta, const QString& inst, const QString& modu,
                                           const QString& bpa)
    {
        auto home = std::make_unique<DataHome>(pasta);
        QString erro;
        auto dm = abrirBase(*home, &erro);
        if (!dm) {
            qWarning("%s", qPrintable(erro));
            return dm;
        }
        db::Database& b = dm->DBS_Zentra();
        // The configuration is replaced directly in the table, so lerConfiguracao() must follow,
        // or the module would go on with the values it read before.
        b.exec("DELETE FROM CFGCAM");
        test::insere(b, "CFGCAM", {{"C_CFG_MODU", modu}, {"C_CFC_INST", inst}, {"C_CFG_UF", "33"},
                                   {"C_CFG_COMP", "200206"}, {"C_CFG_BPA", bpa}, {"C_CFG_EXP", "0"}});
        dm->lerConfiguracao();
        // The DataHome is kept until cleanup(), so it outlives the module returned here: a test's
        // local module is gone when the test function returns, before cleanup() runs.
        m_homes.push_back(std::move(home));
        return dm;
    }
    // The exports of every month of kMeses, each kept as EX<yyyymm>.ARJ.
    QString pacote(const QString& mes) const { return m_pasta->file("EX" + mes + ".ARJ"); }
    // Every export writes to the same file, so each package is copied under its month's name
    // before the next export replaces it. Stops with false at the first month that fails.
    bool exportarMeses()
    {
        for (const QString& m : kMeses) {
            // Turns "200205" into "05/2002", the form in which a user types the month.
            if (!MaquinaAuxiliar::exportar(*m_aux, m.mid(4, 2) + "/" + m.left(4)))
                return false;
            // QFile::copy refuses to overwrite, so an older copy is removed first. The result is
            // ignored because usually there is none.
            QFile::remove(pacote(m));
            if (!QFile::copy(MaquinaAuxiliar::arquivoExportado(*m_aux), pacote(m)))
                return false;
        }
        return true;
    }
    // The first value of the query as text; a count comes back as "12" and a date as "2002-04-10".
    QString valor(TDm_ZENTRA& dm, const QString& sql) { return dm.DBS_Zentra().scalar(sql).toString(); }
    // "type|lab|number|slot" of every row of an exam table, or of CadPac with its tag.
    QStringList linhas(TDm_ZENTRA& dm, const QString& tabela)
    {
        // A requisition carries its slot in C_ID_TAG and a result in C_FCOM. Giving both the same
        // shape lets the tests compare requisitions with results line by line.
        const QString slot = tabela == "CadPac" ? "C_ID_TAG" : "C_FCOM";
        // Type comes first in the order, so the rows of MAMVD (type 0) followed by those of
        // Citcolo (type 3) stand just as they do in CadPac.
        QSqlQuery q = dm.DBS_Zentra().select(
            QString("SELECT C_TIPO, C_UPS, C_EXAME, %1 FROM %2 ORDER BY C_TIPO, C_UPS, C_EXAME").arg(slot, tabela));
        QStringList l;
        while (q.next())
            l << QString("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                            q.value(3).toString());
        return l;
    }

    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
    std::unique_ptr<test::TempFolder> m_pasta;
    // Declared after the folder and before m_aux, so that on destruction the modules go first,
    // then the homes, then the files.
    std::vector<std::unique_ptr<DataHome>> m_homes;
    std::unique_ptr<TDm_ZENTRA> m_aux;
};

void TstMaquinaAuxiliar::init()
{
    m_pasta = std::make_unique<test::TempFolder>();
    // Type "6" is the auxiliary machine here; the principal installations in the tests are of type
    // "1". Module "0" covers both breast and cervix exams.
    m_aux = instalacao(m_pasta->path(), "6", "0", "0");
    QVERIFY(m_aux);
    db::Database& b = m_aux->DBS_Zentra();
    // Two laboratories, one pathologist and one health unit: these make up the first three counts
    // in the import messages.
    test::insere(b, "CadLab", {{"C_US_UPS", kLabA}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"}});
    test::insere(b, "CadLab", {{"C_US_UPS", kLabB}, {"C_US_NOME", "CITOLOGIA NITERÓI"}});
    test::insere(b, "CadPat", {{"C_PAT_CIC", "12345678901"}, {"C_PAT_NOME", "DRA. CONCEIÇÃO"}});
    test::insere(b, "UnidSaude", {{"C_US_UPS", "2100013"}, {"C_US_NOME", "UBS JARDIM ANDARAÍ"}});
    // Stores a requisition and its result under the same laboratory, number and type, both with
    // slot "0". The two release dates are separate arguments so that they can disagree, and an
    // invalid date is stored as NULL, meaning not released.
    auto exame = [&](const QString& tabela, const QString& tipo, const QString& lab, const QString& numero,
                     const QDate& libera, const QDate& atua, const QString& nome) {
        test::insere(b, "CadPac", {{"C_UPS", lab}, {"C_EXAME", numero}, {"C_TIPO", tipo}, {"C_ID_NOME", nome},
                                   {"C_ID_TAG", "0"}, {"D_ID_ATUA", atua.isValid() ? QVariant(atua) : QVariant()}});
        test::insere(b, tabela, {{"C_UPS", lab}, {"C_EXAME", numero}, {"C_TIPO", tipo}, {"C_FCOM", "0"},
                                 {"D_LIBERA", libera.isValid() ? QVariant(libera) : QVariant()}});
    };
    // in each month: a cytology of each laboratory under the same number, a
    // mammography of laboratory A under that number too
    for (const QString& m : kMeses) {
        // Releases fall on the 10th, and the number is the competence without its century:
        // "200205" gives exam 0205. The number therefore tells the month in every expected list.
        const QDate d = QDate::fromString(m + "10", "yyyyMMdd");
        const QString numero = m.mid(2);
        exame("Citcolo", "3", kLabA, numero, d, d, "ÂNGELA " + numero);
        exame("Citcolo", "3", kLabB, numero, d, d, "BEATRIZ " + numero);
        exame("MAMVD", "0", kLabA, numero, d, d, "CÉLIA " + numero);
    }
    // released in May, its requisition's release date outside every window
    exame("Hiscolo", "4", kLabA, "0205", QDate(2002, 5, 20), QDate(2001, 1, 5), "DÉBORA");
    // not released
    exame("Citcolo", "3", kLabB, "0299", QDate(), QDate(), "EVA");
    // Drops whatever opening the database reported, so that tests start from an empty list.
    m_msgs.entries.clear();
}

// Modules, then homes, then the folder, so nothing still has a file open or refers to a home when
// its folder is removed.
void TstMaquinaAuxiliar::cleanup()
{
    m_aux.reset();
    m_homes.clear();
    m_pasta.reset();
}

void TstMaquinaAuxiliar::mesDigitado_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("competencia");
    QTest::addColumn<QString>("mensagem");
    // A month outside 01 to 12, or no text at all, gets the short message; a good month with a bad
    // year gets this longer one, which quotes the text as typed.
    const QString invalida = "A competência \"%1\" não é válida. Informe o mês (01 a 12) e o ano no formato MM/AAAA, "
                             "por exemplo 07/2003.";
    QTest::newRow("mês e ano") << "05/2002" << "200205" << "";
    QTest::newRow("com espaços") << " 12/2003 " << "200312" << "";
    QTest::newRow("mês 00") << "00/2002" << "" << "Mês inválido.";
    QTest::newRow("mês 13") << "13/2003" << "" << "Mês inválido.";
    QTest::newRow("vazio") << "" << "" << "Mês inválido.";
    QTest::newRow("ano com letra") << "05/20x4" << "" << invalida.arg("05/20x4");
    QTest::newRow("ano curto") << "05/02" << "" << invalida.arg("05/02");
}

void TstMaquinaAuxiliar::mesDigitado()
{
    QFETCH(QString, texto);
    QFETCH(QString, competencia);
    QFETCH(QString, mensagem);
    // A refused month comes back as an empty string, which is why those rows leave the competence
    // empty.
    QCOMPARE(MaquinaAuxiliar::conferirMes(texto), competencia);
    QCOMPARE(m_msgs.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty()) {
        // a refused month writes no package
        m_msgs.entries.clear();
        // The export applies the same check to the typed text. Each row starts in a new folder, so
        // a package found here could only come from this call.
        QVERIFY(!MaquinaAuxiliar::exportar(*m_aux, texto));
        QVERIFY(!QFile::exists(MaquinaAuxiliar::arquivoExportado(*m_aux)));
    }
}

// Before the BPA, months K, K-1, K-2 and K-3 give slots 0, 2, 3 and 4. Once it is done everything
// moves on by one: K gives 2, K-1 gives 3, K-2 gives 4, and K-3 falls out. Days at the start,
// middle and end of months show that only the month counts.
void TstMaquinaAuxiliar::reclassifica_data()
{
    QTest::addColumn<QDate>("liberacao");
    QTest::addColumn<bool>("bpaFeito");
    QTest::addColumn<QString>("slot");
    // the open competence is 2002-06; "9" stands for the slot the row had
    QTest::newRow("K antes do BPA") << QDate(2002, 6, 30) << false << "0";
    QTest::newRow("K-1 antes do BPA") << QDate(2002, 5, 1) << false << "2";
    QTest::newRow("K-2 antes do BPA") << QDate(2002, 4, 15) << false << "3";
    QTest::newRow("K-3 antes do BPA") << QDate(2002, 3, 31) << false << "4";
    QTest::newRow("K-4 antes do BPA") << QDate(2002, 2, 28) << false << "9";
    QTest::newRow("K+1 antes do BPA") << QDate(2002, 7, 1) << false << "9";
    QTest::newRow("K depois do BPA") << QDate(2002, 6, 1) << true << "2";
    QTest::newRow("K-1 depois do BPA") << QDate(2002, 5, 31) << true << "3";
    QTest::newRow("K-2 depois do BPA") << QDate(2002, 4, 1) << true << "4";
    QTest::newRow("K-3 depois do BPA") << QDate(2002, 3, 10) << true << "9";
    // The same month number one year earlier is twelve months back, so the year must enter the
    // difference.
    QTest::newRow("ano anterior") << QDate(2001, 6, 10) << false << "9";
    QTest::newRow("sem data") << QDate() << false << "9";
}

void TstMaquinaAuxiliar::reclassifica()
{
    QFETCH(QDate, liberacao);
    QFETCH(bool, bpaFeito);
    QFETCH(QString, slot);
    // The last argument is the slot the row already had, returned unchanged when the date is
    // missing or outside the window.
    QCOMPARE(MaquinaAuxiliar::Reclassifica_Faturamento(liberacao, "200206", bpaFeito, "9"), slot);
}

void TstMaquinaAuxiliar::exportaSoOsLiberadosDoMes()
{
    // May is the month with the extra histology, so three of the five exam tables have rows to
    // export.
    QVERIFY2(MaquinaAuxiliar::exportar(*m_aux, "05/2002"), qPrintable(m_msgs.textos().join(" / ")));
    QCOMPARE(m_msgs.textos(), QStringList{"Exportação concluída"});
    const QString arquivo = MaquinaAuxiliar::arquivoExportado(*m_aux);
    QCOMPARE(QFileInfo(arquivo).fileName(), QString("EXPORTA.ARJ"));
    const QString destino = m_pasta->file("extraido");
    QDir().mkpath(destino);
    QVERIFY(Descompacta_ARJ(arquivo, destino, destino, SENHA_ARQUIVADOR_PADRAO).ok);
    QStringList nomes = QDir(destino).entryList(QDir::Files, QDir::Name);
    // all nine tables, whatever the module
    QCOMPARE(nomes, (QStringList{"CCitExp.DB", "CHisExp.DB", "LabExp.DB", "MCitExp.DB", "MHisExp.DB", "MMamExp.DB",
                                 "PacExp.DB", "PatExp.DB", "UnidExp.DB"}));
    // Reads the chosen fields of one extracted table, each row joined with "|".
    auto tabela = [&](const QString& nome, const QStringList& campos) {
        return test::linhasDaTabela(QDir(destino).filePath(nome), campos);
    };
    QCOMPARE(tabela("CCitExp.DB", {"C_UPS", "C_EXAME", "D_LIBERA", "C_FCOM"}),
             (QStringList{kLabA + "|0205|2002-05-10|0", kLabB + "|0205|2002-05-10|0"}));
    QCOMPARE(tabela("MMamExp.DB", {"C_UPS", "C_EXAME"}), QStringList{kLabA + "|0205"});
    // The histology was released on 20 May, but its requisition is dated January 2001. The export
    // goes by the result's date, so both are in the package.
    QCOMPARE(tabela("CHisExp.DB", {"C_UPS", "C_EXAME"}), QStringList{kLabA + "|0205"});
    // No breast cytology exists in the fixture: the table is still packed, without rows.
    QCOMPARE(tabela("MCitExp.DB", {"C_UPS"}), QStringList());
    // exactly the requisitions of those results: same laboratory, number and type
    QCOMPARE(tabela("PacExp.DB", {"C_TIPO", "C_UPS", "C_EXAME", "C_ID_NOME"}),
             (QStringList{"0|" + kLabA + "|0205|CÉLIA 0205", "3|" + kLabA + "|0205|ÂNGELA 0205",
                          "3|" + kLabB + "|0205|BEATRIZ 0205", "4|" + kLabA + "|0205|DÉBORA"}));
    QCOMPARE(tabela("LabExp.DB", {"C_US_NOME"}), (QStringList{"CITOLOGIA NITERÓI", "LABORATÓRIO SÃO JOSÉ"}));
    QCOMPARE(tabela("UnidExp.DB", {"C_US_NOME"}), QStringList{"UBS JARDIM ANDARAÍ"});
    QCOMPARE(tabela("PatExp.DB", {"C_PAT_NOME"}), QStringList{"DRA. CONCEIÇÃO"});
    // the export changes nothing stored
    QCOMPARE(valor(*m_aux, "SELECT count(*) FROM CadPac WHERE C_ID_TAG <> '0'"), QString("0"));
    QCOMPARE(valor(*m_aux, "SELECT count(*) FROM Citcolo WHERE C_FCOM <> '0'"), QString("0"));
}

// With the BPA of 2002-06 not yet done, four of the five packages fall inside the window. The June
// package goes first and alone, so that its message can be checked whole: 2 + 1 + 1 + 3 + 1 + 2 =
// 10 records.
void TstMaquinaAuxiliar::importaComOsCodigosDoProximoBpa()
{
    QVERIFY(exportarMeses());
    auto pri = instalacao(m_pasta->file("principal"), "1", "0", "0");
    QVERIFY(pri);
    m_msgs.entries.clear();
    QList<PacoteCompetencia::Contagem> c;
    QVERIFY2(MaquinaAuxiliar::importar(*pri, pacote("200206"), &c), qPrintable(m_msgs.textos().join(" / ")));
    QCOMPARE(m_msgs.textos(),
             QStringList{"Importação concluída. Registros acrescentados:\r"
                         "Laboratórios\t:\t2\rUnid. de Saúde\t:\t1\rPatologistas\t:\t1\rPacientes   \t:\t3\r"
                         "Mamografias \t:\t1\rCito  (MAMA)\t:\t0\rHisto (MAMA)\t:\t0\r"
                         "Cito  (COLO)\t:\t2\rHisto (COLO)\t:\t0\r\rTOTAL\t\t\t10 registros."});
    // The remaining months, June being in already. The February package is accepted like the
    // others, although its exams fall outside the window.
    for (const QString& m : kMeses.mid(1))
        QVERIFY2(MaquinaAuxiliar::importar(*pri, pacote(m)), qPrintable(m + ": " + m_msgs.textos().join(" / ")));
    // K "0", K-1 "2", K-2 "3", K-3 "4"; K-4 is outside the window
    QCOMPARE(linhas(*pri, "Citcolo"),
             (QStringList{"3|" + kLabA + "|0203|4", "3|" + kLabA + "|0204|3", "3|" + kLabA + "|0205|2",
                          "3|" + kLabA + "|0206|0", "3|" + kLabB + "|0203|4", "3|" + kLabB + "|0204|3",
                          "3|" + kLabB + "|0205|2", "3|" + kLabB + "|0206|0"}));
    QCOMPARE(linhas(*pri, "MAMVD"), (QStringList{"0|" + kLabA + "|0203|4", "0|" + kLabA + "|0204|3",
                                                 "0|" + kLabA + "|0205|2", "0|" + kLabA + "|0206|0"}));
    // the requisitions take their result's slot; the histology's requisition,
    // released outside the window by its own date, stays out while its result comes
    QCOMPARE(linhas(*pri, "Hiscolo"), QStringList{"4|" + kLabA + "|0205|2"});
    // Four mammographies and eight cytologies, twelve requisitions with the slots of their
    // results. The histology is left out of the expected list because its requisition did not come
    // in.
    QStringList esperadas = linhas(*pri, "MAMVD") + linhas(*pri, "Citcolo");
    QCOMPARE(linhas(*pri, "CadPac"), esperadas);
    // Both laboratories have an exam 0205, so the name shows that rows are matched by laboratory
    // as well as by number.
    QCOMPARE(valor(*pri, "SELECT C_ID_NOME FROM CadPac WHERE C_UPS = '" + kLabB + "' AND C_EXAME = '0205'"),
             QString("BEATRIZ 0205"));
    QCOMPARE(valor(*pri, "SELECT D_LIBERA FROM Citcolo WHERE C_UPS = '" + kLabB + "' AND C_EXAME = '0204'"),
             QString("2002-04-10"));

    // the same package again: nothing new
    QVERIFY(MaquinaAuxiliar::importar(*pri, pacote("200205"), &c));
    // Holds for every table, the laboratories and other registers included, not just the exams.
    for (const auto& linha : c)
        QCOMPARE(linha.acrescentados, 0);
    QVERIFY(m_msgs.textos().constLast().endsWith("TOTAL\t\t\t0 registros."));
    QCOMPARE(valor(*pri, "SELECT count(*) FROM CadPac"), QString("12"));
}

void TstMaquinaAuxiliar::depoisDoPrimeiroBpa()
{
    QVERIFY(exportarMeses());
    auto pri = instalacao(m_pasta->file("principal"), "1", "0", "1");
    QVERIFY(pri);
    // All five packages are accepted, but February and March (K-4 and K-3) add no exams, so only
    // 0204, 0205 and 0206 appear below.
    for (const QString& m : kMeses)
        QVERIFY(MaquinaAuxiliar::importar(*pri, pacote(m)));
    // the window starts at K-2: K "2", K-1 "3", K-2 "4"
    QCOMPARE(linhas(*pri, "Citcolo"),
             (QStringList{"3|" + kLabA + "|0204|4", "3|" + kLabA + "|0205|3", "3|" + kLabA + "|0206|2",
                          "3|" + kLabB + "|0204|4", "3|" + kLabB + "|0205|3", "3|" + kLabB + "|0206|2"}));
    QCOMPARE(linhas(*pri, "CadPac"), linhas(*pri, "MAMVD") + linhas(*pri, "Citcolo"));
}

// The May package holds both modules and a principal of module "1" takes the cervix part. Two
// requisitions arrive for three results, since the histology's own stays out by its date: 2 + 1 +
// 1 + 2 + 2 + 1 = 9, and the message has no lines for breast exams.
void TstMaquinaAuxiliar::moduloColoSoImportaColo()
{
    QVERIFY(exportarMeses());
    auto pri = instalacao(m_pasta->file("principal"), "1", "1", "0");
    QVERIFY(pri);
    m_msgs.entries.clear();
    QVERIFY(MaquinaAuxiliar::importar(*pri, pacote("200205")));
    QCOMPARE(m_msgs.textos(),
             QStringList{"Importação concluída. Registros acrescentados:\r"
                         "Laboratórios\t:\t2\rUnid. de Saúde\t:\t1\rPatologistas\t:\t1\rPacientes   \t:\t2\r"
                         "Cito  (COLO)\t:\t2\rHisto (COLO)\t:\t1\r\rTOTAL\t\t\t9 registros."});
    QCOMPARE(valor(*pri, "SELECT count(*) FROM MAMVD"), QString("0"));
    // The mammography's requisition must stay out together with its result, or it would stand in
    // CadPac with no exam behind it.
    QCOMPARE(valor(*pri, "SELECT count(*) FROM CadPac WHERE C_TIPO = '0'"), QString("0"));
}

void TstMaquinaAuxiliar::pacoteIncompletoNaoAcrescenta()
{
    QVERIFY(MaquinaAuxiliar::exportar(*m_aux, "06/2002"));
    const QString pasta = m_pasta->file("incompleto");
    QDir().mkpath(pasta);
    QVERIFY(Descompacta_ARJ(MaquinaAuxiliar::arquivoExportado(*m_aux), pasta, pasta, SENHA_ARQUIVADOR_PADRAO).ok);
    // This table has no rows in the June package, so the test shows that a table must be present
    // even when there is nothing in it to import.
    QVERIFY(QFile::remove(QDir(pasta).filePath("MCitExp.DB")));
    const QString arquivo = m_pasta->file("EXINCOMPLETO.ARJ");
    // Packed again with the same password from the eight tables left, so the archive itself is
    // sound and only the absent table can stop the import.
    QVERIFY(Compacta_ARJ(arquivo, QDir(pasta).entryList(QDir::Files), pasta, SENHA_ARQUIVADOR_PADRAO).ok);
    auto pri = instalacao(m_pasta->file("principal"), "1", "0", "0");
    QVERIFY(pri);
    m_msgs.entries.clear();
    QVERIFY(!MaquinaAuxiliar::importar(*pri, arquivo));
    QCOMPARE(m_msgs.textos(), QStringList{"Arquivo MCitEXP.DB faltando.\rImpossível prosseguir importação."});
    // The registers are counted too: the refusal has to come before the first append, not just
    // before the exams.
    for (const char* t : {"CadLab", "CadPat", "UnidSaude", "CadPac", "Citcolo", "MAMVD"})
        QCOMPARE(valor(*pri, QString("SELECT count(*) FROM %1").arg(t)), QString("0"));
}

void TstMaquinaAuxiliar::falhaNoMeioNaoAcrescentaNada()
{
    // May is needed here because it is the only month with a histology; any other package would
    // have no row for the blocked table to refuse, and the import would succeed.
    QVERIFY(MaquinaAuxiliar::exportar(*m_aux, "05/2002"));
    auto pri = instalacao(m_pasta->file("principal"), "1", "0", "0");
    QVERIFY(pri);
    // the last table appended refuses its row
    test::recusarAlteracoes(pri->DBS_Zentra(), "Hiscolo", "INSERT");
    m_msgs.entries.clear();
    QVERIFY(!MaquinaAuxiliar::importar(*pri, MaquinaAuxiliar::arquivoExportado(*m_aux)));
    QCOMPARE(m_msgs.entries.size(), 1);
    QVERIFY2(m_msgs.textos().constFirst().endsWith("Nada foi importado."), qPrintable(m_msgs.textos().join(" / ")));
    // The tables filled before Hiscolo must be empty again, which holds only if the whole import
    // is undone as one.
    for (const char* t : {"CadLab", "CadPat", "UnidSaude", "CadPac", "Citcolo", "MAMVD", "Hiscolo"})
        QCOMPARE(valor(*pri, QString("SELECT count(*) FROM %1").arg(t)), QString("0"));
    // With the block lifted the same package goes in, so the failed attempt left nothing behind
    // that stands in the way of a new one.
    test::aceitarAlteracoes(pri->DBS_Zentra(), "Hiscolo");
    QVERIFY(MaquinaAuxiliar::importar(*pri, MaquinaAuxiliar::arquivoExportado(*m_aux)));
    QCOMPARE(valor(*pri, "SELECT count(*) FROM Hiscolo"), QString("1"));
}

QTEST_GUILESS_MAIN(TstMaquinaAuxiliar)
#include "tst_maquina_auxiliar.moc"
