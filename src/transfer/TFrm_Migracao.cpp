/*
 * Runs a one-time data migration from a dialog and shows its progress and outcome. The constructor
 * builds the widgets and wires the buttons. The migrate button starts a run on the GUI thread, and
 * the service calls back into the dialog for each progress step, which fills the grid, the bar and
 * the status line. When the run ends, the same grid rows are rewritten with the final counts or
 * marked as undone. The report is stored only after success, and printing depends on that.
 */
#include "transfer/TFrm_Migracao.h"

#include "common/Notifier.h"
#include "data/DataModule.h"
#include "data/TextoFalha.h"
#include "print/ReportOutput.h"
#include "reports/RelatorioMigracao.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zentra {

namespace {
// Brazilian grouping for counts: 1234567 becomes "1.234.567".
QString numero(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }
} // namespace

TFrm_Migracao::TFrm_Migracao(TDm_ZENTRA& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Migração de Dados - Instalação Anterior"));
    // The button handlers call this member at click time, so a replacement assigned after
    // construction takes effect.
    escolherPasta = [this](const QString& titulo, const QString& pasta) {
        return QFileDialog::getExistingDirectory(this, titulo, pasta);
    };

    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Pasta das tabelas (BD) da instalação anterior:")), 0, 0, 1, 2);
    Edt_pasta = new QLineEdit;
    Btn_pasta = new QPushButton(QStringLiteral("..."));
    grade->addWidget(Edt_pasta, 1, 0);
    grade->addWidget(Btn_pasta, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Pasta do monitoramento externo (BDME), se houver:")), 2, 0, 1, 2);
    Edt_monitoramento = new QLineEdit;
    Btn_monitoramento = new QPushButton(QStringLiteral("..."));
    grade->addWidget(Edt_monitoramento, 3, 0);
    grade->addWidget(Btn_monitoramento, 3, 1);

    Grd_tabelas = new QTableWidget(0, 3);
    Grd_tabelas->setHorizontalHeaderLabels(
        {QStringLiteral("Tabela"), QStringLiteral("Registros lidos"), QStringLiteral("Situação")});
    Grd_tabelas->horizontalHeader()->setStretchLastSection(true);
    Grd_tabelas->verticalHeader()->hide();
    Grd_tabelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_tabelas->setSelectionMode(QAbstractItemView::NoSelection);
    Grd_tabelas->setColumnWidth(0, 160);
    Grd_tabelas->setColumnWidth(1, 180);
    Prg_tabela = new QProgressBar;
    Prg_tabela->setRange(0, 100);
    Prg_tabela->setValue(0);
    Lbl_situacao = new QLabel(QStringLiteral("A pasta de dados deve estar sem dados: a migração é feita uma só vez, "
                                             "por inteiro ou nada."));
    Lbl_situacao->setWordWrap(true);
    Mem_relatorio = new QPlainTextEdit;
    Mem_relatorio->setReadOnly(true);
    Mem_relatorio->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Mem_relatorio->setLineWrapMode(QPlainTextEdit::NoWrap);

    Btn_migrar = new QPushButton(QStringLiteral("&Migrar"));
    Btn_imprimir = new QPushButton(QStringLiteral("&Imprimir"));
    Btn_imprimir->setEnabled(false);
    Btn_fechar = new QPushButton(QStringLiteral("&Fechar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Btn_migrar);
    botoes->addWidget(Btn_imprimir);
    botoes->addWidget(Btn_fechar);

    // The widgets above are created without a parent. Installing this layout on the dialog and
    // adding them to it makes the dialog their owner, so nothing here deletes them by hand.
    auto* v = new QVBoxLayout(this);
    v->addLayout(grade);
    v->addWidget(Lbl_situacao);
    v->addWidget(Grd_tabelas, 2);
    v->addWidget(Prg_tabela);
    v->addWidget(new QLabel(QStringLiteral("Relatório:")));
    v->addWidget(Mem_relatorio, 3);
    v->addLayout(botoes);
    resize(760, 620);

    connect(Btn_pasta, &QPushButton::clicked, this, [this] {
        // Picking a folder also overwrites the monitoring field with the proposal for that folder,
        // even if it was already filled. Typing the path by hand does not trigger this, and
        // cancelling leaves both fields as they were.
        const QString p = escolherPasta(QStringLiteral("Pasta das tabelas da instalação anterior"), Edt_pasta->text());
        if (p.isEmpty())
            return;
        Edt_pasta->setText(p);
        Edt_monitoramento->setText(Migracao::pastaMonitoramentoAoLado(p));
    });
    connect(Btn_monitoramento, &QPushButton::clicked, this, [this] {
        // The chooser starts in the main folder while the monitoring field is still empty.
        const QString p = escolherPasta(QStringLiteral("Pasta do monitoramento externo da instalação anterior"),
                                        Edt_monitoramento->text().isEmpty() ? Edt_pasta->text() : Edt_monitoramento->text());
        if (!p.isEmpty())
            Edt_monitoramento->setText(p);
    });
    connect(Btn_migrar, &QPushButton::clicked, this, [this] { migrar(); });
    connect(Btn_imprimir, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(Btn_fechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_Migracao::migrar()
{
    const QString pasta = Edt_pasta->text().trimmed();
    if (pasta.isEmpty()) {
        Msg_Alerta(QStringLiteral("Informe a pasta das tabelas da instalação anterior."));
        Edt_pasta->setFocus();
        return;
    }
    // Dropping the rows also deletes their items; progredir creates them again as tables arrive.
    Grd_tabelas->setRowCount(0);
    Mem_relatorio->clear();
    Prg_tabela->setValue(0);
    // progredir runs the event loop during the migration, so the controls stay disabled until the
    // outcome is known.
    for (QWidget* w : std::initializer_list<QWidget*> {Btn_migrar, Btn_fechar, Btn_pasta, Btn_monitoramento, Edt_pasta,
                                                      Edt_monitoramento, Btn_imprimir})
        w->setEnabled(false);
    Lbl_situacao->setText(QStringLiteral("Aguarde. Migrando..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Migracao::Relatorio r;
    // Stays false when a DbError is thrown, so an exception and a false return both end in the
    // "nothing written" branch below.
    bool ok = false;
    try {
        ok = Migracao::migrar(m_dm, pasta, Edt_monitoramento->text().trimmed(), &r,
                              [this](const Migracao::Progresso& p) { progredir(p); });
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
    // Placed after the catch so that the wait cursor is undone on success and on a DbError alike;
    // each override needs its own restore.
    QApplication::restoreOverrideCursor();
    m_concluida = ok;
    if (ok) {
        m_relatorio = r;
        Mem_relatorio->setPlainText(Migracao::texto(r));
        // Relies on r.tabelas having the order of the progress indices, since row i is paired with
        // entry i. The double bound covers lists of different lengths.
        for (int i = 0; i < Grd_tabelas->rowCount() && i < r.tabelas.size(); ++i) {
            const Migracao::Tabela& t = r.tabelas.at(i);
            Grd_tabelas->item(i, 2)->setText(QStringLiteral("%1 acrescentados, %2 já existiam, %3 recusados")
                                                 .arg(numero(t.acrescentadas), numero(t.presentes), numero(t.recusadas())));
        }
        Lbl_situacao->setText(QStringLiteral("Migração concluída. O relatório está em %1.").arg(r.arquivo));
    } else {
        // Rows that progredir had marked as read must not keep that status after a failed run.
        for (int i = 0; i < Grd_tabelas->rowCount(); ++i)
            Grd_tabelas->item(i, 2)->setText(QStringLiteral("desfeita"));
        Lbl_situacao->setText(QStringLiteral("Nada foi gravado na pasta de dados."));
    }
    Btn_fechar->setEnabled(true);
    // Printing is offered only after success; the input controls come back only after failure, so
    // the user can correct the folder and retry.
    Btn_imprimir->setEnabled(ok);
    // a home that received a migration has data: no second one
    for (QWidget* w : std::initializer_list<QWidget*> {Btn_migrar, Btn_pasta, Btn_monitoramento, Edt_pasta, Edt_monitoramento})
        w->setEnabled(!ok);
}

// Handles one progress step. The first step of a table adds its row and later steps update it.
// Indices start at 0 and must arrive without gaps: only the row for p.indice gets items, and the
// row before it is read.
void TFrm_Migracao::progredir(const Migracao::Progresso& p)
{
    if (Grd_tabelas->rowCount() <= p.indice) {
        Grd_tabelas->setRowCount(p.indice + 1);
        for (int c = 0; c < 3; ++c)
            Grd_tabelas->setItem(p.indice, c, new QTableWidgetItem);
        Grd_tabelas->item(p.indice, 0)->setText(p.tabela);
        // A table whose last step reported fewer rows than its total would still say "lendo...";
        // the start of the next table settles it.
        if (p.indice > 0 && Grd_tabelas->item(p.indice - 1, 2)->text() == QLatin1String("lendo..."))
            Grd_tabelas->item(p.indice - 1, 2)->setText(QStringLiteral("lida"));
        Grd_tabelas->scrollToItem(Grd_tabelas->item(p.indice, 0));
    }
    Grd_tabelas->item(p.indice, 1)->setText(QStringLiteral("%1 de %2").arg(numero(p.lidas), numero(p.total)));
    Grd_tabelas->item(p.indice, 2)->setText(p.lidas < p.total ? QStringLiteral("lendo...") : QStringLiteral("lida"));
    // Integer percentage: 50 of 200 rows gives 25. An empty table counts as complete, which also
    // avoids dividing by zero.
    Prg_tabela->setValue(p.total > 0 ? int(p.lidas * 100 / p.total) : 100);
    Lbl_situacao->setText(QStringLiteral("Aguarde. Migrando a tabela %1 (%2 de %3)...").arg(p.tabela).arg(p.indice + 1).arg(p.tabelas));
    // Repaints the window while migrar is still on the stack. User input is held back so that
    // clicks and keys are not handled in the middle of a run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrm_Migracao::imprimir()
{
    // Until a run succeeds, m_relatorio is only a default-constructed report.
    if (m_concluida)
        print::presentReport(relatorios::migracao(m_dm, m_relatorio));
}

} // namespace zentra
