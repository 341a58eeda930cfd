/*
 * Builds the report options dialog, one tab page per report, and turns the state of the widgets
 * into calls on the relatorios functions or on the laudo queries. The constructor creates the
 * pages and registers them under fixed indexes; Mostra_Pagina_Relat can then leave a single tab
 * visible. Most click handlers read their boxes and pass a lambda to apresentar, which shows the
 * report or the refusal, and several use its bool result to decide what to reset. The five laudo
 * pages share one builder and keep their widgets in m_laudos; they bypass apresentar and run on
 * the data module's shared Qry_laudo. Provider boxes are filled again from the database through
 * eventFilter whenever they gain focus, keeping the current choice if it still exists.
 */
#include "reports/TFrm_Relat.h"

#include "common/Clock.h"
#include "common/EditMask.h"
#include "common/Notifier.h"
#include "data/ConsultasRelatorios.h"
#include "data/DataModule.h"
#include "data/TextoFalha.h"
#include "print/ReportEngine.h"
#include "print/ReportOutput.h"
#include "reports/LaudosPorTipo.h"
#include "reports/RelatorioFaturamento.h"
#include "reports/RelatorioMonitoramento.h"
#include "reports/RelatoriosLista.h"
#include "widgets/Ajuda.h"
#include "widgets/ScreenHelpers.h"
#include "widgets/TelaCadastro.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zentra {

using relatorios::Resultado;
using relatorios::TipoExame;

namespace {

// No option chosen in a group of radio buttons.
void limpar(QGroupBox* grupo)
{
    for (QRadioButton* b : grupo->findChildren<QRadioButton*>()) {
        // Qt does not uncheck the checked button of an auto-exclusive group, so exclusivity is
        // lifted while the button changes and then put back. Without this the old choice would
        // stay on.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

// An empty string stands for nothing selected. The handlers test for it with isEmpty and pass it
// on, so the report function can refuse it.
QString escolhido(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentText() : QString(); }

// The date is not set here: the constructor gives today's date to the QDateEdit children once all
// the pages exist.
QDateEdit* campoData(const QString& nome, QWidget* pai)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

// The order matters: the page table and the tab widget must exist before the first
// registrarPagina, and the date loop and aplicarHabilitacao come last because they work on widgets
// the page builders create.
TFrm_Relat::TFrm_Relat(TDm_ZENTRA& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Frm_Relat"));
    setWindowTitle(QStringLiteral("Zentra-Opções de Relatório"));
    // Sized up front because registrarPagina assigns by index and does not grow the list.
    m_paginas.resize(NumeroDePaginas);
    auto* lay = new QVBoxLayout(this);
    PgCtl_Frm_Relat = new QTabWidget(this);
    PgCtl_Frm_Relat->setObjectName(QStringLiteral("PgCtl_Frm_Relat"));
    lay->addWidget(PgCtl_Frm_Relat);

    registrarPagina(PaginaPrestador, montaPaginaPrestador(), QStringLiteral("Prestador de Serviço"));
    registrarPagina(PaginaContagem, montaPaginaContagem(), QStringLiteral("Contagem de Requisições"));
    registrarPagina(PaginaAbertas, montaPaginaAbertas(), QStringLiteral("Requisições em Aberto"));
    registrarPagina(PaginaPorUps, montaPaginaPorUps(), QStringLiteral("Por Prestador"));
    registrarPagina(PaginaTodasUps, montaPaginaTodasUps(), QStringLiteral("Todas os Prestadores"));
    // Labels shared by the two cytology laudo pages; the other laudo pages pass their own wording.
    // The order is fixed: interval, from an exam on, one exam. montaPaginaLaudo ties each position
    // to a radio button.
    const QStringList modos{QStringLiteral("Por intervalo de Data"), QStringLiteral("À partir do último exame"),
                            QStringLiteral("Exame igual a")};
    registrarPagina(PaginaLaudoMamografia,
                    montaPaginaLaudo(PaginaLaudoMamografia, QStringLiteral("TabSht_mamo_lau"),
                                     {"DBcbx_cgc_laudo", "DBcbx_ultimo_exame", "DBcbx_exame"},
                                     {QStringLiteral("Por intervalo de data"), QStringLiteral("A partir do último exame"),
                                      QStringLiteral("Exame igual a")}),
                    QStringLiteral("Laudo de  Mamografia"));
    registrarPagina(PaginaLaudoCitoMama,
                    montaPaginaLaudo(PaginaLaudoCitoMama, QStringLiteral("TabSht_laud_cito"),
                                     {"DBcbx_cgc_cit", "DBcbx_ulti_exa_cito", "DBcbx_exa"}, modos),
                    QStringLiteral("Laudo  Citopatológico - Mama"));
    registrarPagina(PaginaLaudoHistoMama,
                    montaPaginaLaudo(PaginaLaudoHistoMama, QStringLiteral("TabSht_Laud_anat"),
                                     {"DBcbx_cgc_anat", "DBcbx_ulti_exa_anat", "DBcbx_exa_anat"},
                                     {QStringLiteral("Por Intervalo de Data"), QStringLiteral("À partir do último exame"),
                                      QStringLiteral("Exame igual à ")}),
                    QStringLiteral("Laudo  Histopatológico - Mama"));
    registrarPagina(PaginaFaturamento, montaPaginaFaturamento(), QStringLiteral("Faturamento Vorelan"));
    registrarPagina(PaginaLaudoCitoColo,
                    montaPaginaLaudo(PaginaLaudoCitoColo, QStringLiteral("TabSheet1"),
                                     {"DBcbx_cgc_citop_vorel", "DBcbx_ulti_exa_citop_vorel", "DBcbx_exa_citop_vorel"},
                                     modos),
                    QStringLiteral("Laudo citopatológico do cólo do útero"));
    registrarPagina(PaginaLaudoHistoColo,
                    montaPaginaLaudo(PaginaLaudoHistoColo, QStringLiteral("TabSheet2"),
                                     {"DBcbx_cgc_anato_vorel", "DBcbx_ulti_exa_anato_vorel", "DBcbx_exa_anato_vorel"},
                                     {QStringLiteral("Por Intervalo de Data"), QStringLiteral("À partir do último exame"),
                                      QStringLiteral("Exame igual à ")}),
                    QStringLiteral("Laudo Histopatológico do cólo do útero"));
    registrarPagina(PaginaMonitoramentoAnalitico, montaPaginaMonitoramento(PaginaMonitoramentoAnalitico),
                    QStringLiteral("Monitoramento Externo analitico"));
    registrarPagina(PaginaMonitoramentoSintetico, montaPaginaMonitoramento(PaginaMonitoramentoSintetico),
                    QStringLiteral("Monitoramento externo sintético"));
    registrarPagina(PaginaFaturamentoMonitoramento, montaPaginaFaturamentoMonitoramento(),
                    QStringLiteral("Faturamento Monitoramento Externo"));
    registrarPagina(PaginaPacientes, montaPaginaPacientes(), QStringLiteral("Relatório de Pacientes"));
    registrarPagina(PaginaLaminas, montaPaginaLaminas(), QStringLiteral("Lâminas Selecionadas"));

    // the period pickers start on today's date when the dialog opens
    for (QDateEdit* d : findChildren<QDateEdit*>())
        d->setDate(Clock::today());
    setContextoAjuda(kAjudaPadrao);
    // Dereferences m_cito and m_histo from 1 to 4, so the four pages with a "Colo do Útero" group
    // must already be built.
    aplicarHabilitacao();
}

TFrm_Relat::~TFrm_Relat() = default;

// Tabs stay in index order whatever the order of registration, because the position is the number
// of lower-numbered pages already present. With pages 0, 1 and 3 registered, page 2 counts two and
// goes in between 1 and 3.
void TFrm_Relat::registrarPagina(int indice, QWidget* pagina, const QString& legenda)
{
    int posicao = 0;
    for (int i = 0; i < indice; ++i)
        if (m_paginas.value(i))
            ++posicao;
    m_paginas[indice] = pagina;
    PgCtl_Frm_Relat->insertTab(posicao, pagina, legenda);
    // Lets eventFilter see the page's Show events, on which the laudo, patient and slide pages
    // reset themselves.
    pagina->installEventFilter(this);
}

// Leaves one tab visible and makes it current. When the index has no page it returns false and the
// tabs stay as they were.
bool TFrm_Relat::Mostra_Pagina_Relat(int indice)
{
    QWidget* alvo = pagina(indice);
    if (!alvo)
        return false;
    for (int i = 0; i < PgCtl_Frm_Relat->count(); ++i)
        PgCtl_Frm_Relat->setTabVisible(i, PgCtl_Frm_Relat->widget(i) == alvo);
    // Hiding the current tab makes the tab widget move to another one by itself, so the target is
    // made current after the loop, when its own tab is certainly visible.
    PgCtl_Frm_Relat->setCurrentWidget(alvo);
    // eventFilter does the same on the page's Show event, but no such event comes now if the page
    // is already visible or the dialog is not shown yet. A second run only resets the boxes again.
    if (indice == PaginaPacientes)
        TabSheet6Show();
    if (indice == PaginaLaminas)
        TabSheet7Show();
    return true;
}

void TFrm_Relat::setContextoAjuda(int contexto)
{
    Ajuda::setContexto(this, contexto);
    Ajuda::setContextoAtual(contexto);
}

// The arrays are indexed directly by page number, and pages 1 to 4 are the ones with the pair of
// buttons. Other numbers give null, so a caller must check before using the result.
QRadioButton* TFrm_Relat::opcaoCito(int p) const { return p >= 1 && p <= 4 ? m_cito[p] : nullptr; }
QRadioButton* TFrm_Relat::opcaoHisto(int p) const { return p >= 1 && p <= 4 ? m_histo[p] : nullptr; }

// Fits the exam options to the configured module and institution. Modules 0 and 1 allow cytology,
// and histology too unless the institution is 5; module 2 disables both. With another module value
// the buttons keep their present state. It runs at construction and again at each window
// activation.
void TFrm_Relat::aplicarHabilitacao()
{
    const QString modulo = m_dm.estado.Cfg_Modu.trimmed();
    if (modulo == QLatin1String("0") || modulo == QLatin1String("1")) {
        const bool monitoramento = m_dm.estado.Cfg_Inst == QLatin1String("5");
        for (int p = 1; p <= 4; ++p) {
            m_cito[p]->setEnabled(true);
            m_histo[p]->setEnabled(!monitoramento);
            // tipo reads isChecked even on a disabled button, so a histology choice made earlier
            // would still count. Checking cytology unchecks its neighbour in the same group.
            if (monitoramento)
                m_cito[p]->setChecked(true);
        }
    } else if (modulo == QLatin1String("2")) {
        for (int p = 1; p <= 4; ++p) {
            m_cito[p]->setEnabled(false);
            m_histo[p]->setEnabled(false);
        }
        // A disabled group box cannot take focus either, so tabbing passes over the whole block.
        for (QGroupBox* g : m_gruposColo)
            g->setEnabled(false);
    }
}

// Reads the provider list again while keeping the user's choice. The new list is complete before
// the box is touched, so a database error shows a message and leaves the old items in place.
void TFrm_Relat::preencheCnpjs(QComboBox* caixa)
{
    // The current text is already in the form this box displays, masked or plain, so it can be
    // compared directly with the new items built in the same form.
    const bool mascara = m_caixasMascaradas.contains(caixa);
    const QString atual = escolhido(caixa);
    QStringList itens;
    try {
        for (const QString& c : consultas::cnpjsDosPrestadores(m_dm.DBS_Zentra()))
            itens << (mascara ? relatorios::cnpjComMascara(c) : c);
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
        return;
    }
    // Clearing and filling would emit index changes for a choice that, to the user, has not
    // changed.
    caixa->blockSignals(true);
    caixa->clear();
    caixa->addItems(itens);
    // indexOf gives -1 when the chosen provider is no longer listed, which leaves the box with
    // nothing selected.
    caixa->setCurrentIndex(atual.isEmpty() ? -1 : int(itens.indexOf(atual)));
    caixa->blockSignals(false);
}

// The module and institution in m_dm.estado may have changed while another window was in front, so
// the options are adjusted each time this one becomes active.
bool TFrm_Relat::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        aplicarHabilitacao();
    return QDialog::event(e);
}

// One filter serves the provider boxes, the option groups and the pages, told apart by comparing
// the watched object. Events are not swallowed here: they go on to QDialog, so the widgets still
// behave normally.
bool TFrm_Relat::eventFilter(QObject* watched, QEvent* ev)
{
    if (ev->type() == QEvent::FocusIn) {
        // The box is refilled just as the user arrives at it, so providers registered since the
        // dialog opened can be chosen.
        if (auto* c = qobject_cast<QComboBox*>(watched); c && m_caixasCnpj.contains(c))
            preencheCnpjs(c);
        for (int i : kPaginasLaudo)
            if (watched == m_laudos[i].prestador)
                preencheLaudoPrestadores(i);
        if (watched == DBLUC_lamsel)
            preencheLaminasPrestadores();
        // The cast to QFocusEvent is valid because the type is FocusIn. The reason goes along so
        // that the helper can know how the group got the focus.
        if (auto* g = qobject_cast<QGroupBox*>(watched))
            Foca_Radio_Simples(g, static_cast<QFocusEvent*>(ev)->reason());
    }
    if (ev->type() == QEvent::Show && watched == m_paginas.value(PaginaPacientes))
        TabSheet6Show();
    if (ev->type() == QEvent::Show && watched == m_paginas.value(PaginaLaminas))
        TabSheet7Show();
    if (ev->type() == QEvent::Show)
        for (int i : kPaginasLaudo)
            if (watched == m_paginas.value(i)) {
                // setChecked from code does not emit clicked, the signal laudoModo is connected
                // to, so laudoModo is called by hand. Without it the button would say interval
                // while the fields of the previous mode stayed visible.
                m_laudos[i].intervalo->setChecked(true);
                laudoModo(i);
            }
    return QDialog::eventFilter(watched, ev);
}

// ------------------------------------------------------------------ building

QComboBox* TFrm_Relat::caixaCnpj(const QString& nome, bool mascara)
{
    // The dialog is only the first parent: the page's layout takes the box over when the form is
    // added to it.
    auto* c = new QComboBox(this);
    c->setObjectName(nome);
    c->setMinimumWidth(180);
    // Membership of this list is what makes eventFilter refill the box on focus.
    m_caixasCnpj << c;
    // Must come before the fill below, since preencheCnpjs looks in this list to decide whether to
    // format the items.
    if (mascara)
        m_caixasMascaradas << c;
    c->installEventFilter(this);
    preencheCnpjs(c);
    return c;
}

// Creates the pair of exam options and hands the buttons back through the caller's slots. Having
// the group box as common parent is what makes them exclude each other. The box joins m_gruposColo
// so that aplicarHabilitacao can disable it whole.
QGroupBox* TFrm_Relat::grupoColo(const QString& nome, QRadioButton** cito, QRadioButton** histo)
{
    auto* g = new QGroupBox(QStringLiteral("Colo do Útero"), this);
    g->setObjectName(nome);
    // A group box does not take focus by default. With tab focus it gets a FocusIn event, which
    // eventFilter hands to Foca_Radio_Simples.
    g->setFocusPolicy(Qt::TabFocus);
    g->installEventFilter(this);
    auto* v = new QVBoxLayout(g);
    *cito = new QRadioButton(QStringLiteral("Citopatológico"), g);
    *histo = new QRadioButton(QStringLiteral("Histopatológico"), g);
    v->addWidget(*cito);
    v->addWidget(*histo);
    m_gruposColo << g;
    return g;
}

// Adds the row with "Relatório" and "Sair" at the foot of a page, so it is called after the page's
// other contents. It returns the report button for the caller to connect; "Sair" already closes
// the dialog through reject.
QPushButton* TFrm_Relat::botoes(QWidget* pagina, const QString& nome)
{
    auto* linha = new QHBoxLayout;
    auto* rel = new QPushButton(QStringLiteral("Relatório"), pagina);
    rel->setObjectName(nome);
    auto* sair = new QPushButton(QStringLiteral("Sair"), pagina);
    // Two pages find this button again by the "_sair" suffix to adjust it, so the suffix must stay
    // the same here and there.
    sair->setObjectName(nome + QStringLiteral("_sair"));
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    linha->addStretch(1);
    linha->addWidget(rel);
    linha->addWidget(sair);
    // The cast relies on each page builder giving its page a QVBoxLayout before calling this. The
    // stretch pushes the buttons to the bottom.
    static_cast<QVBoxLayout*>(pagina->layout())->addStretch(1);
    static_cast<QVBoxLayout*>(pagina->layout())->addLayout(linha);
    return rel;
}

QWidget* TFrm_Relat::montaPaginaPrestador()
{
    auto* p = new QWidget(this);
    p->setObjectName(QStringLiteral("TabSht_Lab_Frm_Relat"));
    auto* v = new QVBoxLayout(p);
    RGP_tipo = new QGroupBox(QStringLiteral("Prestador de Serviço"), p);
    RGP_tipo->setObjectName(QStringLiteral("RGP_tipo"));
    RGP_tipo->setFocusPolicy(Qt::TabFocus);
    RGP_tipo->installEventFilter(this);
    auto* g = new QVBoxLayout(RGP_tipo);
    RBtn_laboratorios = new QRadioButton(QStringLiteral("Laboratórios"), RGP_tipo);
    g->addWidget(RBtn_laboratorios);
    v->addWidget(RGP_tipo);
    Btn_rel_lab = botoes(p, QStringLiteral("Btn_rel_lab"));
    connect(Btn_rel_lab, &QPushButton::clicked, this, &TFrm_Relat::Btn_rel_labClick);
    return p;
}

QWidget* TFrm_Relat::montaPaginaContagem()
{
    auto* p = new QWidget(this);
    p->setObjectName(QStringLiteral("TabSht_ContRec_Frm_Relat"));
    auto* v = new QVBoxLayout(p);
    auto* f = new QFormLayout;
    // Plain digits, not masked, so Btn_rel_contClick can pass the box's text straight to the query
    // side. Pages that ask for the mask must strip it first.
    Cbx_Ups = caixaCnpj(QStringLiteral("Cbx_Ups"), false);
    DtP_ini_cont = campoData(QStringLiteral("DtP_ini_cont"), p);
    DtP_fim_cont = campoData(QStringLiteral("DtP_fim_cont"), p);
    f->addRow(QStringLiteral("CNPJ"), Cbx_Ups);
    f->addRow(QStringLiteral("Data Inicial"), DtP_ini_cont);
    f->addRow(QStringLiteral("Data Final"), DtP_fim_cont);
    v->addLayout(f);
    // The slot number must match the one the click handler reads, here m_cito[1] and m_histo[1],
    // and stay within the 1 to 4 that aplicarHabilitacao walks through.
    RGP_Exame = grupoColo(QStringLiteral("RGP_Exame"), &m_cito[1], &m_histo[1]);
    v->addWidget(RGP_Exame);
    Btn_rel_cont = botoes(p, QStringLiteral("Btn_rel_cont"));
    connect(Btn_rel_cont, &QPushButton::clicked, this, &TFrm_Relat::Btn_rel_contClick);
    return p;
}

// Has no period fields, because relatorios::abertas takes just the provider and the exam type.
QWidget* TFrm_Relat::montaPaginaAbertas()
{
    auto* p = new QWidget(this);
    p->setObjectName(QStringLiteral("PgCtl_Frm_Relats_Exa_Abert"));
    auto* v = new QVBoxLayout(p);
    auto* f = new QFormLayout;
    CBx_Ups_Exa = caixaCnpj(QStringLiteral("CBx_Ups_Exa"), false);
    f->addRow(QStringLiteral("CNPJ"), CBx_Ups_Exa);
    v->addLayout(f);
    RGp_Esco_Exa = grupoColo(QStringLiteral("RGp_Esco_Exa"), &m_cito[2], &m_histo[2]);
    v->addWidget(RGp_Esco_Exa);
    Btn_rel_abert = botoes(p, QStringLiteral("Btn_rel_abert"));
    connect(Btn_rel_abert, &QPushButton::clicked, this, &TFrm_Relat::Btn_rel_abertClick);
    return p;
}

QWidget* TFrm_Relat::montaPaginaPorUps()
{
    auto* p = new QWidget(this);
    p->setObjectName(QStringLiteral("TabSht_por_ups"));
    auto* v = new QVBoxLayout(p);
    auto* f = new QFormLayout;
    CBX_UPS_Rel_Cas_Posit = caixaCnpj(QStringLiteral("CBX_UPS_Rel_Cas_Posit"), false);
    DtP_ini_pos = campoData(QStringLiteral("DtP_ini_pos"), p);
    DtP_fim_pos = campoData(QStringLiteral("DtP_fim_pos"), p);
    f->addRow(QStringLiteral("CNPJ"), CBX_UPS_Rel_Cas_Posit);
    f->addRow(QStringLiteral("Data Inicial"), DtP_ini_pos);
    f->addRow(QStringLiteral("Data Final"), DtP_fim_pos);
    v->addLayout(f);
    RGp_Exame_Cas_Post = grupoColo(QStringLiteral("RGp_Exame_Cas_Post"), &m_cito[3], &m_histo[3]);
    v->addWidget(RGp_Exame_Cas_Post);
    Btn_rel_pos = botoes(p, QStringLiteral("Btn_rel_pos"));
    connect(Btn_rel_pos, &QPushButton::clicked, this, &TFrm_Relat::Btn_rel_posClick);
    return p;
}

QWidget* TFrm_Relat::montaPaginaTodasUps()
{
    auto* p = new QWidget(this);
    p->setObjectName(QStringLiteral("TabSht_tod_ups"));
    auto* v = new QVBoxLayout(p);
    auto* f = new QFormLayout;
    DtP_ini_todas = campoData(QStringLiteral("DtP_ini_todas"), p);
    DtP_fim_todas = campoData(QStringLiteral("DtP_fim_todas"), p);
    f->addRow(QStringLiteral("Data Inicial"), DtP_ini_todas);
    f->addRow(QStringLiteral("Data Final"), DtP_fim_todas);
    v->addLayout(f);
    GBx_todas_colo = grupoColo(QStringLiteral("GBx_todas_colo"), &m_cito[4], &m_histo[4]);
    // Second names for the buttons in slot 4: the click handler uses these, while
    // aplicarHabilitacao reaches the same objects through the arrays.
    RBtn_todas_cito_colo = m_cito[4];
    RBtn_todas_anat_colo = m_histo[4];
    RBtn_todas_cito_colo->setObjectName(QStringLiteral("RBtn_todas_cito_colo"));
    RBtn_todas_cito_colo->setText(QStringLiteral("Citopatologia"));
    RBtn_todas_anat_colo->setObjectName(QStringLiteral("RBtn_todas_anat_colo"));
    v->addWidget(GBx_todas_colo);
    Btn_rel_todas = botoes(p, QStringLiteral("Btn_rel_todas"));
    connect(Btn_rel_todas, &QPushButton::clicked, this, &TFrm_Relat::Btn_rel_todasClick);
    return p;
}

QWidget* TFrm_Relat::montaPaginaPacientes()
{
    auto* p = new QWidget(this);
    p->setObjectName(QStringLiteral("TabSheet6"));
    auto* v = new QVBoxLayout(p);
    auto* f = new QFormLayout;
    Cbx_cnpj_pac = caixaCnpj(QStringLiteral("Cbx_cnpj_pac"), true);
    Cbx_comp_pac = new QComboBox(p);
    Cbx_comp_pac->setObjectName(QStringLiteral("Cbx_comp_pac"));
    // Editable so that a competence older than the ones listed can be typed. The list itself is
    // filled by TabSheet6Show, not here.
    Cbx_comp_pac->setEditable(true);
    f->addRow(QStringLiteral("CNPJ"), Cbx_cnpj_pac);
    f->addRow(QStringLiteral("Competência"), Cbx_comp_pac);
    v->addLayout(f);
    RadioGroup_pac_comp = new QGroupBox(QStringLiteral("Relatório de Paciente na Competência"), p);
    RadioGroup_pac_comp->setObjectName(QStringLiteral("RadioGroup_pac_comp"));
    RadioGroup_pac_comp->setFocusPolicy(Qt::TabFocus);
    RadioGroup_pac_comp->installEventFilter(this);
    auto* g = new QVBoxLayout(RadioGroup_pac_comp);
    // These two buttons are kept in no member. Btn_rel_pacClick finds them by position among the
    // group's children, which follows creation order, so "Diagnóstico" must be created first and
    // "Insatisfatórios" second.
    g->addWidget(new QRadioButton(QStringLiteral("Diagnóstico"), RadioGroup_pac_comp));
    g->addWidget(new QRadioButton(QStringLiteral("Insatisfatórios"), RadioGroup_pac_comp));
    v->addWidget(RadioGroup_pac_comp);
    Btn_rel_pac = botoes(p, QStringLiteral("Btn_rel_pac"));
    connect(Btn_rel_pac, &QPushButton::clicked, this, &TFrm_Relat::Btn_rel_pacClick);
    return p;
}

QWidget* TFrm_Relat::montaPaginaFaturamento()
{
    auto* p = new QWidget(this);
    p->setObjectName(QStringLiteral("TabSht_fatura"));
    auto* v = new QVBoxLayout(p);
    auto* grupo = new QGroupBox(QStringLiteral("Relatório de Faturamento"), p);
    auto* f = new QFormLayout(grupo);
    // Masked for reading; Btn_rel_faturaClick takes the punctuation off again before using the
    // number.
    Cmb_UPS = caixaCnpj(QStringLiteral("Cmb_UPS"), true);
    f->addRow(QStringLiteral("Informe o CNPJ do Prestador:"), Cmb_UPS);
    RDG_BPA = new QGroupBox(QStringLiteral("Tipo de BPA"), grupo);
    RDG_BPA->setObjectName(QStringLiteral("RDG_BPA"));
    RDG_BPA->setFocusPolicy(Qt::TabFocus);
    RDG_BPA->installEventFilter(this);
    auto* g = new QVBoxLayout(RDG_BPA);
    RBtn_bpa_atual = new QRadioButton(QStringLiteral("BPA para a competência atual"), RDG_BPA);
    RBtn_bpa_nova = new QRadioButton(QStringLiteral("BPA para nova competência"), RDG_BPA);
    g->addWidget(RBtn_bpa_atual);
    g->addWidget(RBtn_bpa_nova);
    f->addRow(RDG_BPA);
    v->addWidget(grupo);
    Btn_rel_fatura = botoes(p, QStringLiteral("Btn_rel_fatura"));
    connect(Btn_rel_fatura, &QPushButton::clicked, this, &TFrm_Relat::Btn_rel_faturaClick);
    return p;
}

QWidget* TFrm_Relat::montaPaginaFaturamentoMonitoramento()
{
    auto* p = new QWidget(this);
    p->setObjectName(QStringLiteral("TabSheet5"));
    auto* v = new QVBoxLayout(p);
    auto* grupo = new QGroupBox(QStringLiteral("Relatório de Faturamento"), p);
    auto* f = new QFormLayout(grupo);
    Cmb_UPSME = caixaCnpj(QStringLiteral("Cmb_UPSME"), true);
    f->addRow(QStringLiteral("Informe o CNPJ do Prestador:"), Cmb_UPSME);
    MEdtCompBPAME = new QLineEdit(grupo);
    MEdtCompBPAME->setObjectName(QStringLiteral("MEdtCompBPAME"));
    // The handler decodes the text with the same mask string, so a change here has to be made in
    // Btn_rel_fatura_meClick as well.
    MEdtCompBPAME->setInputMask(EditMask(QStringLiteral("00\\/0000;0;_")).inputMask());
    MEdtCompBPAME->setMaxLength(7);
    f->addRow(QStringLiteral("Competência a Faturar:"), MEdtCompBPAME);
    v->addWidget(grupo);
    Btn_rel_fatura_me = botoes(p, QStringLiteral("Btn_rel_fatura_me"));
    connect(Btn_rel_fatura_me, &QPushButton::clicked, this, &TFrm_Relat::Btn_rel_fatura_meClick);
    return p;
}

// Builds either monitoring page. The two differ in object names, in the members that receive the
// widgets and in the report run, so the local pointers are sorted into their members at the end.
QWidget* TFrm_Relat::montaPaginaMonitoramento(int indice)
{
    const bool analitico = indice == PaginaMonitoramentoAnalitico;
    const QString sufixo = analitico ? QStringLiteral("monitext") : QStringLiteral("monitextsint");
    auto* p = new QWidget(this);
    p->setObjectName(analitico ? QStringLiteral("TabSheet3") : QStringLiteral("TabSheet4"));
    auto* v = new QVBoxLayout(p);
    auto* f = new QFormLayout;
    QComboBox* cnpj = caixaCnpj(QStringLiteral("Cbx_cnpj_") + sufixo, false);
    cnpj->setCurrentIndex(-1);
    QDateEdit* inicio = campoData(QStringLiteral("DtP_ini_") + sufixo, p);
    QDateEdit* fim = campoData(QStringLiteral("DtP_fim_") + sufixo, p);
    f->addRow(QStringLiteral("Informe o CNPJ:"), cnpj);
    auto* datas = new QHBoxLayout;
    datas->addWidget(inicio);
    datas->addWidget(new QLabel(QStringLiteral("a"), p));
    datas->addWidget(fim);
    datas->addStretch(1);
    f->addRow(QStringLiteral("Período:"), datas);
    v->addLayout(f);
    QPushButton* rel = botoes(p, analitico ? QStringLiteral("SBtn_monitext_cito_vorel")
                                           : QStringLiteral("SBtn_monitextsint_cito_vorel"));
    // The index is captured by value because the lambda runs long after this builder has returned.
    connect(rel, &QPushButton::clicked, this, [this, indice] { monitoramentoClick(indice); });
    if (analitico) {
        Cbx_cnpj_monitext = cnpj;
        DtP_ini_monitext = inicio;
        DtP_fim_monitext = fim;
        SBtn_monitext_cito_vorel = rel;
    } else {
        Cbx_cnpj_monitextsint = cnpj;
        DtP_ini_monitextsint = inicio;
        DtP_fim_monitextsint = fim;
        SBtn_monitextsint_cito_vorel = rel;
    }
    return p;
}

QWidget* TFrm_Relat::montaPaginaLaminas()
{
    auto* p = new QWidget(this);
    p->setObjectName(QStringLiteral("TabSheet7"));
    auto* v = new QVBoxLayout(p);
    auto* f = new QFormLayout;
    // The box displays the CNPJ and carries the provider's code as item data; the report is asked
    // for by that code.
    DBLUC_lamsel = new QComboBox(p);
    DBLUC_lamsel->setObjectName(QStringLiteral("DBLUC_lamsel"));
    DBLUC_lamsel->setMinimumWidth(180);
    DBLUC_lamsel->installEventFilter(this);
    preencheLaminasPrestadores();
    DBLUC_lamsel->setCurrentIndex(-1);
    f->addRow(QStringLiteral("Informe o CNPJ:"), DBLUC_lamsel);
    DtP_ini_lamsel = campoData(QStringLiteral("DtP_ini_lamsel"), p);
    DtP_fim_lamsel = campoData(QStringLiteral("DtP_fim_lamsel"), p);
    auto* datas = new QHBoxLayout;
    datas->addWidget(DtP_ini_lamsel);
    datas->addWidget(new QLabel(QStringLiteral("a"), p));
    datas->addWidget(DtP_fim_lamsel);
    datas->addStretch(1);
    f->addRow(QStringLiteral("Período:"), datas);
    v->addLayout(f);
    SBtn_lamsel = botoes(p, QStringLiteral("SBtn_lamsel"));
    SBtn_lamsel->setText(QStringLiteral("&Relatório"));
    // The name is the one botoes makes out of "SBtn_lamsel" plus "_sair". The result is used
    // without a null check, so the two names must change together.
    p->findChild<QPushButton*>(QStringLiteral("SBtn_lamsel_sair"))->setText(QStringLiteral("&Sair"));
    connect(SBtn_lamsel, &QPushButton::clicked, this, &TFrm_Relat::SBtn_lamselClick);
    return p;
}

// Works like preencheCnpjs, but recognises the chosen provider by the code stored with the item
// instead of by the text shown. A database error leaves the old list.
void TFrm_Relat::preencheLaminasPrestadores()
{
    const QString atual = DBLUC_lamsel->currentIndex() >= 0 ? DBLUC_lamsel->currentData().toString() : QString();
    QList<QPair<QString, QString>> prestadores;
    try {
        prestadores = consultas::prestadoresDosLaudos(m_dm.DBS_Zentra());
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
        return;
    }
    DBLUC_lamsel->blockSignals(true);
    DBLUC_lamsel->clear();
    for (const auto& [ups, cnpj] : prestadores)
        DBLUC_lamsel->addItem(cnpj, ups);
    DBLUC_lamsel->setCurrentIndex(atual.isEmpty() ? -1 : DBLUC_lamsel->findData(atual));
    DBLUC_lamsel->blockSignals(false);
}

// Builds any of the five laudo pages. `nomes` holds the object names of the provider box, the
// "from this exam" box and the single exam box, in that order; `modos` holds the labels of the
// three modes.
QWidget* TFrm_Relat::montaPaginaLaudo(int indice, const QString& nome, const QStringList& nomes,
                                      const QStringList& modos)
{
    using consultas::ExameLaudo;
    // Each page built here needs an entry. value() would answer a missing index with a default
    // exam type and no warning, and the page would then list the wrong exams.
    static const QHash<int, ExameLaudo> exames{{PaginaLaudoMamografia, ExameLaudo::Mamografia},
                                               {PaginaLaudoCitoMama, ExameLaudo::CitoMama},
                                               {PaginaLaudoHistoMama, ExameLaudo::HistoMama},
                                               {PaginaLaudoCitoColo, ExameLaudo::CitoColo},
                                               {PaginaLaudoHistoColo, ExameLaudo::HistoColo}};
    PaginaLaudo& l = m_laudos[indice];
    l.exame = exames.value(indice);
    auto* p = new QWidget(this);
    p->setObjectName(nome);
    auto* v = new QVBoxLayout(p);
    auto* g = new QGroupBox(p);
    auto* f = new QFormLayout(g);
    l.prestador = new QComboBox(g);
    l.prestador->setObjectName(nomes.value(0));
    l.prestador->setMinimumWidth(180);
    l.prestador->installEventFilter(this);
    // Done before currentIndexChanged is connected, because laudoPrestador fills the two exam
    // boxes and these are created further down.
    preencheLaudoPrestadores(indice);
    l.prestador->setCurrentIndex(-1);
    f->addRow(QStringLiteral("Informe o CNPJ:"), l.prestador);
    auto* grupo = new QButtonGroup(g);
    // Same order as `modos`, so label 0 goes to the interval button, 1 to "from this exam" and 2
    // to the single exam. Each new button is stored directly in the page's record.
    QRadioButton** botoesModo[3] = {&l.intervalo, &l.aPartir, &l.igual};
    for (int i = 0; i < 3; ++i) {
        *botoesModo[i] = new QRadioButton(modos.value(i), g);
        grupo->addButton(*botoesModo[i]);
        f->addRow(*botoesModo[i]);
        connect(*botoesModo[i], &QRadioButton::clicked, this, [this, indice] { laudoModo(indice); });
    }
    l.inicio = campoData(nome + QStringLiteral("_ini"), g);
    l.fim = campoData(nome + QStringLiteral("_fim"), g);
    auto* datas = new QHBoxLayout;
    datas->addWidget(l.inicio);
    datas->addWidget(l.fim);
    f->addRow(datas);
    l.ultimoExame = new QComboBox(g);
    l.ultimoExame->setObjectName(nomes.value(1));
    l.exame_ = new QComboBox(g);
    l.exame_->setObjectName(nomes.value(2));
    f->addRow(l.ultimoExame);
    f->addRow(l.exame_);
    // Matches the interval mode that eventFilter selects when the page is shown.
    l.ultimoExame->setVisible(false);
    l.exame_->setVisible(false);
    v->addWidget(g);
    // the exam boxes list only the released exams of the chosen provider
    connect(l.prestador, &QComboBox::currentIndexChanged, this, [this, indice] { laudoPrestador(indice); });
    l.relatorio = botoes(p, nome + QStringLiteral("_rel"));
    connect(l.relatorio, &QPushButton::clicked, this, [this, indice] { laudoRelatorioClick(indice); });
    if (indice == PaginaLaudoMamografia) {
        // the mammography page's "Sair" leaves it empty, in interval mode
        auto* sair = p->findChild<QPushButton*>(nome + QStringLiteral("_rel_sair"));
        // botoes has already connected this button to reject, and Qt runs slots in the order of
        // connection, so the clean-up comes after the dialog is rejected. The exam boxes are
        // cleared explicitly because laudoModo leaves them alone on this page in interval mode.
        connect(sair, &QPushButton::clicked, this, [this, indice] {
            PaginaLaudo& m = m_laudos[indice];
            m.ultimoExame->setCurrentIndex(-1);
            m.exame_->setCurrentIndex(-1);
            m.prestador->setCurrentIndex(-1);
            m.intervalo->setChecked(true);
            laudoModo(indice);
        });
    }
    return p;
}

void TFrm_Relat::preencheLaudoPrestadores(int indice)
{
    PaginaLaudo& l = m_laudos[indice];
    const QString atual = l.prestador->currentIndex() >= 0 ? l.prestador->currentData().toString() : QString();
    QList<QPair<QString, QString>> prestadores;
    try {
        prestadores = consultas::prestadoresDosLaudos(m_dm.DBS_Zentra());
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
        return;
    }
    // the chosen provider stays chosen, and its exams stay listed
    l.prestador->blockSignals(true);
    l.prestador->clear();
    for (const auto& [ups, cnpj] : prestadores)
        l.prestador->addItem(cnpj, ups);
    // The match is on the code held as item data. -1 means there was no choice or the provider has
    // gone from the list.
    const int i = atual.isEmpty() ? -1 : l.prestador->findData(atual);
    l.prestador->setCurrentIndex(i);
    l.prestador->blockSignals(false);
    // Signals were blocked, so the loss of the chosen provider went unnoticed by the exam boxes.
    // This call empties them; otherwise they would still offer exams of a provider no longer
    // selected.
    if (!atual.isEmpty() && i < 0)
        laudoPrestador(indice);
}

// A page counts as a laudo page when montaPaginaLaudo has given it a provider box. The range is
// tested first so that m_laudos is not read out of bounds; other pages give null.
TFrm_Relat::PaginaLaudo* TFrm_Relat::paginaLaudo(int indice)
{
    return indice >= 0 && indice < NumeroDePaginas && m_laudos[indice].prestador ? &m_laudos[indice] : nullptr;
}

// Shows the fields of the chosen mode and drops the exam picked under another one, so that each
// exam mode begins without a leftover from the other.
void TFrm_Relat::laudoModo(int indice)
{
    PaginaLaudo& l = m_laudos[indice];
    const bool intervalo = l.intervalo->isChecked();
    l.inicio->setVisible(intervalo);
    l.fim->setVisible(intervalo);
    l.ultimoExame->setVisible(l.aPartir->isChecked());
    l.exame_->setVisible(l.igual->isChecked());
    // On the mammography page an exam picked under "from this exam" is still there after a visit
    // to interval mode. The other pages forget it.
    if (intervalo && indice != PaginaLaudoMamografia) {
        l.ultimoExame->setCurrentIndex(-1);
        l.exame_->setCurrentIndex(-1);
    }
    if (l.aPartir->isChecked())
        l.exame_->setCurrentIndex(-1);
    if (l.igual->isChecked())
        l.ultimoExame->setCurrentIndex(-1);
}

// Lists the released exams of the chosen provider in both exam boxes, or empties them when there
// is none. The lookup uses the provider's code from the item data, not the CNPJ shown.
void TFrm_Relat::laudoPrestador(int indice)
{
    PaginaLaudo& l = m_laudos[indice];
    const QStringList exames = l.prestador->currentIndex() < 0
                                   ? QStringList()
                                   : consultas::examesLiberados(m_dm.DBS_Zentra(), l.exame,
                                                                l.prestador->currentData().toString());
    for (QComboBox* c : {l.ultimoExame, l.exame_}) {
        c->clear();
        c->addItems(exames);
        // A combo box selects its first item when it is filled from empty. Going back to -1 forces
        // a deliberate choice, which laudoRelatorioClick checks for.
        c->setCurrentIndex(-1);
    }
}

// Checks provider, mode and exam in that order, prepares the selection in the shared Qry_laudo,
// builds the pages from it and presents them. Nothing is reset after a print, so the next laudo of
// the same provider can follow at once.
void TFrm_Relat::laudoRelatorioClick(int indice)
{
    using consultas::ExameLaudo;
    PaginaLaudo& l = m_laudos[indice];
    if (l.prestador->currentIndex() < 0) {
        Msg_Informacao(QStringLiteral("O campo CNPJ tem que está preenchido."));
        return;
    }
    if (!l.intervalo->isChecked() && !l.aPartir->isChecked() && !l.igual->isChecked())
        return;
    // Has a meaning only outside interval mode; in that mode it points at the single exam box and
    // is not read.
    QComboBox* caixaExame = l.aPartir->isChecked() ? l.ultimoExame : l.exame_;
    if (!l.intervalo->isChecked() && caixaExame->currentIndex() < 0) {
        Msg_Informacao(QStringLiteral("O exame tem que estar preenchido"));
        return;
    }
    const QString cnpj = l.prestador->currentText();
    db::Query& q = *m_dm.Qry_laudo;
    try {
        if (l.intervalo->isChecked())
            consultas::prepararLaudosPeriodo(q, l.exame, cnpj, l.inicio->date(), l.fim->date());
        else if (l.aPartir->isChecked())
            consultas::prepararLaudosAPartir(q, l.exame, cnpj, caixaExame->currentText());
        else // the chosen provider's own exam, by its full key
            consultas::prepararLaudoExame(q, l.exame, {l.prestador->currentData().toString()},
                                          caixaExame->currentText());
        if (q.isEmpty()) {
            q.close();
            Msg_Informacao(QStringLiteral("Não existe exame para esta Unidade de Saúde"));
            // The mammography page also hides its two dates when the period is empty. They return
            // when laudoModo runs again, after a click on a mode or when the page is next shown.
            if (indice == PaginaLaudoMamografia && l.intervalo->isChecked()) {
                l.inicio->setVisible(false);
                l.fim->setVisible(false);
            }
            return;
        }
        // the breast laudos show the period of an interval print, and only then
        const QString periodo =
            l.intervalo->isChecked() ? textoPeriodoLaudos(l.inicio->date(), l.fim->date()) : QString();
        const print::PageModel paginas = laudosDoTipo(m_dm, consultas::tipoDoLaudo(l.exame).toInt(), periodo);
        // The pages are already built, so the shared query is released before the report is
        // presented and is not held while the user looks at it.
        q.close();
        print::presentReport(paginas);
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    } catch (const print::ReportError& e) {
        Msg_Erro(e.message());
    }
}

// ------------------------------------------------------------------ running

bool TFrm_Relat::apresentar(const std::function<Resultado()>& gerar)
{
    try {
        // Called inside the try so that errors raised while selecting the data are shown here and
        // the click handlers need no handling of their own.
        const Resultado r = gerar();
        switch (r.recusa) {
        case Resultado::Recusa::Nenhuma:
            print::presentReport(r.paginas);
            return true;
        case Resultado::Recusa::Alerta:
            Msg_Alerta(r.mensagem);
            break;
        case Resultado::Recusa::Informacao:
            Msg_Informacao(r.mensagem);
            break;
        case Resultado::Recusa::Simples:
            Msg_Simples(r.mensagem);
            break;
        }
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    } catch (const print::ReportError& e) {
        Msg_Erro(e.message());
    }
    return false;
}

namespace {
// Nenhum is a normal answer: most handlers pass it on and let the report function refuse it with
// its own message.
TipoExame tipo(QRadioButton* cito, QRadioButton* histo)
{
    return cito->isChecked() ? TipoExame::Citopatologico
           : histo->isChecked() ? TipoExame::Histopatologico
                                : TipoExame::Nenhum;
}
} // namespace

void TFrm_Relat::Btn_rel_labClick()
{
    apresentar([this] { return relatorios::prestadores(m_dm, RBtn_laboratorios->isChecked()); });
    // Cleared whatever the outcome, so after a refusal too the option has to be chosen again.
    limpar(RGP_tipo);
}

void TFrm_Relat::Btn_rel_contClick()
{
    const QString cnpj = escolhido(Cbx_Ups);
    const TipoExame t = tipo(m_cito[1], m_histo[1]);
    // Capturing by reference is sound because apresentar runs the lambda before it returns, while
    // the locals are still alive.
    const bool ok = apresentar([&] { return relatorios::contagem(m_dm, cnpj, t, DtP_ini_cont->date(), DtP_fim_cont->date()); });
    if (ok) {
        Cbx_Ups->setCurrentIndex(-1);
        limpar(RGP_Exame);
    } else if (!cnpj.isEmpty() && t == TipoExame::Nenhum) {
        limpar(RGP_Exame);
    }
}

void TFrm_Relat::Btn_rel_abertClick()
{
    const QString cnpj = escolhido(CBx_Ups_Exa);
    const TipoExame t = tipo(m_cito[2], m_histo[2]);
    // The provider and the exam are cleared only after a print. After a refusal they stay, so the
    // user just completes what is missing.
    if (apresentar([&] { return relatorios::abertas(m_dm, cnpj, t); })) {
        CBx_Ups_Exa->setCurrentIndex(-1);
        limpar(RGp_Esco_Exa);
    }
}

void TFrm_Relat::Btn_rel_posClick()
{
    const QString cnpj = escolhido(CBX_UPS_Rel_Cas_Posit);
    const TipoExame t = tipo(m_cito[3], m_histo[3]);
    if (apresentar([&] {
            return relatorios::positivos(m_dm, false, cnpj, t, DtP_ini_pos->date(), DtP_fim_pos->date());
        })) {
        CBX_UPS_Rel_Cas_Posit->setCurrentIndex(-1);
        limpar(RGp_Exame_Cas_Post);
        // Puts the user back at the provider box, ready for the next provider over the same
        // period, since the dates are kept.
        CBX_UPS_Rel_Cas_Posit->setFocus();
    }
}

void TFrm_Relat::Btn_rel_todasClick()
{
    const TipoExame t = tipo(RBtn_todas_cito_colo, RBtn_todas_anat_colo);
    if (t == TipoExame::Nenhum)
        return; // neither option: nothing happens
    // The result is not used: the exam option and the dates stay as they are after a print.
    apresentar([&] { return relatorios::positivos(m_dm, true, QString(), t, DtP_ini_todas->date(), DtP_fim_todas->date()); });
}

// Rebuilds the competence list each time the page appears, because the open competence in Cfg_Comp
// may have changed since the last visit. Anything typed before is discarded.
void TFrm_Relat::TabSheet6Show()
{
    Cbx_comp_pac->clear();
    Cbx_comp_pac->addItems(relatorios::competenciasRecentes(m_dm.estado.Cfg_Comp));
    // Filling the empty box selects its first competence; this takes the selection back so that
    // the page opens without one.
    Cbx_comp_pac->setCurrentIndex(-1);
    Cbx_comp_pac->setEditText(QString());
}

void TFrm_Relat::Btn_rel_pacClick()
{
    // The box shows the masked form, while the report function takes bare digits:
    // 12.345.678/0001-99 becomes 12345678000199. No selection stays an empty string.
    const QString cnpj = relatorios::cnpjSemMascara(escolhido(Cbx_cnpj_pac));
    const QString comp = Cbx_comp_pac->currentText();
    relatorios::TipoPacientes t = relatorios::TipoPacientes::Nenhum;
    const QList<QRadioButton*> opcoes = RadioGroup_pac_comp->findChildren<QRadioButton*>();
    if (opcoes.value(0)->isChecked())
        t = relatorios::TipoPacientes::Diagnostico;
    else if (opcoes.value(1)->isChecked())
        t = relatorios::TipoPacientes::Insatisfatorios;
    if (apresentar([&] { return relatorios::pacientes(m_dm, cnpj, comp, t); })) {
        limpar(RadioGroup_pac_comp);
        Cbx_cnpj_pac->setCurrentIndex(-1);
        Cbx_comp_pac->setCurrentIndex(-1);
        // A competence typed by hand can leave the index at -1, in which case setting -1 again
        // changes nothing, so the text is cleared separately.
        Cbx_comp_pac->setEditText(QString());
        return;
    }
    // After a refusal the user is led to the first thing missing: provider, then competence, then
    // report type. If all three were given, the competence is the likeliest to need changing, for
    // instance when nothing was found in it, so the focus goes there.
    if (cnpj.isEmpty()) {
        Cbx_cnpj_pac->setCurrentIndex(-1);
        Cbx_cnpj_pac->setFocus();
    } else if (comp.trimmed().isEmpty()) {
        Cbx_comp_pac->setEditText(QString());
        Cbx_comp_pac->setFocus();
    } else if (t == relatorios::TipoPacientes::Nenhum) {
        limpar(RadioGroup_pac_comp);
    } else {
        Cbx_comp_pac->setFocus();
    }
}

// Common handler of both monitoring pages: the index picks the set of widgets and the report. The
// dates stay after a print; the provider box is emptied and takes the focus for the next one.
void TFrm_Relat::monitoramentoClick(int indice)
{
    const bool analitico = indice == PaginaMonitoramentoAnalitico;
    QComboBox* caixa = analitico ? Cbx_cnpj_monitext : Cbx_cnpj_monitextsint;
    const QDate inicio = (analitico ? DtP_ini_monitext : DtP_ini_monitextsint)->date();
    const QDate fim = (analitico ? DtP_fim_monitext : DtP_fim_monitextsint)->date();
    const QString cnpj = escolhido(caixa);
    const bool ok = apresentar([&] {
        // Lives inside the lambda so that the wait cursor ends with the selection, before
        // apresentar opens the report or a message box.
        CursorEspera espera; // the comparison reads every monitoring reading
        return analitico ? relatorios::monitoramentoAnalitico(m_dm, cnpj, inicio, fim)
                         : relatorios::monitoramentoSintetico(m_dm, cnpj, inicio, fim);
    });
    if (ok || cnpj.isEmpty())
        caixa->setCurrentIndex(-1);
    if (ok)
        caixa->setFocus();
}

// The buttons are connected straight to monitoramentoClick through a lambda; these two give the
// same action a name for each page.
void TFrm_Relat::SBtn_monitext_cito_vorelClick() { monitoramentoClick(PaginaMonitoramentoAnalitico); }
void TFrm_Relat::SBtn_monitextsint_cito_vorelClick() { monitoramentoClick(PaginaMonitoramentoSintetico); }

// The period goes back to today each time the page is shown, while the chosen provider is kept.
void TFrm_Relat::TabSheet7Show()
{
    DtP_ini_lamsel->setDate(Clock::today());
    DtP_fim_lamsel->setDate(Clock::today());
}

void TFrm_Relat::SBtn_lamselClick()
{
    // Takes the provider's code from the item data, not the CNPJ on display; empty when nothing is
    // selected.
    const QString ups = DBLUC_lamsel->currentIndex() >= 0 ? DBLUC_lamsel->currentData().toString() : QString();
    apresentar([&] { return relatorios::laminasSelecionadas(m_dm, ups, DtP_ini_lamsel->date(), DtP_fim_lamsel->date()); });
}

void TFrm_Relat::Btn_rel_faturaClick()
{
    const QString cnpj = relatorios::cnpjSemMascara(escolhido(Cmb_UPS));
    // With neither option checked the type is Nenhum and goes on to relatorios::faturamento, so
    // the choice is judged there and not in the dialog.
    const relatorios::TipoBpa t = RBtn_bpa_atual->isChecked() ? relatorios::TipoBpa::Atual
                                  : RBtn_bpa_nova->isChecked() ? relatorios::TipoBpa::Nova
                                                               : relatorios::TipoBpa::Nenhum;
    apresentar([&] {
        // Declared in the lambda so that the cursor is back to normal before the report or a
        // message appears.
        CursorEspera espera; // the counting reads every exam table
        return relatorios::faturamento(m_dm, cnpj, t);
    });
    if (cnpj.isEmpty())
        Cmb_UPS->setCurrentIndex(-1);
}

void TFrm_Relat::Btn_rel_fatura_meClick()
{
    const QString cnpj = relatorios::cnpjSemMascara(escolhido(Cmb_UPSME));
    // the edit keeps the six digits, month then year
    const QString digitos = EditMask(QStringLiteral("00\\/0000;0;_")).storedText(MEdtCompBPAME->text());
    // Puts the slash back between month and year: 032024 has six digits and becomes 03/2024. An
    // incomplete entry goes on unchanged, without a slash, and is left for the report function to
    // judge.
    const QString comp = digitos.size() == 6 ? digitos.left(2) + QLatin1Char('/') + digitos.mid(2) : digitos;
    apresentar([&] { return relatorios::faturamentoMonitoramento(m_dm, cnpj, comp); });
    if (cnpj.isEmpty())
        Cmb_UPSME->setCurrentIndex(-1);
}

} // namespace zentra
