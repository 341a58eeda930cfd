// "zentra agrupar" killed (SIGKILL) at moments spread over its run, on a home
// with thousands of billed exams: after every kill the database opens and is
// sound, and either every exam and requisition of the competence is still
// there, or none is and the archive is in place, passes the archiver's test
// and gives every row back; a run to the end succeeds afterwards.
#include "common/Arquivos.h"
#include "data/Schema.h"
#include "files/Arquivador.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

using namespace zentra;
using test::Saida;

namespace {

// Half the rows go to each laboratory, so the exam numbers run from 100000 to 102999. It is also
// the count expected again after every ungrouping.
constexpr int kExames = 6000;

} // namespace

// The data is built once and then grouped, killed and ungrouped over and over, with the program
// always a separate process and the test looking into the database between runs. Each round must
// therefore end with all the rows back, because the next one starts from what it left.
class TstAgrupamentoInterrompido : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;
    QString m_home;

    // Opens a connection of its own for each count. The table name is pasted into the SQL, as a
    // bound value cannot stand for one, so pass only literal names.
    qint64 contar(const QString& tabela)
    {
        return test::basePrincipal(m_home, true)->scalar(QString("SELECT count(*) FROM %1").arg(tabela)).toLongLong();
    }

private slots:
    void initTestCase()
    {
        m_home = m_dir.file("casa");
        QCOMPARE(test::rodarZentra({"--home", m_home, "iniciar"}).codigo, 0);
        auto b = test::basePrincipal(m_home);
        // Leaves the row inserted next as the only one in the table.
        b->exec("DELETE FROM CFGCAM");
        test::insere(*b, "CFGCAM", {{"C_CFG_MODU", "1"}, {"C_CFC_INST", "1"}, {"C_CFG_UF", "33"},
                                    {"C_CFG_COMP", "200207"}, {"C_CFG_BPA", "0"}, {"C_CFG_EXP", "0"}});
        test::insere(*b, "CadLab", {{"C_US_UPS", "3000014"}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"}});
        const db::TableDef& pac = schema::def("CadPac");
        const db::TableDef& cit = schema::def("Citcolo");
        QVector<QVector<QVariant>> requisicoes, exames;
        for (int i = 0; i < kExames; ++i) {
            // two laboratories sharing the exam numbers
            const QString ups = i % 2 ? "3000014" : "3000022";
            // Rows 0 and 1 both get 100000, one in each laboratory, so only laboratory and number
            // together tell two exams apart.
            const QString numero = QString::number(100000 + i / 2);
            // Sized to the whole table definition, so fields not set below stay null and each
            // value is placed by field name, whatever the column order.
            QVector<QVariant> r(pac.fields.size()), e(cit.fields.size());
            r[pac.fieldIndex("C_UPS")] = ups;
            r[pac.fieldIndex("C_EXAME")] = numero;
            r[pac.fieldIndex("C_TIPO")] = "3";
            r[pac.fieldIndex("C_ID_NOME")] = QString("MARIA DA CONCEIÇÃO %1").arg(i);
            r[pac.fieldIndex("C_ID_COMP")] = "200206";
            r[pac.fieldIndex("C_ID_TAG")] = "1";
            e[cit.fieldIndex("C_UPS")] = ups;
            e[cit.fieldIndex("C_EXAME")] = numero;
            e[cit.fieldIndex("C_TIPO")] = "3";
            e[cit.fieldIndex("C_FCOM")] = "1";
            // The remainder keeps the day between 1 and 28, a valid June date for every row.
            e[cit.fieldIndex("D_LIBERA")] = QDate(2002, 6, 1 + i % 28);
            e[cit.fieldIndex("C_RES_NORM")] = "3";
            requisicoes << r;
            exames << e;
        }
        // Covers both tables. A failed QCOMPARE returns from the function before the commit is
        // reached.
        db::Database::Transaction tx(*b);
        QCOMPARE(b->batchAppend(pac, requisicoes), kExames);
        QCOMPARE(b->batchAppend(cit, exames), kExames);
        tx.commit();
    }

    void morteEmQualquerMomentoDeixaTudoOuArquivoConferido()
    {
        // The month in this name must agree with the competence passed to the command below.
        const QString arquivo = m_home + "/AB200206.ARJ";
        const QStringList agrupar{"--home", m_home, "agrupar", "--competencia", "06/2002"};
        // the length of a whole run, then everything back
        QElapsedTimer relogio;
        relogio.start();
        const Saida inteira = test::rodarZentra(agrupar);
        const qint64 duracao = relogio.elapsed();
        QVERIFY2(inteira.codigo == 0, qPrintable(inteira.out + inteira.err));
        QCOMPARE(contar("Citcolo"), 0);
        QCOMPARE(test::rodarZentra({"--home", m_home, "desagrupar", "--arquivo", arquivo}).codigo, 0);
        QCOMPARE(contar("Citcolo"), kExames);
        // Otherwise the archive of this timed run would satisfy the existence check after the
        // first kill.
        QFile::remove(arquivo);

        const QString programa = qEnvironmentVariable("ZENTRA_BIN");
        constexpr int kMortes = 8;
        int intactas = 0, agrupadas = 0;
        for (int k = 0; k < kMortes; ++k) {
            // The middle of each of eight equal slices: a run of 1600 ms is killed at 100, 300,
            // 500 and so on up to 1500 ms.
            const qint64 momento = duracao * (2 * k + 1) / (2 * kMortes);
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Nothing drains a pipe while the test sleeps, and a full one would stall the program
            // and shift the moment of the kill.
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start(programa, agrupar);
            QVERIFY(p.waitForStarted());
            QThread::msleep(static_cast<unsigned long>(momento));
            p.kill();
            // The process must be gone before the database is opened. How it ended is not checked,
            // since a run that finished before the kill is a valid outcome too.
            QVERIFY(p.waitForFinished());

            auto b = test::basePrincipal(m_home, true);
            if (b->engine() == db::Database::Engine::SQLite)
                QCOMPARE(b->scalar("PRAGMA integrity_check").toString(), QString("ok"));
            const qint64 exames = contar("Citcolo"), requisicoes = contar("CadPac");
            b.reset();
            // Both tables are judged together: 6000 exams with 0 requisitions would be a half-done
            // removal and fails.
            QVERIFY2((exames == kExames && requisicoes == kExames) || (exames == 0 && requisicoes == 0),
                     qPrintable(QString("morte %1 em %2 ms: %3 exames, %4 requisições").arg(k).arg(momento).arg(exames).arg(requisicoes)));
            if (exames == kExames) {
                ++intactas;
                continue;
            }
            // removed: only after the archive was in place and sound
            ++agrupadas;
            QVERIFY(QFile::exists(arquivo));
            QVERIFY(Testa_ARJ(arquivo, m_dir.path(), senhaArquivador(m_home + "/zentra.ini").toLower()).ok);
            // Proves the archive complete and also refills the tables for the next round.
            const Saida de = test::rodarZentra({"--home", m_home, "desagrupar", "--arquivo", arquivo});
            QVERIFY2(de.codigo == 0, qPrintable(de.out + de.err));
            QCOMPARE(contar("Citcolo"), kExames);
            QCOMPARE(contar("CadPac"), kExames);
            QFile::remove(arquivo);
        }
        // The split is only reported, because it depends on the machine's timing.
        qInfo("%d mortes em %lld ms de execução: %d com tudo no lugar, %d já agrupadas", kMortes, duracao, intactas,
              agrupadas);
        // and a run to the end afterwards
        const Saida depois = test::rodarZentra(agrupar);
        QVERIFY2(depois.codigo == 0, qPrintable(depois.out + depois.err));
        QCOMPARE(contar("Citcolo"), 0);
        QCOMPARE(contar("CadPac"), 0);
    }
};

QTEST_GUILESS_MAIN(TstAgrupamentoInterrompido)
#include "tst_agrupamento_interrompido.moc"
