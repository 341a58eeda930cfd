/*
 * Lets the user look up exams by patient name, see the matches in a grid, read the current row's
 * requisition in a panel below it, and print either that exam's laudo or the whole list. A search
 * starts from the button or from a pause in typing; both go through pesquisar, which runs the
 * query held by the data module and attaches it to the grid. Row changes in the grid then drive
 * mostrarLinha, which fills the panel. A list that is only partly loaded has its total counted
 * separately and shown when it arrives. The m_oculto flag ties these together: while it is set,
 * the query may still hold the last result, but the panel stays blank and no laudo is printed.
 */
#include "reports/TFrm_pesq_paciente.h"

#include "common/Notifier.h"
#include "data/DataModule.h"
#include "data/TextoFalha.h"
#include "print/ReportEngine.h"
#include "print/ReportOutput.h"
#include "reports/PesquisaPaciente.h"
#include "widgets/Ajuda.h"
#include "widgets/DBGrid.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zentra {

namespace {

// The frame and the minimum width keep an empty value visible as a box, and the text can be
// selected with the mouse for copying.
QLabel* rotuloDeValor(QWidget* pai, const QString& nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setFrameShape(QFrame::StyledPanel);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(40);
    return l;
}

} // namespace

// Builds the widgets from top to bottom and connects them last. The widgets belong to the dialog
// through their Qt parent, but the data module is only held by reference, so it must outlive the
// dialog.
TFrm_pesq_paciente::TFrm_pesq_paciente(TDm_ZENTRA& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Frm_pesq_paciente"));
    setWindowTitle(QStringLiteral("Pesquisa de Paciente"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    Ajuda::setContexto(this, kAjuda);

    auto* lay = new QVBoxLayout(this);

    auto* busca = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Paciente"), this);
    m_nome = new QLineEdit(this);
    m_nome->setObjectName(QStringLiteral("Edt_pesq_paciente"));
    m_nome->setMaxLength(70);
    rotulo->setBuddy(m_nome);
    m_pesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    m_pesquisar->setObjectName(QStringLiteral("BBtn_Pesquisar"));
    // Buttons inside a QDialog are auto-default unless told otherwise. Turning that off here and
    // on the bottom buttons leaves the meaning of Enter to keyPressEvent.
    m_pesquisar->setAutoDefault(false);
    busca->addWidget(rotulo);
    busca->addWidget(m_nome, 1);
    busca->addWidget(m_pesquisar);
    lay->addLayout(busca);

    m_grade = new DBGrid(this);
    m_grade->setObjectName(QStringLiteral("Dbgd_pesqpaciente"));
    m_grade->setColumns({{QStringLiteral("C_EXAME"), QStringLiteral("Exame"), 100},
                         {QStringLiteral("TipoExame"), QStringLiteral("Tipo do Exame"), 190},
                         {QStringLiteral("C_ID_NOME"), QStringLiteral("Paciente"), 250},
                         {QStringLiteral("C_ID_NOMEMAE"), QStringLiteral("Nome da mãe"), 220},
                         {QStringLiteral("C_US_NOME"), QStringLiteral("Laboratório"), 220}});
    lay->addWidget(m_grade, 1);

    auto* contagem = new QHBoxLayout;
    contagem->addWidget(new QLabel(QStringLiteral("Total de pacientes:"), this));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lbl_count"));
    contagem->addWidget(m_total);
    contagem->addStretch(1);
    lay->addLayout(contagem);

    // the requisition of the current row, read-only
    auto* painel = new QGroupBox(this);
    painel->setObjectName(QStringLiteral("Pnl_detalhe"));
    auto* g = new QGridLayout(painel);
    int linha = 0;
    // Places a caption at coluna and its value beside it, on the row linha has reached; linha is
    // captured by reference, so each ++linha moves the later calls down. With coluna 2 and
    // extensao 3, the caption sits in column 2 and the value covers columns 3 to 5. The field name
    // goes into m_detalhe with its label, which is how mostrarLinha knows what to read.
    const auto campo = [&](const QString& texto, const QString& field, int coluna, int extensao = 1) {
        g->addWidget(new QLabel(texto, painel), linha, coluna);
        QLabel* v = rotuloDeValor(painel, QStringLiteral("Lbl_") + field);
        g->addWidget(v, linha, coluna + 1, 1, extensao);
        m_detalhe.append({field, v});
        return v;
    };
    campo(QStringLiteral("Prestador de serviço:"), QStringLiteral("C_UPS"), 0);
    campo(QString(), QStringLiteral("C_US_NOME"), 2, 3);
    ++linha;
    campo(QStringLiteral("Exame:"), QStringLiteral("C_EXAME"), 0);
    // Not added to m_detalhe, since its text is a word derived from C_TIPO and not a field value
    // shown as it is.
    m_tipo = new QLabel(painel);
    m_tipo->setObjectName(QStringLiteral("Lbl_tipo"));
    g->addWidget(m_tipo, linha, 2, 1, 2);
    ++linha;
    campo(QStringLiteral("Paciente:"), QStringLiteral("C_ID_NOME"), 0, 5);
    ++linha;
    campo(QStringLiteral("Nome da mãe:"), QStringLiteral("C_ID_NOMEMAE"), 0, 5);
    ++linha;
    campo(QStringLiteral("Apelido:"), QStringLiteral("C_ID_APEL"), 0);
    campo(QStringLiteral("Data de Nascimento:"), QStringLiteral("D_ID_DTNASC"), 2);
    ++linha;
    campo(QStringLiteral("Endereço:"), QStringLiteral("C_ID_ENDERECO"), 0);
    campo(QStringLiteral("Número:"), QStringLiteral("C_ID_NUMERO"), 2);
    ++linha;
    campo(QStringLiteral("Complemento:"), QStringLiteral("C_ID_COMPLEM"), 0);
    campo(QStringLiteral("Bairro:"), QStringLiteral("C_ID_BAIRRO"), 2);
    ++linha;
    campo(QStringLiteral("Município:"), QStringLiteral("C_NOME"), 0);
    campo(QStringLiteral("UF:"), QStringLiteral("C_UFDesc"), 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    lay->addWidget(painel);

    auto* botoes = new QHBoxLayout;
    auto* laudo = new QPushButton(QStringLiteral("Imprimir Laudo"), this);
    laudo->setObjectName(QStringLiteral("BBtn_ImprimirLaudo"));
    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    sair->setObjectName(QStringLiteral("BBtn_Sair"));
    auto* relatorio = new QPushButton(QStringLiteral("Imprimir Pesquisa"), this);
    relatorio->setObjectName(QStringLiteral("BBtn_ImprimirPesquisa"));
    for (QPushButton* b : {laudo, sair, relatorio}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    resize(900, 620);

    // the list follows the name as it is typed, once the typing pauses
    m_digitacao = new QTimer(this);
    // Each keystroke restarts the single-shot timer, so a burst of typing leads to one search,
    // counted from the last key.
    m_digitacao->setSingleShot(true);
    m_digitacao->setInterval(kEsperaDigitacaoMs);
    connect(m_nome, &QLineEdit::textEdited, m_digitacao, qOverload<>(&QTimer::start));
    // Passes false so that a half-typed name with no match does not raise a message box.
    connect(m_digitacao, &QTimer::timeout, this, [this] { pesquisar(false); });
    connect(m_pesquisar, &QPushButton::clicked, this, &TFrm_pesq_paciente::BBtn_PesquisarClick);
    connect(laudo, &QPushButton::clicked, this, &TFrm_pesq_paciente::ImprimirLaudoClick);
    connect(relatorio, &QPushButton::clicked, this, &TFrm_pesq_paciente::ImprimirPesquisaClick);
    connect(sair, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grade->datasetModel(), &DatasetModel::currentRowChanged, this, &TFrm_pesq_paciente::mostrarLinha);
    // the count of a long list comes once it is known; the list does not wait for it
    m_contagem = new pesquisaPaciente::ContagemPesquisa(this);
    // A negative total means no exact count is available. With 200 rows loaded at that moment, the
    // label reads "200 ou mais".
    connect(m_contagem, &pesquisaPaciente::ContagemPesquisa::contado, this, [this](qint64 total) {
        if (total >= 0)
            m_total->setText(QString::number(total));
        else
            m_total->setText(QStringLiteral("%1 ou mais").arg(m_dm.Qry_pesq_paciente->loadedCount()));
    });
}

void TFrm_pesq_paciente::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    esconderResultado();
}

// Stops the pending search first, or it would fire later and bring a list back into the emptied
// window. The typed name is left alone.
void TFrm_pesq_paciente::esconderResultado()
{
    // the last result stays in the query, out of sight
    m_digitacao->stop();
    m_contagem->esquecer();
    // Set before the grid loses its dataset, so a row change signalled meanwhile clears the panel
    // and reads nothing.
    m_oculto = true;
    m_grade->setDataset(nullptr);
    m_total->clear();
    m_tipo->clear();
    // Forgotten so that the type word is written again even if the next search opens on the same
    // exam.
    m_exameMostrado.clear();
    for (const auto& [campo, rotulo] : m_detalhe)
        rotulo->clear();
}

void TFrm_pesq_paciente::BBtn_PesquisarClick()
{
    // A search still waiting on the timer would repeat this one a moment later.
    m_digitacao->stop();
    pesquisar(true);
}

// Runs the search for the typed name and refreshes grid, total and panel. With avisar true, an
// empty result is also announced in a message.
void TFrm_pesq_paciente::pesquisar(bool avisar)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int n = 0;
    try {
        // The grid lets go of the query before it is run again, and gets it back only once the
        // search has succeeded.
        m_grade->setDataset(nullptr);
        m_contagem->esquecer();
        n = pesquisaPaciente::pesquisar(m_dm, m_nome->text(), m_janela);
        // Cleared before the dataset is attached, because mostrarLinha ignores rows while it is
        // set.
        m_oculto = false;
        m_grade->setDataset(m_dm.Qry_pesq_paciente);
    } catch (const db::DbError& e) {
        // The wait cursor is restored before the message box opens; each override needs exactly
        // one restore on every path.
        QApplication::restoreOverrideCursor();
        Msg_Erro(textoFalha(e));
        return;
    }
    // While more rows can be fetched, n covers only those loaded so far and is not the total.
    // Otherwise n is final and is shown at once.
    if (m_dm.Qry_pesq_paciente->canFetchMore()) {
        m_total->setText(QStringLiteral("contando..."));
        m_contagem->contar(m_dm.DBS_Zentra(), m_nome->text());
    } else {
        m_total->setText(QString::number(n));
    }
    QApplication::restoreOverrideCursor();
    mostrarLinha(n > 0 ? 0 : -1);
    if (n > 0)
        m_grade->selectRow(0);
    if (n == 0 && avisar)
        Msg_Informacao(pesquisaPaciente::kNenhumPaciente);
}

// Reads from the grid's current row, giving an empty string when there is none.
QString TFrm_pesq_paciente::valor(const QString& campo) const
{
    const DatasetModel* m = m_grade->datasetModel();
    const int linha = m->currentRow();
    return linha < 0 ? QString() : m->value(linha, campo);
}

// Here linha only decides between clearing and filling; the values come through valor, so it must
// be the grid's current row.
void TFrm_pesq_paciente::mostrarLinha(int linha)
{
    if (m_oculto || linha < 0) {
        for (const auto& [campo, rotulo] : m_detalhe)
            rotulo->clear();
        return;
    }
    for (const auto& [campo, rotulo] : m_detalhe) {
        QString v = valor(campo);
        // The birth date arrives in ISO form: "1980-05-03" is shown as "03/05/1980", and an empty
        // or invalid date as blank.
        if (campo == QLatin1String("D_ID_DTNASC")) {
            const QDate d = QDate::fromString(v, Qt::ISODate);
            v = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        }
        rotulo->setText(v);
    }
    const QString exame = valor(QStringLiteral("C_EXAME"));
    if (exame != m_exameMostrado) {
        m_exameMostrado = exame;
        const QString palavra = pesquisaPaciente::palavraTipo(valor(QStringLiteral("C_TIPO")));
        if (!palavra.isNull())
            m_tipo->setText(palavra);
    }
}

void TFrm_pesq_paciente::ImprimirLaudoClick()
{
    // Without a current row, valor would hand three empty strings to the laudo lookup as its key.
    if (m_oculto || m_grade->datasetModel()->rowCount() == 0 || m_grade->datasetModel()->currentRow() < 0) {
        Msg_Informacao(pesquisaPaciente::kNenhumRegistro);
        return;
    }
    try {
        // the exam of the row by its whole key
        const pesquisaPaciente::Laudo l =
            pesquisaPaciente::laudo(m_dm, valor(QStringLiteral("C_UPS")), valor(QStringLiteral("C_EXAME")),
                                    valor(QStringLiteral("C_TIPO")));
        // Only the Impresso state carries on to printing; any other one ends in the message.
        if (l.situacao != pesquisaPaciente::Laudo::Situacao::Impresso) {
            Msg_Informacao(pesquisaPaciente::kNaoLiberado);
            return;
        }
        print::presentReport(l.paginas);
    } catch (const print::ReportError& e) {
        Msg_Erro(e.message());
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

void TFrm_pesq_paciente::ImprimirPesquisaClick()
{
    try {
        // a list that shows nothing prints nothing
        print::presentReport(TFrm_rpt_pesq_mulher::gerar(m_dm, !m_oculto));
    } catch (const print::ReportError& e) {
        Msg_Erro(e.message());
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

// Enter on a focused button clicks it. From the name field, the first Enter moves on to Pesquisar
// and the second one starts the search. Other keys keep the QDialog behaviour, such as Esc closing
// the window.
void TFrm_pesq_paciente::keyPressEvent(QKeyEvent* event)
{
    // Enter moves to the next control, as Tab does
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zentra
