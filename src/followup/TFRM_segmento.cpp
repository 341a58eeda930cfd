/*
 * Builds a tabbed breast follow-up dialog in code, with a search group above the pages and a
 * column of commands beside them. The constructor assembles it through the monta* methods, which
 * create named widgets and hand them to Qt layouts that give them a parent. The part that changes
 * at run time is "Dados do laudo": checking an exam type sends its button id, cast to Exame, to
 * preencheLaudo, which deletes two column widgets and builds new ones. The heading labels are
 * created once and travel between the group and those columns, so they are taken back before a
 * column is deleted. The pages must exist before an exam type is checked, because the rebuild
 * works on widgets made by montaSeguimento.
 */
#include "followup/TFRM_segmento.h"

#include "widgets/StatusPanels.h"

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zentra {

namespace {

// Used twice: as captions of the command buttons and as entries of both pop-up menus. The
// constructor recognises "Sair" by its position, 5, so a change of order or length must be carried
// into its loop as well.
const char* const kComandos[] = {"Novo", "Alterar", "Excluir", "Salvar", "Cancelar", "Sair"};
// Runs parallel to kComandos: the button at position c takes its caption from one array and its
// object name from the other.
const char* const kNomesBotoes[] = {"BTN_novo", "BTN_alterar", "BTN_excluir", "BTN_salvar", "BTN_cancelar", "BTN_sair"};

// The blank space at the start of each mammography choice, where its
// category caption stands.
const QString kBrancos(24, QLatin1Char(' '));

// The minimum width is `caracteres` times the width of an "M", a wide letter, so ordinary text of
// that length fits. With 0 the widget keeps its own minimum. The result has no parent until a
// layout places it.
QLineEdit* edit(const char* nome, int caracteres = 0)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    if (caracteres > 0)
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('M')) * caracteres);
    return e;
}

// With this mask the slashes are part of the text, so text() on an untouched field gives "//" and
// not an empty string; a test for "no date" must allow for that. The mask checks for digits, not
// for a real date: 99/99/9999 can be typed.
QLineEdit* campoData(const char* nome)
{
    QLineEdit* e = edit(nome);
    e->setInputMask(QStringLiteral("99/99/9999"));
    // Measured on a sample one digit longer than the mask, plus 16 pixels, to leave room for the
    // frame and the cursor.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("99/99/99999")) + 16);
    return e;
}

QComboBox* lista(const char* nome, int caracteres = 0)
{
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(nome));
    if (caracteres > 0)
        c->setMinimumWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('M')) * caracteres);
    return c;
}

// A caption above its control, at (linha, coluna) of the grid.
void rotulado(QGridLayout* g, int linha, int coluna, const QString& texto, QWidget* controle, int colunas = 1)
{
    // The pair takes two grid rows, `linha` for the caption and `linha` + 1 for the control.
    // Callers therefore step by two: a pair at row 4 fills rows 4 and 5, and the next may start at
    // 6.
    auto* l = new QLabel(texto);
    l->setBuddy(controle);
    g->addWidget(l, linha, coluna, 1, colunas);
    g->addWidget(controle, linha + 1, coluna, 1, colunas);
}

// A group of radio buttons under a caption (no choice made), its options
// side by side or one under another.
QGroupBox* grupoRadio(const char* nome, const QString& titulo, const QStringList& opcoes, bool horizontal,
                      QButtonGroup** grupo = nullptr)
{
    auto* g = new QGroupBox(titulo);
    g->setObjectName(QString::fromLatin1(nome));
    QBoxLayout* lay = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(g)) : new QVBoxLayout(g);
    // Being a child of the box, the button group is destroyed with it. `grupo` hands out a pointer
    // that the caller does not own.
    auto* botoes = new QButtonGroup(g);
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* r = new QRadioButton(opcoes[i]);
        // The id is the position in `opcoes`, starting at 0. The exam group relies on this, since
        // its ids are cast straight to Exame.
        botoes->addButton(r, i);
        lay->addWidget(r);
    }
    lay->addStretch(1);
    if (grupo)
        *grupo = botoes;
    return g;
}

QMenu* popup(QWidget* dono, const char* nome)
{
    auto* m = new QMenu(dono);
    m->setObjectName(QString::fromLatin1(nome));
    // The entries are disabled as they are created, "Sair" included, so the menu opens but none of
    // its commands can be chosen.
    for (const char* texto : kComandos)
        m->addAction(QString::fromLatin1(texto))->setEnabled(false);
    return m;
}

} // namespace

// The search group is built first, and its handler already refers to "Dados do laudo", which comes
// into being with the pages. That order works because no exam type is checked during construction,
// so the handler cannot run too early.
TFRM_segmento::TFRM_segmento(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRM_segmento"));
    setWindowTitle(QStringLiteral("Seguimento"));

    auto* principal = new QVBoxLayout(this);
    // The outer layout has no margins so that the status panels reach the window's edges; the 8
    // pixel margin belongs to the inner row alone.
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);
    auto* meio = new QHBoxLayout;
    meio->setContentsMargins(8, 8, 8, 8);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(montaPesquisa());
    esquerda->addWidget(montaPaginas(), 1);
    meio->addLayout(esquerda, 1);

    // the column of commands: only "Sair" does anything
    auto* botoes = new QVBoxLayout;
    for (int c = 0; c < 6; ++c) {
        auto* b = new QPushButton(QString::fromLatin1(kComandos[c]));
        b->setObjectName(QString::fromLatin1(kNomesBotoes[c]));
        // Push buttons in a QDialog are auto-default unless told otherwise. Switching this off
        // leaves Enter to keyPressEvent, which decides between clicking the focused button and
        // moving the focus.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        b->setEnabled(c == 5);
        botoes->addWidget(b);
        if (c == 5)
            connect(b, &QPushButton::clicked, this, &QDialog::reject);
    }
    botoes->addStretch(1);
    meio->addLayout(botoes);
    principal->addLayout(meio, 1);

    m_status = new StatusPanels(this);
    m_status->setObjectName(QStringLiteral("STB_status"));
    principal->addWidget(m_status);

    m_popup1 = popup(this, "MNU_popup1");
    m_popup2 = popup(this, "MNU_popup2");
    // With this policy a right click that reaches the pages becomes a signal and does not travel
    // on to contextMenuEvent, so the pages get m_popup2 and the rest of the window m_popup1. The
    // signal's point is relative to the tab widget, hence mapToGlobal.
    m_paginas->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_paginas, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_popup2->popup(m_paginas->mapToGlobal(p)); });
}

// The members are plain pointers to widgets owned by their Qt parents, so there is nothing to
// delete here.
TFRM_segmento::~TFRM_segmento() = default;

// Lays out three grid columns: the name and place fields span them in row 0, the two radio groups
// and the search button share row 1, and the result grid spans them in row 2.
QWidget* TFRM_segmento::montaPesquisa()
{
    auto* g = new QGroupBox(QStringLiteral("Pesquisa"));
    g->setObjectName(QStringLiteral("GBX_pesquisa"));
    auto* lay = new QGridLayout(g);

    auto* linha = new QHBoxLayout;
    auto* nome = edit("EDT_nome_pesquisa", 24);
    auto* lNome = new QLabel(QStringLiteral("Nome:"));
    lNome->setBuddy(nome);
    auto* uf = lista("CBX_uf_pesquisa", 3);
    auto* lUf = new QLabel(QStringLiteral("UF"));
    lUf->setBuddy(uf);
    auto* municipio = lista("CBX_municipio_pesquisa", 14);
    auto* lMunicipio = new QLabel(QStringLiteral("Município"));
    lMunicipio->setBuddy(municipio);
    linha->addWidget(lNome);
    linha->addWidget(nome, 1);
    linha->addSpacing(8);
    linha->addWidget(lUf);
    linha->addWidget(uf);
    linha->addSpacing(8);
    linha->addWidget(lMunicipio);
    linha->addWidget(municipio);
    lay->addLayout(linha, 0, 0, 1, 3);

    lay->addWidget(grupoRadio("RGP_visualizar", QStringLiteral("Visuializar"),
                              {QStringLiteral("Sem segmento"), QStringLiteral("Com segmento"),
                               QStringLiteral("Todos os registros")},
                              true),
                   1, 0);
    // The order of these captions must follow the values of Exame (0, 1, 2), because each button's
    // id is its position in the list. Swapping two captions would fill "Dados do laudo" with the
    // choices of the wrong type.
    QGroupBox* exame = grupoRadio("RGP_exame", QStringLiteral("Exame"),
                                  {QStringLiteral("Mamografia"), QStringLiteral("Citopatologia"),
                                   QStringLiteral("Histopatologia")},
                                  true, &m_exame);
    const char* const nomesExame[] = {"RB_mamografia", "RB_citopatologia", "RB_histopatologia"};
    for (int i = 0; i < 3; ++i)
        m_exame->button(i)->setObjectName(QString::fromLatin1(nomesExame[i]));
    lay->addWidget(exame, 1, 1);
    // A change of type toggles two buttons: going from "Mamografia" to "Citopatologia" reports id
    // 0 with false and id 1 with true. Acting on true alone rebuilds the choices once, for the new
    // type.
    connect(m_exame, &QButtonGroup::idToggled, this, [this](int id, bool marcado) {
        if (marcado)
            preencheLaudo(static_cast<Exame>(id));
    });

    auto* pesquisar = new QPushButton(QStringLiteral("Pesquisar"));
    pesquisar->setObjectName(QStringLiteral("BTN_pesquisar"));
    pesquisar->setAutoDefault(false);
    pesquisar->setEnabled(false);
    lay->addWidget(pesquisar, 1, 2, Qt::AlignBottom);

    auto* grade = new QTableWidget(0, 0);
    grade->setObjectName(QStringLiteral("GRD_pesquisa"));
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The height is fixed at six text lines, so extra window height goes to the pages below, which
    // hold the stretch.
    grade->setFixedHeight(grade->fontMetrics().height() * 6);
    lay->addWidget(grade, 2, 0, 1, 3);
    lay->setColumnStretch(1, 1);
    return g;
}

QWidget* TFRM_segmento::montaPaginas()
{
    m_paginas = new QTabWidget;
    m_paginas->setObjectName(QStringLiteral("PGC_paginas"));
    m_paginas->addTab(montaPaciente(), QStringLiteral("Paciente"));
    m_paginas->addTab(montaUnidade(), QStringLiteral("Unidade de Saúde"));
    m_paginas->addTab(montaSeguimento(), QStringLiteral("Seguimento"));
    m_paginas->addTab(montaTratamento(), QStringLiteral("Seguimento(Tratamento)"));
    // Position 2 is "Seguimento". The index depends on the addTab calls above, so a page inserted
    // before it would change which one opens first.
    m_paginas->setCurrentIndex(2);
    return m_paginas;
}

// Four grid columns, with caption and control pairs on rows 0 to 9. Row 10 is empty and takes the
// spare height, which keeps the fields together at the top.
QWidget* TFRM_segmento::montaPaciente()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TAB_paciente"));
    auto* g = new QGridLayout(p);
    rotulado(g, 0, 0, QStringLiteral("Nome "), edit("EDT_nome", 24), 3);
    rotulado(g, 0, 3, QStringLiteral("Data de nascimento"), campoData("EDT_nascimento"));
    rotulado(g, 2, 0, QStringLiteral("Nome da mãe"), edit("EDT_nome_mae", 24), 3);
    rotulado(g, 4, 0, QStringLiteral("Logradouro"), edit("EDT_logradouro", 20), 2);
    rotulado(g, 4, 2, QStringLiteral("Número"), edit("EDT_numero", 5));
    rotulado(g, 4, 3, QStringLiteral("Complemento"), edit("EDT_complemento", 8));
    rotulado(g, 6, 0, QStringLiteral("Bairro"), edit("EDT_bairro", 12));
    // Kept in a member because setMunicipios refills it later; the other lists of this page group
    // are local to the method that builds them.
    m_municipio = lista("CBX_municipio", 14);
    rotulado(g, 6, 1, QStringLiteral("Município"), m_municipio, 2);
    auto* cep = edit("EDT_cep", 6);
    // Limits the length to 8 characters but not their kind: letters are accepted too.
    cep->setMaxLength(8);
    rotulado(g, 6, 3, QStringLiteral("CEP"), cep);
    rotulado(g, 8, 0, QStringLiteral("Data do exame"), campoData("EDT_data_exame"));
    rotulado(g, 8, 1, QStringLiteral("Número do exame"), edit("EDT_numero_exame", 10));
    rotulado(g, 8, 2, QStringLiteral("Data do exame"), campoData("EDT_data_exame2"));
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(10, 1);
    return p;
}

QWidget* TFRM_segmento::montaUnidade()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TAB_unidade"));
    auto* g = new QGridLayout(p);
    rotulado(g, 0, 0, QStringLiteral("Unid. de saúde:"), edit("EDT_unidade", 24), 2);
    rotulado(g, 0, 2, QStringLiteral("Código  unid. saúde"), edit("EDT_codigo_unidade", 7));
    rotulado(g, 2, 0, QStringLiteral("UF"), lista("CBX_uf_unidade", 3));
    rotulado(g, 2, 1, QStringLiteral("Município"), lista("CBX_municipio_unidade", 14));
    rotulado(g, 4, 0, QStringLiteral("Exame anterior"), edit("EDT_exame_anterior", 10));
    rotulado(g, 4, 1, QStringLiteral("Diagnóstico"), edit("EDT_diagnostico", 20), 2);
    rotulado(g, 6, 0, QStringLiteral("CNPJ - Laboratório"), edit("EDT_cnpj_laboratorio", 10), 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(8, 1);
    return p;
}

// The group, its layout, the divider, the button group and the headings must be in place before
// the first preencheLaudo, which uses each of them without a null check.
QWidget* TFRM_segmento::montaSeguimento()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TAB_seguimento"));
    auto* lay = new QVBoxLayout(p);

    auto* listas = new QHBoxLayout;
    auto* naoLocalizado = lista("CBX_nao_localizado", 14);
    auto* lNao = new QLabel(QStringLiteral("Não localizado"));
    lNao->setBuddy(naoLocalizado);
    auto* obito = lista("CBX_obito", 14);
    auto* lObito = new QLabel(QStringLiteral("Óbito"));
    lObito->setBuddy(obito);
    listas->addWidget(lNao);
    listas->addWidget(naoLocalizado);
    listas->addSpacing(16);
    listas->addWidget(lObito);
    listas->addWidget(obito);
    listas->addStretch(1);
    lay->addLayout(listas);

    m_laudo = new QGroupBox(QStringLiteral("Dados do laudo"));
    m_laudo->setObjectName(QStringLiteral("RGP_laudo"));
    m_laudoColunas = new QHBoxLayout(m_laudo);
    m_divisor = new QFrame;
    m_divisor->setObjectName(QStringLiteral("LIN_divisor"));
    m_divisor->setFrameShape(QFrame::VLine);
    m_divisor->setFrameShadow(QFrame::Sunken);
    // The divider is placed once and stays. preencheLaudo inserts the left column before it and
    // appends the right one after it.
    m_laudoColunas->addWidget(m_divisor);
    m_divisor->hide();
    // One exclusive group covers both columns, so checking a choice clears the one checked before,
    // even in the other column. Qt's default exclusion works among buttons with the same parent,
    // which would not do here: captioned choices sit each in a row widget of their own.
    m_escolhas = new QButtonGroup(m_laudo);
    criaTitulos();
    // room for the tallest set of choices, so that the window keeps its size
    // whichever type is chosen
    int altura = 0;
    for (Exame e : {Exame::Mamografia, Exame::Citopatologia, Exame::Histopatologia}) {
        preencheLaudo(e);
        altura = qMax(altura, m_laudo->sizeHint().height());
    }
    // The measuring loop leaves the last type's choices in place; this empties the group again so
    // that it agrees with "Exame", where nothing is checked yet.
    preencheLaudo(Exame::Nenhum);
    m_laudo->setMinimumHeight(altura);
    lay->addWidget(m_laudo, 1);
    return p;
}

// Both groups are aligned to the top, so they keep their natural height when the page is taller;
// the spare width goes to the strategy group.
QWidget* TFRM_segmento::montaTratamento()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TAB_tratamento"));
    auto* lay = new QHBoxLayout(p);
    lay->addWidget(grupoRadio("RGP_sem_tratamento", QStringLiteral("Sem tratamento"),
                              {QStringLiteral("Encaminhada p/tratamento"), QStringLiteral("Recusa/abandono"),
                               QStringLiteral("Outros")},
                              false),
                   0, Qt::AlignTop);

    auto* estrategia = new QGroupBox(QStringLiteral("Estratégia de obtenção de informação sobre o tratamento"));
    estrategia->setObjectName(QStringLiteral("GBX_estrategia"));
    const char* const nomes[] = {"CHK_dados_unidade", "CHK_correspondencia", "CHK_visita", "CHK_outras"};
    const QString textos[] = {QStringLiteral("Dados da unidade de saúde "), QStringLiteral("Correpondência"),
                              QStringLiteral("Visita domiciliar"), QStringLiteral("Outras")};
    auto* v = new QVBoxLayout(estrategia);
    for (int i = 0; i < 4; ++i) {
        auto* c = new QCheckBox(textos[i]);
        c->setObjectName(QString::fromLatin1(nomes[i]));
        // The first three boxes get a line each; the fourth, "Outras", shares its line with the
        // free text field EDT_outras.
        if (i < 3) {
            v->addWidget(c);
            continue;
        }
        auto* outras = new QHBoxLayout;
        outras->addWidget(c);
        outras->addWidget(edit("EDT_outras", 16), 1);
        v->addLayout(outras);
    }
    lay->addWidget(estrategia, 1, Qt::AlignTop);
    return p;
}

// Creates a heading hidden and records it in m_titulos. That list is what preencheLaudo uses to
// rescue the labels, so a heading made without it would be deleted along with the column that
// shows it.
QLabel* TFRM_segmento::titulo(const char* nome, const QString& texto)
{
    auto* l = new QLabel(texto, m_laudo);
    l->setObjectName(QString::fromLatin1(nome));
    l->hide();
    m_titulos << l;
    return l;
}

// Runs once, from montaSeguimento, before any choices are filled in. m_laudo must already exist,
// as it becomes the parent of the labels.
void TFRM_segmento::criaTitulos()
{
    m_mamaDireita = titulo("LBL_mama_direita", QStringLiteral("Mama Direita"));
    m_mamaEsquerda = titulo("LBL_mama_esquerda", QStringLiteral("Mama Esquerda"));
    const char* const lados[] = {"direita", "esquerda"};
    const QString categorias[] = {QStringLiteral("Categoria 3"), QStringLiteral("benignos"),
                                  QStringLiteral("Categoria 4"), QStringLiteral("Categoria 5")};
    const char* const nomes[] = {"categoria3", "benignos", "categoria4", "categoria5"};
    for (int lado = 0; lado < 2; ++lado)
        for (int i = 0; i < 4; ++i) {
            // Joins the fixed prefix, the category and the side: lado 0 with i 0 gives
            // "LBL_categoria3_direita", lado 1 with i 3 gives "LBL_categoria5_esquerda".
            const QByteArray nome = QByteArray("LBL_") + nomes[i] + '_' + lados[lado];
            m_categoria[lado][i] = titulo(nome.constData(), categorias[i]);
        }

    m_citoIndet1 = titulo("LBL_cito_indeterminada1", QStringLiteral("Padrão citopatológico de malignidade "));
    m_citoIndet2 = titulo("LBL_cito_indeterminada2", QStringLiteral("indeterminada compatível com:"));
    m_citoPositivo1 = titulo("LBL_cito_positivo1", QStringLiteral("Padrão citopatológico positivo para"));
    m_citoPositivo2 = titulo("LBL_cito_positivo2", QStringLiteral(" malignidade conpatível com:"));
    m_citoSuspeito = titulo("LBL_cito_suspeito", QStringLiteral("Padrão citopatológico suspeito para malignidade:"));
    m_citoAmostra = titulo("LBL_cito_amostra", QStringLiteral("Padrão citopatológico da amostra:"));

    m_histoBenigno = titulo("LBL_histo_benigno", QStringLiteral("Lesão de caráter benigno"));
    m_histoMaligno = titulo("LBL_histo_maligno", QStringLiteral("Lesão de caráter neoplásico maligno"));
    m_histoTipo = titulo("LBL_histo_tipo", QStringLiteral("(tipo predominante)"));

    // the headings of a group of choices stand out from the choices
    for (QLabel* l : {m_mamaDireita, m_mamaEsquerda, m_citoIndet1, m_citoIndet2, m_citoPositivo1, m_citoPositivo2,
                      m_citoSuspeito, m_citoAmostra, m_histoBenigno, m_histoMaligno}) {
        // The category captions and "(tipo predominante)" are left out of the list and keep the
        // normal weight.
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
}

// Adds one radio button at the bottom of `coluna`, which must already have a layout, and joins it
// to m_escolhas. With a caption, the button and the label become children of a new row widget, so
// deleting the column would delete the label too unless it is moved out first.
QAbstractButton* TFRM_segmento::escolha(QWidget* coluna, const QString& texto, QLabel* legenda)
{
    auto* r = new QRadioButton(texto);
    r->setObjectName(QStringLiteral("RB_laudo"));
    m_escolhas->addButton(r);
    if (!legenda) {
        coluna->layout()->addWidget(r);
        return r;
    }
    // the caption lies over the blanks that open the choice's text, in the
    // same cell, so that a click on it still reaches the choice
    auto* linha = new QWidget;
    auto* g = new QGridLayout(linha);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(r, 0, 0);
    g->addWidget(legenda, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    const int recuo =
        r->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, r) +
        r->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, r);
    // Shifts the caption past the round indicator and its gap, to where the button's own text
    // begins. With an indicator of 13 pixels and a gap of 6, for example, it starts at 19, over
    // the blanks.
    legenda->setIndent(recuo);
    legenda->setAttribute(Qt::WA_TransparentForMouseEvents);
    legenda->raise();
    // Needed because titulo and preencheLaudo hide the label explicitly, and adding it to a layout
    // does not undo that.
    legenda->show();
    coluna->layout()->addWidget(linha);
    return r;
}

// Works in three steps: rescue the headings, replace both columns, then fill them for `exame`. A
// result checked earlier is lost, since its button goes with the old column. Within a column, the
// order of the calls is the order on screen and also the order that escolhasLaudo returns.
void TFRM_segmento::preencheLaudo(Exame exame)
{
    // the headings go back to the group, hidden; the old columns and their
    // choices go
    for (QLabel* l : m_titulos) {
        // The new parent takes the label out of the old column and its layout. The indent is
        // cleared because escolha and the mammography case set one, which would otherwise remain
        // on the label.
        l->setParent(m_laudo);
        l->setIndent(0);
        l->hide();
    }
    // Immediate deletion, not deleteLater, so that the size measurement and escolhasLaudo cannot
    // meet old choices. Destroyed buttons leave m_escolhas by themselves. On the first call both
    // pointers are null and delete does nothing.
    delete m_colunaEsq;
    delete m_colunaDir;
    m_colunaEsq = new QWidget;
    m_colunaEsq->setObjectName(QStringLiteral("COL_esquerda"));
    m_colunaDir = new QWidget;
    m_colunaDir->setObjectName(QStringLiteral("COL_direita"));
    for (QWidget* c : {m_colunaEsq, m_colunaDir}) {
        auto* v = new QVBoxLayout(c);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
    }
    // Position 0 puts the left column before the divider, and addWidget below puts the right one
    // after it. Equal stretch gives both the same share of the spare width.
    m_laudoColunas->insertWidget(0, m_colunaEsq, 1, Qt::AlignTop);
    m_laudoColunas->addWidget(m_colunaDir, 1, Qt::AlignTop);

    // Moves a heading into the column and shows it explicitly, since it was hidden explicitly
    // before.
    auto cabeca = [](QWidget* coluna, QLabel* l) {
        coluna->layout()->addWidget(l);
        l->show();
    };

    switch (exame) {
    case Exame::Mamografia: {
        // Side 0 is the right breast and goes in the left column; side 1 is the left breast and
        // goes in the right one. m_mamaDireita and the first row of m_categoria follow the same
        // numbering.
        QWidget* colunas[] = {m_colunaEsq, m_colunaDir};
        QLabel* mamas[] = {m_mamaDireita, m_mamaEsquerda};
        for (int lado = 0; lado < 2; ++lado) {
            QWidget* c = colunas[lado];
            QLabel** cat = m_categoria[lado];
            cabeca(c, mamas[lado]);
            QAbstractButton* primeira =
                escolha(c, kBrancos + QStringLiteral("- Achados mamográficos provavelmente"), cat[0]);
            // "benignos" ends the first choice's text, beneath it
            const int recuo = primeira->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, primeira) +
                              primeira->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, primeira) +
                              primeira->fontMetrics().horizontalAdvance(kBrancos + QStringLiteral("- "));
            // The indent adds up the indicator, its gap and the width of the blanks with "- ", so
            // "benignos" starts exactly below "Achados" in the line above, whatever the font or
            // style.
            cat[1]->setIndent(recuo);
            // This label has a row of its own and does not lie over a button, so clicking it
            // selects nothing.
            cabeca(c, cat[1]);
            escolha(c, kBrancos + QStringLiteral("- Achados mamográficos suspeitos"), cat[2]);
            escolha(c, kBrancos + QStringLiteral("- Achados mamográficos altamente suspeitos"), cat[3]);
        }
        break;
    }
    // The left column holds five choices under two headings of two lines each; the right one holds
    // six, two under its first heading and four under the second.
    case Exame::Citopatologia:
        cabeca(m_colunaEsq, m_citoIndet1);
        cabeca(m_colunaEsq, m_citoIndet2);
        escolha(m_colunaEsq, QStringLiteral("Tumor papilar"));
        escolha(m_colunaEsq, QStringLiteral("Tumor filóide"));
        cabeca(m_colunaEsq, m_citoPositivo1);
        cabeca(m_colunaEsq, m_citoPositivo2);
        escolha(m_colunaEsq, QStringLiteral("Carcinoma ductal"));
        escolha(m_colunaEsq, QStringLiteral("Carcinoma lobular"));
        escolha(m_colunaEsq, QStringLiteral("Outros (exclusivamente malignos)"));
        cabeca(m_colunaDir, m_citoSuspeito);
        escolha(m_colunaDir, QStringLiteral("Lesão epitelial proliferativa com atipias"));
        escolha(m_colunaDir, QStringLiteral("Outros"));
        cabeca(m_colunaDir, m_citoAmostra);
        escolha(m_colunaDir, QStringLiteral("Alterações celulares de significado indeterminado"));
        escolha(m_colunaDir, QStringLiteral("Positivo para malignidade"));
        escolha(m_colunaDir, QStringLiteral("Consistente com lesão papilar"));
        escolha(m_colunaDir, QStringLiteral("Consistente com processo inflamatório"));
        break;
    case Exame::Histopatologia:
        cabeca(m_colunaEsq, m_histoBenigno);
        escolha(m_colunaEsq, QStringLiteral("Hiperplasia ductal com atipias"));
        escolha(m_colunaEsq, QStringLiteral("Hiperplasia lobular com atipias"));
        cabeca(m_colunaEsq, m_histoMaligno);
        cabeca(m_colunaEsq, m_histoTipo);
        escolha(m_colunaEsq, QStringLiteral("Carcinoma intraductal (in situ) de baixo grau histológico"));
        escolha(m_colunaEsq, QStringLiteral("Carcinoma intraductal (in situ) de alto grau histológico"));
        escolha(m_colunaEsq, QStringLiteral("Carcinoma lobular in situ"));
        // The right column has no heading and starts directly with choices. These are plain char
        // literals with accented letters, so they are read as UTF-8; fromLatin1, used for the
        // ASCII names elsewhere, would garble "Doença".
        for (const char* texto :
             {"Doença de Paget do mamilo sem tumor associado", "Carcinoma ductal infiltrante",
              "Carcinoma ductal infiltrante com componente intraductal ", "Carcinoma lobular invasor",
              "Carcinoma tubular", "Carcinoma mucossecretor", "Carcinoma medular", "Outros"})
            escolha(m_colunaDir, QString::fromUtf8(texto));
        break;
    // Both columns exist but stay empty, so m_colunaEsq and m_colunaDir are valid pointers after
    // any call.
    case Exame::Nenhum:
        break;
    }
    // new columns in a group already on screen are shown now, not on the
    // next turn of the event loop
    m_colunaEsq->show();
    m_colunaDir->show();
    m_divisor->setVisible(exame != Exame::Nenhum);
}

void TFRM_segmento::setMunicipios(const QStringList& nomes)
{
    // The name is saved before clear() discards it. An index of -1 means nothing is chosen and is
    // kept as an empty string.
    const QString escolhido = m_municipio->currentIndex() >= 0 ? m_municipio->currentText() : QString();
    m_municipio->clear();
    m_municipio->addItems(nomes);
    // Filling an empty list makes its first item current, so the index is set in either case. With
    // "B" chosen, a new list of "B", "C" gives index 0; a new list of "C" alone gives -1, no
    // choice, as indexOf does not find the name.
    m_municipio->setCurrentIndex(escolhido.isEmpty() ? -1 : int(nomes.indexOf(escolhido)));
}

// checkedId() returns -1 while no button is checked, which is the value of Exame::Nenhum, so the
// cast needs no special case.
TFRM_segmento::Exame TFRM_segmento::exame() const { return static_cast<Exame>(m_exame->checkedId()); }

// The search is recursive because captioned choices lie one level deeper, inside a row widget. For
// "Mamografia" it gives six buttons, 0 to 2 for the right breast and 3 to 5 for the left; object
// names and texts repeat between the sides, so position tells them apart. The pointers become
// invalid at the next preencheLaudo.
QList<QAbstractButton*> TFRM_segmento::escolhasLaudo() const
{
    QList<QAbstractButton*> r;
    for (QWidget* coluna : {m_colunaEsq, m_colunaDir})
        if (coluna)
            r += coluna->findChildren<QAbstractButton*>();
    return r;
}

// Receives keys that the focused control did not consume. Enter clicks a focused push button, so
// on "Sair" it does close the dialog; on a radio button or check box it moves on without changing
// it. Returning early keeps Enter from QDialog's default button handling, while other keys, such
// as Escape, keep their usual effect.
void TFRM_segmento::keyPressEvent(QKeyEvent* event)
{
    // Enter moves to the next control, as on every screen; it never closes this one
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Reached by right clicks outside the pages that no control has handled itself; a text field, for
// instance, opens its own editing menu.
void TFRM_segmento::contextMenuEvent(QContextMenuEvent* event)
{
    m_popup1->popup(event->globalPos());
}

} // namespace zentra
