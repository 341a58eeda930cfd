// The BPA file and the remittance report on their own: number fields, the
// control values, the header and detail layouts, the writers.
#include "BaseBpa.h"
#include "services/Bpa.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QtTest>

using namespace zentra;

namespace {

// Builds a fresh header by value for each caller, so a test can change its copy without touching
// the others. Control values 053 and 1116 are those expected for the two-line case in
// controle_data(), and registros is 3 because the header counts as a record beside its two detail
// lines.
CabecalhoBpa cabecalho()
{
    CabecalhoBpa c;
    c.controleA = "053";
    c.competencia = "200107";
    c.registros = 3;
    c.folhas = 1;
    c.controleB = "1116";
    c.nome = "LAB";
    c.sigla = "LABX";
    c.cgc = "11222333000181";
    c.destino = "SMS";
    c.orgdes = "M";
    return c;
}

} // namespace

// Qt Test runs the private slots as tests. Where a slot has a twin ending in _data, the twin runs
// first and the test then repeats once per row. The class has no fields, so every case builds its
// own input and the slots do not depend on their order.
class TstBpaArquivos : public QObject {
    Q_OBJECT

private slots:
    void zeros_data()
    {
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("texto");
        QTest::newRow("completa com zeros") << qint64(5) << 3 << "005";
        QTest::newRow("zero") << qint64(0) << 2 << "00";
        // n is a minimum width: digits beyond it are kept, so cutting to a fixed field has to
        // happen in the caller.
        QTest::newRow("mais dígitos que n fica inteiro") << qint64(123456) << 3 << "123456";
        // The minus sign is not counted in n: three digits come out after it, four characters in
        // all.
        QTest::newRow("negativo") << qint64(-7) << 3 << "-007";
        QTest::newRow("64 bits") << qint64(144444464) << 12 << "000144444464";
    }
    void zeros()
    {
        QFETCH(qint64, valor);
        QFETCH(int, n);
        QFETCH(QString, texto);
        QCOMPARE(Formata_Zeros(valor, n), texto);
    }

    void controle_data()
    {
        QTest::addColumn<QList<qint64>>("linhas"); // procedure, quantity, ...
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // With nothing added both sums are 0, and B still reads 1111 because that base is added to
        // its remainder.
        QTest::newRow("sem linhas") << QList<qint64>{} << "000" << "1111";
        // v = 11111113 (even, x3) and 22222225 (odd, x5)
        QTest::newRow("duas linhas") << QList<qint64>{11111111, 2, 22222222, 3} << "053" << "1116";
        // 1110 + 1 = 1111: B wraps to its lowest value; A = 1111 * 5 mod 999
        QTest::newRow("soma múltipla de 1111") << QList<qint64>{1110, 1} << "560" << "1111";
        // 1109 + 1 = 1110: B reaches its highest value
        QTest::newRow("B no máximo") << QList<qint64>{1109, 1} << "555" << "2221";
        // sums beyond 32 bits: 5000 lines of 33333333 x 999998
        QTest::newRow("somas grandes") << [] {
            QList<qint64> l;
            for (int i = 0; i < 5000; ++i)
                l << 33333333 << 999998;
            return l;
        }() << "480" << "1160";
    }
    void controle()
    {
        QFETCH(QList<qint64>, linhas);
        QFETCH(QString, a);
        QFETCH(QString, b);
        ControleBpa c;
        // The list is flat, procedure then quantity, so the step is two. Testing i + 1 keeps the
        // second index in range and lets the empty list add nothing.
        for (int i = 0; i + 1 < linhas.size(); i += 2)
            c.acrescentar(linhas[i], linhas[i + 1]);
        QCOMPARE(c.campoA(), a);
        QCOMPARE(c.campoB(), b);
    }

    void linhaDeDetalhe_data()
    {
        QTest::addColumn<QString>("ups");
        QTest::addColumn<QString>("atividade");
        QTest::addColumn<QString>("faixa");
        QTest::addColumn<int>("folha");
        QTest::addColumn<int>("sequencia");
        QTest::addColumn<qint64>("quantidade");
        QTest::addColumn<QString>("linha");
        // The 44 characters split as UPS 7, period 6, sheet 3, sequence 2, procedure 8, activity
        // 2, four zeros, age band 2, quantity 6, then NSR and a space.
        QTest::newRow("campos completos") << "2077485" << "81" << "61" << 601 << 20 << qint64(1234)
                                          << "2077485200107601201201101081000061001234NSR ";
        // Blanks around the UPS are dropped before padding, so " 12345 " becomes 0012345.
        QTest::newRow("números curtos ganham zeros") << " 12345 " << "5" << "7" << 1 << 1 << qint64(1)
                                                     << "0012345200107001011201101005000007000001NSR ";
        // A UPS that does not parse as a number gives seven zeros; the line keeps its width and no
        // error is raised.
        QTest::newRow("UPS que não é número") << "ABC1234" << "81" << "72" << 999 << 3 << qint64(2)
                                              << "0000000200107999031201101081000072000002NSR ";
        // An overlong quantity keeps its first six digits and loses the last ones: 12345678 is
        // written as 123456.
        QTest::newRow("número longo cortado no início")
            << "2077485" << "81" << "61" << 601 << 1 << qint64(12345678) << "2077485200107601011201101081000061123456NSR ";
    }
    void linhaDeDetalhe()
    {
        QFETCH(QString, ups);
        QFETCH(QString, atividade);
        QFETCH(QString, faixa);
        QFETCH(int, folha);
        QFETCH(int, sequencia);
        QFETCH(qint64, quantidade);
        QFETCH(QString, linha);
        const QString l = Grava_Linha_BPA(ups, "200107", folha, sequencia, "12011010", atividade, faixa, quantidade);
        QCOMPARE(l, linha);
        QCOMPARE(l.size(), 44);
    }

    void cabecalhoCortaEPreenche()
    {
        CabecalhoBpa c = cabecalho();
        c.nome = "INSTITUTO DE CITOPATOLOGIA E ANATOMIA PATOLOG"; // 45
        c.registros = 24;
        c.folhas = 2;
        // Fixed widths: *S, A 3, period 6, records 6, sheets 6, B 4, name 30, sigla 6, CGC 14,
        // destination 40 and sphere 1, 118 in total. The name starts at offset 27 and the sigla at
        // 57, the offsets used in camposLongosOuQuebrados().
        const QString esperado = "*S053200107000024000002" "1116" "INSTITUTO DE CITOPATOLOGIA E A" "LABX  "
                                 "11222333000181" "SMS                                     " "M";
        QCOMPARE(c.texto(), esperado);
        // with no destination sphere the line is one character shorter
        c.orgdes.clear();
        QCOMPARE(c.texto(), esperado.chopped(1));
    }

    // Stored values longer than their fields, with line breaks and characters
    // outside Latin-1: every line keeps its width, the file has exactly the
    // lines its header counts, and the report keeps its line count.
    void camposLongosOuQuebrados()
    {
        test::TempFolder dir;
        CabecalhoBpa c = cabecalho();
        c.nome = QString("LABORATÓRIO DE CITOPATOLOGIA\nCLÍNICA São Lucas \u0150 e Anexos").leftJustified(60, 'X');
        QCOMPARE(c.nome.size(), 60);
        c.sigla = "LAB\r\nXYZ";
        c.cgc = "11.222.333/0001-81";
        c.destino = "SECRETARIA MUNICIPAL DE SAÚDE\r\nDE SÃO PAULO - COORDENAÇÃO \u20ac";
        c.orgdes = "ME";
        QStringList linhas;
        // Twenty lines go on each sheet, so 84 lines fill sheets 601 to 604 and leave four on 605.
        // The sequence restarts at 1 on each sheet.
        for (int i = 1; i <= 84; ++i)
            linhas << Grava_Linha_BPA("2077485", "200107", 601 + (i - 1) / 20, (i - 1) % 20 + 1, "12011010", "81",
                                      QString::number(60 + i % 12), i);
        // The header counts itself, so 84 detail lines make 85 records.
        c.registros = linhas.size() + 1;
        const QString arq = dir.file("PALABX.071");
        Grava_Arquivo_BPA(c, linhas, arq);
        const QByteArray bytes = test::conteudo(arq);
        QVERIFY(bytes.endsWith("\r\n"));
        // Counting CR and LF separately shows that no break from the name, sigla or destination
        // reached the file: one extra would push the count past 85.
        QCOMPARE(bytes.count('\r'), c.registros);
        QCOMPARE(bytes.count('\n'), c.registros);
        // Only the final CR LF is removed before splitting on LF, so each line but the last still
        // ends in CR. That is why the loop below expects 45 bytes, and 44 for the last line.
        const QList<QByteArray> lidas = bytes.chopped(2).split('\n');
        QCOMPARE(lidas.size(), c.registros);
        QCOMPARE(lidas[0].size(), 118 + 1); // with its CR
        QCOMPARE(lidas[0].mid(27, 30), QByteArray("LABORAT\xd3RIO DE CITOPATOLOGIA C"));
        // Each break character becomes one space, so CR LF leaves two. The cut to six characters
        // comes after that, giving "LAB  X".
        QCOMPARE(lidas[0].mid(57, 6), QByteArray("LAB  X"));
        QCOMPARE(lidas[0].right(2), QByteArray("M\r"));
        for (int i = 1; i < lidas.size(); ++i)
            QCOMPARE(lidas[i].size(), i + 1 < lidas.size() ? 44 + 1 : 44);

        // In the long name above, this character fell beyond the 30 that are kept. Here it lies
        // inside the field, and texto() itself already returns a question mark in its place, one
        // for one, so the width holds.
        c.nome = QString("LAB \u0150").leftJustified(30, 'Y');
        QCOMPARE(c.texto().mid(27, 30), "LAB ?" + QString(25, 'Y'));

        const QString rel = dir.file("RELABX.071");
        Grava_Relatorio_Remessa(c, "PALABX.071", rel, {1, 2, 3, 4, 5}, "1", "0");
        const QStringList r = QString::fromLatin1(test::conteudo(rel)).split("\r\n");
        // 36 fixed lines, five totals for installation type 1 with module 0, and five closing
        // entries. An unreplaced line break in a field would raise this number and shift the
        // indexes checked below.
        QCOMPARE(r.size(), 36 + 5 + 5);
        QCOMPARE(r[6], "SIGLA   : LAB  X");
        QCOMPARE(r[17], QString::fromUtf8("NOME    : SECRETARIA MUNICIPAL DE SAÚDE  DE SÃO PA"));
        QCOMPARE(r[19], QString::fromUtf8("ORGÃO (M)UNICIPAL OU (E)STADUAL : M"));
    }

    void nomesDosArquivos()
    {
        // The extension is the two month digits followed by the last argument: 200107 with 1 gives
        // .071, and 200212 with 3 gives .123. The year does not appear in the name.
        QCOMPARE(nomeArquivoBpa("LABX", "200107", 1), "PALABX.071");
        QCOMPARE(nomeRelatorioRemessa("LABX", "200107", 1), "RELABX.071");
        QCOMPARE(nomeArquivoBpa("AB", "200212", 3), "PAAB.123");
    }

    void arquivoLatin1ComCrLfSubstituiOAnterior()
    {
        test::TempFolder dir;
        const QString arq = dir.file("PALABX.071");
        QFile antigo(arq);
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        // The old file is far longer than the 166 bytes written next, so a writer that failed to
        // truncate or replace it would leave trailing x bytes and fail the whole-content
        // comparison.
        antigo.write(QByteArray(5000, 'x'));
        antigo.close();
        CabecalhoBpa c = cabecalho();
        c.nome = "LABORATÓRIO SÃO LUCAS";
        c.registros = 2;
        Grava_Arquivo_BPA(c, {"2077485200107601011201101081000061000001NSR "}, arq);
        QCOMPARE(test::conteudo(arq), QByteArray("*S0532001070000020000011116LABORAT\xd3RIO S\xc3O LUCAS         LABX  "
                                      "11222333000181SMS                                     M\r\n"
                                      "2077485200107601011201101081000061000001NSR \r\n"));
    }

    void escritaImpossivelNomeiaOArquivo()
    {
        test::TempFolder dir;
        const QString arq = dir.file("nao/existe/PALABX.071");
        try {
            Grava_Arquivo_BPA(cabecalho(), {}, arq);
            // QFAIL records the failure when the writer returns normally; the test passes only
            // through the catch, where the message, decoded as UTF-8, must contain the full path.
            QFAIL("gravou numa pasta que não existe");
        } catch (const std::runtime_error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(arq), e.what());
        }
    }

    // On a full disk both writers fail naming the file, and the file of the
    // same name from an earlier run stays byte for byte.
    void discoCheioMantemOAnterior_data()
    {
        QTest::addColumn<bool>("relatorio");
        QTest::newRow("arquivo BPA") << false;
        QTest::newRow("relatório de remessa") << true;
    }
    void discoCheioMantemOAnterior()
    {
        QFETCH(bool, relatorio);
        test::TempFolder dir;
        test::DiscoPequeno disco(dir.file("BPA"), 64);
        // Where the small disk cannot be mounted, the case is skipped with the reason instead of
        // failing.
        if (!disco.montado())
            QSKIP(qPrintable(disco.motivo()));
        const QString arq = disco.pasta() + (relatorio ? "/RELABX.071" : "/PALABX.071");
        const QByteArray antigo = "*S053200107000002000001" + QByteArray(2000, 'x') + "\r\n";
        {
            // The inner block makes the QFile destructor flush and close the old file before the
            // disk is filled; otherwise its bytes might still be buffered when space runs out.
            QFile f(arq);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(antigo);
        }
        QVERIFY(disco.encher());
        QStringList linhas;
        for (int i = 0; i < 200; ++i)
            linhas << "2077485200107601011201101081000061000001NSR ";
        try {
            if (relatorio)
                Grava_Relatorio_Remessa(cabecalho(), "PALABX.071", arq, {1, 2, 3, 4, 5}, "1", "0");
            else
                Grava_Arquivo_BPA(cabecalho(), linhas, arq);
            QFAIL("gravou num disco cheio");
        } catch (const std::runtime_error& e) {
            const QString msg = QString::fromUtf8(e.what());
            QVERIFY2(msg.startsWith("Não foi possível gravar o arquivo " + arq + ": disco cheio."), e.what());
            QVERIFY2(msg.contains("Libere espaço no disco"), e.what());
        }
        QCOMPARE(test::conteudo(arq), antigo);
        // Hidden files are listed too, so a partial or temporary file left by the failed write
        // would show up. Only the earlier file and the filler may remain; name order puts capitals
        // before lowercase.
        QCOMPARE(QDir(disco.pasta()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({QFileInfo(arq).fileName(), "enchimento"}));
    }

    // The totals block by installation type and module; the rest of the
    // report is compared whole against the expected files in tst_bpa.
    void totaisDoRelatorio_data()
    {
        QTest::addColumn<QString>("inst");
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QStringList>("totais");
        const QString mam = "MAMA - MAMOGRAFIAS     : 1", citm = "     - CITOPATOLOGIAS  : 2",
                      hism = "     - HISTOPATOLOGIAS : 3", citc = "COLO - CITOPATOLOGIAS  : 4",
                      hisc = "     - HISTOPATOLOGIAS : 5";
        // The five numbers passed to the writer are distinct, so each label proves which position
        // it prints. Module 0 prints both groups, 1 only COLO and 2 only MAMA.
        QTest::newRow("os dois módulos") << "1" << "0" << QStringList{mam, citm, hism, citc, hisc};
        QTest::newRow("colo") << "1" << "1" << QStringList{citc, hisc};
        QTest::newRow("mama") << "1" << "2" << QStringList{mam, citm, hism};
        // An unknown module prints no totals but still produces the report, with the closing text
        // directly after the 36 fixed lines.
        QTest::newRow("módulo desconhecido") << "1" << "7" << QStringList{};
        // Installation type 5 narrows the block to the COLO cytology count even though module 0
        // would otherwise print all five.
        QTest::newRow("monitoramento externo") << "5" << "0" << QStringList{citc};
    }
    void totaisDoRelatorio()
    {
        QFETCH(QString, inst);
        QFETCH(QString, modulo);
        QFETCH(QStringList, totais);
        test::TempFolder dir;
        const QString arq = dir.file("RELABX.071");
        Grava_Relatorio_Remessa(cabecalho(), "PALABX.071", arq, {1, 2, 3, 4, 5}, inst, modulo);
        const QStringList linhas = QString::fromLatin1(test::conteudo(arq)).split("\r\n");
        QCOMPARE(linhas.size(), 36 + totais.size() + 5); // the last CR LF leaves an empty entry
        QCOMPARE(linhas.mid(36, totais.size()), totais);
        QCOMPARE(linhas.mid(36 + totais.size()),
                 QStringList({"", "", "", "(ENCAMINHAR ESTE RELAT\u00d3RIO JUNTAMENTE COM O DISQUETE DE BPA(s) GERADO.)", ""}));
        // The header has registros 3 and folhas 1, so the printed 2 is neither field as it stands;
        // it equals the records less the header, 3 - 1.
        QCOMPARE(linhas[32], "BPA(S)              : 2");
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstBpaArquivos)
#include "tst_bpa_arquivos.moc"
