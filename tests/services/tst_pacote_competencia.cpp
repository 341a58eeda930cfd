// The competence packages with the real archiver and real Paradox tables: a
// laboratory installation with laboratories in two municipalities (sharing
// exam numbers) exports one package per municipality holding exactly the
// billed exams of the competence; the open competence is closed only once
// every package is made; the coordination above imports them, counting what
// it appends, and a second import adds nothing; an incomplete or damaged
// package appends nothing.
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "common/Arquivos.h"
#include "files/Arquivador.h"
#include "files/Disquetes.h"
#include "files/TabelaParadox.h"
#include "services/Inicio.h"
#include "services/PacoteCompetencia.h"
#include "support/Sistema.h"
#include "support/TestSupportCore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace zentra;

namespace {

// The order of the codes matters: 3303302 comes before 3304557, so Niterói's package is made first
// and Rio's second. The diskette prompts and the failing archiver rely on it.
const QString kRio = QStringLiteral("3304557"), kNiteroi = QStringLiteral("3303302");
const QString kLabRio = QStringLiteral("3000014"), kLabNiteroi = QStringLiteral("3000022");

} // namespace

// Builds a laboratory installation with known exams before each test, exports its packages, and
// looks at them from both ends: by unpacking them and reading their tables, or by importing them
// into a second installation made in a subfolder. instalacao() makes an installation of any type
// and preencher() gives the laboratory its data; the expected counts in all tests come from those
// rows. extrair() must run before extraido(), which points into the folder last unpacked. The
// recorder gathers messages, statuses and prompts for the whole run and is emptied where a test
// needs a clean list.
class TstPacoteCompetencia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nomesEFiltros();
    void exportaUmPacotePorMunicipio();
    void competenciaNaoFaturadaRecusada();
    void exportaEmDisquetes();
    void competenciaAnteriorNaoMudaNada();
    void falhaDoArquivadorNaoMudaNada();
    void pacoteEstadual();
    void importaContandoESegundaVezNada();
    void importacaoSoColoNaoTocaMama();
    void pacoteIncompletoOuDanificadoNaoAcrescenta_data();
    void pacoteIncompletoOuDanificadoNaoAcrescenta();
    void estadualCriaSeguimento();

private:
    // An unset value comes back as an empty text here, so a test that must tell the two apart asks
    // scalar() itself.
    QString valor(TDm_ZENTRA& dm, const QString& sql) { return dm.DBS_Zentra().scalar(sql).toString(); }
    // A new installation in `pasta` of type `inst` and module `modu`.
    std::unique_ptr<TDm_ZENTRA> instalacao(const QString& pasta, const QString& inst, const QString& modu,
                                           const QString& bpa = QStringLiteral("1"))
    {
        // Held on the heap and handed to m_homes below, so that it keeps its address and lives on
        // after this method returns the module opened on it.
        auto home = std::make_unique<DataHome>(pasta);
        QString erro;
        auto dm = abrirBase(*home, &erro);
        if (!dm)
            qWarning("%s", qPrintable(erro));
        db::Database& b = dm->DBS_Zentra();
        // Leaves the record inserted next as the only one, so that reading CFGCAM without a
        // condition has a single answer.
        b.exec("DELETE FROM CFGCAM");
        // The open competence is 2002-03 in every installation made here. With the default bpa it
        // counts as billed, which an export requires, and C_CFG_EXP "0" says it has not been
        // exported yet.
        test::insere(b, "CFGCAM",
                     {{"C_CFG_MODU", modu}, {"C_CFC_INST", inst}, {"C_CFG_UF", "33"}, {"C_IBGE", kRio},
                      {"C_CFG_COMP", "200203"}, {"C_CFG_BPA", bpa}, {"C_CFG_NUMFAT", bpa}, {"C_CFG_EXP", "0"}});
        // The record was changed behind the module's back; without this, estado would still hold
        // what was read on opening.
        dm->lerConfiguracao();
        m_homes.push_back(std::move(home));
        return dm;
    }
    // Two laboratories, one in each municipality, each with exams numbered
    // 100.. in each window state.
    void preencher(db::Database& b)
    {
        test::insere(b, "CadLab", {{"C_US_UPS", kLabRio}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"}, {"C_IBGE", kRio}});
        test::insere(b, "CadLab", {{"C_US_UPS", kLabNiteroi}, {"C_US_NOME", "LAB NITERÓI"}, {"C_IBGE", kNiteroi}});
        test::insere(b, "CadPat", {{"C_PAT_CIC", "12345678901"}, {"C_PAT_NOME", "DRA. CONCEIÇÃO"}});
        // The list below has two exams released in February that part ways: 101, marked '2',
        // travels with 2002-03, and 103, marked '1', with 2002-02. Of the five exams of a
        // laboratory, 100 and 101 therefore make up the package of 2002-03.
        struct Exame {
            QString exame, fcom;
            QDate libera;
            QString nome;
        };
        // billed in 2002-03 (window 1), billed late (window 2), unbilled,
        // billed in the month before (not this competence's), not released
        const QList<Exame> exames{{"100", "1", QDate(2002, 3, 10), "ÂNGELA"},
                                  {"101", "2", QDate(2002, 2, 20), "BEATRIZ"},
                                  {"102", "0", QDate(2002, 3, 15), "CÉLIA"},
                                  {"103", "1", QDate(2002, 2, 5), "DÉBORA"},
                                  {"104", "0", QDate(), "EVA"}};
        // Both laboratories get the same exam numbers, so only C_UPS tells their rows apart. The
        // patient's name ends with the laboratory's code, which would betray a row that strayed
        // into the other package.
        for (const QString& lab : {kLabRio, kLabNiteroi})
            for (const Exame& e : exames) {
                // Exams 102 and 104 get tag '0', four rows over both laboratories. Only exam 100
                // has an empty nickname rather than an unset one, to see what a trip through a
                // Paradox table makes of it.
                test::insere(b, "CadPac",
                             {{"C_UPS", lab}, {"C_EXAME", e.exame}, {"C_TIPO", "3"}, {"C_ID_NOME", e.nome + " " + lab},
                              {"D_ID_DTNASC", QDate(1960, 5, 1)}, {"C_ID_TAG", e.fcom == "0" ? "0" : "1"},
                              {"C_ID_APEL", e.exame == "100" ? QVariant(QString("")) : QVariant()}});
                // Exam 100 alone is marked C_FLG_EXT '1', which gives the two selected exams of
                // the sample, and alone has C_ESC_ESCA '3', which makes the state coordination
                // open a case for it.
                test::insere(b, "Citcolo",
                             {{"C_UPS", lab}, {"C_EXAME", e.exame}, {"C_TIPO", "3"}, {"C_FCOM", e.fcom},
                              {"D_LIBERA", e.libera.isValid() ? QVariant(e.libera) : QVariant()},
                              {"C_RES_NORM", "3"}, {"C_FLG_EXT", e.exame == "100" ? "1" : "0"},
                              {"C_ESC_ESCA", e.exame == "100" ? "3" : "0"}});
            }
        // one mammography of the Rio laboratory, billed
        test::insere(b, "CadPac", {{"C_UPS", kLabRio}, {"C_EXAME", "100"}, {"C_TIPO", "0"}, {"C_ID_NOME", "FÁTIMA"}});
        // Shares laboratory and number 100 with a cytology; C_TIPO '0' against '3' is all that
        // separates them. Rio's package thus has three requisitions for two cytologies.
        test::insere(b, "MAMVD", {{"C_UPS", kLabRio}, {"C_EXAME", "100"}, {"C_TIPO", "0"}, {"C_FCOM", "1"},
                                  {"D_LIBERA", QDate(2002, 3, 1)}});
    }
    QString exportacao(TDm_ZENTRA& dm) { return dm.home().pasta("Export"); }
    QStringList extrair(const QString& arquivo)
    {
        // Each package has a folder of its own, F3304557.ARJ going to "extraido-F3304557". It is
        // emptied first, so that a table left by an earlier extraction cannot pass for one of this
        // package.
        const QString destino = m_pasta->file("extraido-" + QFileInfo(arquivo).completeBaseName());
        QDir(destino).removeRecursively();
        QDir().mkpath(destino);
        // A failed extraction returns an empty list and leaves m_extraido on the previous folder,
        // so check the list before reading tables.
        if (!Descompacta_ARJ(arquivo, destino, destino, SENHA_ARQUIVADOR_PADRAO).ok)
            return {};
        m_extraido = destino;
        return QDir(destino).entryList(QDir::Files, QDir::Name);
    }
    // Follows the latest successful extrair(): after a second package is unpacked, the same name
    // leads to the second one's table.
    QString extraido(const QString& nome) const { return m_extraido + "/" + nome; }

    std::unique_ptr<test::TempFolder> m_pasta;
    // Stands before m_lab so that it is destroyed after it. It also holds the homes of the
    // installations that tests create as local variables, which are gone before cleanup() empties
    // this list.
    std::vector<std::unique_ptr<DataHome>> m_homes;
    std::unique_ptr<TDm_ZENTRA> m_lab;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
    QString m_extraido;
};

void TstPacoteCompetencia::initTestCase() { m_escopo = std::make_unique<NotifierScope>(&m_msgs); }

void TstPacoteCompetencia::init()
{
    m_pasta = std::make_unique<test::TempFolder>();
    // The laboratory's home is the temporary folder itself, which is why its packages are found
    // under "Export" there, while the receiving installations live in subfolders such as "sms".
    m_lab = instalacao(m_pasta->path(), "1", "0");
    QVERIFY(m_lab);
    preencher(m_lab->DBS_Zentra());
    m_msgs.entries.clear();
    // Statuses are emptied too, because one test requires that a certain status was never shown.
    m_msgs.statuses.clear();
}

void TstPacoteCompetencia::cleanup()
{
    // The order counts: first the module, then the homes, and the folder on disk last.
    m_lab.reset();
    m_homes.clear();
    m_pasta.reset();
}

void TstPacoteCompetencia::nomesEFiltros()
{
    using P = PacoteCompetencia;
    // A municipal package is named by a letter for the type of the sender and the municipality's
    // code. A state one takes the state and the competence without its century: "SP" and 200203
    // give BNSP0203.
    QCOMPARE(P::nomeDoArquivo("1", kRio, "RJ", "200203"), QString("F3304557.ARJ"));
    QCOMPARE(P::nomeDoArquivo("2", kRio, "RJ", "200203"), QString("E3304557.ARJ"));
    QCOMPARE(P::nomeDoArquivo("4", QString(), "SP", "200203"), QString("BNSP0203.ARJ"));
    QCOMPARE(P::sufixo("3"), QString("SMS"));
    QCOMPARE(P::sufixo("6"), QString("FAT"));
    QCOMPARE(P::filtroImportacao("2"), QString("ARJ Files (F???????.ARJ)|F???????.ARJ"));
    QCOMPARE(P::filtroImportacao("4"), QString("ARJ Files (E*.ARJ, F*.ARJ)|E???????.ARJ;F???????.ARJ"));
    // A laboratory has no filter at all, since it stands at the bottom and no level below sends it
    // packages.
    QCOMPARE(P::filtroImportacao("1"), QString());
    // The given month and the three before it, newest first; starting in February makes the list
    // cross into the previous year.
    QCOMPARE(P::competencias("200302"), (QStringList{"2003-02", "2003-01", "2002-12", "2002-11"}));
}

void TstPacoteCompetencia::exportaUmPacotePorMunicipio()
{
    // the monitoring counters before: a position drawn in the cycle
    m_lab->DBS_Zentra().exec("UPDATE Arqmon SET C_REGSEL = 7, C_REGATU = 4");
    QStringList arquivos;
    QVERIFY(PacoteCompetencia::Exporta_Novo(*m_lab, "200203", false, &arquivos));
    QCOMPARE(m_msgs.textos(), QStringList{"Exportação concluída."});
    QCOMPARE(QDir(exportacao(*m_lab)).entryList({"*.ARJ"}, QDir::Files, QDir::Name),
             (QStringList{"F3303302.ARJ", "F3304557.ARJ"}));
    QVERIFY(m_msgs.statuses.contains("Aguarde. Exportando Citopatologias Colo do Município 3303302..."));

    // The suffix FAT marks tables that come from a laboratory. The list is compared whole, so an
    // extra table in the package fails as surely as a lacking one.
    QCOMPARE(extrair(exportacao(*m_lab) + "/F3304557.ARJ"),
             (QStringList{"CCitFAT.DB", "CHisFAT.DB", "LabFAT.DB", "MCitFAT.DB", "MHisFAT.DB", "MMamFAT.DB",
                          "PacFAT.DB", "PatFAT.DB", "UnidFAT.DB"}));
    // only Rio's laboratory, only its billed exams of 2002-03, and their requisitions
    QCOMPARE(test::linhasDaTabela(extraido("LabFAT.DB"), {"C_US_UPS", "C_US_NOME"}), QStringList{kLabRio + "|LABORATÓRIO SÃO JOSÉ"});
    // Left out are 102, not billed, 103, which belongs to 2002-02, and 104, not released. Exam 101
    // is here despite its February date, because it was billed late.
    QCOMPARE(test::linhasDaTabela(extraido("CCitFAT.DB"), {"C_UPS", "C_EXAME", "C_FCOM", "D_LIBERA"}),
             (QStringList{kLabRio + "|100|1|2002-03-10", kLabRio + "|101|2|2002-02-20"}));
    QCOMPARE(test::linhasDaTabela(extraido("PacFAT.DB"), {"C_EXAME", "C_TIPO", "C_ID_NOME", "D_ID_DTNASC"}),
             (QStringList{"100|0|FÁTIMA|-", "100|3|ÂNGELA " + kLabRio + "|1960-05-01",
                          "101|3|BEATRIZ " + kLabRio + "|1960-05-01"}));
    QCOMPARE(test::linhasDaTabela(extraido("MMamFAT.DB"), {"C_UPS", "C_EXAME"}), QStringList{kLabRio + "|100"});
    QCOMPARE(test::linhasDaTabela(extraido("PatFAT.DB"), {"C_PAT_NOME"}), QStringList{"DRA. CONCEIÇÃO"});
    // Niterói has no mammography, yet its package also has nine tables: one without rows is sent
    // all the same, as the import refuses a package in which a table is lacking.
    QCOMPARE(extrair(exportacao(*m_lab) + "/F3303302.ARJ").size(), 9);
    QCOMPARE(test::linhasDaTabela(extraido("CCitFAT.DB"), {"C_UPS", "C_EXAME"}),
             (QStringList{kLabNiteroi + "|100", kLabNiteroi + "|101"}));

    // the open competence closed: unbilled exams and tags to '2', export mark
    QCOMPARE(valor(*m_lab, "SELECT count(*) FROM Citcolo WHERE C_FCOM = '0'"), QString("0"));
    // Exam 101 of each laboratory was '2' from the start, and 102 and 104 of each have just become
    // so: 2 + 4 = 6. Being unreleased does not keep 104 out.
    QCOMPARE(valor(*m_lab, "SELECT count(*) FROM Citcolo WHERE C_FCOM = '2'"), QString("6"));
    QCOMPARE(valor(*m_lab, "SELECT count(*) FROM CadPac WHERE C_ID_TAG = '2'"), QString("4"));
    QCOMPARE(valor(*m_lab, "SELECT C_CFG_EXP FROM CFGCAM"), QString("1"));
    // The export mark must change in memory as well as in the table, or the running program would
    // go on as if nothing had been exported.
    QCOMPARE(m_lab->estado.Cfg_Exp, QString("1"));
    // the sample of 2002-03: 4 released (100 and 102 of each laboratory), all
    // normal, 2 selected ('1'), none sampled:
    // S = ceil(0.4) = 1, V = ceil(0.2) = 1 → D < V: C_REGSEL = (0 - 1) + min(0, 2 - 1) = -1
    QCOMPARE(valor(*m_lab, "SELECT C_REGSEL FROM Arqmon"), QString("-1"));
    // Neither of the planted values, 7 and 4, survives: closing the competence computes both
    // counters anew.
    QCOMPARE(valor(*m_lab, "SELECT C_REGATU FROM Arqmon"), QString("0"));
}

void TstPacoteCompetencia::exportaEmDisquetes()
{
    // one blank diskette for each prompt; the one written is kept aside
    const QString mkfs = test::programaDoSistema("mkfs.fat");
    QVERIFY(!mkfs.isEmpty());
    const QString drive = m_pasta->file("drive.img");
    // Makes an image file act as drive A, so the test needs no real diskette drive.
    qputenv("ZENTRA_DRIVE_A", drive.toUtf8());
    QStringList discos;
    // Plays the person at the drive, once for each prompt. At the first one there is no image yet,
    // so only a blank is made; at the second, the diskette already written is moved aside before a
    // new blank takes its place. A false answer means that no diskette could be prepared.
    m_msgs.aoAguardar = [&](const QString&) {
        if (QFile::exists(drive)) {
            discos << m_pasta->file(QString("disco%1.img").arg(discos.size() + 1));
            QFile::rename(drive, discos.last());
        }
        return QProcess::execute(mkfs, {"-C", drive, "1440"}) == 0;
    };
    const bool feita = PacoteCompetencia::Exporta_Novo(*m_lab, "200203", true);
    // The handler refers to local variables of this test, while m_msgs outlives it. It is removed
    // before the result is checked, since a failing QVERIFY would leave the method at once.
    m_msgs.aoAguardar = nullptr;
    QVERIFY(feita);
    // No prompt follows the last package, so its diskette is still in the drive and is added here.
    discos << drive;
    QCOMPARE(m_msgs.prompts.size(), 2);
    QVERIFY2(m_msgs.prompts[0].startsWith("Exportação do Município Niterói concluída.\rInsira o disco 1"),
             qPrintable(m_msgs.prompts[0]));
    QVERIFY(m_msgs.prompts[1].startsWith("Exportação do Município Rio de Janeiro concluída.\rInsira o disco 1"));
    // each diskette: its municipality's package, labelled as the only disk of its set
    const QStringList esperados{"F3303302.ARJ", "F3304557.ARJ"};
    for (int i = 0; i < 2; ++i) {
        // Puts each written diskette back in the drive in turn, so that the listing and the label
        // are read through the program's own functions.
        qputenv("ZENTRA_DRIVE_A", discos[i].toUtf8());
        QStringList nomes;
        QVERIFY(listarDriveA(&nomes));
        QCOMPARE(nomes, QStringList{esperados[i]});
        QCOMPARE(Rotulo_Volume("a:\\").trimmed(), QString("DISK1_1"));
    }
    qunsetenv("ZENTRA_DRIVE_A");
    QCOMPARE(valor(*m_lab, "SELECT C_CFG_EXP FROM CFGCAM"), QString("1"));
}

void TstPacoteCompetencia::competenciaNaoFaturadaRecusada()
{
    // Changed in the table alone, without lerConfiguracao(): the refusal has to come from the
    // stored record, not from the value loaded by init().
    m_lab->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_BPA = '0'");
    QVERIFY(!PacoteCompetencia::Exporta_Novo(*m_lab, "200203"));
    QCOMPARE(m_msgs.textos(),
             (QStringList{"Não é possível exportar: Competência não faturada.", "Exportação não foi gerada."}));
    QVERIFY(QDir(exportacao(*m_lab)).entryList({"*.ARJ"}, QDir::Files).isEmpty());
    // Exams 102 and 104 of both laboratories, 2 x 2 = 4, are still waiting to be billed: a refused
    // export closes nothing.
    QCOMPARE(valor(*m_lab, "SELECT count(*) FROM Citcolo WHERE C_FCOM = '0'"), QString("4"));
    m_msgs.entries.clear();
    // Without a competence the export stops at the first question, so there is one message and not
    // the closing "Exportação não foi gerada." as well.
    QVERIFY(!PacoteCompetencia::Exporta_Novo(*m_lab, QString()));
    QCOMPARE(m_msgs.textos(), QStringList{"É necessário informar a competência"});
}

void TstPacoteCompetencia::competenciaAnteriorNaoMudaNada()
{
    // Planted values that a calculation of the sample would replace; finding them unchanged at the
    // end shows that none took place.
    m_lab->DBS_Zentra().exec("UPDATE Arqmon SET C_REGSEL = 7, C_REGATU = 4");
    QVERIFY(PacoteCompetencia::Exporta_Novo(*m_lab, "200202"));
    // 2002-02's billed exam of each laboratory (103, released 2002-02 as '1')
    extrair(exportacao(*m_lab) + "/F3304557.ARJ");
    QCOMPARE(test::linhasDaTabela(extraido("CCitFAT.DB"), {"C_EXAME"}), QStringList{"103"});
    // Only exporting the open competence, 200203 here, closes it. An earlier one can be exported
    // again while the current exams stay at '0'.
    QCOMPARE(valor(*m_lab, "SELECT count(*) FROM Citcolo WHERE C_FCOM = '0'"), QString("4"));
    QCOMPARE(valor(*m_lab, "SELECT C_CFG_EXP FROM CFGCAM"), QString("0"));
    QCOMPARE(valor(*m_lab, "SELECT C_REGSEL FROM Arqmon"), QString("7"));
    QCOMPARE(valor(*m_lab, "SELECT C_REGATU FROM Arqmon"), QString("4"));
}

void TstPacoteCompetencia::falhaDoArquivadorNaoMudaNada()
{
    // an archiver that fails on the second package
    const QString falso = m_pasta->file("arj-falho");
    {
        QFile f(falso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script looks for Rio's code among its arguments and ends with code 2; any other call
        // is passed on unchanged to the real archiver. Niterói's package, made first, therefore
        // succeeds before Rio's fails.
        f.write(QString("#!/bin/sh\ncase \"$*\" in *3304557*) exit 2;; esac\nexec %1 \"$@\"\n")
                    .arg(programaArquivador())
                    .toUtf8());
        // Closing flushes the script and ends the writing: Linux will not run a file that is still
        // open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    qputenv("ZENTRA_ARJ", falso.toUtf8());
    const bool feita = PacoteCompetencia::Exporta_Novo(*m_lab, "200203");
    // The environment belongs to the whole process, so the false archiver is withdrawn before any
    // check can leave the method and pass it on to the next test.
    qunsetenv("ZENTRA_ARJ");
    QVERIFY(!feita);
    QCOMPARE(m_msgs.textos(), (QStringList{"Problemas para compactar o arquivo.", "Exportação não foi gerada."}));
    // not even the first municipality's package is left to be sent
    QVERIFY(QDir(exportacao(*m_lab)).entryList({"*.A*"}, QDir::Files).isEmpty());
    QCOMPARE(valor(*m_lab, "SELECT count(*) FROM Citcolo WHERE C_FCOM = '0'"), QString("4"));
    QCOMPARE(valor(*m_lab, "SELECT C_CFG_EXP FROM CFGCAM"), QString("0"));
}

void TstPacoteCompetencia::pacoteEstadual()
{
    m_lab->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFC_INST = '4'");
    test::insere(m_lab->DBS_Zentra(), "PACSEG", {{"C_CHAVE", "1"}, {"C_UPS", kLabRio}, {"C_EXAME", "100"}, {"C_TIPO", "3"}});
    // The type of installation was changed by SQL, so estado has to be read again before the
    // export runs as a state one.
    m_lab->lerConfiguracao();
    QVERIFY(PacoteCompetencia::Exporta_Novo(*m_lab, "200203"));
    QCOMPARE(QDir(exportacao(*m_lab)).entryList({"*.ARJ"}, QDir::Files), QStringList{"BNRJ0203.ARJ"});
    const QStringList tabelas = extrair(exportacao(*m_lab) + "/BNRJ0203.ARJ");
    // The nine tables of a municipal package and two of the follow-up, PSeg and CSeg, all with the
    // suffix NAC.
    QCOMPARE(tabelas.size(), 11);
    QVERIFY(tabelas.contains("PSegNAC.DB") && tabelas.contains("CSegNAC.DB"));
    // One package covers the whole state, so the exams of both municipalities are together, chosen
    // by the same billing rule as before.
    QCOMPARE(test::linhasDaTabela(extraido("CCitNAC.DB"), {"C_UPS", "C_EXAME"}),
             (QStringList{kLabRio + "|100", kLabRio + "|101", kLabNiteroi + "|100", kLabNiteroi + "|101"}));
    QCOMPARE(test::linhasDaTabela(extraido("PSegNAC.DB"), {"C_CHAVE"}), QStringList{"1"});
    // no sample outside a laboratory installation
    QVERIFY(!m_msgs.statuses.contains("Aguarde. Calculando exames para Monitoramento Externo."));
}

void TstPacoteCompetencia::importaContandoESegundaVezNada()
{
    QStringList arquivos;
    QVERIFY(PacoteCompetencia::Exporta_Novo(*m_lab, "200203", false, &arquivos));
    auto sms = instalacao(m_pasta->file("sms"), "2", "0");
    QVERIFY(sms);
    // already there: one laboratory
    test::insere(sms->DBS_Zentra(), "CadLab", {{"C_US_UPS", kLabRio}, {"C_US_NOME", "JÁ CADASTRADO"}});
    m_msgs.entries.clear();
    QList<PacoteCompetencia::Contagem> c;
    QVERIFY(PacoteCompetencia::importar(*sms, m_pasta->file("Export/F3304557.ARJ"), &c));
    // The laboratory counts 0 because its key was already there. The rest are the package's rows:
    // 1 pathologist + 3 requisitions + 1 mammography + 2 cytologies = 7.
    QCOMPARE(m_msgs.textos(),
             QStringList{"Importação concluída. Registros acrescentados:\r"
                         "Laboratórios\t:\t0\rUnid. de Saúde\t:\t0\rPatologistas\t:\t1\rPacientes   \t:\t3\r"
                         "Mamografias \t:\t1\rCito  (MAMA)\t:\t0\rHisto (MAMA)\t:\t0\r"
                         "Cito  (COLO)\t:\t2\rHisto (COLO)\t:\t0\r\rTOTAL\t\t\t7 registros."});
    // every column intact: accents, dates, an empty text read back as unset
    QCOMPARE(valor(*sms, "SELECT C_US_NOME FROM CadLab"), QString("JÁ CADASTRADO"));
    // A date from the package must arrive as the same day, here the release of the exam billed
    // late.
    QCOMPARE(valor(*sms, QString("SELECT D_LIBERA FROM Citcolo WHERE C_EXAME = '101'")), QString("2002-02-20"));
    QCOMPARE(valor(*sms, "SELECT C_ID_NOME FROM CadPac WHERE C_EXAME = '100' AND C_TIPO = '3'"),
             QString("ÂNGELA " + kLabRio));
    // In the laboratory this nickname was an empty text, not unset. valor() would show both alike,
    // so the null is asked of scalar() directly.
    QVERIFY(sms->DBS_Zentra().scalar("SELECT C_ID_APEL FROM CadPac WHERE C_EXAME = '100' AND C_TIPO = '3'").isNull());
    QCOMPARE(valor(*sms, "SELECT C_PAT_NOME FROM CadPat"), QString("DRA. CONCEIÇÃO"));

    // the other municipality's package, then the first one again: nothing new
    QVERIFY(PacoteCompetencia::importar(*sms, m_pasta->file("Export/F3303302.ARJ")));
    QVERIFY(PacoteCompetencia::importar(*sms, m_pasta->file("Export/F3304557.ARJ"), &c));
    // c still held the counts of the first import, so zeros throughout also mean that importar
    // replaces the list rather than adding to it.
    for (const auto& linha : c)
        QCOMPARE(linha.acrescentados, 0);
    QVERIFY(m_msgs.textos().constLast().endsWith("TOTAL\t\t\t0 registros."));
    // Two cytologies from each municipality. Their numbers are the same, 100 and 101, so four rows
    // also show that neither laboratory's exams were taken for the other's.
    QCOMPARE(valor(*sms, "SELECT count(*) FROM Citcolo"), QString("4"));
}

void TstPacoteCompetencia::importacaoSoColoNaoTocaMama()
{
    QVERIFY(PacoteCompetencia::Exporta_Novo(*m_lab, "200203"));
    auto sms = instalacao(m_pasta->file("sms"), "2", "1");
    m_msgs.entries.clear();
    // the folder, the package and its tables named in another case
    QStringList maiusculas;
    for (const QString& t : extrair(exportacao(*m_lab) + "/F3304557.ARJ")) {
        // Every table is renamed, CCitFAT.DB becoming CCITFAT.DB, and packed again, so the import
        // must find its tables whatever their case.
        QVERIFY(QFile::rename(extraido(t), extraido(t.toUpper())));
        maiusculas << t.toUpper();
    }
    const QString outro = m_pasta->file("EXPORT/f3304557.arj");
    QDir().mkpath(m_pasta->file("EXPORT"));
    QVERIFY(Compacta_ARJ(outro, maiusculas, m_extraido, SENHA_ARQUIVADOR_PADRAO).ok);
    QVERIFY(PacoteCompetencia::importar(*sms, outro));
    // Module "1" leaves the three breast lines out of the message. The requisitions are not
    // filtered: the mammography's is among the 3, and the total is 1 + 1 + 3 + 2 = 7.
    QCOMPARE(m_msgs.textos(),
             QStringList{"Importação concluída. Registros acrescentados:\r"
                         "Laboratórios\t:\t1\rUnid. de Saúde\t:\t0\rPatologistas\t:\t1\rPacientes   \t:\t3\r"
                         "Cito  (COLO)\t:\t2\rHisto (COLO)\t:\t0\r\rTOTAL\t\t\t7 registros."});
    QCOMPARE(valor(*sms, "SELECT count(*) FROM MAMVD"), QString("0"));
}

void TstPacoteCompetencia::pacoteIncompletoOuDanificadoNaoAcrescenta_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    // Only this case gives the whole message. For the others it is enough that the message names
    // the table at fault.
    QTest::newRow("sem uma tabela") << "falta" << "Arquivo MHisFAT.DB faltando.\rImpossível prosseguir importação.";
    QTest::newRow("tabela danificada") << "danificada" << "CHisFAT.DB";
    QTest::newRow("tabela cortada no meio dos dados") << "cortada" << "CHisFAT.DB";
    QTest::newRow("campo que falta") << "campo" << "CHisFAT.DB";
}

void TstPacoteCompetencia::pacoteIncompletoOuDanificadoNaoAcrescenta()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    QVERIFY(PacoteCompetencia::Exporta_Novo(*m_lab, "200203"));
    QStringList tabelas = extrair(exportacao(*m_lab) + "/F3304557.ARJ");
    if (caso == "falta") {
        QVERIFY(QFile::remove(extraido("MHisFAT.DB")));
        // The list drives the repacking below, so the name has to leave it together with the file.
        tabelas.removeAll("MHisFAT.DB");
    } else if (caso == "danificada") {
        QFile f(extraido("CHisFAT.DB"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(0);
        // Overwrites the first 64 bytes and keeps the size, so the table is spoiled in its header
        // and not by its length.
        f.write(QByteArray(64, '\xFF'));
    } else if (caso == "cortada") {
        // the header whole, the end of the last block of rows gone
        QFile f(extraido("CHisFAT.DB"));
        QVERIFY(f.resize(f.size() - 100));
    } else {
        // a requisitions table of another structure, saved as CHis
        QVERIFY(QFile::remove(extraido("CHisFAT.DB")));
        // A sound Paradox table with the single field C_UPS: it can be opened and read, and must
        // be refused for the fields it lacks. fechar() completes the file before it is packed.
        paradox::Escritor e(extraido("CHisFAT.DB"), {{"C_UPS", db::FieldType::Alpha, 7}});
        e.fechar();
    }
    const QString pacote = m_pasta->file("F3304557.ARJ");
    QVERIFY(Compacta_ARJ(pacote, tabelas, m_extraido, SENHA_ARQUIVADOR_PADRAO).ok);
    auto sms = instalacao(m_pasta->file("sms"), "2", "0");
    m_msgs.entries.clear();
    QVERIFY(!PacoteCompetencia::importar(*sms, pacote));
    // One message and no more: a failed import must not also announce a conclusion or counts.
    QCOMPARE(m_msgs.entries.size(), 1);
    QVERIFY2(m_msgs.textos().value(0).contains(mensagem), qPrintable(m_msgs.textos().value(0)));
    // The spoiled table is the last in the list of counts, so rows of the tables before it would
    // show up here if they had been kept.
    for (const char* t : {"CadLab", "CadPat", "CadPac", "Citcolo", "MAMVD"})
        QCOMPARE(valor(*sms, QString("SELECT count(*) FROM %1").arg(t)), QString("0"));
}

void TstPacoteCompetencia::estadualCriaSeguimento()
{
    QVERIFY(PacoteCompetencia::Exporta_Novo(*m_lab, "200203"));
    // Type "4" is the state coordination, and module "2" makes it take the breast exams only.
    auto estado = instalacao(m_pasta->file("estado"), "4", "2");
    m_msgs.entries.clear();
    QVERIFY(PacoteCompetencia::importar(*estado, m_pasta->file("Export/F3304557.ARJ")));
    // breast-only coordination: the cytologies are not appended, the case is
    // opened all the same from the package's cytology 100 (squamous code 3)
    QCOMPARE(valor(*estado, "SELECT count(*) FROM Citcolo"), QString("0"));
    // Exam 101 came in the same package with C_ESC_ESCA "0" and gives no case; only 100, with "3",
    // does.
    QCOMPARE(valor(*estado, "SELECT C_UPS || '/' || C_EXAME FROM PACSEG"), kLabRio + "/100");
    // The names of the package's tables must not remain in the database once the import is over,
    // though the cytologies were consulted to open the case.
    QVERIFY(!estado->DBS_Zentra().tableExists("PacFAT"));
    QVERIFY(!estado->DBS_Zentra().tableExists("CCitFAT"));
}

// A core application is enough here, as nothing is drawn, so the test runs without a display.
QTEST_GUILESS_MAIN(TstPacoteCompetencia)
#include "tst_pacote_competencia.moc"
