// The breast follow-up screen: its texts, the result choices each exam type
// puts in "Dados do laudo" and the headings it shows, the inert commands,
// and what stays on screen from one opening to the next.
#include "followup/TFRM_segmento.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QtTest>

using namespace zentra;

namespace {

// Finds a control by object name at whatever depth under dono, and ends the whole run through
// qFatal when there is none. Callers can therefore use the result without a null check. Without an
// explicit type the search is for a plain QWidget, which is enough for geometry, visibility and
// further searches inside a group.
template <class T = QWidget>
T* achar(const QWidget& dono, const char* nome)
{
    T* w = dono.findChild<T*>(QString::fromLatin1(nome));
    if (!w)
        qFatal("sem o controle %s", nome);
    return w;
}

// Keeps the order of the list given, so laudoPorExame can compare position as well as wording.
QStringList textosDe(const QList<QAbstractButton*>& botoes)
{
    QStringList r;
    for (QAbstractButton* b : botoes)
        r << b->text();
    return r;
}

// The texts of the headings of "Dados do laudo" that can be seen, sorted.
QStringList titulosVisiveis(const TFRM_segmento& tela)
{
    QStringList r;
    // isVisibleTo(laudo) asks whether a heading would show if the group did. That gives a useful
    // answer on a screen that was not shown, as in estadoInicial, where isVisible() would be false
    // for all labels.
    QWidget* laudo = achar(tela, "RGP_laudo");
    for (QLabel* l : laudo->findChildren<QLabel*>())
        if (l->isVisibleTo(laudo))
            r << l->text();
    // Sorting takes the creation order of the labels out of the comparison, so expected lists must
    // be sorted the same way. Repeated headings are kept, which lets a test count them.
    r.sort();
    return r;
}

// Matches the whole caption exactly and returns the first hit, so it suits groups whose captions
// differ, such as RGP_exame and RGP_visualizar. The mammography results repeat their texts for the
// two breasts and have to be reached by index instead.
QRadioButton* radio(const QWidget& grupo, const QString& texto)
{
    for (QRadioButton* r : grupo.findChildren<QRadioButton*>())
        if (r->text() == texto)
            return r;
    // qFatal does not come back; the return after it merely gives the function a value on that
    // path.
    qFatal("sem a opção %s", qPrintable(texto));
    return nullptr;
}

// A click on the indicator of a radio button or check box (a choice wider
// than its text takes no click at its middle).
void clica(QAbstractButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
}

// Goes through a mouse click rather than setChecked, so the choice reaches the screen the way a
// user makes it. Results read with escolhasLaudo() before this call belong to the earlier exam
// type and must be read again.
void escolheExame(const TFRM_segmento& tela, const QString& exame)
{
    clica(radio(*achar(tela, "RGP_exame"), exame));
}

// Everything the user can see or change on the screen, one line per control.
QStringList estado(const TFRM_segmento& tela)
{
    // The snapshot is a flat list of texts, so two of them can go straight into QCOMPARE, which
    // reports the first entry that differs. Controls added or removed in between show up too,
    // because the list changes its length.
    QStringList r;
    for (QLineEdit* e : tela.findChildren<QLineEdit*>())
        r << e->objectName() + QLatin1Char('=') + e->text();
    // Records the position and the number of items: the second of two municipalities gives
    // "CBX_municipio=1/2". Refilling a list with another number of items is thus noticed even if
    // the index stays.
    for (QComboBox* c : tela.findChildren<QComboBox*>())
        r << c->objectName() + QStringLiteral("=%1/%2").arg(c->currentIndex()).arg(c->count());
    // Plain push buttons hold no checked state and are passed over; radio buttons and check boxes
    // remain.
    for (QAbstractButton* b : tela.findChildren<QAbstractButton*>())
        if (b->isCheckable())
            r << b->objectName() + QLatin1Char(':') + b->text() + QLatin1Char('=') + QString::number(b->isChecked());
    // Label visibility is taken relative to the screen, so it does not depend on the window being
    // open. The window's own state has its separate "visivel" entry at the end.
    for (QLabel* l : tela.findChildren<QLabel*>())
        r << l->objectName() + QLatin1Char(':') + l->text() + QLatin1Char('=') +
                 QString::number(l->isVisibleTo(&tela));
    r << QStringLiteral("pagina=%1").arg(achar<QTabWidget>(tela, "PGC_paginas")->currentIndex());
    r << QStringLiteral("visivel=%1").arg(tela.isVisible());
    return r;
}

// The choices for one breast. The blanks that open each text leave room for a separate category
// label laid over them; legendasDasCategorias measures 24 blanks, so changing their number here or
// on the screen affects that test as well.
const QStringList kMamografia = {
    QStringLiteral("                        - Achados mamográficos provavelmente"),
    QStringLiteral("                        - Achados mamográficos suspeitos"),
    QStringLiteral("                        - Achados mamográficos altamente suspeitos"),
};

// The captions both context menus must show, in this order. menusInertes compares the complete
// list.
const QStringList kComandos = {QStringLiteral("Novo"),     QStringLiteral("Alterar"),
                               QStringLiteral("Excluir"),  QStringLiteral("Salvar"),
                               QStringLiteral("Cancelar"), QStringLiteral("Sair")};

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus _data first
// to get its rows. The tests build their own screen on the stack, so nothing chosen in one row
// reaches the next and no init step is needed.
class TstSegmento : public QObject {
    Q_OBJECT
private slots:
    void estadoInicial();
    void textos_data();
    void textos();
    void laudoPorExame_data();
    void laudoPorExame();
    void legendasDasCategorias();
    void comandosInertes_data();
    void comandosInertes();
    void menusInertes_data();
    void menusInertes();
    void sairFechaEGuardaODigitado();
    void municipios_data();
    void municipios();
    void enterPassaAoProximoControle();
};

// The screen is examined without being shown, which is why visibility is asked relative to a
// parent here.
void TstSegmento::estadoInicial()
{
    TFRM_segmento tela;
    QCOMPARE(tela.windowTitle(), QStringLiteral("Seguimento"));
    auto* paginas = achar<QTabWidget>(tela, "PGC_paginas");
    QStringList abas;
    for (int i = 0; i < paginas->count(); ++i)
        abas << paginas->tabText(i);
    QCOMPARE(abas, QStringList({QStringLiteral("Paciente"), QStringLiteral("Unidade de Saúde"),
                                QStringLiteral("Seguimento"), QStringLiteral("Seguimento(Tratamento)")}));
    // The screen opens on the third tab, not the first; sairFechaEGuardaODigitado relies on this
    // difference when it moves to another page.
    QCOMPARE(paginas->currentWidget()->objectName(), QStringLiteral("TAB_seguimento"));

    QCOMPARE(tela.exame(), TFRM_segmento::Exame::Nenhum);
    for (QRadioButton* r : achar(tela, "RGP_exame")->findChildren<QRadioButton*>())
        QVERIFY2(!r->isChecked(), qPrintable(r->text()));
    QVERIFY(tela.escolhasLaudo().isEmpty());
    // findChildren also returns hidden widgets, so a count of zero means the result buttons do not
    // exist yet, not just that they are out of sight. They come into being when an exam type is
    // chosen.
    QCOMPARE(achar(tela, "RGP_laudo")->findChildren<QRadioButton*>().size(), 0);
    QCOMPARE(titulosVisiveis(tela), QStringList());
    QVERIFY(!achar(tela, "LIN_divisor")->isVisibleTo(&tela));
}

// Captions of each area, in the order they stand.
void TstSegmento::textos_data()
{
    // Expected captions are compared character by character, including trailing blanks and
    // repeated entries such as the two "Data do exame". A caption changed on the screen has to be
    // changed here in the same form and position.
    QTest::addColumn<QString>("area");
    QTest::addColumn<QStringList>("esperados");

    QTest::newRow("pesquisa") << "GBX_pesquisa"
                              << QStringList{"Pesquisa", "Nome:", "UF", "Município", "Visuializar", "Sem segmento",
                                             "Com segmento", "Todos os registros", "Exame", "Mamografia",
                                             "Citopatologia", "Histopatologia", "Pesquisar"};
    QTest::newRow("paciente") << "TAB_paciente"
                              << QStringList{"Nome ",       "Data de nascimento", "Nome da mãe",    "Logradouro",
                                             "Número",      "Complemento",        "Bairro",         "Município",
                                             "CEP",         "Data do exame",      "Número do exame", "Data do exame"};
    QTest::newRow("unidade") << "TAB_unidade"
                             << QStringList{"Unid. de saúde:", "Código  unid. saúde", "UF", "Município",
                                            "Exame anterior", "Diagnóstico", "CNPJ - Laboratório"};
    // With no exam type chosen the report group contributes its title alone: it has no radio
    // buttons yet and its headings are hidden.
    QTest::newRow("seguimento") << "TAB_seguimento"
                                << QStringList{"Não localizado", "Óbito", "Dados do laudo"};
    QTest::newRow("tratamento") << "TAB_tratamento"
                                << QStringList{"Sem tratamento",
                                               "Encaminhada p/tratamento",
                                               "Recusa/abandono",
                                               "Outros",
                                               "Estratégia de obtenção de informação sobre o tratamento",
                                               "Dados da unidade de saúde ",
                                               "Correpondência",
                                               "Visita domiciliar",
                                               "Outras"};
}

void TstSegmento::textos()
{
    QFETCH(QString, area);
    QFETCH(QStringList, esperados);
    TFRM_segmento tela;
    // Looked up without achar so that a missing area fails this row and lets the others run.
    QWidget* w = tela.findChild<QWidget*>(area);
    QVERIFY(w);
    QStringList r;
    // Takes the title of a group box, the text of a label that was not explicitly hidden, or the
    // text of a button, and skips whatever else it is given. isHidden() is used because the screen
    // is not shown here, and isVisible() would reject all labels. Text boxes add nothing to the
    // list, hence the separate check for EDT_outras below.
    auto junta = [&r](QObject* o) {
        QString t;
        if (auto* g = qobject_cast<QGroupBox*>(o))
            t = g->title();
        else if (auto* l = qobject_cast<QLabel*>(o); l && !l->isHidden())
            t = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            t = b->text();
        // (the grid's corner button has no text)
        if (!t.isEmpty())
            r << t;
    };
    // findChildren leaves out the widget it is called on, so the area is added by hand. This is
    // what puts "Pesquisa", the title of GBX_pesquisa, first in its row.
    junta(w);
    // creation order is the reading order of each area
    for (QObject* o : w->findChildren<QObject*>())
        junta(o);
    QCOMPARE(r, esperados);
    // the "Outras" strategy has its text box beside it
    if (area == QLatin1String("TAB_tratamento"))
        QVERIFY(achar(tela, "GBX_estrategia")->findChild<QLineEdit*>(QStringLiteral("EDT_outras")));
}

void TstSegmento::laudoPorExame_data()
{
    // "antes" is an exam type chosen beforehand, or empty for a fresh screen. "naEsquerda" tells
    // how many of the choices, counted from the first, stand left of the divider; the rest stand
    // right of it.
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("exame");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("escolhas");
    QTest::addColumn<int>("naEsquerda");
    QTest::addColumn<QStringList>("titulos");

    // Three choices per breast give six buttons, with the same three texts twice.
    const QStringList mamografia = kMamografia + kMamografia;
    // Two breast headings plus four labels per side make ten entries. The repeats stay in the list
    // because titulosVisiveis does not merge equal texts.
    QStringList titulosMamografia{"Mama Direita", "Mama Esquerda"};
    for (int lado = 0; lado < 2; ++lado)
        titulosMamografia << "Categoria 3" << "benignos" << "Categoria 4" << "Categoria 5";
    titulosMamografia.sort();

    const QStringList citologia{"Tumor papilar",
                                "Tumor filóide",
                                "Carcinoma ductal",
                                "Carcinoma lobular",
                                "Outros (exclusivamente malignos)",
                                "Lesão epitelial proliferativa com atipias",
                                "Outros",
                                "Alterações celulares de significado indeterminado",
                                "Positivo para malignidade",
                                "Consistente com lesão papilar",
                                "Consistente com processo inflamatório"};
    // Headings that run over two lines are two labels on the screen, so they appear as two
    // entries. The leading blank of the continuation counts in both the comparison and the sort.
    QStringList titulosCitologia{"Padrão citopatológico de malignidade ", "indeterminada compatível com:",
                                 "Padrão citopatológico positivo para", " malignidade conpatível com:",
                                 "Padrão citopatológico suspeito para malignidade:",
                                 "Padrão citopatológico da amostra:"};
    titulosCitologia.sort();

    const QStringList histologia{"Hiperplasia ductal com atipias",
                                 "Hiperplasia lobular com atipias",
                                 "Carcinoma intraductal (in situ) de baixo grau histológico",
                                 "Carcinoma intraductal (in situ) de alto grau histológico",
                                 "Carcinoma lobular in situ",
                                 "Doença de Paget do mamilo sem tumor associado",
                                 "Carcinoma ductal infiltrante",
                                 "Carcinoma ductal infiltrante com componente intraductal ",
                                 "Carcinoma lobular invasor",
                                 "Carcinoma tubular",
                                 "Carcinoma mucossecretor",
                                 "Carcinoma medular",
                                 "Outros"};
    QStringList titulosHistologia{"Lesão de caráter benigno", "Lesão de caráter neoplásico maligno",
                                  "(tipo predominante)"};
    titulosHistologia.sort();

    // The exam type travels through the table as an int, which Qt Test can store without the enum
    // being registered as a metatype.
    const int mam = int(TFRM_segmento::Exame::Mamografia);
    const int cit = int(TFRM_segmento::Exame::Citopatologia);
    const int his = int(TFRM_segmento::Exame::Histopatologia);
    QTest::newRow("mamografia") << "" << "Mamografia" << mam << mamografia << 3 << titulosMamografia;
    QTest::newRow("citopatologia") << "" << "Citopatologia" << cit << citologia << 5 << titulosCitologia;
    QTest::newRow("histopatologia") << "" << "Histopatologia" << his << histologia << 5 << titulosHistologia;
    // These three rows replace an exam type already chosen, so that mammography, cytology and
    // histology are each left once and entered once. They catch buttons, headings or a checked
    // state surviving from the earlier type.
    QTest::newRow("citopatologia depois de mamografia")
        << "Mamografia" << "Citopatologia" << cit << citologia << 5 << titulosCitologia;
    QTest::newRow("mamografia depois de histopatologia")
        << "Histopatologia" << "Mamografia" << mam << mamografia << 3 << titulosMamografia;
    QTest::newRow("histopatologia depois de citopatologia")
        << "Citopatologia" << "Histopatologia" << his << histologia << 5 << titulosHistologia;
}

void TstSegmento::laudoPorExame()
{
    QFETCH(QString, antes);
    QFETCH(QString, exame);
    QFETCH(int, tipo);
    QFETCH(QStringList, escolhas);
    QFETCH(int, naEsquerda);
    QFETCH(QStringList, titulos);

    TFRM_segmento tela;
    // Mouse clicks and the positions measured below need a window that is shown and laid out.
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    if (!antes.isEmpty()) {
        // The first result is checked and verified before the exam type changes; otherwise finding
        // nothing checked afterwards would prove nothing.
        escolheExame(tela, antes);
        // a result chosen for the earlier type does not carry over
        clica(tela.escolhasLaudo().constFirst());
        QVERIFY(tela.escolhasLaudo().constFirst()->isChecked());
    }
    escolheExame(tela, exame);

    QCOMPARE(int(tela.exame()), tipo);
    // Read after the final choice of exam, since the buttons of the earlier type are no longer in
    // the group by then.
    const QList<QAbstractButton*> botoes = tela.escolhasLaudo();
    QCOMPARE(textosDe(botoes), escolhas);
    // the choices are every radio button of the group, none of them chosen
    QCOMPARE(achar(tela, "RGP_laudo")->findChildren<QRadioButton*>().size(), escolhas.size());
    for (QAbstractButton* b : botoes)
        QVERIFY2(!b->isChecked(), qPrintable(b->text()));
    QCOMPARE(titulosVisiveis(tela), titulos);

    // two columns either side of the divider
    QWidget* divisor = achar(tela, "LIN_divisor");
    QVERIFY(divisor->isVisible());
    // Makes the layout settle now. The buttons were created a moment ago, and without this their
    // positions could still be waiting for the event loop.
    tela.layout()->activate();
    // Divider and buttons are mapped to the coordinates of the whole screen, so they can be
    // compared whatever containers they sit in.
    const int xDivisor = divisor->mapTo(&tela, QPoint(0, 0)).x();
    for (int i = 0; i < botoes.size(); ++i) {
        const QRect r(botoes[i]->mapTo(&tela, QPoint(0, 0)), botoes[i]->size());
        QVERIFY2(botoes[i]->isVisible(), qPrintable(botoes[i]->text()));
        // QRect::right() is the last pixel inside the rectangle. With a divider at x = 500 and 2
        // wide, a left choice must end at 499 or before, and a right choice must start beyond 500
        // + 2 - 1 = 501, so at 502 or later.
        if (i < naEsquerda)
            QVERIFY2(r.right() < xDivisor, qPrintable(botoes[i]->text()));
        else
            QVERIFY2(r.left() > xDivisor + divisor->width() - 1, qPrintable(botoes[i]->text()));
    }

    // the screen fits a 1366x768 desktop less its taskbar and title bar
    const QSize minimo = tela.minimumSizeHint();
    // The height allowed is 768 - 40 - 30 = 698. Checking the minimum size hint for each exam type
    // matters because the number of choices differs: 6, 11 or 13.
    QVERIFY2(minimo.width() <= 1366 && minimo.height() <= 768 - 40 - 30,
             qPrintable(QStringLiteral("%1x%2").arg(minimo.width()).arg(minimo.height())));
}

// Each category caption stands in the blanks that open its choice, on the
// same line; "benignos" lies beneath the first choice, under its words.
void TstSegmento::legendasDasCategorias()
{
    TFRM_segmento tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    escolheExame(tela, QStringLiteral("Mamografia"));
    tela.layout()->activate();
    const QList<QAbstractButton*> botoes = tela.escolhasLaudo();
    // Guards the indexing below, where lado * 3 + i runs from 0 to 5.
    QCOMPARE(botoes.size(), 6);
    // Buttons and labels may have different parents, so their rectangles are brought to screen
    // coordinates before being compared.
    auto retangulo = [&tela](QWidget* w) { return QRect(w->mapTo(&tela, QPoint(0, 0)), w->size()); };

    const char* const lados[] = {"direita", "esquerda"};
    const char* const categorias[] = {"LBL_categoria3_", "LBL_categoria4_", "LBL_categoria5_"};
    for (int lado = 0; lado < 2; ++lado) {
        for (int i = 0; i < 3; ++i) {
            // Choices 0 to 2 belong to the right breast and 3 to 5 to the left, matching the order
            // of "lados".
            QAbstractButton* b = botoes[lado * 3 + i];
            // Builds names such as LBL_categoria3_direita. The temporary byte array lives until
            // the end of the full expression, so the pointer stays valid throughout the call.
            auto* legenda = achar<QLabel>(tela, (QByteArray(categorias[i]) + lados[lado]).constData());
            const QRect rb = retangulo(b);
            // The blank zone is worked out from the style and font in use, not from fixed pixels.
            // With a button at x = 10, an indicator of 16, a spacing of 6 and blanks 4 wide, it
            // starts at 26 and ends at 26 + 6 + 24 * 4 = 128. The caption must fit between the
            // two, or it would cover the indicator or the words.
            const int inicioTexto = rb.left() + b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b);
            const int fimBrancos = inicioTexto + b->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b) +
                                   b->fontMetrics().horizontalAdvance(QString(24, QLatin1Char(' ')));
            const QRect rl = retangulo(legenda);
            // The caption is measured by its text, not by the label's box, which may be wider; the
            // indent moves the text in from the left edge.
            const int esquerdaTexto = rl.left() + legenda->indent();
            const int direitaTexto = esquerdaTexto + legenda->fontMetrics().horizontalAdvance(legenda->text());
            QVERIFY2(esquerdaTexto >= inicioTexto && direitaTexto <= fimBrancos,
                     qPrintable(QStringLiteral("%1: %2..%3 fora de %4..%5")
                                    .arg(legenda->objectName())
                                    .arg(esquerdaTexto)
                                    .arg(direitaTexto)
                                    .arg(inicioTexto)
                                    .arg(fimBrancos)));
            // The middle height of the caption has to fall inside the button's rectangle, which is
            // what puts both on one line.
            QVERIFY2(rb.contains(QPoint(esquerdaTexto, rl.center().y())), qPrintable(legenda->objectName()));
        }
        auto* benignos = achar<QLabel>(tela, (QByteArray("LBL_benignos_") + lados[lado]).constData());
        const QRect rl = retangulo(benignos);
        // "benignos" must lie between the first and second choice of its side. Both comparisons
        // accept equality, so the rectangles may share an edge row.
        QVERIFY(rl.top() >= retangulo(botoes[lado * 3]).bottom());
        QVERIFY(rl.bottom() <= retangulo(botoes[lado * 3 + 1]).top());
        // The limit here counts the 24 blanks from the button's left edge without the indicator
        // and its spacing, so it is a looser bound than fimBrancos above.
        QVERIFY(rl.left() + benignos->indent() >=
                retangulo(botoes[lado * 3]).left() +
                    botoes[lado * 3]->fontMetrics().horizontalAdvance(QString(24, QLatin1Char(' '))));
    }
}

void TstSegmento::comandosInertes_data()
{
    QTest::addColumn<QString>("botao");
    // BTN_sair is left out: it is the enabled command and has its own test.
    for (const char* b : {"BTN_novo", "BTN_alterar", "BTN_excluir", "BTN_salvar", "BTN_cancelar", "BTN_pesquisar"})
        QTest::newRow(b) << QString::fromLatin1(b);
}

void TstSegmento::comandosInertes()
{
    QFETCH(QString, botao);
    TFRM_segmento tela;
    // The list must be filled before index 1 can be selected further down.
    tela.setMunicipios({QStringLiteral("CURITIBA"), QStringLiteral("LONDRINA")});
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    achar<QLineEdit>(tela, "EDT_nome_pesquisa")->setText(QStringLiteral("MARIA"));
    achar<QLineEdit>(tela, "EDT_nome")->setText(QStringLiteral("MARIA DA SILVA"));
    achar<QComboBox>(tela, "CBX_municipio")->setCurrentIndex(1);
    radio(*achar(tela, "RGP_visualizar"), QStringLiteral("Com segmento"))->setChecked(true);
    escolheExame(tela, QStringLiteral("Histopatologia"));
    // escolhasLaudo() is empty until an exam type is chosen, so this has to follow escolheExame.
    // Index 4 is the fifth of the 13 histology choices.
    tela.escolhasLaudo().at(4)->setChecked(true);
    achar<QCheckBox>(tela, "CHK_visita")->setChecked(true);

    // Taken with a text, a list, a radio button, a result and a check box all set, so that a
    // command which cleared or reset one of them would show.
    const QStringList antes = estado(tela);
    auto* b = tela.findChild<QPushButton*>(botao);
    QVERIFY(b);
    QVERIFY(b->isVisible());
    // A disabled button ignores the click. The comparison after it also covers the window itself,
    // since the snapshot records whether the screen is still open.
    QVERIFY(!b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(estado(tela), antes);
}

void TstSegmento::menusInertes_data()
{
    QTest::addColumn<QString>("menu");
    QTest::newRow("janela") << "MNU_popup1";
    QTest::newRow("paginas") << "MNU_popup2";
}

void TstSegmento::menusInertes()
{
    QFETCH(QString, menu);
    TFRM_segmento tela;
    auto* m = tela.findChild<QMenu*>(menu);
    QVERIFY(m);
    QStringList r;
    // actions() includes separators, so one added to a menu would appear as an extra empty text
    // and break the comparison. "Sair" is disabled here too, although the button with that caption
    // works.
    for (QAction* a : m->actions()) {
        r << a->text();
        QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    }
    QCOMPARE(r, kComandos);
}

// Uses one screen object for both openings, because what was typed is kept by the object itself.
void TstSegmento::sairFechaEGuardaODigitado()
{
    TFRM_segmento tela;
    tela.setMunicipios({QStringLiteral("CASCAVEL"), QStringLiteral("MARINGÁ")});
    // open() returns at once, unlike exec(), so the test can go on driving the dialog.
    tela.open();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));

    auto* paginas = achar<QTabWidget>(tela, "PGC_paginas");
    // Moves away from the page the screen starts on, so a reopening that went back to the start
    // would be noticed.
    paginas->setCurrentIndex(0);
    test::digita(achar(tela, "EDT_nome"), QStringLiteral("JOANA SIMÕES"));
    achar<QComboBox>(tela, "CBX_municipio")->setCurrentIndex(1);
    escolheExame(tela, QStringLiteral("Citopatologia"));
    clica(tela.escolhasLaudo().at(7));
    clica(achar<QCheckBox>(tela, "CHK_correspondencia"));
    test::digita(achar(tela, "EDT_outras"), QStringLiteral("VIZINHA"));
    // Taken while the screen is open, since the snapshot includes its visibility; the second one
    // is taken after reopening for the same reason.
    const QStringList digitado = estado(tela);

    auto* sair = achar<QPushButton>(tela, "BTN_sair");
    QVERIFY(sair->isEnabled());
    QTest::mouseClick(sair, Qt::LeftButton);
    QVERIFY(!tela.isVisible());
    QCOMPARE(tela.result(), int(QDialog::Rejected));

    tela.open();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QCOMPARE(estado(tela), digitado);
    // The snapshots would also agree if the input had never arrived. These checks on actual values
    // rule that out.
    QCOMPARE(achar<QLineEdit>(tela, "EDT_nome")->text(), QStringLiteral("JOANA SIMÕES"));
    QCOMPARE(achar<QComboBox>(tela, "CBX_municipio")->currentText(), QStringLiteral("MARINGÁ"));
    QCOMPARE(paginas->currentWidget()->objectName(), QStringLiteral("TAB_paciente"));
    QCOMPARE(tela.exame(), TFRM_segmento::Exame::Citopatologia);
    QCOMPARE(tela.escolhasLaudo().at(7)->text(), QStringLiteral("Alterações celulares de significado indeterminado"));
    QVERIFY(tela.escolhasLaudo().at(7)->isChecked());
}

void TstSegmento::municipios_data()
{
    // "escolhida" is the index selected in the first list, -1 for none, and "mostrada" the text
    // expected after the second list replaces it.
    QTest::addColumn<QStringList>("primeira");
    QTest::addColumn<int>("escolhida");
    QTest::addColumn<QStringList>("segunda");
    QTest::addColumn<QString>("mostrada");

    QTest::newRow("nenhuma escolhida") << QStringList{"ARAPONGAS", "BAURU"} << -1
                                       << QStringList{"ARAPONGAS", "BAURU", "CAMPINAS"} << "";
    QTest::newRow("escolhida presente na nova lista")
        << QStringList{"ARAPONGAS", "BAURU"} << 1 << QStringList{"AMPARO", "BAURU", "CAMPINAS"} << "BAURU";
    // ARAPONGAS, at index 0, disappears and BAURU takes its place at 0. Expecting an empty text
    // shows that the selection follows the name and not the position.
    QTest::newRow("escolhida ausente da nova lista")
        << QStringList{"ARAPONGAS", "BAURU"} << 0 << QStringList{"BAURU", "CAMPINAS"} << "";
}

void TstSegmento::municipios()
{
    QFETCH(QStringList, primeira);
    QFETCH(int, escolhida);
    QFETCH(QStringList, segunda);
    QFETCH(QString, mostrada);

    TFRM_segmento tela;
    auto* lista = achar<QComboBox>(tela, "CBX_municipio");
    QCOMPARE(lista->count(), 0);
    tela.setMunicipios(primeira);
    // A QComboBox selects its first item by itself when an empty one is filled, so -1 means the
    // screen has undone that.
    QCOMPARE(lista->currentIndex(), -1);
    lista->setCurrentIndex(escolhida);
    tela.setMunicipios(segunda);
    QStringList itens;
    for (int i = 0; i < lista->count(); ++i)
        itens << lista->itemText(i);
    // The new list replaces the old one; appended items would make it longer than "segunda".
    QCOMPARE(itens, segunda);
    QCOMPARE(lista->currentText(), mostrada);
    // the other drop-downs stay empty
    for (const char* nome : {"CBX_uf_pesquisa", "CBX_municipio_pesquisa", "CBX_uf_unidade", "CBX_municipio_unidade"})
        QCOMPARE(achar<QComboBox>(tela, nome)->count(), 0);
}

void TstSegmento::enterPassaAoProximoControle()
{
    TFRM_segmento tela;
    tela.open();
    // Keyboard focus needs an active window, not just an exposed one; hasFocus() below would
    // otherwise be false.
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    auto* nome = achar<QLineEdit>(tela, "EDT_nome_pesquisa");
    nome->setFocus();
    QVERIFY(nome->hasFocus());
    // In a QDialog the Return key normally presses the default button. Here it must leave the
    // screen open and move the focus on to the next control.
    QTest::keyClick(nome, Qt::Key_Return);
    QVERIFY(tela.isVisible());
    QVERIFY(!nome->hasFocus());
    QCOMPARE(tela.focusWidget()->objectName(), QStringLiteral("CBX_uf_pesquisa"));
}

// Supplies main() with a QApplication. The moc file is included because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_MAIN(TstSegmento)
#include "tst_segmento.moc"
