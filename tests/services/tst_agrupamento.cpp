// The monthly grouping with the real archiver: exactly the exams the first BPA
// of the competence billed leave the database, with their own requisitions
// (two laboratories and two exam types share exam numbers), only once the
// archive has been made and read back; a failing archiver or a competence not
// yet billed removes nothing; the restore gives every row back, once.
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "services/Agrupamento.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QtTest>

using namespace zentra;

// init() builds a new home for each test function and each data row, so no row sees what another
// removed. The notifier scope lasts for the whole run, which is why the recorded messages must be
// cleared between steps.
class TstAgrupamento : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempFolder> m_pasta;
    // Declared after the folder so that it is destroyed before it: the database has to be closed
    // before its files are deleted. cleanup() keeps the same order.
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    // Refers to m_msgs, so it is declared after it and goes first.
    std::unique_ptr<NotifierScope> m_escopo;

    // Every row of the tables the grouping touches, one text each.
    QStringList tudo()
    {
        // One text per row, with the table's name in front, sorted so that row order does not
        // count. Repeated rows stay in the list, so a row restored twice makes it differ.
        QStringList l;
        for (const char* t : {"CadLab", "CadPat", "CadPac", "Citcolo", "MAMVD"}) {
            QSqlQuery q = m_dm->DBS_Zentra().select(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
            while (q.next()) {
                QStringList v;
                // Columns with other prefixes are left out, so a row that comes back with a
                // different internal row number still compares equal.
                for (int i = 0; i < q.record().count(); ++i)
                    if (q.record().fieldName(i).startsWith(QLatin1String("c_"), Qt::CaseInsensitive)
                        || q.record().fieldName(i).startsWith(QLatin1String("d_"), Qt::CaseInsensitive))
                        v << q.value(i).toString();
                l << QLatin1String(t) + QLatin1Char(':') + v.join('|');
            }
        }
        l.sort();
        return l;
    }
    QStringList chaves(const char* tabela)
    {
        // Keys read laboratory/exam/type, such as 3000014/3/3. SQL's || gives null when a part is
        // null, so a row with an incomplete key shows as an empty text.
        QStringList l;
        QSqlQuery q = m_dm->DBS_Zentra().select(
            QStringLiteral("SELECT C_UPS || '/' || C_EXAME || '/' || C_TIPO FROM %1 ORDER BY 1").arg(QLatin1String(tabela)));
        while (q.next())
            l << q.value(0).toString();
        return l;
    }

private slots:
    void initTestCase() { m_escopo = std::make_unique<NotifierScope>(&m_msgs); }
    void init()
    {
        m_pasta = std::make_unique<test::TempFolder>();
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta->path()), &erro);
        QVERIFY2(m_dm, qPrintable(erro));
        db::Database& b = m_dm->DBS_Zentra();
        b.exec("DELETE FROM CFGCAM");
        test::insere(b, "CFGCAM", {{"C_CFG_MODU", "0"}, {"C_CFC_INST", "1"}, {"C_CFG_UF", "33"},
                                   {"C_CFG_COMP", "200207"}, {"C_CFG_BPA", "0"}, {"C_CFG_EXP", "0"}});
        // The configuration row was replaced directly in the table, so it has to be read again.
        // With 200207 open and no BPA made for it, June counts as billed and July does not.
        m_dm->lerConfiguracao();
        test::insere(b, "CadLab", {{"C_US_UPS", "3000014"}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"}});
        test::insere(b, "CadLab", {{"C_US_UPS", "3000022"}, {"C_US_NOME", "CITOLAB"}});
        test::insere(b, "CadPat", {{"C_PAT_CIC", "12345678901"}, {"C_PAT_NOME", "DRA. CONCEIÇÃO"}});
        // billed by the first BPA of 2002-06: June with slot 1, May with slot 2;
        // billed later: June with slot 2
        struct E {
            const char* tabela;
            const char* tipo;
            const char* ups;
            const char* exame;
            const char* fcom;
            QDate libera;
        };
        for (const E& e : {E{"Citcolo", "3", "3000014", "1", "1", QDate(2002, 6, 3)},
                           E{"Citcolo", "3", "3000014", "2", "2", QDate(2002, 5, 20)},
                           E{"Citcolo", "3", "3000014", "3", "2", QDate(2002, 6, 10)},
                           E{"Citcolo", "3", "3000022", "1", "1", QDate(2002, 6, 5)},
                           E{"MAMVD", "0", "3000014", "1", "1", QDate(2002, 6, 7)}}) {
            // All five requisitions carry 200206, so C_ID_COMP alone cannot tell which go. The
            // result's slot and release month decide: exam 3, slot 2 in June, is the one that
            // stays.
            test::insere(b, "CadPac", {{"C_UPS", e.ups}, {"C_EXAME", e.exame}, {"C_TIPO", e.tipo},
                                       {"C_ID_NOME", QStringLiteral("ÂNGELA %1").arg(e.exame)}, {"C_ID_TAG", e.fcom},
                                       {"C_ID_COMP", "200206"}, {"D_ID_DTNASC", QDate(1960, 1, 2)}});
            test::insere(b, QLatin1String(e.tabela), {{"C_UPS", e.ups}, {"C_EXAME", e.exame}, {"C_TIPO", e.tipo},
                                                      {"C_FCOM", e.fcom}, {"D_LIBERA", e.libera}});
        }
        // Messages from the preparation must not count in the exact comparisons of the tests.
        m_msgs.entries.clear();
    }
    void cleanup()
    {
        m_dm.reset();
        m_pasta.reset();
    }

    void agrupaERestaura()
    {
        // Taken before the grouping, this is what the restore has to give back.
        const QStringList antes = tudo();
        const QString arquivo = Agrupamento::arquivoProposto(*m_dm, "200206");
        QCOMPARE(QFileInfo(arquivo).fileName(), QString("AB200206.ARJ"));
        QList<Agrupamento::Contagem> c;
        QVERIFY2(Agrupamento::agrupar(*m_dm, "200206", arquivo, false, &c), qPrintable(m_msgs.textos().join(" / ")));
        QCOMPARE(m_msgs.textos(), QStringList{"Agrupar base concluída com sucesso!"});
        QVERIFY(QFile::exists(arquivo));
        // what stays: the exam billed later, with its own requisition, and the registries
        QCOMPARE(chaves("Citcolo"), QStringList{"3000014/3/3"});
        QCOMPARE(chaves("MAMVD"), QStringList());
        QCOMPARE(chaves("CadPac"), QStringList{"3000014/3/3"});
        QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT count(*) FROM CadLab").toInt(), 2);
        QStringList n;
        for (const auto& x : c)
            n << x.tabela + "=" + QString::number(x.linhas);
        // These are the rows archived, not the rows removed: both registries are in the archive
        // although they stay in the base. The four requisitions belong to the three cervical
        // results and the one mammography.
        QCOMPARE(n, (QStringList{"CadLab=2", "CadPat=1", "CadPac=4", "ANMVD=0", "CIMVD=0", "MAMVD=1", "Citcolo=3",
                                 "Hiscolo=0"}));
        // No work file may remain. The list is also empty when the folder itself is gone, so
        // either way of tidying passes.
        QCOMPARE(QDir(m_pasta->file("ExpABM")).entryList(QDir::Files), QStringList());

        m_msgs.entries.clear();
        QList<Agrupamento::Contagem> r;
        QVERIFY(Agrupamento::restaurar(*m_dm, arquivo, &r));
        QCOMPARE(m_msgs.textos(), QStringList{"Importação Concluída com sucesso!"});
        // The registries and exam 3 were still in the base during the restore, so equality also
        // shows that they were not doubled.
        QCOMPARE(tudo(), antes);
        // a second restore adds nothing
        QVERIFY(Agrupamento::restaurar(*m_dm, arquivo, &r));
        // `r` still held the first restore's counts when it was passed again; a sum of zero needs
        // the call to replace them and to add no row.
        qint64 total = 0;
        for (const auto& x : r)
            total += x.linhas;
        QCOMPARE(total, qint64(0));
        QCOMPARE(tudo(), antes);
    }

    // An empty `arj` leaves the environment alone. The first row has a valid competence and fails
    // only because /bin/false ends with an error status; the others are refused for the competence
    // itself.
    void nadaSaiSemArquivo_data()
    {
        QTest::addColumn<QString>("competencia");
        QTest::addColumn<QString>("arj");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("arquivador falha") << "200206" << "/bin/false" << "nada foi removido";
        QTest::newRow("competência aberta") << "200207" << "" << "ainda não foi faturada";
        QTest::newRow("competência futura") << "200209" << "" << "ainda não foi faturada";
        QTest::newRow("sem competência") << "" << "" << "Escolha competência limite de exportação.";
    }
    void nadaSaiSemArquivo()
    {
        QFETCH(QString, competencia);
        QFETCH(QString, arj);
        QFETCH(QString, mensagem);
        const QStringList antes = tudo();
        // The variable belongs to the whole process and a failing QVERIFY returns at once, so the
        // old value is put back before the first check. Otherwise later rows would run with the
        // failing archiver.
        const QByteArray anterior = qgetenv("ZENTRA_ARJ");
        if (!arj.isEmpty())
            qputenv("ZENTRA_ARJ", arj.toLocal8Bit());
        const QString arquivo = m_pasta->file("AB.ARJ");
        const bool feito = Agrupamento::agrupar(*m_dm, competencia, arquivo);
        // An unset variable and an empty one both read as empty here, and both end up unset.
        if (anterior.isEmpty())
            qunsetenv("ZENTRA_ARJ");
        else
            qputenv("ZENTRA_ARJ", anterior);
        QVERIFY(!feito);
        QVERIFY2(m_msgs.textos().join(' ').contains(mensagem), qPrintable(m_msgs.textos().join(" / ")));
        QVERIFY(!m_msgs.textos().contains("Agrupar base concluída com sucesso!"));
        // Failure must leave both sides as they were: the rows in the base and, on the next line,
        // no half-made archive under the chosen name.
        QCOMPARE(tudo(), antes);
        QVERIFY(!QFile::exists(arquivo));
    }
};

// Runs under a QCoreApplication, so no display is needed. The .moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstAgrupamento)
#include "tst_agrupamento.moc"
