// The monitoring exchange with the real archiver and real Paradox tables: a
// coordination with two laboratories that share exam numbers sends one
// laboratory's selected slides of a month, blanked, to the monitoring
// installation, which imports them once, reads them and sends its readings
// back; the coordination keeps those readings apart from the laboratories'
// own results. Refused choices and incomplete packages write and append nothing.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "data/DataModule.h"
#include "files/Arquivador.h"
#include "reports/RelatorioRemessaME.h"
#include "print/PagePainter.h"
#include "services/BaseBpa.h"
#include "services/Inicio.h"
#include "services/PacoteMonitoramento.h"
#include "support/Sistema.h"
#include "support/TestSupportCore.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace zentra;

namespace {

// The two laboratories carry the same exam number 100, so a check on an exam has to bring the
// C_UPS code along to tell them apart.
const QString kLabA = QStringLiteral("3000014"), kLabB = QStringLiteral("3000022");
const QString kUpsMe = QStringLiteral("9000001");

// Keeps the texts in the order they were recorded, so comparing with a QStringList checks the
// wording, the number and the order of the messages at once.
QStringList textos(const RecordingNotifier& n)
{
    QStringList l;
    for (const auto& e : n.entries)
        l << e.texto;
    return l;
}

} // namespace

// QtTest runs init() and cleanup() around each test function and each data row, so every case gets
// a new temporary folder and a newly filled coordination in m_coord. Tests that need the
// monitoring side open a second installation in a subfolder of it. The clock and the message
// recorder are shared by the whole run; init() only empties the recorder.
class TstPacoteMonitoramento : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fixes "now" on 10 June 2026, so May is a finished month and the early June releases lie
        // in the past, whatever day the test runs.
        Clock::fixar(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
        m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    }
    void cleanupTestCase() { Clock::liberar(); }
    void init();
    void cleanup();

    void laminasSaemSemLeitura();
    void laboratorioSemLaminasAindaExporta();
    void escolhasRecusadas_data();
    void escolhasRecusadas();
    void monitoramentoImportaUmaVez();
    void leiturasVoltamParaABaseDeMonitoramento();
    void coordenacaoExigePatologistas();

private:
    // Opens the base in the given folder and makes it an installation of type inst: "2" is used
    // for the coordination, "5" for the monitoring laboratory, the only one given a C_CFG_UPSME
    // code. Returns null, after a warning with the reason, if the base does not open, so callers
    // must check the result.
    std::unique_ptr<TDm_ZENTRA> instalacao(const QString& pasta, const QString& inst)
    {
        auto home = std::make_unique<DataHome>(pasta);
        QString erro;
        auto dm = abrirBase(*home, &erro);
        if (!dm) {
            qWarning("%s", qPrintable(erro));
            return nullptr;
        }
        db::Database& b = dm->DBS_Zentra();
        // Emptied first so that the row inserted next is the only configuration.
        b.exec("DELETE FROM CFGCAM");
        test::insere(b, "CFGCAM",
                     {{"C_CFG_MODU", "1"}, {"C_CFC_INST", inst}, {"C_CFG_UF", "33"}, {"C_IBGE", "3304557"},
                      {"C_CFG_COMP", "202605"}, {"C_CFG_UPSME", inst == "5" ? kUpsMe : QString()}});
        // The module is already open when the row is written, so the configuration has to be read
        // again to take effect.
        dm->lerConfiguracao();
        // Moving the unique_ptr leaves the DataHome itself at the same address; it then lives
        // until cleanup() empties the list, after the modules opened on it are gone.
        m_homes.push_back(std::move(home));
        return dm;
    }
    // Laboratories A and B with exams numbered alike; A's 100 (a NIC II,
    // selected) and 101 (normal, sampled) are its slides of 05/2026; 102 is
    // not selected; 103 is selected but released in June.
    void preencher(db::Database& b)
    {
        test::insere(b, "CadLab", {{"C_US_UPS", kLabA}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"}, {"C_US_CGC", "11222333000181"}});
        test::insere(b, "CadLab", {{"C_US_UPS", kLabB}, {"C_US_NOME", "CITOLAB ÁGUA BRANCA"}, {"C_US_CGC", "44555666000172"}});
        test::insere(b, "UnidSaude", {{"C_US_UPS", "2000001"}, {"C_US_NOME", "UBS JARDIM ESPERANÇA"}});
        test::insere(b, "UnidSaude", {{"C_US_UPS", "2000002"}, {"C_US_NOME", "POSTO CENTRAL"}});
        test::insere(b, "CadPat", {{"C_PAT_CIC", "12345678901"}, {"C_PAT_NOME", "DRA. CONCEIÇÃO"}});
        struct Exame {
            QString lab, exame, flag, esca, norm;
            QDate libera;
            QString nome;
        };
        // The dates sit on the edges of the month: 101 is released on 31 May and must go, 103 on 1
        // June and must stay although it is selected. B's 100 has C_ESC_ESCA 2 where A's has 3, so
        // a mix-up of the two would show.
        const QList<Exame> exames{{kLabA, "100", "1", "3", "0", QDate(2026, 5, 10), "ÂNGELA MARIA"},
                                  {kLabA, "101", "2", "0", "3", QDate(2026, 5, 31), "BEATRIZ GONÇALVES"},
                                  {kLabA, "102", "0", "0", "3", QDate(2026, 5, 15), "CÉLIA"},
                                  {kLabA, "103", "1", "1", "0", QDate(2026, 6, 1), "DÉBORA"},
                                  {kLabB, "100", "1", "2", "0", QDate(2026, 5, 10), "EVA DE LAB B"}};
        for (const Exame& e : exames) {
            // The tag, competence and update date are filled on purpose: the export has to blank
            // them, and a column empty from the start would prove nothing.
            test::insere(b, "CadPac",
                         {{"C_UPS", e.lab}, {"C_EXAME", e.exame}, {"C_TIPO", "3"}, {"C_ID_NOME", e.nome},
                          {"D_ID_DTNASC", QDate(1970, 2, 3)}, {"C_ID_TAG", "2"}, {"C_ID_COMP", "202605"},
                          {"D_ID_ATUA", QDate(2026, 6, 2)}});
            // Shares C_UPS, C_EXAME and C_TIPO with the patient row above. The result, billing and
            // note columns get real values here so that their absence from the package can be
            // checked.
            test::insere(b, "Citcolo",
                         {{"C_UPS", e.lab}, {"C_EXAME", e.exame}, {"C_TIPO", "3"}, {"C_FCOM", "1"}, {"C_NUMFT", "1"},
                          {"D_LIBERA", e.libera}, {"C_CIT_PRON", "PR-" + e.exame}, {"C_RES_ADEQ", "301"},
                          {"C_RES_NORM", e.norm}, {"C_ESC_ESCA", e.esca}, {"C_BEM_INFLA", "1"},
                          {"C_OBS_OBS", "observação"}, {"C_FLG_EXT", e.flag}, {"C_PAT_CIC", "12345678901"}});
        }
    }
    // Gives the first value of the query as text. A null comes out as an empty string, and in SQL
    // one null operand makes a whole || chain null, so a query joining a column that may be null
    // needs coalesce.
    QString valor(db::Database& b, const QString& sql) { return b.scalar(sql).toString(); }
    // Unpacks into one fixed folder and returns the file names sorted, or an empty list if
    // unpacking fails. The folder is removed first, so tables left by an earlier package cannot
    // pass for part of this one.
    QStringList extrair(const QString& arquivo)
    {
        const QString destino = m_pasta->file("extraido");
        QDir(destino).removeRecursively();
        QDir().mkpath(destino);
        if (!Descompacta_ARJ(arquivo, destino, destino, SENHA_ARQUIVADOR_PADRAO).ok)
            return {};
        return QDir(destino).entryList(QDir::Files, QDir::Name);
    }
    // Points into the folder extrair() fills, so it refers to the package unpacked last.
    QString extraido(const QString& nome) const { return m_pasta->file("extraido/" + nome); }
    // Counts of the tables an import appends to, in one line.
    QString contagens(TDm_ZENTRA& dm)
    {
        // The order is laboratories, health units, patients, pathologists and slides of the main
        // base, then the slides in Database1, where a coordination keeps the monitoring readings.
        // "1|2|2|0|2|0" thus means one laboratory, two units, two patients, no pathologist, two
        // slides and no separate reading.
        QStringList l;
        for (const char* t : {"CadLab", "UnidSaude", "CadPac", "CadPat", "Citcolo"})
            l << valor(dm.DBS_Zentra(), QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t)));
        l << valor(dm.Database1(), "SELECT count(*) FROM Citcolo");
        return l.join('|');
    }
    // The slides of laboratory A exported for 05/2026: BDME/MONEXT.ARJ.
    QString exportarA()
    {
        QString arquivo;
        // A refused export gives an empty path, which the callers test with isEmpty().
        if (!PacoteMonitoramento::exportar(*m_coord, "05/2026", kLabA, false, &arquivo))
            return {};
        return arquivo;
    }

    // Members are destroyed in reverse order, so even without cleanup() the module goes before the
    // homes and the homes before the folder.
    std::unique_ptr<test::TempFolder> m_pasta;
    std::vector<std::unique_ptr<DataHome>> m_homes;
    std::unique_ptr<TDm_ZENTRA> m_coord;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstPacoteMonitoramento::init()
{
    m_pasta = std::make_unique<test::TempFolder>();
    // on a server run the coordination is the folder's server home
    m_coord = instalacao(m_pasta->path(), "2");
    // A failed check in init() makes QtTest skip the test function, so the tests can use m_coord
    // without checking it again.
    QVERIFY(m_coord);
    preencher(m_coord->DBS_Zentra());
    // Drops whatever was recorded while opening and filling the base, so a test can compare the
    // whole list of messages.
    m_msgs.entries.clear();
}

void TstPacoteMonitoramento::cleanup()
{
    // The order matters: the module closes its tables first, then its home is released, and only
    // then is the folder deleted from the disk.
    m_coord.reset();
    m_homes.clear();
    m_pasta.reset();
}

void TstPacoteMonitoramento::laminasSaemSemLeitura()
{
    const QString arquivo = exportarA();
    QVERIFY2(!arquivo.isEmpty(), qPrintable(textos(m_msgs).join(" / ")));
    QCOMPARE(QFileInfo(arquivo).fileName(), QString("MONEXT.ARJ"));
    QCOMPARE(QFileInfo(arquivo).absolutePath(), QFileInfo(m_coord->home().bdme()).absoluteFilePath());
    // the dispatch dialog follows: no closing message
    QCOMPARE(textos(m_msgs), QStringList());
    // No CadPatME.DB among them: a slides' package carries no pathologists, and
    // coordenacaoExigePatologistas() relies on that.
    QCOMPARE(extrair(arquivo),
             (QStringList{"CadLabME.DB", "CadPacME.DB", "CitColME.DB", "TabAuxME.DB", "UnidSaME.DB"}));
    // Of A's four exams, 102 falls out for its flag 0 and 103 for its June release, which leaves
    // 100 and 101.
    QCOMPARE(test::linhasDaTabela(extraido("TabAuxME.DB"), {"C_UPS", "C_EXAME", "C_TIPO"}),
             (QStringList{kLabA + "|100|3", kLabA + "|101|3"}));
    // read blind: no result, no billing, and no mark telling how it was chosen
    QCOMPARE(test::linhasDaTabela(extraido("CitColME.DB"),
                                  {"C_UPS", "C_EXAME", "D_LIBERA", "C_RES_ADEQ", "C_RES_NORM", "C_ESC_ESCA",
                                   "C_BEM_INFLA", "C_OBS_OBS", "C_PAT_CIC", "C_FCOM", "C_NUMFT", "C_FLG_EXT",
                                   "C_CIT_PRON"}),
             (QStringList{kLabA + "|100|-|-|0|0|0|-|-|0|0|0|PR-100", kLabA + "|101|-|-|0|0|0|-|-|0|0|0|PR-101"}));
    // Name and birth date stay, while the tag falls from 2 to 0 and the competence and update date
    // become null, shown as "-".
    QCOMPARE(test::linhasDaTabela(extraido("CadPacME.DB"), {"C_UPS", "C_EXAME", "C_ID_NOME", "C_ID_TAG", "C_ID_COMP",
                                                            "D_ID_ATUA", "D_ID_DTNASC"}),
             (QStringList{kLabA + "|100|ÂNGELA MARIA|0|-|-|1970-02-03", kLabA + "|101|BEATRIZ GONÇALVES|0|-|-|1970-02-03"}));
    QCOMPARE(test::linhasDaTabela(extraido("CadLabME.DB"), {"C_US_UPS"}), QStringList{kLabA});
    // The health units are not narrowed to the chosen laboratory: both travel.
    QCOMPARE(test::linhasDaTabela(extraido("UnidSaME.DB"), {"C_US_UPS"}), (QStringList{"2000001", "2000002"}));
    // the coordination's own results are untouched
    QCOMPARE(valor(m_coord->DBS_Zentra(), "SELECT C_ESC_ESCA || C_FLG_EXT || D_LIBERA FROM Citcolo WHERE C_UPS = '3000014' "
                                          "AND C_EXAME = '100'"),
             QString("312026-05-10"));

    // what was sent is recorded for the page's "Relatório" and the dispatch list
    QVERIFY(PacoteMonitoramento::exportacaoFeita(*m_coord, "202605", kLabA));
    // The record is kept by month and laboratory together, so another month or another laboratory
    // counts as not exported. The month is written yyyymm here, while exportar() takes mm/yyyy.
    QVERIFY(!PacoteMonitoramento::exportacaoFeita(*m_coord, "202604", kLabA));
    QVERIFY(!PacoteMonitoramento::exportacaoFeita(*m_coord, "202605", kLabB));
    const RemessaME r = relatorios::remessaME(*m_coord, "202605", kLabA, "11.222.333/0001-81");
    QCOMPARE(r.laboratorio, QString("LABORATÓRIO SÃO JOSÉ"));
    QCOMPARE(r.laminas.size(), 2);
    QCOMPARE(r.laminas[0].nome, QString("ÂNGELA MARIA"));
    QCOMPARE(r.laminas[1].prontuario, QString("PR-101"));
    const QString txt = relatorios::gravarArquivoRemessa(*m_coord, r);
    QCOMPARE(QFileInfo(txt).fileName(), "M" + kLabA + ".TXT");
    const QByteArray bytes = test::conteudo(txt);
    // The file is in a single-byte Latin encoding, where \xc7 is Ç. The literal is split after it
    // because the A of "ALVES" is itself a hexadecimal digit and would be read as part of the
    // escape. The line also shows exam 101 padded to seven digits and the birth date as
    // dd/mm/yyyy.
    QVERIFY(bytes.contains("0000101\t\tBEATRIZ GON\xc7" "ALVES  PR-101  03/02/1970\r\n"));
    QVERIFY(bytes.contains("Compet\xeancia: MAIO/2026\r\n"));
    const QString pdf = m_pasta->file("remessa.pdf");
    QVERIFY(print::writePdf(relatorios::relatorioRemessa(*m_coord, r).paginas, pdf));
    const QString texto = test::textoDoPdf(pdf);
    QVERIFY2(texto.contains("BEATRIZ GONÇALVES") && texto.contains("MAIO/2026") && texto.contains("PR-101"),
             qPrintable(texto));

    // exporting again replaces the record; B's slides are B's alone
    QVERIFY(PacoteMonitoramento::exportar(*m_coord, "05/2026", kLabB, false));
    // The working tables in the bdme folder hold the latest export alone: A's two keys have given
    // way to B's single one.
    QCOMPARE(test::linhasDaTabela(m_coord->home().bdme() + "/TabAuxME.DB", {"C_UPS", "C_EXAME"}),
             QStringList{kLabB + "|100"});
    // The recorded dispatches, unlike the working tables, outlive an export for another
    // laboratory: A still has its two slides beside B's one.
    QCOMPARE(relatorios::remessaME(*m_coord, "202605", kLabA, {}).laminas.size(), 2);
    QCOMPARE(relatorios::remessaME(*m_coord, "202605", kLabB, {}).laminas.size(), 1);
}

void TstPacoteMonitoramento::laboratorioSemLaminasAindaExporta()
{
    test::insere(m_coord->DBS_Zentra(), "CadLab", {{"C_US_UPS", "3000030"}, {"C_US_NOME", "LAB VAZIO"}});
    QVERIFY(PacoteMonitoramento::exportar(*m_coord, "05/2026", "3000030", false));
    QCOMPARE(extrair(m_coord->home().bdme() + "/MONEXT.ARJ"),
             (QStringList{"CadLabME.DB", "CadPacME.DB", "CitColME.DB", "TabAuxME.DB", "UnidSaME.DB"}));
    // With no slide to send, the tables still travel, empty, so the package has its full set of
    // files.
    QCOMPARE(test::linhasDaTabela(extraido("TabAuxME.DB"), {"C_EXAME"}), QStringList());
    QCOMPARE(test::linhasDaTabela(extraido("CitColME.DB"), {"C_EXAME"}), QStringList());
    QCOMPARE(test::linhasDaTabela(extraido("CadLabME.DB"), {"C_US_UPS"}), QStringList{"3000030"});
    QCOMPARE(test::linhasDaTabela(extraido("UnidSaME.DB"), {"C_US_UPS"}).size(), 2);
    // An export without slides counts as done all the same.
    QVERIFY(PacoteMonitoramento::exportacaoFeita(*m_coord, "202605", "3000030"));
}

void TstPacoteMonitoramento::escolhasRecusadas_data()
{
    QTest::addColumn<QString>("competencia");
    QTest::addColumn<QString>("ups");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem competência") << "" << kLabA << "É necessário informar Competência.";
    // Too short a text gets the same message as an empty one; the last two rows are long enough
    // but name no valid month, and their message is built from the text typed.
    QTest::newRow("competência curta") << "5/26" << kLabA << "É necessário informar Competência.";
    QTest::newRow("sem laboratório") << "05/2026" << "" << "É necessário informar Laboratório.";
    QTest::newRow("mês 13") << "13/2026" << kLabA << mensagemCompetenciaInvalida("13/2026");
    QTest::newRow("texto") << "maio/2026" << kLabA << mensagemCompetenciaInvalida("maio/2026");
}

void TstPacoteMonitoramento::escolhasRecusadas()
{
    QFETCH(QString, competencia);
    QFETCH(QString, ups);
    QFETCH(QString, mensagem);
    QVERIFY(!PacoteMonitoramento::exportar(*m_coord, competencia, ups, false));
    // One refusal gives exactly one message.
    QCOMPARE(textos(m_msgs), QStringList{mensagem});
    // The folder is new for each data row, so an archive found here could only come from the
    // refused call.
    QVERIFY(!QFileInfo::exists(m_coord->home().bdme() + "/MONEXT.ARJ"));
    QCOMPARE(valor(m_coord->DBS_Zentra(), "SELECT count(*) FROM ExpME"), QString("0"));
}

void TstPacoteMonitoramento::monitoramentoImportaUmaVez()
{
    const QString arquivo = exportarA();
    QVERIFY(!arquivo.isEmpty());
    // A subfolder of the test's folder, so it is a base of its own and is still deleted with the
    // rest.
    auto me = instalacao(m_pasta->file("monitoramento"), "5");
    QVERIFY(me);
    const QString antes = contagens(*me);
    // The new base starts empty, so the later counts are exactly what the import added.
    QCOMPARE(antes, QString("0|0|0|0|0|0"));
    QList<PacoteCompetencia::Contagem> c;
    // a package with no pathologists is sound here
    QVERIFY2(PacoteMonitoramento::importar(*me, arquivo, &c), qPrintable(textos(m_msgs).join(" / ")));
    // One laboratory, two units, two patients and two slides make the 7 records of the closing
    // message below.
    QCOMPARE(contagens(*me), QString("1|2|2|0|2|0"));
    QCOMPARE(textos(m_msgs).constLast(),
             QString("Importação concluída. Registros acrescentados:\rLaboratórios\t:\t1\rUnid. de Saúde\t:\t2\r"
                     "Patologistas\t:\t0\rPacientes   \t:\t2\rCito  (COLO)\t:\t2\r\rTOTAL\t\t\t7 registros."));
    // the slide arrives open: unreleased, and not locked by a selection mark
    QCOMPARE(valor(me->DBS_Zentra(), "SELECT coalesce(D_LIBERA, '-') || C_FLG_EXT || C_ESC_ESCA FROM Citcolo "
                                     "WHERE C_EXAME = '100'"),
             QString("-00"));
    m_msgs.entries.clear();
    // Repeating the import is no error: it succeeds, finds the rows already there and reports zero
    // added in every table.
    QVERIFY(PacoteMonitoramento::importar(*me, arquivo, &c));
    QCOMPARE(contagens(*me), QString("1|2|2|0|2|0"));
    qint64 total = 0;
    for (const auto& x : c)
        total += x.acrescentados;
    QCOMPARE(total, qint64(0));
}

void TstPacoteMonitoramento::leiturasVoltamParaABaseDeMonitoramento()
{
    auto me = instalacao(m_pasta->file("monitoramento"), "5");
    QVERIFY(me);
    QVERIFY(PacoteMonitoramento::importar(*me, exportarA()));
    // the monitoring laboratory reads 100 as NIC I and releases it in June;
    // 101 stays unread
    me->DBS_Zentra().exec("UPDATE Citcolo SET D_LIBERA = '2026-06-03', C_ESC_ESCA = '2', C_RES_ADEQ = '301' "
                          "WHERE C_EXAME = '100'");
    test::insere(me->DBS_Zentra(), "CadPat", {{"C_PAT_CIC", "98765432100"}, {"C_PAT_NOME", "DR. JOÃO"}});
    m_msgs.entries.clear();
    QString arquivo;
    // The monitoring side names no laboratory and chooses by its own release month: June, since
    // the reading was released on 2026-06-03, although the slides belong to May.
    QVERIFY(PacoteMonitoramento::exportar(*me, "06/2026", {}, false, &arquivo));
    QCOMPARE(textos(m_msgs), QStringList{"Exportação concluída."});
    QCOMPARE(QFileInfo(arquivo).fileName(), QString("EXPMON.ARJ"));
    // On the way back the pathologists' table takes the place of TabAuxME.DB.
    QCOMPARE(extrair(arquivo),
             (QStringList{"CadLabME.DB", "CadPacME.DB", "CadPatME.DB", "CitColME.DB", "UnidSaME.DB"}));
    // 101 has no release date, so it stays behind until it is read.
    QCOMPARE(test::linhasDaTabela(extraido("CitColME.DB"), {"C_UPS", "C_EXAME", "C_ESC_ESCA"}),
             QStringList{kLabA + "|100|2"});

    const QString antes = valor(m_coord->DBS_Zentra(), "SELECT count(*) FROM Citcolo");
    QVERIFY(PacoteMonitoramento::importar(*m_coord, arquivo));
    // the reading stands beside the laboratory's own result, not over it
    QCOMPARE(valor(m_coord->Database1(), "SELECT C_UPS || C_EXAME || C_ESC_ESCA FROM Citcolo"), kLabA + "1002");
    // The main base neither gains a slide nor, as the next check shows, has A's own 3 replaced by
    // the monitoring reading 2.
    QCOMPARE(valor(m_coord->DBS_Zentra(), "SELECT count(*) FROM Citcolo"), antes);
    QCOMPARE(valor(m_coord->DBS_Zentra(), "SELECT C_ESC_ESCA FROM Citcolo WHERE C_UPS = '3000014' AND C_EXAME = '100'"),
             QString("3"));
    // The pathologist who came with the readings joins the one the coordination already had, 1 +
    // 1.
    QCOMPARE(valor(m_coord->DBS_Zentra(), "SELECT count(*) FROM CadPat"), QString("2"));
    // Taken after the first import. It includes the count of Database1, so the second import must
    // not double the reading there either.
    const QString depois = contagens(*m_coord);
    QVERIFY(PacoteMonitoramento::importar(*m_coord, arquivo));
    QCOMPARE(contagens(*m_coord), depois);
}

void TstPacoteMonitoramento::coordenacaoExigePatologistas()
{
    // a slides' package brought back to a coordination lacks the pathologists
    const QString arquivo = exportarA();
    QVERIFY(!arquivo.isEmpty());
    const QString copia = m_pasta->file("MONEXT.ARJ");
    // The import reads this copy, outside the bdme folder where the export left its archive.
    QVERIFY(QFile::copy(arquivo, copia));
    const QString antes = contagens(*m_coord);
    m_msgs.entries.clear();
    QVERIFY(!PacoteMonitoramento::importar(*m_coord, copia));
    QCOMPARE(textos(m_msgs), QStringList{"Arquivo CadPatME.DB faltando.\rImpossível prosseguir importação."});
    // The package does hold the other tables, so equal counts show that the missing one is noticed
    // before any of them is appended.
    QCOMPARE(contagens(*m_coord), antes);
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it
// for the test to link.
QTEST_MAIN(TstPacoteMonitoramento)
#include "tst_pacote_monitoramento.moc"
