/*
 * Checks how text is made ready for storage: which characters cannot be written, how a text is
 * fitted to a fixed width, and what message the user gets. The first two checks are table-driven:
 * Qt Test runs the _data slot first, then calls the slot of the same name once per row, which
 * fetches its columns by name.
 */
#include "common/TextoArquivo.h"

#include <QtTest>

using namespace zentra;

class TstTextoArquivo : public QObject {
    Q_OBJECT

private slots:
    void naoGravaveis_data();
    void naoGravaveis();
    void campoFixo_data();
    void campoFixo();
    void mensagem();
};

void TstTextoArquivo::naoGravaveis_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("acentos do português") << QStringLiteral("JOSÉ DA CONCEIÇÃO ÀÇÕÜ ºª") << QString();
    QTest::newRow("vazio") << QString() << QString();
    // The result keeps the order of first appearance: \n comes before \r here, and the second \n
    // adds nothing.
    QTest::newRow("quebra de linha") << QStringLiteral("RUA A\nCASA 2\r\n") << QStringLiteral("\n\r");
    QTest::newRow("tabulação") << QStringLiteral("A\tB") << QStringLiteral("\t");
    QTest::newRow("aspas tipográficas, uma vez cada") << QStringLiteral("“A” “B”") << QStringLiteral("“”");
    QTest::newRow("fora do plano básico") << QStringLiteral("MARIA 😀") << QStringLiteral("😀");
    QTest::newRow("controle C1") << QStringLiteral("A\u0085B") << QStringLiteral("\u0085");
}

void TstTextoArquivo::naoGravaveis()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(caracteresNaoGravaveis(texto), esperado);
}

void TstTextoArquivo::campoFixo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("cabe") << QStringLiteral("SÃO PAULO") << 30 << QStringLiteral("SÃO PAULO");
    QTest::newRow("cortado") << QStringLiteral("ABCDEFGH") << 5 << QStringLiteral("ABCDE");
    // A width of -1 means no cut. \r and \n each become one blank, so two blanks stand before the
    // A.
    QTest::newRow("quebra vira branco") << QStringLiteral("RUA\r\nA") << -1 << QStringLiteral("RUA  A");
    // The emoji takes two UTF-16 units but gives one question mark.
    QTest::newRow("fora do Latin-1") << QStringLiteral("Ł😀x") << -1 << QStringLiteral("??x");
    QTest::newRow("largura zero") << QStringLiteral("A") << 0 << QString();
}

void TstTextoArquivo::campoFixo()
{
    QFETCH(QString, texto);
    QFETCH(int, largura);
    QFETCH(QString, esperado);
    QCOMPARE(textoParaCampoFixo(texto, largura), esperado);
}

void TstTextoArquivo::mensagem()
{
    QCOMPARE(mensagemCaracteresNaoGravaveis(QStringLiteral("Nome"), QStringLiteral("ANA")), QString());
    // The pair \r\n is reported as one line break, and the tab by its name.
    QCOMPARE(mensagemCaracteresNaoGravaveis(QStringLiteral("Endereço"), QStringLiteral("RUA “X”\r\nN\t")),
             QStringLiteral("O campo Endereço contém caracteres que não podem ser gravados: \"“\", \"”\", "
                            "quebra de linha, tabulação.\r"
                            "Use apenas letras, números e sinais do português, numa só linha."));
}

QTEST_GUILESS_MAIN(TstTextoArquivo)
#include "tst_texto_arquivo.moc"
