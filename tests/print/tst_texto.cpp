/*
 * Checks how text is wrapped, cut, aligned, formatted and painted on a report page. The tests put
 * one element in a report through layoutOne, which runs the engine on a single row and hands back
 * the resulting item, and then examine its lines, text and flags in page millimetres. Formats are
 * tried both directly on DisplayFormat and through a data field, while the painting test carries a
 * laid-out item on to an image and counts dark pixels. The time zone is set first because some
 * date rows rely on a midnight that São Paulo skipped.
 */
#include "ReportFixtures.h"

#include "print/PagePainter.h"
#include "print/ReportEngine.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace zentra;
using namespace zentra::print;

namespace {

const QString Longo = QStringLiteral(
    "Amostra com discreto componente inflamatório; recomenda-se repetir o exame em seis meses "
    "conforme as diretrizes do programa, com atenção à adequabilidade da coleta e ao preenchimento "
    "correto da requisição pela unidade de saúde.");

// Lays out one element alone in a detail band at the page's body corner (10, 10).
PageItem layoutOne(const std::function<Element&(Band&)>& add, const QVariantMap& row = {})
{
    Report r;
    r.detail().height = 100;
    // The name is set on the reference the callback returns, so the lambdas declare Element& as
    // their return type; with a copy the element in the band would stay unnamed and find would
    // miss it.
    add(r.detail()).named(QStringLiteral("alvo"));
    ListSource src({row});
    const PageModel m = ReportEngine::run(r, src);
    const PageItem* it = m.pages.value(0).find(QStringLiteral("alvo"));
    return it ? *it : PageItem();
}

// Tells whether the lines lie in the item's box: horizontally by origin and width, with 0.01 mm of
// slack, and vertically by the baseline alone, so descenders are not measured. The last argument
// is added to the bottom edge as plain millimetres. An item without lines passes, so callers also
// check the number of lines.
bool insideBox(const PageItem& it, double lineHeightFraction = 0.0)
{
    for (const TextLine& l : it.lines) {
        if (l.origin.x() < it.rect.left() - 0.01 || l.origin.x() + l.width > it.rect.right() + 0.01)
            return false;
        if (l.origin.y() < it.rect.top() || l.origin.y() > it.rect.bottom() + lineHeightFraction)
            return false;
    }
    return true;
}

// Dark pixels of `img` outside `box` (in pixels).
int inkOutside(const QImage& img, const QRect& box)
{
    // Pixels of grey 200 or lighter are ignored, which leaves out the palest antialiased edges. An
    // empty rectangle contains no point, so passing QRect() counts the ink of the whole image.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!box.contains(x, y) && qGray(img.pixel(x, y)) < 200)
                ++n;
    return n;
}

} // namespace

class TstTexto : public QObject {
    Q_OBJECT

private slots:
    // the local time of a state that kept summer time
    void initTestCase() { qputenv("TZ", "America/Sao_Paulo"); }

    void quebraDentroDaCaixa()
    {
        const PageItem it = layoutOne([](Band& b) -> Element& {
            return b.addText(QRectF(0, 0, 50, 60), Longo).wrap();
        });
        QVERIFY(it.lines.size() > 3);
        QVERIFY(!it.truncated);
        QVERIFY(!it.clip);
        QVERIFY(insideBox(it));
        // every word printed, in order
        QStringList palavras;
        for (const TextLine& l : it.lines)
            palavras << l.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Comparing lists of words leaves the break positions free but catches a word lost,
        // repeated, split or out of order.
        QCOMPARE(palavras, Longo.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        // lines stack downwards at a fixed spacing
        const double passo = it.lines[1].origin.y() - it.lines[0].origin.y();
        QVERIFY(passo > 2 && passo < 6);
        for (int i = 2; i < it.lines.size(); ++i)
            QVERIFY(qAbs(it.lines[i].origin.y() - it.lines[i - 1].origin.y() - passo) < 1e-6);
    }

    // The same text in a box only 9 mm high: whole lines are dropped and truncated is set, instead
    // of letting a line stick out.
    void textoMaiorQueACaixaECortado()
    {
        const PageItem it = layoutOne([](Band& b) -> Element& {
            return b.addText(QRectF(0, 0, 50, 9), Longo).wrap();
        });
        QVERIFY(it.truncated);
        QVERIFY(it.lines.size() >= 1);
        // only whole lines that fit: the last descends no lower than the box
        const double passo = it.lines.size() > 1 ? it.lines[1].origin.y() - it.lines[0].origin.y() : 4.0;
        // With a step of 4 mm, for instance, two lines take 8 mm and pass, while three would take
        // 12 and fail.
        QVERIFY(it.lines.size() * passo <= 9.0 + 0.01);
        QVERIFY(insideBox(it));
        QVERIFY(it.shownText().size() < Longo.size());
    }

    // Without wrapping, a long text stays one line that keeps its full width, over 30 mm, and the
    // item is marked clip. A text that fits is not marked.
    void semQuebraCortaNaLargura()
    {
        const PageItem longo = layoutOne([](Band& b) -> Element& {
            return b.addText(QRectF(0, 0, 30, 5), Longo);
        });
        QCOMPARE(longo.lines.size(), 1);
        QVERIFY(longo.clip);
        QVERIFY(longo.lines[0].width > 30);

        const PageItem curto = layoutOne([](Band& b) -> Element& {
            return b.addText(QRectF(0, 0, 30, 5), QStringLiteral("Nome:"));
        });
        QCOMPARE(curto.lines.size(), 1);
        QVERIFY(!curto.clip);
    }

    void palavraMaiorQueACaixa()
    {
        const PageItem it = layoutOne([](Band& b) -> Element& {
            return b.addText(QRectF(0, 0, 15, 40), QStringLiteral("Citopatológico-histopatológico-mamografia")).wrap();
        });
        QVERIFY(it.lines.size() > 1);
        QVERIFY(insideBox(it));
        // shownText joins the lines with a line feed. With those removed the original must come
        // back, so a break inside the text adds no hyphen and loses no letter.
        QCOMPARE(it.shownText().remove(QLatin1Char('\n')), QStringLiteral("Citopatológico-histopatológico-mamografia"));
    }

    void quebrasExplicitas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("quebra");
        QTest::newRow("\\n") << QStringLiteral("Linha um\nLinha dois") << false;
        QTest::newRow("\\r") << QStringLiteral("Linha um\rLinha dois") << false;
        QTest::newRow("\\r\\n") << QStringLiteral("Linha um\r\nLinha dois") << false;
        QTest::newRow("\\n com quebra") << QStringLiteral("Linha um\nLinha dois") << true;
    }
    // The line-break styles give the same two lines, with or without wrapping; a carriage return
    // followed by a line feed is one break, not two with an empty line between.
    void quebrasExplicitas()
    {
        QFETCH(QString, texto);
        QFETCH(bool, quebra);
        const PageItem it = layoutOne([&](Band& b) -> Element& {
            return b.addText(QRectF(0, 0, 80, 20), texto).wrap(quebra);
        });
        QCOMPARE(it.shownText(), QStringLiteral("Linha um\nLinha dois"));
    }

    void alinhamento_data()
    {
        QTest::addColumn<int>("alinhamento");
        QTest::addColumn<QString>("horizontal");
        QTest::addColumn<QString>("vertical");
        QTest::newRow("esquerda, topo") << int(Qt::AlignLeft | Qt::AlignTop) << "esquerda" << "topo";
        QTest::newRow("direita, topo") << int(Qt::AlignRight | Qt::AlignTop) << "direita" << "topo";
        QTest::newRow("centro, meio") << int(Qt::AlignHCenter | Qt::AlignVCenter) << "centro" << "meio";
        QTest::newRow("direita, base") << int(Qt::AlignRight | Qt::AlignBottom) << "direita" << "base";
    }
    void alinhamento()
    {
        QFETCH(int, alinhamento);
        QFETCH(QString, horizontal);
        QFETCH(QString, vertical);
        const QRectF caixa(20, 5, 60, 20); // page: x 30..90, y 15..35
        const PageItem it = layoutOne([&](Band& b) -> Element& {
            return b.addText(caixa, QStringLiteral("São João")).align(Qt::Alignment(alinhamento)).padded(1);
        });
        QCOMPARE(it.rect, QRectF(30, 15, 60, 20));
        QCOMPARE(it.lines.size(), 1);
        const TextLine& l = it.lines[0];
        const double esquerda = l.origin.x() - 31, direita = 89 - (l.origin.x() + l.width);
        if (horizontal == QLatin1String("esquerda"))
            QVERIFY(qAbs(esquerda) < 0.01);
        else if (horizontal == QLatin1String("direita"))
            QVERIFY(qAbs(direita) < 0.01);
        else
            QVERIFY(qAbs(esquerda - direita) < 0.01);
        // baseline: near the top, the middle or the bottom of the padded box (16..34)
        if (vertical == QLatin1String("topo"))
            QVERIFY(l.origin.y() > 16 && l.origin.y() < 21);
        else if (vertical == QLatin1String("meio"))
            QVERIFY(l.origin.y() > 23 && l.origin.y() < 28);
        else
            QVERIFY(l.origin.y() > 30 && l.origin.y() < 34);
    }

    void formatos_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<QString>("esperado");
        // The order matters: formatos() switches on the plain numbers, from Data as 1 to DataHora
        // as 6, and Simples, 0, falls to the default format.
        enum { Simples, Data, Hora, Numero0, Numero2, Mascara, DataHora };
        QTest::newRow("data ISO guardada") << QVariant("2024-02-29") << int(Data) << "" << "29/02/2024";
        QTest::newRow("QDate") << QVariant(QDate(2023, 12, 1)) << int(Data) << "" << "01/12/2023";
        QTest::newRow("data vazia") << QVariant("") << int(Data) << "" << "";
        QTest::newRow("data nula") << QVariant() << int(Data) << "" << "";
        // A text that can't be read as a date is printed as it stands, not blanked; the same goes
        // for "abc" as a number below.
        QTest::newRow("data que não é data") << QVariant("31/02") << int(Data) << "" << "31/02";
        QTest::newRow("data com padrão") << QVariant("2024-02-29") << int(Data) << "MM/yyyy" << "02/2024";
        QTest::newRow("hora") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(8, 5, 9))) << int(Hora) << "" << "08:05:09";
        QTest::newRow("número com milhar") << QVariant(1234567.891) << int(Numero2) << "" << "1.234.567,89";
        // A number held as text may have a point or a comma as its decimal mark; both print with a
        // comma, so 12.5 becomes 12,50.
        QTest::newRow("número em texto") << QVariant("12.5") << int(Numero2) << "" << "12,50";
        QTest::newRow("número com vírgula") << QVariant("7,25") << int(Numero2) << "" << "7,25";
        QTest::newRow("inteiro") << QVariant(1500) << int(Numero0) << "" << "1.500";
        QTest::newRow("não é número") << QVariant("abc") << int(Numero0) << "" << "abc";
        QTest::newRow("CNPJ") << QVariant("11222333000181") << int(Mascara) << "99.999.999/9999-99;0" << "11.222.333/0001-81";
        // An empty value prints nothing, not the bare separators of the mask.
        QTest::newRow("CNPJ vazio") << QVariant("") << int(Mascara) << "99.999.999/9999-99;0" << "";
        QTest::newRow("CEP") << QVariant("01310100") << int(Mascara) << "99999-999;0" << "01310-100";
        QTest::newRow("simples: texto") << QVariant("São João") << int(Simples) << "" << QStringLiteral("São João");
        QTest::newRow("simples: QDate") << QVariant(QDate(2024, 3, 5)) << int(Simples) << "" << "05/03/2024";
        QTest::newRow("simples: real") << QVariant(2.5) << int(Simples) << "" << "2,5";
        // a day alone is its midnight, even one the local summer time skips
        // (São Paulo, 04/11/2018: the clocks went from 23:59 to 01:00)
        QTest::newRow("dia sem meia-noite local, texto") << QVariant("2018-11-04") << int(DataHora) << "" << "04/11/2018 00:00:00";
        QTest::newRow("dia sem meia-noite local, QDate") << QVariant(QDate(2018, 11, 4)) << int(DataHora) << "" << "04/11/2018 00:00:00";
        QTest::newRow("dia sem meia-noite local, data") << QVariant("2018-11-04") << int(Data) << "" << "04/11/2018";
        QTest::newRow("dia sem meia-noite local, QDate como data") << QVariant(QDate(2018, 11, 4)) << int(Data) << "" << "04/11/2018";
        QTest::newRow("data e hora em texto") << QVariant("2018-11-03T23:30:00") << int(DataHora) << "" << "03/11/2018 23:30:00";
    }
    void formatos()
    {
        QFETCH(QVariant, valor);
        QFETCH(int, tipo);
        QFETCH(QString, parametro);
        QFETCH(QString, esperado);
        DisplayFormat f;
        switch (tipo) {
        case 1: f = parametro.isEmpty() ? DisplayFormat::date() : DisplayFormat::date(parametro); break;
        case 2: f = DisplayFormat::time(); break;
        case 3: f = DisplayFormat::number(0); break;
        case 4: f = DisplayFormat::number(2); break;
        case 5: f = DisplayFormat::mask(parametro); break;
        case 6: f = DisplayFormat::dateTime(); break;
        default: break;
        }
        QCOMPARE(f.apply(valor), esperado);
        // and through a field on a page
        const PageItem it = layoutOne([&](Band& b) -> Element& {
            return b.addField(QRectF(0, 0, 80, 5), QStringLiteral("V"), f);
        }, {{QStringLiteral("V"), valor}});
        QCOMPARE(it.text, esperado);
    }

    void campoComModelo_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("preenchido") << QVariant("3550308") << "Mun: 3550308 -";
        QTest::newRow("vazio") << QVariant() << "Mun:  -";
    }
    // The element's text acts as a template in which %1 takes the field's value; an unset value
    // leaves the surrounding text, hence the two spaces in the second row. The field is asked for
    // as c_ibge while the row has C_IBGE, so the lookup must ignore case.
    void campoComModelo()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, esperado);
        const PageItem it = layoutOne([](Band& b) -> Element& {
            Element& e = b.addField(QRectF(0, 0, 80, 5), QStringLiteral("c_ibge"));
            e.text = QStringLiteral("Mun: %1 -");
            return e;
        }, {{QStringLiteral("C_IBGE"), valor}});
        QCOMPARE(it.text, esperado);
    }

    void pinturaNaoSaiDaCaixa_data()
    {
        QTest::addColumn<bool>("quebra");
        QTest::newRow("uma linha longa") << false;
        QTest::newRow("muitas linhas") << true;
    }
    void pinturaNaoSaiDaCaixa()
    {
        // Painted at 10 px/mm: a long text in a 30 x 8 mm box leaves no ink outside it.
        QFETCH(bool, quebra);
        // The text is doubled and set at size 12 so that it overflows either way: in width without
        // wrapping, in height with it.
        PageItem it = layoutOne([&](Band& b) -> Element& {
            return b.addText(QRectF(0, 0, 30, 8), Longo + QStringLiteral(" ") + Longo).wrap(quebra).size(12);
        });
        QVERIFY(it.clip || it.truncated);
        Page page;
        page.size = QSizeF(60, 40);
        // Lines carry page coordinates of their own, so their origins must move by the same 5 mm
        // as the box, or the text would be painted away from it.
        it.rect.translate(-5, -5); // box at 5..35 x 5..13 mm
        for (TextLine& l : it.lines)
            l.origin -= QPointF(5, 5);
        page.items << it;
        QImage img(600, 400, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is read.
            QPainter p(&img);
            PagePainter::paint(p, page, 10.0);
        }
        const QRect caixa(50, 50, 300, 80);
        // One pixel of margin allows for antialiasing at the edge of the box, which is 300 x 80 px
        // at this scale.
        QCOMPARE(inkOutside(img, caixa.adjusted(-1, -1, 1, 1)), 0);
        QVERIFY(inkOutside(img, QRect()) > 100); // and the text is there
    }
};

// Supplies a main with a GUI application, which fonts and painting need. The moc include after it
// is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstTexto)
#include "tst_texto.moc"
