// The dispatch list of the slides sent for external monitoring: its lines as
// laid out, the exam numbers, and a file that is whole or as it was.
#include "services/RemessaMonitoramento.h"
#include "support/TestSupportCore.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace zentra;

// Most slots come in pairs: a _data slot fills a table and Qt Test runs its partner once for each
// row, so a new case is a new row. The other slots check one built text line by line and the
// writing of the file.
class TstRemessaMonitoramento : public QObject {
    Q_OBJECT

private slots:
    // The rule the rows fix: a number loses its leading zeros and is then filled up to seven
    // digits. So "00000000000123" becomes 123 and then 0000123, while 20260002443123, already
    // longer than seven, is not cut. "0" must come out as seven zeros, not as an empty text, and
    // anything that is not all digits passes unchanged.
    void numeros_data()
    {
        QTest::addColumn<QString>("exame");
        QTest::addColumn<QString>("escrito");
        QTest::newRow("curto") << "123" << "0000123";
        QTest::newRow("com zeros") << "00000000000123" << "0000123";
        QTest::newRow("sete") << "1234567" << "1234567";
        QTest::newRow("quatorze algarismos, por inteiro") << "20260002443123" << "20260002443123";
        QTest::newRow("não é número: como está") << "A-12" << "A-12";
        QTest::newRow("zero") << "0" << "0000000";
    }
    void numeros()
    {
        QFETCH(QString, exame);
        QFETCH(QString, escrito);
        QCOMPARE(numeroDoExameNaRemessa(exame), escrito);
    }

    // The competence is year and month run together, so 200303 is MARÇO/2003. A month outside 1 to
    // 12 answers an empty text rather than a wrong name.
    void competencias_data()
    {
        QTest::addColumn<QString>("competencia");
        QTest::addColumn<QString>("extenso");
        QTest::newRow("março") << "200303" << "MARÇO/2003";
        QTest::newRow("dezembro") << "202612" << "DEZEMBRO/2026";
        QTest::newRow("mês 13") << "200313" << "";
    }
    void competencias()
    {
        QFETCH(QString, competencia);
        QFETCH(QString, extenso);
        QCOMPARE(competenciaPorExtenso(competencia), extenso);
    }

    void linhas()
    {
        const DestinoMonitoramento d{"LABORATÓRIO DE MONITORAMENTO", "RUA DAS FLORES, 10", "CENTRO", "FLORIANÓPOLIS",
                                     "SC", "88010000", "DRA. MARTA"};
        // Two opposite cases: a patient with every field filled and a name longer than its column,
        // and one with a line break in the name, no record number and a null date.
        const QList<LaminaEnviada> laminas{
            {"00000000000123", "ÂNGELA MARIA DOS SANTOS DE OLIVEIRA SOUZA", "PR-9", QDate(1970, 3, 12)},
            {"A-12", "LINHA\nQUEBRADA", "", QDate()}};
        const QByteArray b = textoRemessaMonitoramento(d, "200307", "LABORATÓRIO SÃO JOSÉ", "11.222.333/0001-81", laminas);
        // Decoding as Latin-1 is part of the check: were the bytes UTF-8, each accented letter
        // would come back as two characters and the comparisons below would fail.
        const QStringList l = QString::fromLatin1(b).split("\r\n");
        QCOMPARE(l.size(), 21); // 20 lines and the end of the last one
        QCOMPARE(l[0], QString("Exames para Monitoramento Externo"));
        QCOMPARE(l[3], QString("Competência: JULHO/2003"));
        QCOMPARE(l[7], QString("Bairro              : CENTRO"));
        QCOMPARE(l[8], QString("Cidade              : FLORIANÓPOLIS   Estado: SC"));
        QCOMPARE(l[11], QString("A/C : DRA. MARTA"));
        QCOMPARE(l[13], QString("Laboratório Responsável pelas Informações: LABORATÓRIO SÃO JOSÉ"));
        QCOMPARE(l[14], QString("CGC/CNPJ: 11.222.333/0001-81"));
        QCOMPARE(l[16], QString("Nº do Exame\tNome da Paciente            Prontuário   Data do nascimento"));
        // The 30 signs mark the width of the name column, the same width at which the names below
        // are cut.
        QCOMPARE(l[17], "===========\t" + QString(30, '=') + "    " + QString(31, '='));
        // The name is cut at 30 characters, which ends it at "DE OLI". Two blanks part name,
        // record number and date, and they stay even when the fields are empty: the next line ends
        // in four blanks, two before the missing record number and two before the missing date.
        QCOMPARE(l[18], QString("0000123\t\tÂNGELA MARIA DOS SANTOS DE OLI  PR-9  12/03/1970"));
        // not a number: as typed; the typed line break became a blank
        QCOMPARE(l[19], QString("A-12\t\tLINHA QUEBRADA    "));
        QCOMPARE(l[20], QString());
    }

    void arquivoInteiroOuComoEstava()
    {
        test::TempFolder dir;
        const QString arq = dir.file("M2077485.TXT");
        // Listed before writing, because on a server run the folder already holds the settings
        // that TempFolder stored there. Only names that appear afterwards count as left by the
        // writing.
        const QStringList antes = QDir(dir.path()).entryList(QDir::Files);
        gravarRemessaMonitoramento(arq, "primeira\r\n");
        // The second write goes over an existing file and must replace it whole, neither appending
        // nor failing because the name is taken.
        gravarRemessaMonitoramento(arq, "segunda\r\n");
        QFile f(arq);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("segunda\r\n"));
        QStringList depois = QDir(dir.path()).entryList(QDir::Files);
        for (const QString& a : antes)
            depois.removeOne(a);
        QCOMPARE(depois, QStringList{"M2077485.TXT"}); // no temporary file left
        // a folder that is not there: refused, naming the file
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, gravarRemessaMonitoramento(dir.file("nao/existe/M1.TXT"), "x"));
    }
};

QTEST_GUILESS_MAIN(TstRemessaMonitoramento)
#include "tst_remessa_monitoramento.moc"
