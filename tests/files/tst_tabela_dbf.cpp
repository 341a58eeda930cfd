// dBASE tables read through shapelib: texts decoded from the code page the
// file declares, blank values unset, dates read, deleted records skipped,
// and a file that is not a table, or a damaged one, refused by name.
#include "files/TabelaDbf.h"
#include "support/Dbf.h"
#include "support/TestSupportCore.h"

#include <QDate>
#include <QFile>
#include <QtTest>

using namespace zentra;

class TstTabelaDbf : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;

    // Returns the path of the new table, or an empty text if it could not be written. The page
    // goes into the file name without its slash, as in cadpac_ie_LDID87.dbf, so tables of
    // different pages do not overwrite each other.
    QString exemplo(const char* pagina = "LDID/87")
    {
        const QString a = m_pasta.file(QStringLiteral("cadpac_ie_%1.dbf").arg(QString::fromLatin1(pagina).remove('/')));
        const QList<test::CampoDbf> campos{{"C_EXAME", 'C', 14}, {"C_ID_NOMEM", 'C', 70}, {"D_ID_DTNAS", 'D', 8}};
        const QList<QVariantMap> linhas{
            {{"C_EXAME", "1"}, {"C_ID_NOMEM", "CONCEIÇÃO DE JESUS"}, {"D_ID_DTNAS", QDate(1961, 3, 9)}},
            {{"C_EXAME", "2"}, {"C_ID_NOMEM", "APAGADA"}},
            {{"C_EXAME", "3"}, {"C_ID_NOMEM", QVariant()}, {"D_ID_DTNAS", QVariant()}}};
        // The list {1} holds the index, from 0, of the record marked as deleted, the one named
        // APAGADA.
        return test::escreverDbf(a, campos, linhas, pagina, {1}) ? a : QString();
    }

private slots:
    void leRegistros()
    {
        const QString a = exemplo();
        QVERIFY(!a.isEmpty());
        dbf::Leitor l(a);
        QCOMPARE(l.paginaDeCodigo(), 1252);
        QCOMPARE(l.campos().size(), 3);
        QCOMPARE(l.campos()[1].nome, QString("C_ID_NOMEM"));
        QCOMPARE(l.campos()[2].tipo, 'D');
        QVector<QVariant> v;
        QVERIFY(l.proxima(&v));
        QCOMPARE(v[0].toString(), QString("1"));
        QCOMPARE(v[1].toString(), QString("CONCEIÇÃO DE JESUS"));
        QCOMPARE(v[2].toDate(), QDate(1961, 3, 9));
        // the deleted record is not read
        QVERIFY(l.proxima(&v));
        // The second call already gives record 3, as the deleted one is passed over without a row
        // of its own.
        QCOMPARE(v[0].toString(), QString("3"));
        QVERIFY(v[1].isNull());
        QVERIFY(v[2].isNull());
        QVERIFY(!l.proxima(&v));
    }

    // A row as the engine gives it (texts in UTF-8, dates as ISO text,
    // integers, reals, nulls) is written byte for byte as the same row of
    // QVariants (dates as QDate) was: accented and long texts, numbers in
    // text fields, dates that are not dates, a row shorter than the fields.
    void valoresDoMotorComoVariants()
    {
        using db::ValorBruto;
        const QList<dbf::Campo> campos{{"C_NOME", 'C', 6}, {"D_LIBERA", 'D', 8}, {"N_QTD", 'N', 11}};
        auto texto = [](const char* t) {
            ValorBruto v;
            v.tipo = ValorBruto::Tipo::Texto;
            v.utf8 = t;
            v.bytes = int(qstrlen(t));
            return v;
        };
        auto inteiro = [](qint64 n) {
            ValorBruto v;
            v.tipo = ValorBruto::Tipo::Inteiro;
            v.inteiro = n;
            return v;
        };
        ValorBruto real;
        real.tipo = ValorBruto::Tipo::Real;
        real.real = 2.5;
        const ValorBruto nulo;
        const QList<QVector<ValorBruto>> brutas = {
            {texto("MARIA"), texto("2026-02-28"), inteiro(-7)},
            {texto("CONCEIÇÃO"), texto("1931-02-28T10:00:00"), inteiro(0)},
            {texto("ANA MARIA DA SILVA"), texto("2026-02-30"), texto("42")},
            {inteiro(1234567), inteiro(20260228), real},
            {real, texto("31/12/1950"), texto("")},
            {nulo, nulo, nulo},
            {texto("SÓ")},
        };
        const QString porVariants = m_pasta.file(QStringLiteral("variants.DBF"));
        const QString porBrutos = m_pasta.file(QStringLiteral("brutos.DBF"));
        {
            dbf::Escritor a(porVariants, campos);
            dbf::Escritor b(porBrutos, campos);
            for (const QVector<ValorBruto>& linha : brutas) {
                QVector<QVariant> v;
                for (int i = 0; i < linha.size(); ++i) {
                    const ValorBruto& x = linha[i];
                    QVariant y = x.tipo == ValorBruto::Tipo::Nulo      ? QVariant()
                                 : x.tipo == ValorBruto::Tipo::Inteiro ? QVariant(qlonglong(x.inteiro))
                                 : x.tipo == ValorBruto::Tipo::Real    ? QVariant(x.real)
                                                                       : QVariant(QString::fromUtf8(x.utf8, x.bytes));
                    // as the DBF base turned the driver's dates
                    if (campos[i].tipo == 'D' && !y.isNull())
                        y = QDate::fromString(y.toString().left(10), Qt::ISODate);
                    v << y;
                }
                a.acrescentar(v);
                b.acrescentar(linha.constData(), int(linha.size()));
            }
            a.fechar();
            b.fechar();
        }
        QFile x(porVariants), y(porBrutos);
        QVERIFY(x.open(QIODevice::ReadOnly) && y.open(QIODevice::ReadOnly));
        const QByteArray bx = x.readAll(), by = y.readAll();
        QVERIFY(bx.size() > 32 * 4);
        QVERIFY(bx == by);
        dbf::Leitor l(porBrutos);
        QVector<QVariant> v;
        // a number field holds the number given, whichever way it came
        const QStringList numeros{"-7", "0", "42", "2", QString(), QString(), QString()}; // no decimals: 2.5 rounds to 2
        const QStringList nomes{"MARIA", "CONCEI", "ANA MA", "123456", "2.5", QString(), QString::fromUtf8("SÓ")};
        for (int r = 0; r < numeros.size(); ++r) {
            QVERIFY(l.proxima(&v));
            QCOMPARE(v.value(0).toString(), nomes[r]);
            QCOMPARE(v.value(2).toString(), numeros[r]);
        }
        QVERIFY(!l.proxima(&v));
    }

    void paginaDeclarada()
    {
        // the same Latin-1 bytes read as the DOS page 850 declared by the file
        const QString a = exemplo("LDID/2");
        dbf::Leitor l(a);
        QCOMPARE(l.paginaDeCodigo(), 850);
        QVector<QVariant> v;
        QVERIFY(l.proxima(&v));
        // Only the accented letters change between the two pages. The plain letters before them
        // are the same in both, so the text still starts with CONCEI.
        QVERIFY(v[1].toString() != QString("CONCEIÇÃO DE JESUS"));
        QVERIFY(v[1].toString().startsWith("CONCEI"));
    }

    void recusas_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("texto") << QByteArray("isto não é uma tabela, mas um texto qualquer bem comprido")
                               << "não é uma tabela dBASE";
        QTest::newRow("vazio") << QByteArray() << "não é uma tabela dBASE";
        // The word "cortado" is only a marker: the test swaps it for the bytes of a real table.
        QTest::newRow("cortado") << QByteArray("cortado") << "está danificada";
    }
    void recusas()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, mensagem);
        const QString a = m_pasta.file("ruim.dbf");
        if (conteudo == "cortado") {
            // a sound table with its last record cut short
            QFile f(exemplo());
            QVERIFY(f.open(QIODevice::ReadOnly));
            // A record takes 93 bytes: the deletion mark and fields of 14, 70 and 8. Dropping 30
            // bytes therefore ends the file inside the last one, with the header still whole.
            conteudo = f.readAll().chopped(30);
        }
        QFile f(a);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        f.close();
        try {
            dbf::Leitor l(a);
            QVector<QVariant> v;
            // Reads to the end, as damage in a record may only come to light when that record is
            // reached, not when the file is opened.
            while (l.proxima(&v)) {
            }
            QFAIL("a tabela foi aceita");
        } catch (const dbf::ErroDbf& e) {
            // The message must give both the name of the file and the reason.
            QVERIFY2(e.mensagem().contains("ruim.dbf") && e.mensagem().contains(mensagem), qPrintable(e.mensagem()));
        }
    }
};

QTEST_GUILESS_MAIN(TstTabelaDbf)
#include "tst_tabela_dbf.moc"
