/*
 * Runs the main window: it builds the menu, status bar and set-up panel, and opens the other
 * screens from menu commands. Menu actions and commands meet only through the item's component
 * name, one hash giving the QAction to hide or disable and another the function to run. What the
 * user sees depends on the installation state in the data module, which is read again whenever it
 * is needed, so a finished set-up takes effect without a restart. While the type is "0" the
 * top-level menus are disabled and only the panel can be used. Closing the window closes and
 * compacts the tables.
 */
#include "app/TFrm_Principal.h"
#include "reports/TFrm_Relat.h"
#include <tuple>
#include "data/TextoFalha.h"

#include "widgets/Ajuda.h"
#include "widgets/ListaPortugues.h"
#include "app/MenuPrincipal.h"
#include "app/TFrm_sobre.h"
#include "common/Clock.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "data/ConsultasConfiguracao.h"
#include "exams/TFrm_Citocolo.h"
#include "exams/TFrm_Citopatologico.h"
#include "exams/TFrm_Mamografia.h"
#include "exams/TFrm_anatomopatologia.h"
#include "exams/TFrm_hiscolo.h"
#include "exams/TFrm_Exm_requisicao.h"
#include "registries/TFRM_UnidSaude.h"
#include "registries/TFrm_laboratorio.h"
#include "registries/TFrm_patologista.h"
#include "followup/TFRM_segmento.h"
#include "followup/TFrm_Segui_Colo.h"
#include "followup/TFrm_avis_rel_segcolo.h"
#include "data/ConsultasSeguimento.h"
#include "services/Configuracao.h"
#include "transfer/TFrm_Export.h"
#include "transfer/TFrm_Migracao.h"
#include "reports/TFrm_pesq_paciente.h"
#include "reports/TFrm_Indicadores.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zentra::app {

// The three build steps come first because the rest relies on them: the layout takes m_pnlConfig
// from montarPainel, and mostrarPainel disables actions that montarMenu put into m_itens. Commands
// may be registered after the menu is built, since they are looked up by name only when an item is
// triggered.
TFrm_Principal::TFrm_Principal(TDm_ZENTRA& dm, QWidget* parent) : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Frm_Principal"));
    setWindowTitle(QStringLiteral("ZENTRA - Sistema de Informação do Câncer da Mulher"));
    montarMenu();
    montarStatus();
    montarPainel();

    auto* fundo = new QLabel(this);
    fundo->setObjectName(QStringLiteral("Img_Fundo"));
    fundo->setAlignment(Qt::AlignCenter);
    fundo->setText(QStringLiteral("<div style='color:#1f4e79'><p style='font-size:28pt;font-weight:bold'>ZENTRA</p>"
                                  "<p style='font-size:12pt'>Rastreamento do câncer do colo do útero e de mama</p></div>"));
    auto* centro = new QWidget(this);
    auto* lay = new QVBoxLayout(centro);
    lay->addWidget(fundo, 1);
    lay->addWidget(m_pnlConfig, 0, Qt::AlignCenter);
    lay->addStretch(1);
    setCentralWidget(centro);

    registrarComando(QStringLiteral("Sair1"), [this] { close(); });
    registrarComando(QStringLiteral("Sair2"), [this] { close(); });
    registrarComando(QStringLiteral("ReorganizaodaBasedeDados1"), [this] { reorganizar(); });
    registrarComando(QStringLiteral("ndice1"), [this] { Ajuda::abrirIndice(this); });
    registrarComando(QStringLiteral("Contedo1"), [this] { Ajuda::abrirConteudo(this); });
    registrarComando(QStringLiteral("Laboratrio1"), [this] {
        TFrm_laboratorio f(m_dm, this);
        f.exec();
    });
    registrarComando(QStringLiteral("patologista1"), [this] {
        TFrm_patologista f(m_dm, this);
        f.exec();
    });
    registrarComando(QStringLiteral("UnidadedeSade1"), [this] {
        // Created on first use and then kept as a child of the window, so later openings show the
        // same object. The dialogs built on the stack in the other commands start afresh each
        // time.
        if (!m_unidSaude)
            m_unidSaude = new TFRM_UnidSaude(m_dm, this);
        m_unidSaude->exec();
    });
    // the cervical follow-up register
    // and its report dialog, made once so that its choices stay
    m_relSeguimento = new TFrm_avis_rel_segcolo(m_dm, this);
    registrarComando(QStringLiteral("Cadastro3"), [this] {
        TFrm_Segui_Colo f(m_dm, this);
        // The register does not know the report dialog; it gets this callback, which opens the
        // same instance that the Relatrio3 item uses.
        f.imprimir = [this] { m_relSeguimento->exec(); };
        f.exec();
    });
    registrarComando(QStringLiteral("Relatrio3"), [this] { m_relSeguimento->exec(); });
    // the patient search: made once, it keeps the name typed
    m_pesqPaciente = new TFrm_pesq_paciente(m_dm, this);
    registrarComando(QStringLiteral("PesquisadePaciente1"), [this] {
        m_pesqPaciente->exec();
        Ajuda::setContexto(m_pesqPaciente, TFrm_pesq_paciente::kAjuda);
    });
    // the breast follow-up selector: made once, it keeps what was typed
    registrarComando(QStringLiteral("Cadastro2"), [this] {
        // The municipality names are read from the database only on the first opening; later
        // openings reuse the list already in the dialog.
        if (!m_segmento) {
            m_segmento = new TFRM_segmento(this);
            m_segmento->setMunicipios(consultas::nomesDeMunicipios(m_dm.DBS_Zentra()));
        }
        m_segmento->exec();
    });
    // exams: the requisition screen of the type, with the type's result screen beside it
    const QList<QPair<QString, int>> exames{{QStringLiteral("Mamografia1"), 0}, {QStringLiteral("Citopatolgico1"), 1},
                                            {QStringLiteral("Anatomopatolgico1"), 2}, {QStringLiteral("Citopatolgico2"), 3},
                                            {QStringLiteral("Histopatolgico1"), 4}};
    // The init-capture copies the number into the lambda, which outlives the loop; C++17 also
    // doesn't allow a structured binding to be captured by its plain name.
    for (const auto& [item, tipo] : exames)
        registrarComando(item, [this, tipo = tipo] { abrirRequisicao(tipo); });
    // Held in a member so that Btn_OKClick can open the provider register during the set-up of
    // type "5". That method tests it first, so it may be left empty.
    abrirCadastroPrestador = [this] {
        TFrm_laboratorio f(m_dm, this);
        f.exec();
    };
    // The BPA page; an external-monitoring installation has a BPA page of its own.
    registrarComando(QStringLiteral("GeraodoDiscodeBPA1"), [this] {
        // The type is read when the command runs and not when it is registered, because on a first
        // run it is still "0" while this constructor executes.
        if (m_dm.estado.Cfg_Inst == QLatin1String("5"))
            abrirTransferencia(TFrm_Export::PaginaBpaMonitoramento, TFrm_Export::kAjudaBpaMonitoramento);
        else
            abrirTransferencia(TFrm_Export::PaginaGeraBpa, TFrm_Export::kAjudaGeraBpa);
    });
    registrarComando(QStringLiteral("ExportarDadosBaseNacional1"), [this] {
        abrirTransferencia(TFrm_Export::PaginaBaseNacional, TFrm_Export::kAjudaBaseNacional);
    });
    registrarComando(QStringLiteral("ExportaodeMquinaAuxiliar1"), [this] {
        abrirTransferencia(TFrm_Export::PaginaExportacaoAuxiliar, TFrm_Export::kAjudaExportacaoAuxiliar);
    });
    registrarComando(QStringLiteral("ImportaodeMquinaAuxiliar1"), [this] {
        abrirTransferencia(TFrm_Export::PaginaImportacaoAuxiliar, TFrm_Export::kAjudaImportacaoAuxiliar);
    });
    registrarComando(QStringLiteral("CopiarRemoverBase1"), [this] {
        abrirTransferencia(TFrm_Export::PaginaAgrupamento, TFrm_Export::kAjudaAgrupamento);
    });
    registrarComando(QStringLiteral("RestaurarBase1"), [this] {
        abrirTransferencia(TFrm_Export::PaginaRestauraAgrupamento, TFrm_Export::kAjudaAgrupamento);
    });
    // the menu item has no help page of its own
    registrarComando(QStringLiteral("MigracaoDeDados1"), [this] {
        TFrm_Migracao f(m_dm, this);
        f.exec();
    });
    registrarComando(QStringLiteral("GerarBaseDBF1"), [this] { abrirTransferencia(TFrm_Export::PaginaBaseDbf, 0); });
    registrarComando(QStringLiteral("ImportaoExterna1"), [this] {
        abrirTransferencia(TFrm_Export::PaginaImportacaoExterna, TFrm_Export::kAjudaImportacaoExterna);
    });
    // The monitoring exchange: a state coordination has help pages of its own.
    registrarComando(QStringLiteral("Importao1"), [this] {
        const bool estadual = m_dm.estado.Cfg_Inst == QLatin1String("4");
        abrirTransferencia(TFrm_Export::PaginaImportacaoMonitoramento,
                           estadual ? TFrm_Export::kAjudaImportacaoMonitoramentoEstadual
                                    : TFrm_Export::kAjudaImportacaoMonitoramento);
    });
    registrarComando(QStringLiteral("Exportao1"), [this] {
        const bool estadual = m_dm.estado.Cfg_Inst == QLatin1String("4");
        abrirTransferencia(TFrm_Export::PaginaExportacaoMonitoramento,
                           estadual ? TFrm_Export::kAjudaExportacaoMonitoramentoEstadual
                                    : TFrm_Export::kAjudaExportacaoMonitoramento);
    });
    registrarComando(QStringLiteral("CpiadeSegurana1"),
                     [this] { abrirTransferencia(TFrm_Export::PaginaCopia, TFrm_Export::kAjudaCopia); });
    registrarComando(QStringLiteral("ImportaDados1"), [this] {
        abrirTransferencia(TFrm_Export::PaginaImportacao, TFrm_Export::kAjudaImportacao,
                           QStringLiteral("Importação de Dados"));
    });
    registrarComando(QStringLiteral("ExportaDados1"), [this] {
        abrirTransferencia(TFrm_Export::PaginaExportacao, TFrm_Export::kAjudaExportacao,
                           QStringLiteral("Exportação de Dados"));
    });
    registrarComando(QStringLiteral("RestauraCpiadeSegurana1"),
                     [this] { abrirTransferencia(TFrm_Export::PaginaRestauracao, TFrm_Export::kAjudaRestauracao); });
    // The report options dialog, on the page of each report menu item.
    const QList<std::tuple<QString, int, int>> relatorios{
        {QStringLiteral("Laboratrios1"), TFrm_Relat::PaginaPrestador, 2010000},
        {QStringLiteral("ContagemdeRequisies1"), TFrm_Relat::PaginaContagem, 2131000},
        {QStringLiteral("RequisiesAbertas1"), TFrm_Relat::PaginaAbertas, 2141000},
        {QStringLiteral("PorUPS1"), TFrm_Relat::PaginaPorUps, 2060000},
        {QStringLiteral("TodasasUPS1"), TFrm_Relat::PaginaTodasUps, 2060000},
        {QStringLiteral("RelatriodePacientes2"), TFrm_Relat::PaginaPacientes, TFrm_Relat::kAjudaPadrao},
        {QStringLiteral("Analtico1"), TFrm_Relat::PaginaMonitoramentoAnalitico, 3824000},
        {QStringLiteral("Sinttico1"), TFrm_Relat::PaginaMonitoramentoSintetico, 3823000},
        {QStringLiteral("LminasSelecionadas1"), TFrm_Relat::PaginaLaminas, TFrm_Relat::kAjudaPadrao}};
    // Each row joins a menu item with a page of TFrm_Relat and a help context. The dialog is built
    // anew for every call, and when Mostra_Pagina_Relat answers false it is dropped without being
    // shown.
    for (const auto& [item, pagina, ajuda] : relatorios)
        registrarComando(item, [this, pagina = pagina, ajuda = ajuda] {
            TFrm_Relat f(m_dm, this);
            if (f.Mostra_Pagina_Relat(pagina)) {
                f.setContextoAjuda(ajuda);
                f.exec();
            }
        });
    registrarComando(QStringLiteral("IndicadoresdeQualidade1"), [this] {
        TFrm_Indicadores f(m_dm, this);
        f.exec();
    });
    // The billing check; an external-monitoring installation checks its own BPA.
    registrarComando(QStringLiteral("BPA1"), [this] {
        const bool monitoramento = m_dm.estado.Cfg_Inst == QLatin1String("5");
        TFrm_Relat f(m_dm, this);
        if (f.Mostra_Pagina_Relat(monitoramento ? TFrm_Relat::PaginaFaturamentoMonitoramento
                                                : TFrm_Relat::PaginaFaturamento)) {
            f.setContextoAjuda(monitoramento ? 3070001 : 3070000);
            f.exec();
        }
    });
    // A BPA or a new competence changes the competence panel.
    connect(&m_dm, &TDm_ZENTRA::configuracaoAlterada, this, &TFrm_Principal::preencherBarraDeStatus);
    // Nothing opens while m_sobre is null.
    registrarComando(QStringLiteral("Sobre1"), [this] {
        if (m_sobre)
            m_sobre->exec();
    });

    // creation: hide the panel; a first run shows it
    m_pnlConfig->hide();
    if (m_dm.estado.Cfg_Inst == QLatin1String("0"))
        mostrarPainel();
    resize(900, 620);
}

TFrm_Principal::~TFrm_Principal() = default;

// Walks arvoreMenu once and relies on parents standing before their children. For a submenu it
// stores menuAction(), so hiding or disabling that one action acts on the whole branch. An entry
// with an empty parent goes to the menu bar, while a separator must name a submenu, because its
// parent is used without a test.
void TFrm_Principal::montarMenu()
{
    QHash<QString, QMenu*> submenus;
    for (const ItemMenu& i : arvoreMenu()) {
        QMenu* pai = i.pai.isEmpty() ? nullptr : submenus.value(i.pai);
        QAction* a = nullptr;
        if (i.submenu) {
            QMenu* m = pai ? pai->addMenu(i.legenda) : menuBar()->addMenu(i.legenda);
            m->setObjectName(i.nome);
            submenus.insert(i.nome, m);
            a = m->menuAction();
        } else if (i.separador) {
            a = pai->addSeparator();
        } else {
            a = pai ? pai->addAction(i.legenda) : menuBar()->addAction(i.legenda);
            if (!i.atalho.isEmpty())
                a->setShortcut(QKeySequence(i.atalho));
            // The lambda keeps a copy of the name and passes it to executarComando, so the action
            // holds no direct link to the function it will run.
            const QString nome = i.nome;
            connect(a, &QAction::triggered, this, [this, nome] { executarComando(nome); });
        }
        a->setObjectName(i.nome);
        // The help context travels with the action as its data, also for submenus and for
        // separators, where it is 0.
        a->setData(i.ajuda);
        m_itens.insert(i.nome, a);
    }
    // the national base export is never offered
    m_itens.value(QStringLiteral("ExportarDadosBaseNacional1"))->setVisible(false);
}

// The order of the labels in m_status is fixed: 0 is the competence, 1 the place and 2 the date,
// and preencherBarraDeStatus writes to them by these positions.
void TFrm_Principal::montarStatus()
{
    const int larguras[3] = {170, 300, 70};
    for (int i = 0; i < 3; ++i) {
        auto* p = new QLabel(this);
        p->setObjectName(QStringLiteral("Painel%1").arg(i));
        p->setAlignment(Qt::AlignCenter);
        p->setMinimumWidth(larguras[i]);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        // Only the last panel has a stretch factor, so it takes the width left over while the
        // first two stay near their own size.
        statusBar()->addWidget(p, i == 2 ? 1 : 0);
        m_status << p;
    }
}

// Runs on each show, after a finished set-up and whenever the data module reports a changed
// configuration. The date shown is therefore that of the latest of these calls. With type "0"
// there is nothing to show yet and the panels stay empty.
void TFrm_Principal::preencherBarraDeStatus()
{
    const EstadoInstalacao& e = m_dm.estado;
    if (e.Cfg_Inst == QLatin1String("0"))
        return;
    m_status[0]->setText(QStringLiteral("Competência Atual:  ") + Competencia_Formatada(e.Cfg_Comp, 0));
    // A state coordination covers no single municipality, so it shows just the state's
    // abbreviation; the other types show the municipality, a dash and the state.
    m_status[1]->setText(e.Cfg_Inst == QLatin1String("4")
                             ? QStringLiteral("Localidade:  ") + e.Cfg_UF_Sigla
                             : QStringLiteral("Localidade:  ") + e.Cfg_Municipio + QStringLiteral(" - ") + e.Cfg_UF_Sigla);
    m_status[2]->setText(QStringLiteral("Data:  ") + Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    // The minimum width only grows: a text that needs 340 in the panel of 300 raises it to 340,
    // and a shorter text later leaves it there, so the panels don't shrink when their text
    // changes.
    for (QLabel* p : m_status)
        p->setMinimumWidth(std::max(p->minimumWidth(), p->sizeHint().width()));
}

// Registering the same item again replaces its earlier command.
void TFrm_Principal::registrarComando(const QString& item, std::function<void()> comando)
{
    m_comandos.insert(item, std::move(comando));
}

// An item without a command, or with an empty function, does nothing when chosen; this is not
// treated as an error.
void TFrm_Principal::executarComando(const QString& item)
{
    const auto it = m_comandos.constFind(item);
    if (it != m_comandos.constEnd() && it.value())
        it.value()();
}

// Only hides and never shows, so repeated calls are harmless, but items hidden for one type or
// module stay hidden until the window is built again. With type "0" it leaves both the title and
// the menu as they are.
void TFrm_Principal::aplicarRestricoes()
{
    const EstadoInstalacao& e = m_dm.estado;
    if (e.Cfg_Inst == QLatin1String("0"))
        return;
    setWindowTitle(legendaJanela(e.Cfg_Inst));
    for (const QString& nome : itensOcultos(e.Cfg_Inst, e.Cfg_Modu))
        if (QAction* a = m_itens.value(nome))
            a->setVisible(false);
}

// Applies the title and the hidden items again each time the window becomes the active one, for
// example when a dialog closes, so a change of the installation state made meanwhile is picked up.
void TFrm_Principal::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        aplicarRestricoes();
}

// On a first run the last two calls return at once because the type is still "0"; Btn_OKClick
// repeats them when the set-up has succeeded.
void TFrm_Principal::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    Ajuda::setContextoAtual(1);
    preencherBarraDeStatus();
    aplicarRestricoes();
}

// F1 is handled here and not passed on, and it opens help context 1, the same one showEvent sets
// as current. Other keys go to QMainWindow.
void TFrm_Principal::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        Ajuda::abrirContexto(this, 1);
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// Sair1, Sair2, the Cancelar button and the set-up that ends without a provider all arrive here
// through close().
void TFrm_Principal::closeEvent(QCloseEvent* e)
{
    // A window can receive more than one close event; the flag makes the closing and packing of
    // the tables happen once. It is set before the work starts, so an event that arrives during it
    // doesn't begin the work again.
    if (!m_fechado) {
        m_fechado = true;
        m_dm.CloseTables();
        for (db::Table* t : {m_dm.Tbl_cadlab, m_dm.Tbl_cadpat, m_dm.Tbl_cadpac, m_dm.Tbl_anmvd, m_dm.Tbl_cimvd,
                             m_dm.Tbl_mamvd})
            m_dm.Compacta_Tabela(t); // each pack reopens its table
    }
    e->accept();
}

// Opens the requisition screen for one exam type from 0 to 4, with the matching result screen. The
// exam type is set globally first, before either screen is constructed. A number outside the range
// leaves the result screen null.
void TFrm_Principal::abrirRequisicao(int tipo)
{
    setTipo_Exame(tipo);
    // Declared before the requisition screen, which keeps only a raw pointer to it: locals are
    // destroyed in reverse order, so the requisition goes first. The window is also its Qt parent,
    // but deleting a child removes it from its parent, so it isn't deleted twice.
    std::unique_ptr<TelaResultado> resultado;
    switch (tipo) {
    case 0:
        resultado.reset(new TFrm_Mamografia(m_dm, this));
        break;
    case 1:
        resultado.reset(new TFrm_Citopatologico(m_dm, this));
        break;
    case 2:
        resultado.reset(new TFrm_anatomopatologia(m_dm, this));
        break;
    case 3:
        resultado.reset(new TFrm_Citocolo(m_dm, this));
        break;
    case 4:
        resultado.reset(new TFrm_hiscolo(m_dm, this));
        break;
    }
    TFrm_Exm_requisicao requisicao(m_dm, tipo, resultado.get(), this);
    // The cast succeeds only for type 3 and gives null for the others, so only that screen
    // supplies marks through the callback. The captured pointer stays valid because resultado
    // lives until after exec() returns.
    if (auto* cito = qobject_cast<TFrm_Citocolo*>(resultado.get()))
        requisicao.preencheMarcas = [cito](MarcasAnteriores& m) { m = cito->marcasDosControles(); };
    requisicao.exec();
}

// Common path of the transfer items: a fresh dialog limited to one page, with its own title only
// when legenda is given. Help context 1 is set again after the dialog closes, because the main
// window is in front once more.
void TFrm_Principal::abrirTransferencia(int pagina, int contextoAjuda, const QString& legenda)
{
    TFrm_Export f(m_dm, this);
    if (!legenda.isEmpty())
        f.setWindowTitle(legenda);
    if (!f.mostrarSomentePagina(pagina, contextoAjuda))
        return; // a page not built in this version
    f.exec();
    Ajuda::setContextoAtual(1);
}

void TFrm_Principal::reorganizar()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList restam = m_dm.reorganizar();
    // The cursor is restored before any message, so that the box doesn't appear under a wait
    // cursor. Qt keeps override cursors on a stack, so each set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    // Success is announced only when the data module returns an empty list.
    if (restam.isEmpty())
        Msg_Informacao(QStringLiteral("Reorganização da base de dados foi bem sucedida."));
}

// ------------------------------------------------------------ configuration panel

void TFrm_Principal::montarPainel()
{
    auto* pnl = new QGroupBox(QStringLiteral("Configuração de Instalação"), this);
    pnl->setObjectName(QStringLiteral("Pnl_Config"));
    m_pnlConfig = pnl;
    auto* lay = new QVBoxLayout(pnl);

    auto* grpTipo = new QGroupBox(QStringLiteral("Tipo de Instalação"), pnl);
    grpTipo->setObjectName(QStringLiteral("Rgp_Tipo"));
    auto* g = new QGridLayout(grpTipo);
    m_prestador = new QCheckBox(QStringLiteral("Prestador de Serviços"), grpTipo);
    m_prestador->setObjectName(QStringLiteral("Chk_Prestador"));
    g->addWidget(m_prestador, 0, 0, 1, 2);
    // The order matters as well as the content: the first three are the provider types, and the
    // row number below decides how they are laid out.
    const QList<QPair<QString, QString>> tipos{{"1", QStringLiteral("Principal")},
                                               {"6", QStringLiteral("Máquina Auxiliar")},
                                               {"5", QStringLiteral("Monitoramento externo")},
                                               {"2", QStringLiteral("Coordenação Municipal")},
                                               {"3", QStringLiteral("Coordenação Regional")},
                                               {"4", QStringLiteral("Coordenação Estadual")}};
    int linha = 1;
    for (const auto& [codigo, texto] : tipos) {
        auto* r = new QRadioButton(texto, grpTipo);
        r->setObjectName(QStringLiteral("Rdb_Tipo") + codigo);
        r->setAutoExclusive(false); // the group is kept exclusive here, so that it can also be cleared
        // Rows 1 to 3 are indented under the provider check box. Type "5" is on row 3 and goes
        // into column 1, while type "2" on row 4 starts in column 0 and spans both columns. The
        // test has to come before linha is incremented.
        const bool prestador = linha <= 3;
        g->addWidget(r, linha++, prestador ? 1 : 0, 1, prestador ? 1 : 2);
        m_tipos.insert(codigo, r);
        // clicked comes only from the user and not from setChecked, so the setChecked calls in
        // escolherTipo don't lead back here.
        connect(r, &QRadioButton::clicked, this, [this, codigo = codigo](bool marcado) {
            if (marcado)
                escolherTipo(codigo);
            else
                m_tipos.value(codigo)->setChecked(true); // clicking the chosen type keeps it
        });
    }
    g->setColumnMinimumWidth(0, 24);
    lay->addWidget(grpTipo);

    // the module: which screens, laudos and billing the installation offers
    auto* grpModulo = new QGroupBox(QStringLiteral("Módulo"), pnl);
    grpModulo->setObjectName(QStringLiteral("Rgp_Modulo"));
    auto* lm = new QHBoxLayout(grpModulo);
    const QList<QPair<QString, QString>> modulos{
        {"0", QStringLiteral("Zentra")}, {"1", QStringLiteral("Vorelan")}, {"2", QStringLiteral("Tamirel")}};
    for (const auto& [codigo, texto] : modulos) {
        auto* r = new QRadioButton(texto, grpModulo);
        r->setObjectName(QStringLiteral("Rdb_Modulo") + codigo);
        lm->addWidget(r);
        m_modulos.insert(codigo, r);
    }
    // These buttons keep Qt's automatic exclusivity, so with one checked from the start there is
    // always a module chosen. The value agrees with the fallback in moduloEscolhido.
    m_modulos.value(QStringLiteral("1"))->setChecked(true);
    lay->addWidget(grpModulo);

    auto* form = new QGridLayout;
    auto* rotUF = new QLabel(QStringLiteral("Unidade da Federação"), pnl);
    m_uf = new ListaPortugues(pnl);
    m_uf->setObjectName(QStringLiteral("DBLUC_UF"));
    m_uf->setMinimumWidth(260);
    rotUF->setBuddy(m_uf);
    m_rotMunicipio = new QLabel(QStringLiteral("Município IBGE"), pnl);
    m_municipio = new ListaPortugues(pnl);
    m_municipio->setObjectName(QStringLiteral("DBLUC_Municipio"));
    m_municipio->setMinimumWidth(260);
    m_rotMunicipio->setBuddy(m_municipio);
    form->addWidget(rotUF, 0, 0);
    form->addWidget(m_uf, 0, 1);
    form->addWidget(m_rotMunicipio, 1, 0);
    form->addWidget(m_municipio, 1, 1);
    lay->addLayout(form);

    // where this installation's data will be: the home and its database
    m_rotPasta = new QLabel(textoPastaDeDados(m_dm.home()), pnl);
    m_rotPasta->setObjectName(QStringLiteral("Lbl_Pasta"));
    m_rotBase = new QLabel(textoBaseDeDados(m_dm.home()), pnl);
    m_rotBase->setObjectName(QStringLiteral("Lbl_Base"));
    for (QLabel* l : {m_rotPasta, m_rotBase}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Keeps a path or server name from being read as rich text if it contains markup
        // characters.
        l->setTextFormat(Qt::PlainText);
        lay->addWidget(l);
    }

    auto* botoes = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), pnl);
    m_ok->setObjectName(QStringLiteral("Btn_OK"));
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), pnl);
    m_cancelar->setObjectName(QStringLiteral("Btn_Cancelar"));
    botoes->addStretch(1);
    botoes->addWidget(m_ok);
    botoes->addWidget(m_cancelar);
    lay->addLayout(botoes);

    // the states by name, in Portuguese order
    QList<QPair<QString, QString>> estados;
    // Each pair is the name to show and the code behind it; the code is what currentData() gives
    // back in estadoMudou and Btn_OKClick.
    for (const consultas::ItemCodigo& e : consultas::estados(m_dm.DBS_Zentra()))
        estados.append({e.nome, e.codigo});
    m_uf->setItens(estados);

    // toggled also fires when code changes the box, which escolherTipo relies on. Choosing "2"
    // while the box is ticked unticks it, and this handler then disables "1", "6" and "5" but
    // leaves "2" checked, because the types are cleared only when the box gets ticked.
    connect(m_prestador, &QCheckBox::toggled, this, [this](bool marcado) {
        for (const char* c : {"1", "6", "5"})
            m_tipos.value(QString::fromLatin1(c))->setEnabled(marcado);
        if (marcado)
            for (QRadioButton* r : std::as_const(m_tipos))
                r->setChecked(false);
    });
    // Connected after the states are filled in, so the filling doesn't start a search for
    // municipalities.
    connect(m_uf, &QComboBox::currentIndexChanged, this, [this] { estadoMudou(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { close(); });
}

QString TFrm_Principal::moduloEscolhido() const
{
    for (auto it = m_modulos.constBegin(); it != m_modulos.constEnd(); ++it)
        if (it.value()->isChecked())
            return it.key();
    return QStringLiteral("1");
}

// Answers an empty string when no type is chosen; Btn_OKClick passes that on to
// validarConfiguracao.
QString TFrm_Principal::tipoEscolhido() const
{
    for (auto it = m_tipos.constBegin(); it != m_tipos.constEnd(); ++it)
        if (it.value()->isChecked())
            return it.key();
    return QString();
}

// Puts the panel into its starting state, with the menus locked and no type chosen. Btn_OKClick
// enables the same menus again after a successful set-up.
void TFrm_Principal::mostrarPainel()
{
    for (const QString& m : menusDoTopo())
        m_itens.value(m)->setEnabled(false);
    for (QRadioButton* r : std::as_const(m_tipos))
        r->setChecked(false);
    m_prestador->setChecked(false);
    // Done explicitly because unticking a box that is already clear emits no toggled signal, and
    // the handler that disables these types would then not run.
    for (const char* c : {"1", "6", "5"})
        m_tipos.value(QString::fromLatin1(c))->setEnabled(false);
    m_pnlConfig->show();
}

// Does the work of an exclusive group by hand: it checks the chosen button and unchecks the rest.
// A coordination type also unticks the provider box.
void TFrm_Principal::escolherTipo(const QString& codigo)
{
    for (auto it = m_tipos.constBegin(); it != m_tipos.constEnd(); ++it)
        it.value()->setChecked(it.key() == codigo);
    if (codigo == QLatin1String("2") || codigo == QLatin1String("3") || codigo == QLatin1String("4"))
        m_prestador->setChecked(false);
    // a new type clears the state and the municipality
    m_uf->setCurrentIndex(-1);
    // Setting the index to -1 normally clears this list through estadoMudou, but the signal isn't
    // sent when no state was selected, so it is cleared here too.
    m_municipio->clear();
    const bool comMunicipio = tipoEscolheMunicipio(codigo);
    m_rotMunicipio->setVisible(comMunicipio);
    m_municipio->setVisible(comMunicipio);
}

// Runs for each change of state, also when escolherTipo removes the selection. The old
// municipalities go first, so with no state the list stays empty instead of offering those of
// another state.
void TFrm_Principal::estadoMudou()
{
    m_municipio->clear();
    const QString cuf = m_uf->currentData().toString();
    if (cuf.isEmpty())
        return;
    m_dm.Filtra_Municipios(cuf);
    QList<QPair<QString, QString>> municipios;
    for (const consultas::ItemCodigo& m : consultas::municipiosDoEstado(m_dm.DBS_Zentra(), cuf))
        municipios.append({m.nome, m.codigo});
    m_municipio->setItens(municipios);
}

// Collects the choices, validates them, and then stores the configuration. A failed validation
// leaves the panel open for correction with nothing changed here; a failed storage also puts the
// earlier state back.
void TFrm_Principal::Btn_OKClick()
{
    PedidoConfiguracao p;
    p.tipo = tipoEscolhido();
    p.modulo = moduloEscolhido();
    p.uf = m_uf->currentData().toString();
    // The municipality list is hidden for types that don't choose one, so its content is ignored
    // for them and an empty code is sent.
    p.municipio = tipoEscolheMunicipio(p.tipo) ? m_municipio->currentData().toString() : QString();
    if (!validarConfiguracao(m_dm, p))
        return;
    // A copy, not a reference, because the state is overwritten below for type "5" and each way
    // out without success must put the former values back.
    const EstadoInstalacao antes = m_dm.estado;
    if (p.tipo == QLatin1String("5")) {
        Msg_Informacao(QStringLiteral("Informe  os dados do Prestador de Monitoramento Externo."));
        // the registry works under the installation being set up: its state's
        // codes and municipalities, the activity of an external-monitoring home
        m_dm.estado = estadoDoPedido(m_dm, p);
        if (abrirCadastroPrestador)
            abrirCadastroPrestador();
        db::Table* lab = m_dm.Tbl_cadlab;
        // The register may leave the table closed, and the test for records needs it open.
        if (!lab->active())
            lab->open();
        if (lab->isEmpty()) {
            m_dm.estado = antes;
            close(); // no provider registered at all: the program ends
            return;
        }
        // Takes the provider code from the table's current record, so with several providers the
        // table's position after the register decides which one is used.
        p.upsME = lab->fieldByName(QStringLiteral("C_US_UPS")).asString();
    }
    // A false answer and a DbError both restore the state and keep the panel open; only the
    // exception shows a message from here. Other exception types are not caught.
    try {
        if (!configurarInstalacao(m_dm, p)) {
            m_dm.estado = antes;
            return;
        }
    } catch (const db::DbError& e) {
        m_dm.estado = antes;
        Msg_Erro(textoFalha(e));
        return;
    }
    for (const QString& m : menusDoTopo())
        m_itens.value(m)->setEnabled(true);
    // This and the status bar return at once for type "0", so they depend on the new type already
    // being in m_dm.estado. Enabling the menus first doesn't bring hidden ones back, since enabled
    // and visible are separate properties of an action.
    aplicarRestricoes();
    m_pnlConfig->hide();
    preencherBarraDeStatus();
}

} // namespace zentra::app
