/*
 * Builds the window of general routines: fifteen tab pages for backup, restore, import, export,
 * BPA billing files and the exchange with external monitoring. The constructor builds and
 * registers the pages, and mostrarSomentePagina then leaves a single tab visible. When a page
 * comes on show, the event filter runs its show method, if it has one, which renews the page's
 * lists, fields or status text. The click handlers read the page's choices, ask for a file where
 * one is needed and hand the work to a service, mostly under an hourglass and a notifier that
 * writes to the status bar. The pages share the data module with its configuration, the status bar
 * and the file-choosing functions.
 */
#include "transfer/TFrm_Export.h"
#include "files/Arquivador.h"
#include "files/Disquetes.h"
#include "services/CopiaSeguranca.h"
#include "services/PacoteCompetencia.h"
#include "services/PacoteMonitoramento.h"
#include "services/ImportacaoExterna.h"
#include "services/BaseDbf.h"
#include "services/Agrupamento.h"
#include "services/BaseNacional.h"
#include "services/MaquinaAuxiliar.h"
#include "reports/RelatorioErrosImportacao.h"
#include "print/ReportOutput.h"
#include "data/ConsultasMonitoramento.h"
#include "transfer/TFrm_DadosMonExt.h"
#include "common/Clock.h"
#include <QCheckBox>
#include "data/TextoFalha.h"

#include "common/Arquivos.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "data/DataModule.h"
#include "services/Bpa.h"
#include "services/BpaMonitoramento.h"
#include "reports/RelatoriosLista.h"
#include "transfer/TextWindow.h"
#include "widgets/Ajuda.h"
#include "widgets/StatusPanels.h"
#include "widgets/TelaCadastro.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace zentra {

namespace {

// Item data of the diskette entry in the destination boxes. The handlers compare currentData()
// with it and never look at the entry's text, so the wording may change freely, but the disk
// entries must keep some other data (an empty text or a folder path).
const QString kDriveA = QStringLiteral("A");

// While the window works: status texts go to its status bar, everything else
// to the notifier in force before; a message or question shows the normal
// pointer over the hourglass.
class StatusDaJanela : public Notifier {
public:
    // The notifier in force is read into m_anterior before this one is installed. Read afterwards,
    // it could be this very object, and each forwarded message would then call itself without end.
    // What instalarNotifier returns is kept apart in m_instalado, because that is the value the
    // destructor has to give back.
    explicit StatusDaJanela(StatusPanels* barra) : m_barra(barra), m_anterior(&notifier())
    {
        m_instalado = instalarNotifier(this);
    }
    // Puts back what was installed before, so these objects must end in the reverse order of their
    // creation, as local variables do. The handlers declare one after CursorEspera, so the
    // notifier is restored first and the hourglass goes last.
    ~StatusDaJanela() override { instalarNotifier(m_instalado); }
    // A copy would restore the previous notifier twice, the first time while the original was
    // still in use.
    StatusDaJanela(const StatusDaJanela&) = delete;
    StatusDaJanela& operator=(const StatusDaJanela&) = delete;

    void mostrar(Kind kind, const QString& texto) override
    {
        // The pointer object has to live until the forwarded call returns, that is, until the user
        // has closed the box; its destructor then brings the hourglass back.
        const CursorNormal c;
        m_anterior->mostrar(kind, texto);
    }
    bool perguntar(const QString& texto) override
    {
        // The answer is computed while c is still alive, so the normal pointer lasts as long as
        // the question does.
        const CursorNormal c;
        return m_anterior->perguntar(texto);
    }
    bool aguardar(const QString& texto) override
    {
        const CursorNormal c;
        return m_anterior->aguardar(texto);
    }
    void status(const QString& texto) override
    {
        // Progress goes to the first panel, the same one the pages use for their hints, so a
        // running service overwrites the hint of the page. repaint() draws at once: the service
        // runs inside the click handler, and an ordinary update would wait for the event loop,
        // which gets control only when the work is over.
        m_barra->setPanelText(0, texto);
        m_barra->repaint();
    }
    void beep() override { m_anterior->beep(); }

private:
    // Shows the arrow during one message box. Qt keeps override cursors in a stack: with the
    // hourglass on, the stack goes from [wait] to [wait, arrow] and back to [wait]. The flag is
    // read once, before the arrow is pushed, and both ends use that same value, so pushes and pops
    // stay balanced. With no override in force nothing is pushed, and the widgets keep their own
    // pointers.
    struct CursorNormal {
        const bool ativo = QApplication::overrideCursor() != nullptr;
        CursorNormal()
        {
            if (ativo)
                QApplication::setOverrideCursor(Qt::ArrowCursor);
        }
        ~CursorNormal()
        {
            if (ativo)
                QApplication::restoreOverrideCursor();
        }
    };
    StatusPanels* m_barra;
    Notifier* m_anterior;
    Notifier* m_instalado = nullptr;
};

// A field that only displays a value: the user can neither type in it nor focus it, while
// setText() still works. Mostra_Competencia is what fills the three fields made here.
QLineEdit* campoCompetencia(const QString& nome, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setEnabled(false);
    return e;
}

} // namespace

// Prepares the frame, the fifteen pages and the replaceable dialog functions. Nothing is read for
// the pages' lists here; that waits for the Show event of each page, so building the window does
// not depend on the month lists or laboratories.
TFrm_Export::TFrm_Export(TDm_ZENTRA& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Frm_Export"));
    setWindowTitle(QStringLiteral("Rotinas Gerais"));
    // Must come before the first registrarPagina, which stores each page by index with operator[]
    // and does not enlarge the list.
    m_paginas.resize(NumeroDePaginas);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 8, 8, 8);
    corpo->addWidget(PageControl1, 1);
    lay->addLayout(corpo, 1);
    StatusBar1 = new StatusPanels(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    lay->addWidget(StatusBar1);

    // Each montaPagina function runs as an argument, before registrarPagina itself, so the
    // TabSheet pointer that eventFilter compares with is already set when the filter is installed
    // on the page. The builders return widgets without a parent; insertTab gives them one, and
    // with it an owner.
    registrarPagina(PaginaCopia, montaPaginaCopia(), QStringLiteral("Gerar Cópia de Segurança"));
    registrarPagina(PaginaRestauracao, montaPaginaRestauracao(), QStringLiteral("Restaurar Cópia de Segurança"));
    registrarPagina(PaginaImportacao, montaPaginaImportacao(), QStringLiteral("Importar Dados"));
    registrarPagina(PaginaExportacao, montaPaginaExportacao(), QStringLiteral("Exportar Dados"));
    registrarPagina(PaginaGeraBpa, montaPaginaBpa(), QStringLiteral("&Gerar BPA"));
    registrarPagina(PaginaBaseNacional, montaPaginaBaseNacional(), QStringLiteral("&Exportar Dados - Base Nacional"));
    registrarPagina(PaginaImportacaoExterna, montaPaginaImportacaoExterna(), QStringLiteral("&Importação Externa "));
    registrarPagina(PaginaAgrupamento, montaPaginaAgrupamento(), QStringLiteral("Agrupar Base - Mensal"));
    registrarPagina(PaginaBaseDbf, montaPaginaBaseDbf(), QStringLiteral("Geração de Base DBF"));
    registrarPagina(PaginaExportacaoAuxiliar, montaPaginaExportacaoAuxiliar(),
                    QStringLiteral("Exportação - Máquina Auxiliar"));
    registrarPagina(PaginaImportacaoAuxiliar, montaPaginaImportacaoAuxiliar(),
                    QStringLiteral("Importação - Máquina Auxiliar"));
    registrarPagina(PaginaRestauraAgrupamento, montaPaginaRestauraAgrupamento(),
                    QStringLiteral("Restaurar - Agrupar Base"));
    registrarPagina(PaginaExportacaoMonitoramento, montaPaginaExportacaoMonitoramento(),
                    QStringLiteral("Exportação - Monitoramento Externo"));
    registrarPagina(PaginaImportacaoMonitoramento, montaPaginaImportacaoMonitoramento(),
                    QStringLiteral("Importação - Monitoramento Externo"));
    registrarPagina(PaginaBpaMonitoramento, montaPaginaBpaMonitoramento(),
                    QStringLiteral("Geração de BPA - Monitoramento Externo"));

    // The handlers open file dialogs only through these function members, so replacing one changes
    // every page that uses it. The agreement is that an empty answer means the user gave up, and
    // the handlers then return without doing anything.
    escolherArquivo = [this](const QString& titulo, const QString& pasta, const QString& filtro) {
        return QFileDialog::getOpenFileName(this, titulo, pasta, filtro);
    };
    // A dialog object is used instead of the static getSaveFileName because the default suffix has
    // to be set: a typed "COPIA1" comes back as "COPIA1.ARJ", while a name that already has a
    // suffix is kept. The proposed path gives both the starting folder and the name already filled
    // in.
    escolherArquivoGravar = [this](const QString& titulo, const QString& proposto, const QString& filtro) {
        QFileDialog d(this, titulo, proposto, filtro);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("ARJ"));
        d.selectFile(proposto);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().constFirst() : QString();
    };
    // The variant for several files, used by the import from other systems, whose dBASE files have
    // to be picked together. An empty list means the dialog was cancelled.
    escolherArquivos = [this](const QString& titulo, const QString& pasta, const QString& filtro) {
        return QFileDialog::getOpenFileNames(this, titulo, pasta, filtro);
    };
    // Takes the competence as yyyymm, not as the MM/AAAA shown on the page; the callers convert it
    // first. The dialog is modal and lives on the stack, so the call returns when it has been
    // closed.
    abrirDadosMonExt = [this](const QString& competencia, const QString& ups, const QString& cnpj) {
        TFrm_DadosMonExt f(m_dm, competencia, ups, cnpj, this);
        f.exec();
    };
}

TFrm_Export::~TFrm_Export() = default;

void TFrm_Export::registrarPagina(int indice, QWidget* pagina, const QString& legenda)
{
    // Tabs stand in the order of their indexes, whichever pages exist.
    int posicao = 0;
    // Counts the registered pages with a lower index. With pages 0 and 2 already in place, page 1
    // gets position 1 and goes between them; with only page 2 in place it gets position 0. The
    // order of the registrarPagina calls therefore does not decide the order of the tabs.
    for (int i = 0; i < indice; ++i)
        if (m_paginas.value(i))
            ++posicao;
    m_paginas[indice] = pagina;
    PageControl1->insertTab(posicao, pagina, legenda);
    // Without the filter the page's Show event would never reach eventFilter, and its lists would
    // stay empty.
    pagina->installEventFilter(this);
}

// Turns the general window into the window of one routine. Answers false, with tabs and help
// context untouched, when no page is registered under the index; callers can thus tell a missing
// routine from one that is on show.
bool TFrm_Export::mostrarSomentePagina(int indice, int contextoAjuda)
{
    QWidget* alvo = pagina(indice);
    if (!alvo)
        return false;
    // The target becomes the current page before the others are hidden. Hiding the current tab
    // makes Qt select another one, and a page that nobody asked for could then come on show and
    // run its show method.
    PageControl1->setCurrentWidget(alvo);
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, PageControl1->widget(i) == alvo);
    // The context is kept in the member too, since keyPressEvent uses that one when F1 is pressed.
    m_contextoAjuda = contextoAjuda;
    Ajuda::setContexto(this, contextoAjuda);
    Ajuda::setContextoAtual(contextoAjuda);
    return true;
}

// Runs the show method of a page each time it becomes visible, which also means that choices made
// earlier on pages with lists are reset at that moment. The event is never swallowed: after the
// extra work it goes on to QDialog. The two pages without an entry, TabSheet11 and TabSheet14,
// carry fixed text and have nothing to renew. A new page that needs refreshing has to be added
// here as well as in the constructor.
bool TFrm_Export::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched == TabSheet7)
        TabSheet7Show();
    if (event->type() == QEvent::Show && watched == TabSheet15)
        TabSheet15Show();
    if (event->type() == QEvent::Show && watched == TabSheetImpExt)
        TabSheetImportacaoExternaShow();
    if (event->type() == QEvent::Show && watched == TabSheet8)
        TabSheet8Show();
    if (event->type() == QEvent::Show && watched == TabSheet5)
        TabSheet5Show();
    if (event->type() == QEvent::Show && watched == TabSheet6)
        TabSheet6Show();
    if (event->type() == QEvent::Show && watched == TabSheet12)
        TabSheet12Show();
    if (event->type() == QEvent::Show && watched == TabSheet13)
        TabSheet13Show();
    if (event->type() == QEvent::Show && watched == TabSheet1)
        TabSheet1Show();
    if (event->type() == QEvent::Show && watched == TabSheet2)
        TabSheet2Show();
    if (event->type() == QEvent::Show && watched == TabSheet3)
        TabSheet3Show();
    if (event->type() == QEvent::Show && watched == TabSheet4)
        TabSheet4Show();
    if (event->type() == QEvent::Show && watched == TabSheet10)
        TabSheet10Show();
    // leaving the month box for another control of the window (not for a
    // message box or another window)
    if (event->type() == QEvent::FocusOut && CbxExpMAux && watched == CbxExpMAux) {
        // The cast is valid because the type was tested just before. Opening the box's own
        // drop-down list also takes the focus away, with a popup reason, and must not complain
        // about a month the user is still choosing. The same holds for the message shown by
        // CbxExpMAuxExit itself, which would otherwise set off another check.
        const auto r = static_cast<QFocusEvent*>(event)->reason();
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason)
            CbxExpMAuxExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Export::keyPressEvent(QKeyEvent* event)
{
    // Only a plain F1 opens the help of the page on show. Other keys go to QDialog, which keeps
    // its usual behaviour, such as Esc closing the window.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        Ajuda::abrirContexto(this, m_contextoAjuda);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The "Sair" buttons arrive here too, since closing a dialog goes through its reject(). Whatever
// must outlive the window has to be handed over before QDialog::done.
void TFrm_Export::done(int r)
{
    // Reports opened from here stay open after the window closes, as the
    // editor they stand for would.
    QWidget* dono = parentWidget();
    // Receipt windows are created as children of this dialog and would be destroyed with it, so
    // each one passes to the dialog's own parent. Entries of windows deleted in the meantime have
    // become null and are skipped.
    for (const QPointer<TextWindow>& w : std::as_const(m_recibos)) {
        if (!w)
            continue;
        // Has to be read before setParent, which hides the widget it moves. Receipts that the user
        // had open are shown again; the ones already closed stay hidden.
        const bool visivel = w->isVisible();
        w->setParent(dono, Qt::Window);
        if (visivel)
            w->show();
    }
    m_recibos.clear();
    QDialog::done(r);
}

// ---------------------------------------------------------------- backup and restore pages

namespace {

// Common layout of the backup and restore pages: an explanation, one check box, one action button
// and "Sair". The check box and the button are handed back through the pointer parameters, so that
// the caller can keep them as members and connect the action; only "Sair" is connected here. Both
// output pointers must be valid, as they are written without a test.
QWidget* paginaDeUmBotao(const QString& nome, const QString& explicacao, QCheckBox** opcao, const QString& textoOpcao,
                         QPushButton** botao, const QString& textoBotao, QDialog* janela)
{
    auto* p = new QWidget;
    p->setObjectName(nome);
    p->setMinimumWidth(580);
    auto* l = new QVBoxLayout(p);
    auto* texto = new QLabel(explicacao, p);
    texto->setWordWrap(true);
    l->addWidget(texto);
    *opcao = new QCheckBox(textoOpcao, p);
    l->addWidget(*opcao);
    l->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    *botao = new QPushButton(textoBotao, p);
    (*botao)->setAutoDefault(false);
    auto* sair = new QPushButton(QStringLiteral("Sair"), p);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them. With this off, as on the buttons of the other pages, an Enter typed in a box
    // does not start an import or export.
    sair->setAutoDefault(false);
    QObject::connect(sair, &QPushButton::clicked, janela, &QDialog::close);
    botoes->addWidget(*botao);
    botoes->addWidget(sair);
    l->addLayout(botoes);
    return p;
}

} // namespace

QWidget* TFrm_Export::montaPaginaCopia()
{
    // The call also sets the Chk_CopiaDisquetes and SBtn_CriaCopia members through their
    // addresses, so the connect below must come after it.
    TabSheet1 = paginaDeUmBotao(QStringLiteral("TabSheet1"),
                                QStringLiteral("A cópia de segurança guarda toda a base de dados num arquivo ARJ, "
                                               "protegido pela senha da instalação, na pasta BackUp ou onde for "
                                               "escolhido."),
                                &Chk_CopiaDisquetes, QStringLiteral("Gravar a cópia em disquetes (unidade A:)"),
                                &SBtn_CriaCopia, QStringLiteral("Criar Cópia"), this);
    connect(SBtn_CriaCopia, &QPushButton::clicked, this, &TFrm_Export::SBtn_CriaCopiaClick);
    return TabSheet1;
}

QWidget* TFrm_Export::montaPaginaRestauracao()
{
    TabSheet2 = paginaDeUmBotao(QStringLiteral("TabSheet2"),
                                QStringLiteral("A restauração substitui toda a base de dados pela de uma cópia de "
                                               "segurança; o registro de instalação desta máquina é mantido. Todos os "
                                               "outros usuários devem sair do sistema antes."),
                                &Chk_RestauraDisquetes, QStringLiteral("Ler a cópia de disquetes (unidade A:)"),
                                &SBTN_RestaurarCopia, QStringLiteral("Restaurar"), this);
    connect(SBTN_RestaurarCopia, &QPushButton::clicked, this, &TFrm_Export::SBTN_RestaurarCopiaClick);
    return TabSheet2;
}

void TFrm_Export::TabSheet1Show()
{
    StatusBar1->setPanelText(0, QStringLiteral("Clique em 'Criar Cópia' para fazer uma cópia de segurança de seus arquivos."));
}

void TFrm_Export::TabSheet2Show()
{
    StatusBar1->setPanelText(
        0, QStringLiteral("Clique em 'Restaurar' para recuperar seus arquivos a partir da cópia de segurança."));
}

// The order is: check for ARJ, folder, file name, and only then the work. Nothing is written to a
// copy until the user has confirmed a name.
void TFrm_Export::SBtn_CriaCopiaClick()
{
    if (!Verifica_ARJ())
        return;
    const QString backup = m_dm.home().pasta(QStringLiteral("BackUp"));
    // The folder is created before the dialog opens, so that the dialog can start in it even on an
    // installation that has never made a copy.
    DataHome::criarPastaPrivada(backup);
    const QString arquivo = escolherArquivoGravar(
        QStringLiteral("Exportar dados como"), QDir(backup).filePath(CopiaSeguranca::nomeProposto(Clock::today())),
        QStringLiteral("ARJ Files (*.ARJ)"));
    if (arquivo.isEmpty())
        return;
    // Declared after the file dialog, which does not go through the notifier and would otherwise
    // appear under the hourglass. Both objects work by scope, so every way out of the handler
    // restores pointer and notifier.
    const CursorEspera espera;
    const StatusDaJanela status(StatusBar1);
    CopiaSeguranca::criar(m_dm, arquivo, Chk_CopiaDisquetes->isChecked());
    // Removes the last progress text of the copy from the panel. It is written directly, not
    // through the notifier, and so reaches the bar whatever notifier is installed.
    StatusBar1->setPanelText(0, QString());
}

// Finds the copy in one of two ways, then lets the service replace the data. From diskettes no
// dialog is opened: the set is recognised by what is in drive A. From disk the user picks the file
// in BackUp.
void TFrm_Export::SBTN_RestaurarCopiaClick()
{
    if (!Verifica_ARJ())
        return;
    QString arquivo;
    const bool disquete = Chk_RestauraDisquetes->isChecked();
    if (disquete) {
        // the set whose first volume is on the diskette in drive A
        QStringList nomes;
        QString falha;
        // Two different failures are told apart: a drive that cannot be listed asks for a
        // diskette, while a diskette that was listed but has no .ARJ gets a message about the
        // missing first volume.
        if (!listarDriveA(&nomes, &falha)) {
            Msg_Erro(QStringLiteral("Insira um diskette !"));
            return;
        }
        // Takes the first name ending in .ARJ, in either case, and ignores later matches. In an
        // ARJ set only the first volume has that ending (X.ARJ, then X.A01, X.A02), so a diskette
        // from the middle of the set finds nothing here.
        for (const QString& n : nomes)
            if (arquivo.isEmpty() && n.endsWith(QLatin1String(".ARJ"), Qt::CaseInsensitive))
                arquivo = n;
        if (arquivo.isEmpty()) {
            Msg_Erro(QStringLiteral("O disquete da unidade A: não tem o primeiro volume (.ARJ) de uma cópia de segurança."));
            return;
        }
    } else {
        arquivo = escolherArquivo(QStringLiteral("Restaurar Cópia de..."), m_dm.home().pasta(QStringLiteral("BackUp")),
                                  QStringLiteral("ARJ Files (*.ARJ)"));
        if (arquivo.isEmpty())
            return;
    }
    const CursorEspera espera;
    const StatusDaJanela status(StatusBar1);
    // The flag goes along with the name because in the diskette case the name comes from the
    // listing of drive A and not from a file dialog.
    CopiaSeguranca::restaurar(m_dm, arquivo, disquete);
}

// ---------------------------------------------------------------- import and export pages

QWidget* TFrm_Export::montaPaginaImportacao()
{
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    TabSheet3->setMinimumWidth(580);
    auto* l = new QVBoxLayout(TabSheet3);
    auto* texto = new QLabel(QStringLiteral("A importação acrescenta à base os registros de um pacote de competência "
                                            "enviado por um laboratório ou uma coordenação; os que já existem são "
                                            "mantidos."),
                             TabSheet3);
    texto->setWordWrap(true);
    l->addWidget(texto);
    l->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnImportar = new QPushButton(QStringLiteral("&Importar"), TabSheet3);
    BtnImportar->setObjectName(QStringLiteral("BtnImportar"));
    BtnImportar->setAutoDefault(false);
    auto* sair = new QPushButton(QStringLiteral("Sair"), TabSheet3);
    sair->setAutoDefault(false);
    connect(sair, &QPushButton::clicked, this, &QDialog::close);
    connect(BtnImportar, &QPushButton::clicked, this, &TFrm_Export::BtnImportarClick);
    botoes->addWidget(BtnImportar);
    botoes->addWidget(sair);
    l->addLayout(botoes);
    return TabSheet3;
}

QWidget* TFrm_Export::montaPaginaExportacao()
{
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    TabSheet4->setMinimumWidth(580);
    auto* l = new QVBoxLayout(TabSheet4);
    auto* form = new QFormLayout;
    // Left empty here and not editable: the months come from TabSheet4Show, and the user can
    // choose only among those.
    Cbx_Compet = new QComboBox(TabSheet4);
    Cbx_Compet->setObjectName(QStringLiteral("Cbx_Compet"));
    form->addRow(QStringLiteral("Competência:"), Cbx_Compet);
    DrvCbxExporta = new QComboBox(TabSheet4);
    DrvCbxExporta->setObjectName(QStringLiteral("DrvCbxExporta"));
    // The second argument is the item data read by Exporta_Novo: empty for the disk, kDriveA for
    // the diskette. The first item added becomes the current one, so the disk is the default.
    DrvCbxExporta->addItem(QStringLiteral("Pasta Export (disco)"), QString());
    DrvCbxExporta->addItem(QStringLiteral("a: (disquete)"), kDriveA);
    form->addRow(QStringLiteral("Selecione o destino dos arquivos:"), DrvCbxExporta);
    l->addLayout(form);
    l->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("Exportar"), TabSheet4);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    auto* sair = new QPushButton(QStringLiteral("Sair"), TabSheet4);
    sair->setAutoDefault(false);
    connect(sair, &QPushButton::clicked, this, &QDialog::close);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Export::Exporta_Novo);
    botoes->addWidget(BitBtn1);
    botoes->addWidget(sair);
    l->addLayout(botoes);
    return TabSheet4;
}

void TFrm_Export::TabSheet3Show()
{
    StatusBar1->setPanelText(0, QStringLiteral("Clique em 'Importar' para importar dados a partir de um arquivo de importação."));
}

// Also called after a successful export, to bring the page back to its initial state.
void TFrm_Export::TabSheet4Show()
{
    StatusBar1->setPanelText(0, QStringLiteral("Clique em 'Exportar' para exportar seus dados para um arquivo de exportação."));
    Cbx_Compet->clear();
    Cbx_Compet->addItems(PacoteCompetencia::competencias(m_dm.estado.Cfg_Comp));
    // Adding items to an empty box selects the first one. Going back to -1 makes the user choose a
    // month, and after an export it keeps a second click from repeating the same month.
    Cbx_Compet->setCurrentIndex(-1);
}

void TFrm_Export::BtnImportarClick()
{
    if (!Verifica_ARJ())
        return;
    // The folder is created when it does not exist; mkpath does no harm to one that does. The
    // dialog can then start there.
    const QString importacao = caminhoSemCaixa(m_dm.home().root(), QStringLiteral("Import"));
    QDir().mkpath(importacao);
    // The filter depends on the type of installation, and the service gives it as description and
    // patterns divided by a bar. As an example, "Pacotes (*.ARJ)|AB*.ARJ;CD*.ARJ" is cut to
    // "Pacotes ", then gets "(AB*.ARJ CD*.ARJ)", as Qt wants patterns between parentheses and
    // divided by spaces. An empty filter is left empty, since adding parentheses to it would make
    // a filter with no pattern.
    QString filtro = PacoteCompetencia::filtroImportacao(m_dm.estado.Cfg_Inst);
    // "Descrição|padrões" → the dialog's "Descrição (padrões)"
    if (!filtro.isEmpty())
        filtro = filtro.section(QLatin1Char('|'), 0, 0).section(QLatin1Char('('), 0, 0)
                 + QLatin1Char('(') + filtro.section(QLatin1Char('|'), 1).replace(QLatin1Char(';'), QLatin1Char(' '))
                 + QLatin1Char(')');
    const QString arquivo = escolherArquivo(QStringLiteral("Importar dados de..."), importacao, filtro);
    if (arquivo.isEmpty())
        return;
    const CursorEspera espera;
    const StatusDaJanela status(StatusBar1);
    PacoteCompetencia::importar(m_dm, arquivo);
}

void TFrm_Export::Exporta_Novo()
{
    // "2003-07" → "200307"
    const QString item = Cbx_Compet->currentIndex() >= 0 ? Cbx_Compet->currentText() : QString();
    // With nothing selected the text is empty and stays empty; this handler does not refuse it but
    // passes it on to the service.
    const QString competencia = QString(item).remove(QLatin1Char('-'));
    const CursorEspera espera;
    const StatusDaJanela status(StatusBar1);
    // The page is renewed only when the service answers true; after a refusal the chosen month
    // stays, so the user can correct something and try again.
    if (PacoteCompetencia::Exporta_Novo(m_dm, competencia, DrvCbxExporta->currentData().toString() == kDriveA))
        TabSheet4Show();
}

// ---------------------------------------------------------------- page "&Gerar BPA"

QWidget* TFrm_Export::montaPaginaBpa()
{
    TabSheet7 = new QWidget;
    TabSheet7->setObjectName(QStringLiteral("TabSheet7"));
    // room for the status line's longest text beside the page
    TabSheet7->setMinimumWidth(580);
    auto* l = new QVBoxLayout(TabSheet7);

    GroupBox1 = new QGroupBox(QStringLiteral("Competência"), TabSheet7);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* lc = new QGridLayout(GroupBox1);
    Edt_Compet = campoCompetencia(QStringLiteral("Edt_Compet"), GroupBox1);
    Edt_UltFat = campoCompetencia(QStringLiteral("Edt_UltFat"), GroupBox1);
    Edt_NumFats = campoCompetencia(QStringLiteral("Edt_NumFats"), GroupBox1);
    // The order of the pairs is the order of the columns: label in row 0, field under it in row 1,
    // all columns with equal stretch.
    const QList<QPair<QString, QLineEdit*>> campos{{QStringLiteral("Competência Atual"), Edt_Compet},
                                                   {QStringLiteral("Último Faturamento"), Edt_UltFat},
                                                   {QStringLiteral("Número de Faturamentos"), Edt_NumFats}};
    int coluna = 0;
    for (const auto& [rotulo, edit] : campos) {
        auto* r = new QLabel(rotulo, GroupBox1);
        r->setBuddy(edit);
        lc->addWidget(r, 0, coluna);
        lc->addWidget(edit, 1, coluna);
        lc->setColumnStretch(coluna, 1);
        ++coluna;
    }
    l->addWidget(GroupBox1);

    RDG_BPA = new QGroupBox(QStringLiteral("Tipo de BPA"), TabSheet7);
    RDG_BPA->setObjectName(QStringLiteral("RDG_BPA"));
    RDG_BPAItens = new QButtonGroup(RDG_BPA);
    auto* lr = new QVBoxLayout(RDG_BPA);
    // The ids follow the order of the texts: 0 is the current competence, 1 a new one.
    // BtnGeraBPAClick relies on exactly these numbers, so swapping the texts would swap the two
    // operations. Neither button starts checked, which leaves checkedId() at -1 until the user
    // decides.
    int item = 0;
    for (const QString& t : {QStringLiteral("BPA para a competência atual"), QStringLiteral("BPA para nova competência")}) {
        auto* b = new QRadioButton(t, RDG_BPA);
        b->setObjectName(QStringLiteral("RDG_BPA_%1").arg(item));
        RDG_BPAItens->addButton(b, item++);
        lr->addWidget(b);
    }
    l->addWidget(RDG_BPA);

    auto* destino = new QVBoxLayout;
    auto* rotDestino = new QLabel(QStringLiteral("Selecione o destino dos arquivos:"), TabSheet7);
    DrvCbxBPA = new QComboBox(TabSheet7);
    DrvCbxBPA->setObjectName(QStringLiteral("DrvCbxBPA"));
    // Here the diskette comes first, unlike on the other pages, so the folder has to be selected
    // explicitly by index 1 further down. The folder's data is its path, which destinoDisqueteA
    // only needs to be different from "A".
    DrvCbxBPA->addItem(QStringLiteral("a: [disquete]"), kDriveA);
    const QString pasta = QDir::toNativeSeparators(m_dm.home().pasta(QStringLiteral("BPA")));
    DrvCbxBPA->addItem(QStringLiteral("Pasta BPA [") + pasta + QStringLiteral("]"), pasta);
    DrvCbxBPA->setCurrentIndex(1);
    DrvCbxBPA->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    rotDestino->setBuddy(DrvCbxBPA);
    destino->addWidget(rotDestino);
    destino->addWidget(DrvCbxBPA);
    l->addLayout(destino);
    l->addStretch(1);

    auto* botoes = new QHBoxLayout;
    // Creates a button and adds it to the row at once, so the order of the calls is the order on
    // screen. The stretch added before the last call is what pushes "Sair" to the right edge.
    auto botao = [&](const QString& nome, const QString& texto) {
        auto* b = new QPushButton(texto, TabSheet7);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    BtnGeraBPA = botao(QStringLiteral("BtnGeraBPA"), QStringLiteral("&Gerar BPA"));
    Sbtn_CopiaArqBPA = botao(QStringLiteral("Sbtn_CopiaArqBPA"), QStringLiteral("&Copiar BPA"));
    Sbtn_ImprimeRecibo = botao(QStringLiteral("Sbtn_ImprimeRecibo"), QStringLiteral("&Imprimir Recibo"));
    botoes->addStretch(1);
    SBTN_gerabpasair = botao(QStringLiteral("SBTN_gerabpasair"), QStringLiteral("Sair"));
    l->addLayout(botoes);

    connect(BtnGeraBPA, &QPushButton::clicked, this, &TFrm_Export::BtnGeraBPAClick);
    connect(Sbtn_CopiaArqBPA, &QPushButton::clicked, this, &TFrm_Export::Sbtn_CopiaArqBPAClick);
    connect(Sbtn_ImprimeRecibo, &QPushButton::clicked, this, &TFrm_Export::Sbtn_ImprimeReciboClick);
    connect(SBTN_gerabpasair, &QPushButton::clicked, this, &QDialog::close);
    return TabSheet7;
}

QWidget* TFrm_Export::montaPaginaBpaMonitoramento()
{
    TabSheet15 = new QWidget;
    TabSheet15->setObjectName(QStringLiteral("TabSheet15"));
    TabSheet15->setMinimumWidth(580);
    auto* l = new QVBoxLayout(TabSheet15);
    auto* linha = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Competência a faturar:"), TabSheet15);
    CbxBPAME = new QComboBox(TabSheet15);
    CbxBPAME->setObjectName(QStringLiteral("CbxBPAME"));
    // Editable, because the month to bill may be missing from the short list; BtnGeraBPAMEClick
    // reads the text of the box, not its index.
    CbxBPAME->setEditable(true);
    rotulo->setBuddy(CbxBPAME);
    linha->addWidget(rotulo);
    linha->addWidget(CbxBPAME);
    linha->addStretch(1);
    l->addLayout(linha);
    l->addStretch(1);
    auto* botoes = new QHBoxLayout;
    auto botao = [&](const QString& nome, const QString& texto) {
        auto* b = new QPushButton(texto, TabSheet15);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    BtnGeraBPAME = botao(QStringLiteral("BtnGeraBPAME"), QStringLiteral("Gerar BPA"));
    BtnDiskBPAME = botao(QStringLiteral("BtnDiskBPAME"), QStringLiteral("Copiar BPA"));
    BtnRelBPAME = botao(QStringLiteral("BtnRelBPAME"), QStringLiteral("Imprimir Recibo"));
    botoes->addStretch(1);
    BtnFecharBPAME = botao(QStringLiteral("BtnFecharBPAME"), QStringLiteral("Sair"));
    l->addLayout(botoes);
    connect(BtnGeraBPAME, &QPushButton::clicked, this, &TFrm_Export::BtnGeraBPAMEClick);
    // the copy to diskette and the remittance report are those of the BPA page
    connect(BtnDiskBPAME, &QPushButton::clicked, this, &TFrm_Export::Sbtn_CopiaArqBPAClick);
    connect(BtnRelBPAME, &QPushButton::clicked, this, &TFrm_Export::Sbtn_ImprimeReciboClick);
    connect(BtnFecharBPAME, &QPushButton::clicked, this, &QDialog::close);
    return TabSheet15;
}

void TFrm_Export::TabSheet15Show()
{
    // today's month first; the list holds the open competence and the three before it
    CbxBPAME->clear();
    CbxBPAME->addItems(relatorios::competenciasRecentes(m_dm.estado.Cfg_Comp));
    // Comes after addItems, which would otherwise leave the first item's text in the box. It
    // changes the text only: in July 2003 the box reads "07/2003" whether or not the list has that
    // month.
    CbxBPAME->setEditText(Clock::today().toString(QStringLiteral("MM/yyyy")));
    CbxBPAME->setFocus();
}

void TFrm_Export::BtnGeraBPAMEClick()
{
    const CursorEspera espera;
    const StatusDaJanela status(StatusBar1);
    // Exceptions must not leave a slot, as Qt does not carry them through its event loop. Database
    // errors get the wording of textoFalha, other standard exceptions the system wording. The
    // cursor and notifier objects are declared outside the try, so they are still alive in the
    // catch blocks and the error box appears with the normal pointer.
    try {
        // The qualification is needed: inside the class the bare name means the button member
        // BtnGeraBPAME, which hides the function of the same name.
        zentra::BtnGeraBPAME(m_dm, CbxBPAME->currentText());
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    } catch (const std::exception& e) {
        Msg_Erro(textoFalhaSistema(QString::fromUtf8(e.what())));
    }
}

// ---------------------------------------------------------------- import from other systems

QWidget* TFrm_Export::montaPaginaImportacaoExterna()
{
    TabSheetImpExt = new QWidget;
    TabSheetImpExt->setObjectName(QStringLiteral("TabSheetImpExt"));
    TabSheetImpExt->setMinimumWidth(580);
    auto* l = new QVBoxLayout(TabSheetImpExt);
    auto* texto = new QLabel(QStringLiteral("Escolha juntos os arquivos dBASE do outro sistema: cadpac_ie.dbf "
                                            "(requisições) e ao menos um de cimvd_ie.dbf, Mamvd_ie.dbf e "
                                            "citcolo_ie.dbf. Os registros com erro ficam para o relatório."),
                             TabSheetImpExt);
    texto->setWordWrap(true);
    l->addWidget(texto);
    l->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    Btn_ImpExt = new QPushButton(QStringLiteral("&Importar"), TabSheetImpExt);
    Btn_ImpExt->setObjectName(QStringLiteral("Btn_ImpExt"));
    Btn_ImpExt->setAutoDefault(false);
    SpeedButton4 = new QPushButton(QStringLiteral("Relatório"), TabSheetImpExt);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setAutoDefault(false);
    auto* sair = new QPushButton(QStringLiteral("Sair"), TabSheetImpExt);
    sair->setAutoDefault(false);
    botoes->addWidget(Btn_ImpExt);
    botoes->addWidget(SpeedButton4);
    botoes->addWidget(sair);
    l->addLayout(botoes);
    connect(Btn_ImpExt, &QPushButton::clicked, this, &TFrm_Export::Btn_ImpExtClick);
    connect(SpeedButton4, &QPushButton::clicked, this, &TFrm_Export::SpeedButton4Click);
    connect(sair, &QPushButton::clicked, this, &QDialog::close);
    return TabSheetImpExt;
}

void TFrm_Export::TabSheetImportacaoExternaShow()
{
    StatusBar1->setPanelText(0, QStringLiteral("Clique em 'Importar' para importar dados externos."));
}

void TFrm_Export::Btn_ImpExtClick()
{
    // Both spellings of the extension are in the filter, since on a case-sensitive file system
    // "*.DBF" alone could leave out files in lower case. The choice starts at the root of the
    // data, not in the Import folder.
    const QStringList arquivos =
        escolherArquivos(QStringLiteral("Importar dados de..."), m_dm.home().root(), QStringLiteral("DB Files (*.DBF *.dbf)"));
    if (arquivos.isEmpty())
        return;
    const CursorEspera espera;
    const StatusDaJanela status(StatusBar1);
    try {
        ImportacaoExterna::importar(m_dm, arquivos);
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

void TFrm_Export::SpeedButton4Click()
{
    // Declared outside the try so that the results outlive the hourglass, which covers just the
    // query. The reports are presented afterwards, with the normal pointer.
    QList<relatorios::Resultado> l;
    try {
        const CursorEspera espera;
        l = relatorios::errosImportacao(m_dm);
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
        return;
    }
    // Results are handled in order, and the first one without a report shows its message and ends
    // the loop. Reports presented before it stay as they are; those after it are not reached.
    for (const relatorios::Resultado& r : l) {
        if (!r.ok()) {
            Msg_Informacao(r.mensagem);
            return;
        }
        print::presentReport(r.paginas);
    }
}

// ---------------------------------------------------------------- national base

QWidget* TFrm_Export::montaPaginaBaseNacional()
{
    TabSheet8 = new QWidget;
    TabSheet8->setObjectName(QStringLiteral("TabSheet8"));
    TabSheet8->setMinimumWidth(580);
    auto* l = new QVBoxLayout(TabSheet8);
    auto* linha = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Competência"), TabSheet8);
    rotulo->setObjectName(QStringLiteral("Label2"));
    Cbx_CompetNac = new QComboBox(TabSheet8);
    Cbx_CompetNac->setObjectName(QStringLiteral("Cbx_CompetNac"));
    rotulo->setBuddy(Cbx_CompetNac);
    linha->addWidget(rotulo);
    linha->addWidget(Cbx_CompetNac);
    linha->addStretch(1);
    l->addLayout(linha);
    Chk_NacionalDisquetes = new QCheckBox(QStringLiteral("Gravar em disquetes (unidade A:)"), TabSheet8);
    l->addWidget(Chk_NacionalDisquetes);
    l->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    SBTN_BaseNacional = new QPushButton(QStringLiteral("&Exportar"), TabSheet8);
    SBTN_BaseNacional->setObjectName(QStringLiteral("SBTN_BaseNacional"));
    SBTN_BaseNacional->setAutoDefault(false);
    auto* sair = new QPushButton(QStringLiteral("Sair"), TabSheet8);
    sair->setObjectName(QStringLiteral("SBTN_expbnsair"));
    sair->setAutoDefault(false);
    botoes->addWidget(SBTN_BaseNacional);
    botoes->addWidget(sair);
    l->addLayout(botoes);
    connect(SBTN_BaseNacional, &QPushButton::clicked, this, &TFrm_Export::SBTN_BaseNacionalClick);
    connect(sair, &QPushButton::clicked, this, &QDialog::close);
    return TabSheet8;
}

// The months are read again from the database at each showing, and none is preselected, which is
// what makes the check at the start of SBTN_BaseNacionalClick meaningful.
void TFrm_Export::TabSheet8Show()
{
    StatusBar1->setPanelText(0, QStringLiteral("Clique em 'Exportar' para exportar dados para a Base Nacional."));
    Cbx_CompetNac->clear();
    Cbx_CompetNac->addItems(BaseNacional::competencias(m_dm));
    Cbx_CompetNac->setCurrentIndex(-1);
}

void TFrm_Export::SBTN_BaseNacionalClick()
{
    // The index is tested as well as the text, so that no selection gives an empty text and ends
    // in the alert below.
    const QString item = Cbx_CompetNac->currentIndex() >= 0 ? Cbx_CompetNac->currentText().trimmed() : QString();
    if (item.isEmpty()) {
        Msg_Alerta(QStringLiteral("Escolha uma competência para exportação."));
        return;
    }
    // "MM/AAAA" → "AAAAMM"
    const QString competencia = item.mid(3, 4) + item.left(2);
    const bool disquetes = Chk_NacionalDisquetes->isChecked();
    // The proposal serves both destinations. For the disk it is offered in the dialog and the
    // answer replaces it; for diskettes no dialog opens and only its file name is kept, put under
    // the Export folder.
    QString arquivo = BaseNacional::arquivoProposto(m_dm);
    if (!disquetes) {
        StatusBar1->setPanelText(0, QStringLiteral("Escolha drive e nome de arquivo de destino para a exportação..."));
        arquivo = escolherArquivoGravar(QStringLiteral("Exportar dados como"), arquivo, QStringLiteral("ARJ Files (*.ARJ)"));
        if (arquivo.isEmpty())
            return;
    } else {
        arquivo = QDir(caminhoSemCaixa(m_dm.home().root(), QStringLiteral("Export"))).filePath(QFileInfo(arquivo).fileName());
    }
    const CursorEspera espera;
    const StatusDaJanela status(StatusBar1);
    try {
        BaseNacional::exportar(m_dm, competencia, arquivo, disquetes);
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

// ---------------------------------------------------------------- auxiliary machine

QWidget* TFrm_Export::montaPaginaExportacaoAuxiliar()
{
    TabSheet10 = new QWidget;
    TabSheet10->setObjectName(QStringLiteral("TabSheet10"));
    TabSheet10->setMinimumWidth(580);
    auto* l = new QVBoxLayout(TabSheet10);
    auto* form = new QFormLayout;
    CbxExpMAux = new QComboBox(TabSheet10);
    CbxExpMAux->setObjectName(QStringLiteral("CbxExpMAux"));
    CbxExpMAux->setEditable(true);
    // This box needs the filter itself, besides the one on its page, because eventFilter watches
    // its FocusOut to check the month as the user leaves it.
    CbxExpMAux->installEventFilter(this);
    form->addRow(QStringLiteral("Mês de LIBERAÇÃO dos exames a exportar:"), CbxExpMAux);
    DrvCbxMaqAux = new QComboBox(TabSheet10);
    DrvCbxMaqAux->setObjectName(QStringLiteral("DrvCbxMaqAux"));
    DrvCbxMaqAux->addItem(QStringLiteral("Pasta Export (disco)"), QString());
    DrvCbxMaqAux->addItem(QStringLiteral("a: (disquete)"), kDriveA);
    form->addRow(QStringLiteral("Selecione o destino dos arquivos:"), DrvCbxMaqAux);
    l->addLayout(form);
    l->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    Btn_ExpMaqAuxiliar = new QPushButton(QStringLiteral("&Exportar"), TabSheet10);
    Btn_ExpMaqAuxiliar->setObjectName(QStringLiteral("Btn_ExpMaqAuxiliar"));
    Btn_ExpMaqAuxiliar->setAutoDefault(false);
    Btn_SairMaqAuxiliar = new QPushButton(QStringLiteral("&Sair"), TabSheet10);
    Btn_SairMaqAuxiliar->setObjectName(QStringLiteral("Btn_SairMaqAuxiliar"));
    Btn_SairMaqAuxiliar->setAutoDefault(false);
    botoes->addWidget(Btn_ExpMaqAuxiliar);
    botoes->addWidget(Btn_SairMaqAuxiliar);
    l->addLayout(botoes);
    connect(Btn_ExpMaqAuxiliar, &QPushButton::clicked, this, &TFrm_Export::Btn_ExpMaqAuxiliarClick);
    connect(Btn_SairMaqAuxiliar, &QPushButton::clicked, this, &QDialog::close);
    return TabSheet10;
}

QWidget* TFrm_Export::montaPaginaImportacaoAuxiliar()
{
    TabSheet11 = new QWidget;
    TabSheet11->setObjectName(QStringLiteral("TabSheet11"));
    TabSheet11->setMinimumWidth(580);
    auto* l = new QVBoxLayout(TabSheet11);
    auto* texto = new QLabel(QStringLiteral("Clique em 'Importar' e escolha o arquivo EXPORTA.ARJ gerado na "
                                            "máquina auxiliar."),
                             TabSheet11);
    texto->setWordWrap(true);
    l->addWidget(texto);
    l->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    Btn_ImpMaqAux = new QPushButton(QStringLiteral("&Importar"), TabSheet11);
    Btn_ImpMaqAux->setObjectName(QStringLiteral("Btn_ImpMaqAux"));
    Btn_ImpMaqAux->setAutoDefault(false);
    BtnSaiImpMaqAux = new QPushButton(QStringLiteral("&Sair"), TabSheet11);
    BtnSaiImpMaqAux->setObjectName(QStringLiteral("BtnSaiImpMaqAux"));
    BtnSaiImpMaqAux->setAutoDefault(false);
    botoes->addWidget(Btn_ImpMaqAux);
    botoes->addWidget(BtnSaiImpMaqAux);
    l->addLayout(botoes);
    connect(Btn_ImpMaqAux, &QPushButton::clicked, this, &TFrm_Export::Btn_ImpMaqAuxClick);
    connect(BtnSaiImpMaqAux, &QPushButton::clicked, this, &QDialog::close);
    return TabSheet11;
}

void TFrm_Export::TabSheet10Show()
{
    // today's month first; the list holds the open competence and the three before it
    CbxExpMAux->clear();
    // The items must be added before the text is set, since the first item would otherwise replace
    // today's month in the box. The focus then goes to the box, so the user can type over the
    // month straight away.
    CbxExpMAux->addItems(MaquinaAuxiliar::competencias(m_dm));
    CbxExpMAux->setEditText(Clock::today().toString(QStringLiteral("MM/yyyy")));
    CbxExpMAux->setFocus();
}

// Checks the typed month when the focus leaves the box. A bad month brings the focus back after
// the message, so the user corrects it before going on. Answers whether the month was accepted;
// eventFilter makes no use of the answer.
bool TFrm_Export::CbxExpMAuxExit()
{
    if (MaquinaAuxiliar::mesValido(CbxExpMAux->currentText()))
        return true;
    Msg_Simples(QStringLiteral("Mês inválido."));
    CbxExpMAux->setFocus();
    return false;
}

void TFrm_Export::Btn_ExpMaqAuxiliarClick()
{
    const QString texto = CbxExpMAux->currentText();
    // Starts false, so an exception counts as not done, just as a refusal does, and the focus
    // returns to the month box in both cases. The inner block ends the hourglass and the notifier
    // before the focus is moved.
    bool feita = false;
    {
        const CursorEspera espera;
        const StatusDaJanela status(StatusBar1);
        try {
            feita = MaquinaAuxiliar::exportar(m_dm, texto, DrvCbxMaqAux->currentData().toString() == kDriveA);
        } catch (const db::DbError& e) {
            Msg_Erro(textoFalha(e));
        }
    }
    if (!feita)
        CbxExpMAux->setFocus();
}

void TFrm_Export::Btn_ImpMaqAuxClick()
{
    if (!Verifica_ARJ())
        return;
    const QString importacao = caminhoSemCaixa(m_dm.home().root(), QStringLiteral("Import"));
    QDir().mkpath(importacao);
    // Only the part before the bar is used. With a filter such as "Arquivo (X.ARJ)|X.ARJ" that
    // part is "Arquivo (X.ARJ)", which Qt reads as it stands, so the rebuilding done in
    // BtnImportarClick is not needed here.
    const QString filtro = MaquinaAuxiliar::filtroImportacao().section(QLatin1Char('|'), 0, 0);
    const QString arquivo = escolherArquivo(QStringLiteral("Importar dados de..."), importacao, filtro);
    if (arquivo.isEmpty())
        return;
    const CursorEspera espera;
    const StatusDaJanela status(StatusBar1);
    try {
        MaquinaAuxiliar::importar(m_dm, arquivo);
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

// ---------------------------------------------------------------- monthly grouping

QWidget* TFrm_Export::montaPaginaAgrupamento()
{
    TabSheet5 = new QWidget;
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    TabSheet5->setMinimumWidth(580);
    auto* l = new QVBoxLayout(TabSheet5);
    auto* linha = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Remover Competências Antigas:"), TabSheet5);
    // Not editable: the limit can only be one of the competences that TabSheet5Show lists.
    Cbx_CompAnt = new QComboBox(TabSheet5);
    Cbx_CompAnt->setObjectName(QStringLiteral("Cbx_CompAnt"));
    rotulo->setBuddy(Cbx_CompAnt);
    linha->addWidget(rotulo);
    linha->addWidget(Cbx_CompAnt);
    linha->addStretch(1);
    l->addLayout(linha);
    Chk_AgrupaDisquetes = new QCheckBox(QStringLiteral("Gravar em disquetes (unidade A:)"), TabSheet5);
    Chk_AgrupaDisquetes->setObjectName(QStringLiteral("Chk_AgrupaDisquetes"));
    l->addWidget(Chk_AgrupaDisquetes);
    l->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    SBTN_ExpAnt = new QPushButton(QStringLiteral("&Copiar/Remover "), TabSheet5);
    SBTN_ExpAnt->setObjectName(QStringLiteral("SBTN_ExpAnt"));
    SBTN_ExpAnt->setAutoDefault(false);
    auto* sair = new QPushButton(QStringLiteral("&Sair"), TabSheet5);
    sair->setObjectName(QStringLiteral("SBTN_remantsair"));
    sair->setAutoDefault(false);
    botoes->addWidget(SBTN_ExpAnt);
    botoes->addWidget(sair);
    l->addLayout(botoes);
    connect(SBTN_ExpAnt, &QPushButton::clicked, this, &TFrm_Export::SBTN_ExpAntClick);
    connect(sair, &QPushButton::clicked, this, &QDialog::close);
    return TabSheet5;
}

QWidget* TFrm_Export::montaPaginaRestauraAgrupamento()
{
    TabSheet14 = new QWidget;
    TabSheet14->setObjectName(QStringLiteral("TabSheet14"));
    TabSheet14->setMinimumWidth(580);
    auto* l = new QVBoxLayout(TabSheet14);
    auto* texto = new QLabel(QStringLiteral("A restauração acrescenta à base os exames e requisições de um arquivo de "
                                            "agrupamento (AB<competência>.ARJ); os que já existem são mantidos."),
                             TabSheet14);
    texto->setWordWrap(true);
    l->addWidget(texto);
    l->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BitBtn2 = new QPushButton(QStringLiteral("&Restaurar "), TabSheet14);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    auto* sair = new QPushButton(QStringLiteral("&Sair"), TabSheet14);
    sair->setObjectName(QStringLiteral("BitBtn3"));
    sair->setAutoDefault(false);
    botoes->addWidget(BitBtn2);
    botoes->addWidget(sair);
    l->addLayout(botoes);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_Export::BitBtn2Click);
    connect(sair, &QPushButton::clicked, this, &QDialog::close);
    return TabSheet14;
}

void TFrm_Export::TabSheet5Show()
{
    StatusBar1->setPanelText(0, QStringLiteral("Clique em 'Copiar\\Remover' p/agrupar base e remover exames mais antigos "
                                               "do que a competência selecionada."));
    // Emptied before the query, so a database failure leaves an empty box and no months from an
    // earlier showing. SBTN_ExpAntClick then finds no text and stops at its alert.
    Cbx_CompAnt->clear();
    try {
        Cbx_CompAnt->addItems(Agrupamento::competencias(m_dm));
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
    // The chosen month is the limit for removing exams, so none is preselected and a careless
    // click removes nothing.
    Cbx_CompAnt->setCurrentIndex(-1);
}

void TFrm_Export::SBTN_ExpAntClick()
{
    const QString competencia = Cbx_CompAnt->currentText().trimmed();
    if (competencia.isEmpty()) {
        Msg_Alerta(QStringLiteral("Escolha competência limite de exportação."));
        return;
    }
    const bool disquetes = Chk_AgrupaDisquetes->isChecked();
    // The proposed name depends on the chosen competence, so it can be asked for only after the
    // check above. As on the national base page, the dialog may replace it, while for diskettes
    // only its file name is used, here under the ExpABM folder.
    QString arquivo = Agrupamento::arquivoProposto(m_dm, competencia);
    if (!disquetes) {
        StatusBar1->setPanelText(0, QStringLiteral("Escolha drive e nome de arquivo de destino para agrupar base..."));
        arquivo = escolherArquivoGravar(QStringLiteral("Agrupar base de dados como"), arquivo,
                                        QStringLiteral("ARJ Files (*.ARJ)"));
        if (arquivo.isEmpty())
            return;
    } else {
        arquivo = QDir(caminhoSemCaixa(m_dm.home().root(), QStringLiteral("ExpABM"))).filePath(QFileInfo(arquivo).fileName());
    }
    const CursorEspera espera;
    const StatusDaJanela status(StatusBar1);
    try {
        // After a successful grouping the list is read again, because the removal changes which
        // competences the base still holds. After a refusal or an error the choice and the list
        // stay.
        if (Agrupamento::agrupar(m_dm, competencia, arquivo, disquetes))
            TabSheet5Show();
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

// Brings back what SBTN_ExpAntClick took out. The dialog starts at the root of the data, not in
// ExpABM, because the user may have saved the archive elsewhere.
void TFrm_Export::BitBtn2Click()
{
    const QString arquivo =
        escolherArquivo(QStringLiteral("Importar dados de..."), m_dm.home().root(), QStringLiteral("ARJ Files (*.ARJ)"));
    if (arquivo.isEmpty())
        return;
    const CursorEspera espera;
    const StatusDaJanela status(StatusBar1);
    try {
        Agrupamento::restaurar(m_dm, arquivo);
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

// ---------------------------------------------------------------- dBASE copy of a competence

QWidget* TFrm_Export::montaPaginaBaseDbf()
{
    TabSheet6 = new QWidget;
    TabSheet6->setObjectName(QStringLiteral("TabSheet6"));
    TabSheet6->setMinimumWidth(580);
    auto* l = new QVBoxLayout(TabSheet6);
    auto* linha = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Competência para gerar base em DBF:"), TabSheet6);
    CBX_compDBF = new QComboBox(TabSheet6);
    CBX_compDBF->setObjectName(QStringLiteral("CBX_compDBF"));
    rotulo->setBuddy(CBX_compDBF);
    linha->addWidget(rotulo);
    linha->addWidget(CBX_compDBF);
    linha->addStretch(1);
    l->addLayout(linha);
    l->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    Btn_geraDBF = new QPushButton(QStringLiteral("Gerar"), TabSheet6);
    Btn_geraDBF->setObjectName(QStringLiteral("Btn_geraDBF"));
    Btn_geraDBF->setAutoDefault(false);
    Btn_DBFsair = new QPushButton(QStringLiteral("Sair"), TabSheet6);
    Btn_DBFsair->setObjectName(QStringLiteral("Btn_DBFsair"));
    Btn_DBFsair->setAutoDefault(false);
    botoes->addWidget(Btn_geraDBF);
    botoes->addWidget(Btn_DBFsair);
    l->addLayout(botoes);
    connect(Btn_geraDBF, &QPushButton::clicked, this, &TFrm_Export::Btn_geraDBFClick);
    connect(Btn_DBFsair, &QPushButton::clicked, this, &QDialog::close);
    return TabSheet6;
}

// Same pattern as TabSheet5Show: empty the box, fill it, select nothing. A database error is shown
// and leaves the list empty. The status bar keeps its text, as this page has no hint of its own.
void TFrm_Export::TabSheet6Show()
{
    CBX_compDBF->clear();
    try {
        CBX_compDBF->addItems(BaseDbf::competencias(m_dm));
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
    CBX_compDBF->setCurrentIndex(-1);
}

void TFrm_Export::Btn_geraDBFClick()
{
    const CursorEspera espera;
    const StatusDaJanela status(StatusBar1);
    // With nothing selected currentText() is empty, and that empty text is what the service
    // receives; no check is made on this side.
    BaseDbf::gerar(m_dm, CBX_compDBF->currentText());
}

// ---------------------------------------------------------------- monitoring exchange pages

QWidget* TFrm_Export::montaPaginaExportacaoMonitoramento()
{
    TabSheet12 = new QWidget;
    TabSheet12->setObjectName(QStringLiteral("TabSheet12"));
    TabSheet12->setMinimumWidth(580);
    auto* l = new QVBoxLayout(TabSheet12);
    auto* form = new QFormLayout;
    CbxExpME = new QComboBox(TabSheet12);
    CbxExpME->setObjectName(QStringLiteral("CbxExpME"));
    CbxExpME->setEditable(true);
    form->addRow(QStringLiteral("Competência a exportar:"), CbxExpME);
    CbxCGCLab = new QComboBox(TabSheet12);
    CbxCGCLab->setObjectName(QStringLiteral("CbxCGCLab"));
    CbxCGCLab->setEditable(true);
    // Enter in an editable box would normally add the typed text to the list. Such an item would
    // have no laboratory code as its data, and CbxCGCLabChange would then take the empty code from
    // it.
    CbxCGCLab->setInsertPolicy(QComboBox::NoInsert);
    // The label is kept as a member because TabSheet12Show hides it together with its box on
    // installations that do not choose a laboratory.
    LblLaboratorio = new QLabel(QStringLiteral("Laboratório:"), TabSheet12);
    LblLaboratorio->setBuddy(CbxCGCLab);
    form->addRow(LblLaboratorio, CbxCGCLab);
    DrvCbx_DiscoME = new QComboBox(TabSheet12);
    DrvCbx_DiscoME->setObjectName(QStringLiteral("DrvCbx_DiscoME"));
    DrvCbx_DiscoME->addItem(QStringLiteral("Pasta BDME (disco)"), QString());
    DrvCbx_DiscoME->addItem(QStringLiteral("a: (disquete)"), kDriveA);
    form->addRow(QStringLiteral("Selecione o destino dos arquivos:"), DrvCbx_DiscoME);
    l->addLayout(form);
    l->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    auto botao = [&](const QString& nome, const QString& texto) {
        auto* b = new QPushButton(texto, TabSheet12);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    Btn_ExpME = botao(QStringLiteral("Btn_ExpME"), QStringLiteral("Exportar"));
    BtnRelMonExt = botao(QStringLiteral("BtnRelMonExt"), QStringLiteral("Relatório"));
    BitBtn5 = botao(QStringLiteral("BitBtn5"), QStringLiteral("Sair"));
    l->addLayout(botoes);
    // The signal comes both when an item is chosen and at every keystroke, so m_upsEscolhida
    // always belongs to the text now in the box.
    connect(CbxCGCLab, &QComboBox::currentTextChanged, this, &TFrm_Export::CbxCGCLabChange);
    connect(Btn_ExpME, &QPushButton::clicked, this, &TFrm_Export::Btn_ExpMEClick);
    connect(BtnRelMonExt, &QPushButton::clicked, this, &TFrm_Export::BtnRelMonExtClick);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::close);
    return TabSheet12;
}

QWidget* TFrm_Export::montaPaginaImportacaoMonitoramento()
{
    TabSheet13 = new QWidget;
    TabSheet13->setObjectName(QStringLiteral("TabSheet13"));
    TabSheet13->setMinimumWidth(580);
    auto* l = new QVBoxLayout(TabSheet13);
    // Created empty: the wording depends on the type of installation, and TabSheet13Show looks the
    // label up by this object name to fill it. Renaming it here alone would leave the page without
    // its text.
    auto* texto = new QLabel(QString(), TabSheet13);
    texto->setObjectName(QStringLiteral("LblImpME"));
    texto->setWordWrap(true);
    l->addWidget(texto);
    l->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    Btn_ImpME = new QPushButton(QStringLiteral("&Importar"), TabSheet13);
    Btn_ImpME->setObjectName(QStringLiteral("Btn_ImpME"));
    Btn_ImpME->setAutoDefault(false);
    BtnSairImpMonExt = new QPushButton(QStringLiteral("&Sair"), TabSheet13);
    BtnSairImpMonExt->setObjectName(QStringLiteral("BtnSairImpMonExt"));
    BtnSairImpMonExt->setAutoDefault(false);
    botoes->addWidget(Btn_ImpME);
    botoes->addWidget(BtnSairImpMonExt);
    l->addLayout(botoes);
    connect(Btn_ImpME, &QPushButton::clicked, this, &TFrm_Export::Btn_ImpMEClick);
    connect(BtnSairImpMonExt, &QPushButton::clicked, this, &QDialog::close);
    return TabSheet13;
}

// Prepares the page for the kind of installation: a coordination exports one laboratory's slides
// and sees the laboratory box and the "Relatório" button; elsewhere both are hidden, because the
// package covers the whole month.
void TFrm_Export::TabSheet12Show()
{
    // Read again first, because the test for a coordination and the list of months both depend on
    // the configuration held in estado.
    m_dm.lerConfiguracao();
    const bool coordenacao = PacoteMonitoramento::coordenacao(m_dm.estado.Cfg_Inst);
    LblLaboratorio->setVisible(coordenacao);
    CbxCGCLab->setVisible(coordenacao);
    BtnRelMonExt->setVisible(coordenacao);
    {
        // Without the blocker, clear() and the first addItem would fire currentTextChanged, and
        // CbxCGCLabChange would choose a laboratory on its own. It covers setCurrentIndex(-1) too,
        // and ends with this block, so later choices by the user are heard.
        const QSignalBlocker bloqueio(CbxCGCLab);
        CbxCGCLab->clear();
        try {
            // The masked CNPJ is what the user sees; the laboratory code travels as item data and
            // is what the export receives.
            for (const auto& lab : consultas::monitoramento::laboratorios(m_dm.DBS_Zentra()))
                CbxCGCLab->addItem(relatorios::cnpjComMascara(lab.cnpj), lab.ups);
        } catch (const db::DbError& e) {
            Msg_Erro(textoFalha(e));
        }
        CbxCGCLab->setCurrentIndex(-1);
    }
    // Has to be done by hand, since the signals that would have updated the code were blocked
    // while the list was being rebuilt.
    m_upsEscolhida.clear();
    CbxExpME->clear();
    CbxExpME->addItems(relatorios::competenciasRecentes(m_dm.estado.Cfg_Comp));
    CbxExpME->setEditText(Clock::today().toString(QStringLiteral("MM/yyyy")));
    CbxExpME->setFocus();
    StatusBar1->setPanelText(0, QStringLiteral("Clique em 'Exportar' para exportar os dados do Monitoramento Externo."));
}

void TFrm_Export::CbxCGCLabChange()
{
    // an item of the list gives its own laboratory (two codes may share a
    // CNPJ); a typed CNPJ, the first laboratory that has it
    m_upsEscolhida.clear();
    // The index alone proves nothing in an editable box, because it may stay on the last chosen
    // item while the user types something else. Only when the item's text equals the text of the
    // box does the index count. With two laboratories of equal CNPJ at positions 0 and 1, choosing
    // the second gives index 1 and so its own code, where a search by number would stop at 0.
    const int i = CbxCGCLab->currentIndex();
    if (i >= 0 && CbxCGCLab->itemText(i) == CbxCGCLab->currentText()) {
        m_upsEscolhida = CbxCGCLab->itemData(i).toString();
        return;
    }
    // Both sides are compared without the mask, so the number may be typed with or without its
    // punctuation. While it is incomplete nothing matches, and the code stays empty, which the
    // export and report handlers take as no laboratory chosen.
    const QString digitos = relatorios::cnpjSemMascara(CbxCGCLab->currentText().trimmed());
    for (int k = 0; k < CbxCGCLab->count(); ++k)
        if (relatorios::cnpjSemMascara(CbxCGCLab->itemText(k)) == digitos) {
            m_upsEscolhida = CbxCGCLab->itemData(k).toString();
            return;
        }
}

QString TFrm_Export::upsEscolhida() const { return m_upsEscolhida; }

// Exports and then, for a coordination, goes straight on to the dispatch dialog. The month is read
// once at the start, so the export and the dialog work with the same text.
void TFrm_Export::Btn_ExpMEClick()
{
    const QString texto = CbxExpME->currentText();
    bool feita = false;
    {
        // The block ends hourglass and notifier before the focus is moved or the modal dialog
        // opens; that dialog would otherwise run under both.
        const CursorEspera espera;
        const StatusDaJanela status(StatusBar1);
        feita = PacoteMonitoramento::exportar(m_dm, texto, m_upsEscolhida,
                                              DrvCbx_DiscoME->currentData().toString() == kDriveA);
    }
    // The service answers just true or false, so the box at fault is worked out here again.
    // "07/03" has 5 characters and sends the focus to the month. "07/2003" has 7, so on a
    // coordination without a laboratory it goes to the CNPJ box. With both given, the failure lies
    // elsewhere and the focus stays where it is.
    if (!feita) {
        // the box that was refused gets the focus
        if (texto.trimmed().size() <= 5 || !PacoteMonitoramento::coordenacao(m_dm.estado.Cfg_Inst))
            CbxExpME->setFocus();
        else if (m_upsEscolhida.isEmpty())
            CbxCGCLab->setFocus();
        return;
    }
    // The dialog wants yyyymm, so "07/2003" becomes "2003" + "07". The text is trimmed before
    // cutting, because a leading space would shift both pieces.
    if (PacoteMonitoramento::coordenacao(m_dm.estado.Cfg_Inst))
        abrirDadosMonExt(texto.trimmed().mid(3, 4) + texto.trimmed().left(2), m_upsEscolhida, CbxCGCLab->currentText());
}

// Opens the dispatch dialog again for an export made earlier, without exporting anew. There is no
// test for a coordination, since TabSheet12Show leaves the button visible only there.
void TFrm_Export::BtnRelMonExtClick()
{
    const QString texto = CbxExpME->currentText();
    // The service makes the same checks as the export and shows its own message, so an empty
    // answer needs nothing more than the focus in the right box. A good answer is already in the
    // yyyymm form that the two calls below expect.
    const QString competencia = PacoteMonitoramento::conferirEscolha(m_dm, texto, m_upsEscolhida);
    if (competencia.isEmpty()) {
        if (texto.trimmed().size() > 5 && m_upsEscolhida.isEmpty())
            CbxCGCLab->setFocus();
        else
            CbxExpME->setFocus();
        return;
    }
    bool feita = false;
    try {
        // The dialog lists slides as they were sent, so it opens only when an export is on record
        // for this month and laboratory. A database error ends the handler, so that it is not
        // mistaken for a missing export.
        feita = PacoteMonitoramento::exportacaoFeita(m_dm, competencia, m_upsEscolhida);
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
        return;
    }
    if (!feita) {
        Msg_Simples(QStringLiteral("Exportação para esta competência ainda não foi gerada.\rSelecione opção Exportar."));
        return;
    }
    abrirDadosMonExt(competencia, m_upsEscolhida, CbxCGCLab->currentText());
}

void TFrm_Export::TabSheet13Show()
{
    // The configuration comes first because the text names the package this side receives: the
    // readings on a coordination, the slides on the monitoring installation.
    m_dm.lerConfiguracao();
    if (auto* t = TabSheet13->findChild<QLabel*>(QStringLiteral("LblImpME")))
        t->setText(PacoteMonitoramento::coordenacao(m_dm.estado.Cfg_Inst)
                       ? QStringLiteral("A importação acrescenta à base de monitoramento as leituras enviadas pelo "
                                        "laboratório de Monitoramento Externo (EXPMON.ARJ).")
                       : QStringLiteral("A importação acrescenta à base as lâminas enviadas pela coordenação para "
                                        "leitura (MONEXT.ARJ)."));
    StatusBar1->setPanelText(0, QStringLiteral("Clique em 'Importar' para importar os dados do Monitoramento Externo."));
}

void TFrm_Export::Btn_ImpMEClick()
{
    if (!Verifica_ARJ())
        return;
    // Read again right before the filter is built, since the type of installation decides which of
    // the two packages the dialog offers.
    m_dm.lerConfiguracao();
    const QString pasta = m_dm.home().bdme();
    QDir().mkpath(pasta);
    QString filtro = PacoteMonitoramento::filtroImportacao(m_dm.estado.Cfg_Inst);
    filtro = filtro.section(QLatin1Char('|'), 0, 0);
    const QString arquivo = escolherArquivo(QStringLiteral("Importar dados de..."), pasta, filtro);
    if (arquivo.isEmpty())
        return;
    const CursorEspera espera;
    const StatusDaJanela status(StatusBar1);
    PacoteMonitoramento::importar(m_dm, arquivo);
}

// Gives -1 while nothing is selected, 0 for the current competence and 1 for a new one, the ids
// set in the builder of the page.
int TFrm_Export::itemTipoBpa() const { return RDG_BPAItens->checkedId(); }

bool TFrm_Export::destinoDisqueteA() const
{
    // For the folder entry the data is a whole path, which never equals the single letter, so only
    // the diskette entry answers true.
    return DrvCbxBPA->currentData().toString().toUpper() == kDriveA;
}

void TFrm_Export::TabSheet7Show() { Mostra_Competencia(); }

// Reads the configuration again and renews the three fields; it runs both when the page is shown
// and after a generation. Because it ends by emitting configuracaoAlterada, a slot connected to
// that signal must not call it back, or the two would go round without end.
void TFrm_Export::Mostra_Competencia()
{
    m_dm.lerConfiguracao();
    const EstadoInstalacao& e = m_dm.estado;
    Edt_Compet->setText(Competencia_Formatada(e.Cfg_Comp, 0));
    // An installation without a previous billing has no valid date, and the field is then left
    // blank.
    Edt_UltFat->setText(e.Cfg_DtComp.isValid() ? e.Cfg_DtComp.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    Edt_NumFats->setText(e.Cfg_NumFat);
    StatusBar1->setPanelText(
        0, QStringLiteral("Clique em 'Gerar BPA' para criar um BPA para a competência atual ou para uma nova."));
    // The main window's competence panel and the other pages follow the new state.
    emit m_dm.configuracaoAlterada();
}

void TFrm_Export::BtnGeraBPAClick()
{
    const int item = itemTipoBpa();
    if (item < 0) {
        Msg_Simples(QStringLiteral("É necessário selecionar a competência a gerar."));
        return;
    }
    // Starts true on purpose: an exception skips the assignment, and a generation that failed
    // halfway may already have changed the competence or the counters. So the fields are read
    // again after a success and after an error; only a refusal leaves them as they are.
    bool iniciada = true;
    {
        const CursorEspera espera;
        const StatusDaJanela status(StatusBar1);
        try {
            // Item 1 asks for a new competence, item 0 for the current one. Item -1 never gets
            // here, as the check above returns first.
            iniciada = Valida_Geracao_BPA(m_dm, item == 1, destinoDisqueteA()).estado != ResultadoBpa::Estado::Recusado;
        } catch (const db::DbError& e) {
            Msg_Erro(textoFalha(e));
        } catch (const std::exception& e) {
            Msg_Erro(textoFalhaSistema(QString::fromUtf8(e.what())));
        }
    }
    if (iniciada)
        Mostra_Competencia();
}

// Serves the copy buttons of both BPA pages, so it must not read boxes that belong to one page
// alone; the file to copy comes from the dialog. The filter shows names beginning with PA, the
// receipts in the same folder begin with RE.
void TFrm_Export::Sbtn_CopiaArqBPAClick()
{
    const QString arquivo = escolherArquivo(QStringLiteral("Escolha arquivo BPA para cópia em diskette"),
                                            pastaBpa(m_dm.home()), QStringLiteral("Arquivos BPA (PA*.*)"));
    if (arquivo.isEmpty())
        return;
    copiarBpaParaDisquete(arquivo);
}

void TFrm_Export::Sbtn_ImprimeReciboClick()
{
    const QString arquivo = escolherArquivo(QStringLiteral("Escolha o recibo para impressão"), pastaBpa(m_dm.home()),
                                            QStringLiteral("Recibos de BPA (RE*.*)"));
    if (arquivo.isEmpty())
        return;
    // The window starts as a child of this dialog, and done() later passes it on to the dialog's
    // parent. It is not modal, so several receipts can be open at once.
    auto* janela = new TextWindow(this);
    // A window that could not load its file is deleted before the message and is never put in
    // m_recibos, so neither done() nor recibosAbertos() meets it.
    if (!janela->abrir(arquivo)) {
        delete janela;
        Msg_Erro(QStringLiteral("Não foi possível abrir o recibo ") + QDir::toNativeSeparators(arquivo) +
                 QStringLiteral("."));
        return;
    }
    // The list holds guarded pointers, which turn null by themselves when a window is deleted; for
    // that reason each reader of the list tests the entry first.
    m_recibos << janela;
    janela->show();
}

// Gives the receipts the user can see now: deleted windows are null and closed ones may still
// exist hidden, and both are left out. After done() the result is empty, as the windows no longer
// belong to this dialog.
QList<TextWindow*> TFrm_Export::recibosAbertos() const
{
    QList<TextWindow*> l;
    for (const QPointer<TextWindow>& w : m_recibos)
        if (w && w->isVisible())
            l << w;
    return l;
}

} // namespace zentra
