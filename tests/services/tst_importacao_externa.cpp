// The import from other systems over real dBASE files and a real database:
// two laboratories that share exam numbers, one sound pair of each and one
// faulty record per code that matters; the sound rows appended with their
// billing slot, the faulty ones kept with their codes for the report; a
// second run adding nothing; refused files changing nothing.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "print/PagePainter.h"
#include "reports/RelatorioErrosImportacao.h"
#include "services/ImportacaoExterna.h"
#include "services/Inicio.h"
#include "services/RegistrosImportacao.h"
#include "support/Dbf.h"
#include "support/Sistema.h"
#include "support/TestSupportCore.h"

#include <QFile>
#include <algorithm>
#include <QtTest>

using namespace zentra;
using namespace zentra::test;

namespace {

// Shares exam number 000123 with laboratorio(), so a lookup by exam number alone would mix the two
// laboratories.
QString laboratorioB() { return ups(QStringLiteral("300003")); }

// The texts in the order in which they were announced; the tests compare that order too.
QStringList textos(const RecordingNotifier& n)
{
    QStringList l;
    for (const auto& e : n.entries)
        l << e.texto;
    return l;
}

} // namespace

class TstImportacaoExterna : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> m_pasta;
    // Declared after m_pasta and so destroyed before it, which closes the database while its
    // folder still exists.
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
    // The tests choose by position: 0 requisitions, 1 cervical cytology, 2 mammography, 3 breast
    // cytology, 4 a text file that is only a name and is never written.
    QStringList m_arquivos;

    QString valor(const QString& sql) { return m_dm->DBS_Zentra().scalar(sql).toString(); }
    // Only the first column is read, so queries that need several columns join them with || in the
    // SQL.
    QStringList linhas(const QString& sql)
    {
        QStringList l;
        for (QSqlQuery q = m_dm->DBS_Zentra().select(sql); q.next();)
            l << q.value(0).toString();
        return l;
    }
    // One text for the four tables that receive rows, so that a single comparison shows whether
    // something was appended. After the first import into the empty database it is "3|1|0|2".
    QString contagens()
    {
        return valor("SELECT count(*) FROM CadPac") + "|" + valor("SELECT count(*) FROM CIMVD") + "|"
               + valor("SELECT count(*) FROM MAMVD") + "|" + valor("SELECT count(*) FROM Citcolo");
    }

private slots:
    void initTestCase()
    {
        // The birth date derived from an age depends on the current year: 2002 less 40 gives 1962.
        // With the real clock the expected date would change every year.
        Clock::fixar(QDateTime(QDate(2002, 6, 15), QTime(10, 0)));
        m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    }
    void cleanupTestCase() { Clock::liberar(); }

    void init()
    {
        m_pasta = std::make_unique<TempFolder>();
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta->path()), &erro);
        QVERIFY2(m_dm, qPrintable(erro));
        db::Database& b = m_dm->DBS_Zentra();
        b.exec("DELETE FROM CFGCAM");
        // Competence 2002-06 is open and its BPA not yet made. The slot expected for an exam
        // released in May rests on both values.
        insere(b, "CFGCAM", {{"C_CFG_MODU", "0"}, {"C_CFC_INST", "1"}, {"C_CFG_UF", "35"}, {"C_IBGE", "3550308"},
                             {"C_CFG_COMP", "200206"}, {"C_CFG_BPA", "0"}, {"C_CFG_EXP", "0"}});
        // The row was written with plain SQL, so the settings kept in memory are read again.
        m_dm->lerConfiguracao();
        insere(b, "CadLab", {{"C_US_UPS", laboratorio()}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"}, {"C_US_UF", "35"}});
        insere(b, "CadLab", {{"C_US_UPS", laboratorioB()}, {"C_US_NOME", "CITOLAB ÁGUA BRANCA"}, {"C_US_UF", "35"}});

        // One requisition for each kind of exam used below: type 3 goes with the cervical
        // cytology, 0 with the mammography and 1 with the breast cytology.
        const Registro req3 = requisicao("3"), req0 = requisicao("0"), req1 = requisicao("1");
        // requisitions: sound (123, B's 123, 129 with no birth date), P03 (124),
        // sound with a faulty exam (125, 126), without exam (128)
        const QList<Registro> reqs{com(req3, "000123", "C_ID_NOME=ÂNGELA CONCEIÇÃO"),
                                   com(req3, "000123", "C_ID_NOME=BEATRIZ GONÇALVES", laboratorioB()),
                                   com(req3, "000124", "C_TIPO=2"),
                                   com(req3, "000125"),
                                   com(req0, "000126"),
                                   com(req3, "000128"),
                                   com(req1, "000129", "D_ID_DTNASC|C_ID_IDAD=40")};
        const Registro colo = citoColo();
        // Beside the requisitions: 000124 is sound but its requisition is not, 000125 has a code
        // out of range, 000127 has no requisition, and 000130 is to be marked deleted.
        const QList<Registro> colos{com(colo, "000123", "D_LIBERA=2002-05-20"),
                                    com(colo, "000123", {}, laboratorioB()),
                                    com(colo, "000124"),
                                    com(colo, "000125", "C_ESC_ESCA=6"),
                                    com(colo, "000127"),
                                    com(colo, "000130")}; // deleted in the file
        // The names mix upper and lower case on purpose: each file has to be recognised whatever
        // the case of its name.
        m_arquivos = {m_pasta->file("cadpac_ie.dbf"), m_pasta->file("CITCOLO_IE.DBF"), m_pasta->file("Mamvd_ie.dbf"),
                      m_pasta->file("cimvd_ie.dbf"), m_pasta->file("leiame.txt")};
        QVERIFY(escrever(m_arquivos[0], "CadPac", reqs));
        // this system writes the columns in an order of its own
        QVERIFY(escrever(m_arquivos[1], "Citcolo", colos, {}, {5}, true));
        // The age band does not agree with the requisition's birth date. M13 is expected for it,
        // and requisition 000126 is held back along with the exam.
        QVERIFY(escrever(m_arquivos[2], "MAMVD", {com(mamografia(), "000126", "C_FXET=60")}));
        QVERIFY(escrever(m_arquivos[3], "CIMVD", {com(citoMama(), "000129")}));
        m_msgs.entries.clear();
    }
    void cleanup()
    {
        m_dm.reset();
        m_pasta.reset();
    }

    void importaOsSaosEGuardaOsErros()
    {
        QList<ImportacaoExterna::Resultado> r;
        QVERIFY2(ImportacaoExterna::importar(*m_dm, m_arquivos, &r), qPrintable(textos(m_msgs).join(" / ")));
        // Seven requisitions less the four faulty ones give 3: both of number 000123, and 000129.
        // The order of the texts is part of the check.
        QCOMPARE(textos(m_msgs), (QStringList{"Foi importado 3 registro(s) da Tabela de Paciente",
                                              "Foi importado 1 registro(s) da Tabela de Citopatologia",
                                              "Foi importado 0 registro(s) da Tabela de Mamografia",
                                              "Foi importado 2 registro(s) da Tabela de Citopatologia do Colo de Útero",
                                              "Importação Concluída com sucesso!"}));
        // the pair of each laboratory, with its own name
        QCOMPARE(linhas("SELECT C_UPS || ' ' || C_EXAME || ' ' || C_ID_NOME FROM CadPac WHERE C_EXAME = '000123' "
                        "ORDER BY C_UPS"),
                 (QStringList{laboratorio() + " 000123 ÂNGELA CONCEIÇÃO", laboratorioB() + " 000123 BEATRIZ GONÇALVES"}));
        // released a month before the open one, before its BPA: slot 2, on the exam and its requisition
        QCOMPARE(valor("SELECT C_FCOM FROM Citcolo WHERE C_UPS = '" + laboratorio() + "' AND C_EXAME = '000123'"),
                 QString("2"));
        // The requisition repeats the slot of its exam and takes the release date, 2002-05-20, as
        // its date of update.
        QCOMPARE(valor("SELECT C_ID_TAG || ' ' || D_ID_ATUA FROM CadPac WHERE C_UPS = '" + laboratorio()
                       + "' AND C_EXAME = '000123'"),
                 QString("2 2002-05-20"));
        // the birth date made from the age; the breast cytology's band from it
        QCOMPARE(valor("SELECT D_ID_DTNASC FROM CadPac WHERE C_EXAME = '000129'"), QString("1962-01-01"));
        // The expected band comes from the program's own function for age 40, so the check is that
        // the import derives the band from the age and not what the bands are.
        QCOMPARE(valor("SELECT C_FXET FROM CIMVD WHERE C_EXAME = '000129'"), Faixa_Etaria("40"));

        // the faulty rows, each with its code; nothing of them appended
        QCOMPARE(linhas("SELECT C_EXAME || ' ' || C_ERRO FROM CADPAC_IE ORDER BY C_EXAME"),
                 (QStringList{"000124 P03", "000125 ETC", "000126 ETC", "000128 NE"}));
        // An error travels both ways between the halves of a pair: 000124 is held for its
        // requisition (ETP), while CC64 on exam 000125 holds the requisition with ETC. NE marks a
        // half whose partner is not in the files.
        QCOMPARE(linhas("SELECT C_EXAME || ' ' || C_ERRO FROM CITCOLO_IE ORDER BY C_EXAME"),
                 (QStringList{"000124 ETP", "000125 CC64", "000127 NE"}));
        QCOMPARE(linhas("SELECT C_EXAME || ' ' || C_ERRO FROM MAMVD_IE"), QStringList{"000126 M13"});
        QCOMPARE(valor("SELECT count(*) FROM CIMVD_IE"), QString("0"));
        // 000130 appears in no list of errors either: a record marked deleted in the dBASE file is
        // passed over, neither appended nor reported.
        QCOMPARE(valor("SELECT count(*) FROM Citcolo WHERE C_EXAME IN ('000124', '000125', '000127', '000130')"),
                 QString("0"));

        // the report: one per work table, under its subtitle
        const QList<relatorios::Resultado> rel = relatorios::errosImportacao(*m_dm);
        QCOMPARE(rel.size(), 3); // the breast cytologies kept no row
        const QString pdf = m_pasta->file("erros.pdf");
        QVERIFY(print::writePdf(rel[0].paginas, pdf));
        const QString texto = textoDoPdf(pdf);
        // simplified() joins the runs of spaces and line breaks that the page layout leaves in the
        // extracted text, which would otherwise split the subtitle.
        QVERIFY2(texto.simplified().contains("Tabela CADPAC_IE.DBF") && texto.contains("000124") && texto.contains("P03")
                     && texto.contains("Código de Erro"),
                 qPrintable(texto));

        // again: nothing more, and the rows that were there are told apart
        m_msgs.entries.clear();
        const QString antes = contagens();
        QVERIFY(ImportacaoExterna::importar(*m_dm, m_arquivos, &r));
        QCOMPARE(contagens(), antes);
        QCOMPARE(textos(m_msgs).first(), QString("Foi importado 0 registro(s) da Tabela de Paciente"));
        QCOMPARE(valor("SELECT count(*) FROM CADPAC_IE WHERE C_ERRO = 'EXI'"), QString("3"));
        // Four faulty requisitions and three already present. The rows of the first run are
        // replaced: if they were kept, there would be eleven.
        QCOMPARE(valor("SELECT count(*) FROM CADPAC_IE"), QString("7"));
    }

    // The last table's append fails: the requisitions appended before it go too.
    void tudoOuNada()
    {
        db::Database& b = m_dm->DBS_Zentra();
        const QString antes = contagens();
        // Inserts into Citcolo fail from here on, though the import has appended requisitions by
        // the time it reaches that table.
        recusarAlteracoes(b, "Citcolo", "INSERT");
        const bool feito = ImportacaoExterna::importar(*m_dm, m_arquivos);
        // Lifted before the first check, since a failed one returns from the function.
        aceitarAlteracoes(b, "Citcolo");
        QVERIFY(!feito);
        QCOMPARE(contagens(), antes);
        // The rows kept for the report are undone with the rest, so it cannot list errors of an
        // import that did not happen.
        QCOMPARE(valor("SELECT count(*) FROM CADPAC_IE"), QString("0"));
        QVERIFY2(textos(m_msgs).constLast().endsWith("Nada foi importado."), qPrintable(textos(m_msgs).join(" / ")));
        // The comparison is case-sensitive, so "Nada foi importado." does not match. No count may
        // be announced for rows that were then taken back.
        QVERIFY(!textos(m_msgs).join(' ').contains("Foi importado"));
    }

    void escolhasRecusadas_data()
    {
        QTest::addColumn<QList<int>>("escolhidos");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem requisições") << QList<int>{1, 2} << "A Tabela de paciente não foi selecionada";
        // The second choice is the text file, which does not count as an exam table.
        QTest::newRow("sem exames") << QList<int>{0, 4} << "Nenhuma Tabela de exame foi selecionada";
    }
    void escolhasRecusadas()
    {
        QFETCH(QList<int>, escolhidos);
        QFETCH(QString, mensagem);
        QStringList arquivos;
        for (int i : escolhidos)
            arquivos << m_arquivos[i];
        const QString antes = contagens();
        QVERIFY(!ImportacaoExterna::importar(*m_dm, arquivos));
        QCOMPARE(textos(m_msgs), QStringList{mensagem});
        QCOMPARE(contagens(), antes);
    }

    // A damaged file, or one without a column of its table, appends nothing
    // and leaves the last run's error rows as they were.
    void arquivosRecusados_data()
    {
        QTest::addColumn<bool>("danificado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("danificado") << true << "A tabela CITCOLO_IE.DBF está danificada";
        QTest::newRow("sem coluna") << false << "O arquivo CITCOLO_IE.DBF não tem a coluna C_CIT_PRON da tabela Citcolo.";
    }
    void arquivosRecusados()
    {
        QFETCH(bool, danificado);
        QFETCH(QString, mensagem);
        // A first import that succeeds leaves four error rows, so there is something for the
        // refused run to preserve.
        QVERIFY(ImportacaoExterna::importar(*m_dm, m_arquivos));
        const QString antes = contagens();
        const QStringList erros = linhas("SELECT C_EXAME || C_ERRO FROM CADPAC_IE ORDER BY C_EXAME");
        if (danificado) {
            QFile f(m_arquivos[1]);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The header still announces the full number of records, but the last 40 bytes that
            // should hold them are gone.
            const QByteArray b = f.readAll().chopped(40);
            f.close();
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(b);
        } else {
            // A well-formed file this time, written without one column, so it can be read and
            // still has to be refused.
            QVERIFY(escrever(m_arquivos[1], "Citcolo", {com(citoColo(), "000131")}, {"C_CIT_PRON"}));
        }
        m_msgs.entries.clear();
        QVERIFY(!ImportacaoExterna::importar(*m_dm, m_arquivos));
        QCOMPARE(textos(m_msgs).size(), 1);
        // Only the beginning and the end are fixed; the text between them may carry details of the
        // failure.
        QVERIFY2(textos(m_msgs)[0].startsWith(mensagem) && textos(m_msgs)[0].endsWith("Nada foi importado."),
                 qPrintable(textos(m_msgs)[0]));
        QCOMPARE(contagens(), antes);
        QCOMPARE(linhas("SELECT C_EXAME || C_ERRO FROM CADPAC_IE ORDER BY C_EXAME"), erros);
    }
};

// The report is painted into a PDF and needs fonts, which Qt offers only under a GUI application.
// QTEST_MAIN creates one when the GUI modules are linked.
QTEST_MAIN(TstImportacaoExterna)
#include "tst_importacao_externa.moc"
