// The dBASE copy of a billed competence: the file and field names (unique,
// cut to ten characters the way the import from other systems reads them
// back), the rows of each table, one folder per competence replaced whole.
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "files/TabelaDbf.h"
#include "services/BaseDbf.h"
#include "services/ImportacaoExterna.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QDir>
#include <QtTest>

using namespace zentra;

namespace {

// A table's field names and its rows' value of `campo`, sorted.
QStringList lerDbf(const QString& arquivo, const QString& campo, QStringList* nomes = nullptr)
{
    // Reads one table back through the project's own reader. A field that is absent leaves pos at
    // -1 and yields one empty string per row, so a wrong field name shows as a mismatch and the
    // row count still counts.
    dbf::Leitor l(arquivo);
    int pos = -1;
    QStringList n;
    for (const dbf::Campo& c : l.campos())
        n << c.nome;
    pos = int(n.indexOf(campo));
    if (nomes)
        *nomes = n;
    QStringList valores;
    QVector<QVariant> v;
    while (l.proxima(&v))
        valores << (pos >= 0 ? v[pos].toString() : QString());
    // Sorted because the callers compare contents, not the order of the rows in the file; repeated
    // values stay, so "000123" of two laboratories appears twice.
    valores.sort();
    return valores;
}

} // namespace

// The first case needs no database, just the name tables. The second builds a home of its own,
// exports two competences and then exports one of them again after a change.
class TstBaseDbf : public QObject {
    Q_OBJECT

private slots:
    void nomesDosCampos()
    {
        // The same eight tables whose files geraACompetencia expects in the folder.
        for (const char* t : {"CadLab", "CadPat", "CadPac", "ANMVD", "CIMVD", "MAMVD", "Citcolo", "Hiscolo"}) {
            const QStringList n = BaseDbf::nomesDosCampos(QLatin1String(t));
            // A set drops repeated names, so equal sizes mean that no two columns were cut to the
            // same name.
            QCOMPARE(QSet<QString>(n.begin(), n.end()).size(), n.size());
            for (const QString& x : n)
                QVERIFY2(x.size() <= 10, qPrintable(x));
        }
        const QStringList mam = BaseDbf::nomesDosCampos("MAMVD");
        // the second of two names that cut alike takes the tail the import expects
        for (const char* curto : {"C_ACH_DD_1", "C_RAD_CO_1", "C_RAD_DI_1", "C_RAD_MA_1", "C_RAD_PL_1"}) {
            QVERIFY2(mam.contains(QLatin1String(curto)), curto);
            QVERIFY(ImportacaoExterna::nomesRestaurados().contains(QLatin1String(curto)));
        }
        // A column stored as C_US_UF is exported as C_UF; the stored name must not appear beside
        // it.
        const QStringList colo = BaseDbf::nomesDosCampos("Citcolo");
        QVERIFY(colo.contains("C_UF") && colo.contains("C_IBGE") && colo.contains("C_NOME"));
        QVERIFY(!colo.contains("C_US_UF"));
    }

    void geraACompetencia()
    {
        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        // Declared before dm and therefore destroyed after it, so the folder outlives the database
        // opened inside it.
        test::TempFolder pasta;
        QString erro;
        auto dm = abrirBase(DataHome(pasta.file("casa")), &erro);
        QVERIFY2(dm, qPrintable(erro));
        db::Database& b = dm->DBS_Zentra();
        test::insere(b, "CadLab", {{"C_US_UPS", "3000014"}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"}, {"C_US_UF", "33"}});
        test::insere(b, "CadLab", {{"C_US_UPS", "3000022"}, {"C_US_NOME", "CITOLAB"}});
        // the first BPA of 2002-06 billed 000123 of each laboratory (June, slot
        // 1) and 000200 (May, slot 2); 000300 is of another competence
        struct E {
            const char* ups;
            const char* exame;
            const char* fcom;
            QDate libera;
            const char* comp;
        };
        // Slot 1 is the month of the competence, slot 2 the month before: 2002-05-28 with slot 2
        // belongs to 200206, while 2002-05-02 with slot 1 belongs to 200205. Number 000123 occurs
        // at both laboratories, so an exam is told apart by C_UPS as well.
        for (const E& e : {E{"3000014", "000123", "1", QDate(2002, 6, 3), "200206"},
                           E{"3000022", "000123", "1", QDate(2002, 6, 4), "200206"},
                           E{"3000014", "000200", "2", QDate(2002, 5, 28), "200206"},
                           E{"3000014", "000300", "1", QDate(2002, 5, 2), "200205"}}) {
            test::insere(b, "CadPac", {{"C_UPS", e.ups}, {"C_EXAME", e.exame}, {"C_TIPO", "3"},
                                       {"C_ID_NOME", QStringLiteral("CONCEIÇÃO ") + e.exame}, {"C_ID_COMP", e.comp},
                                       {"C_ID_TAG", e.fcom}, {"D_ID_DTNASC", QDate(1961, 3, 9)}});
            test::insere(b, "Citcolo", {{"C_UPS", e.ups}, {"C_EXAME", e.exame}, {"C_TIPO", "3"}, {"C_FCOM", e.fcom},
                                        {"D_LIBERA", e.libera}, {"C_US_UF", "33"}});
        }
        // Four requisitions give two competences, without repeats and in ascending order.
        QCOMPARE(BaseDbf::competencias(*dm), (QStringList{"200205", "200206"}));

        const QString pastaDbf = BaseDbf::gerar(*dm, "200206");
        QCOMPARE(pastaDbf, dm->home().pasta("DBF") + "/200206");
        // Tables without rows, such as CadPat and Hiscolo here, still get a file. The sort is
        // case-sensitive, which puts CIMVD before CadLab.
        QCOMPARE(QDir(pastaDbf).entryList(QDir::Files, QDir::Name),
                 (QStringList{"ANMVD.DBF", "CIMVD.DBF", "CadLab.DBF", "CadPac.DBF", "CadPat.DBF", "Citcolo.DBF",
                              "Hiscolo.DBF", "MAMVD.DBF"}));
        // patient data: only the owner reads the tables
        for (const QFileInfo& f : QDir(pastaDbf).entryInfoList(QDir::Files))
            QCOMPARE(f.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QStringList nomes;
        // The laboratories are not filtered by competence, and the accented name must survive the
        // trip through the file's code page.
        QCOMPARE(lerDbf(pastaDbf + "/CadLab.DBF", "C_NOME", &nomes), (QStringList{"CITOLAB", "LABORATÓRIO SÃO JOSÉ"}));
        QVERIFY(nomes.contains("C_UF"));
        QCOMPARE(lerDbf(pastaDbf + "/Citcolo.DBF", "C_EXAME"), (QStringList{"000123", "000123", "000200"}));
        QCOMPARE(lerDbf(pastaDbf + "/Citcolo.DBF", "D_LIBERA"),
                 (QStringList{"2002-05-28", "2002-06-03", "2002-06-04"}));
        QCOMPARE(lerDbf(pastaDbf + "/CadPac.DBF", "C_ID_NOME"),
                 (QStringList{"CONCEIÇÃO 000123", "CONCEIÇÃO 000123", "CONCEIÇÃO 000200"}));
        // The listing above has already shown that the file exists, so the empty list means a
        // table without rows.
        QCOMPARE(lerDbf(pastaDbf + "/MAMVD.DBF", "C_EXAME"), QStringList());

        // another competence in its own folder; the same one again replaced whole
        QVERIFY(!BaseDbf::gerar(*dm, "200205").isEmpty());
        QCOMPARE(lerDbf(dm->home().pasta("DBF") + "/200205/CadPac.DBF", "C_EXAME"), QStringList{"000300"});
        // With one laboratory gone, a second export that added to the old file or kept it would
        // still show 3000022.
        b.exec("DELETE FROM CadLab WHERE C_US_UPS = '3000022'");
        QVERIFY(!BaseDbf::gerar(*dm, "200206").isEmpty());
        QCOMPARE(lerDbf(pastaDbf + "/CadLab.DBF", "C_US_UPS"), QStringList{"3000014"});
        QCOMPARE(QDir(dm->home().pasta("DBF")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"200205", "200206"}));
        QCOMPARE(msgs.entries.size(), 0);

        // An empty competence is refused with an empty path and exactly one message; the
        // successful runs before it were silent.
        QVERIFY(BaseDbf::gerar(*dm, "").isEmpty());
        QCOMPARE(msgs.entries.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstBaseDbf)
#include "tst_base_dbf.moc"
