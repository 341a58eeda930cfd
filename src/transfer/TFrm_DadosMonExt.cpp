/*
 * Edits the stored address of the laboratory that receives the slides, and prints and files the
 * dispatch list of one export. The constructor builds the form and fills it from the database, and
 * gravar() writes the fields back. The report button and done() both go through gravar(), so the
 * address outlives the dialog. Which export is listed is fixed by the competence, laboratory and
 * CNPJ given at construction.
 */
#include "transfer/TFrm_DadosMonExt.h"

#include "common/Notifier.h"
#include "data/ConsultasMonitoramento.h"
#include "data/DataModule.h"
#include "data/TextoFalha.h"
#include "print/ReportOutput.h"
#include "reports/RelatorioRemessaME.h"
#include "widgets/TelaCadastro.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace zentra {

namespace cm = consultas::monitoramento;

TFrm_DadosMonExt::TFrm_DadosMonExt(TDm_ZENTRA& dm, const QString& competencia, const QString& ups,
                                   const QString& cnpj, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_competencia(competencia), m_ups(ups.trimmed()), m_cnpj(cnpj)
{
    setObjectName(QStringLiteral("Frm_DadosMonExt"));
    setWindowTitle(QStringLiteral("Dados do Monitoramento Externo"));
    auto* l = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Digite as informações para identificação do laboratório de destino"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    l->addWidget(titulo);
    auto* form = new QFormLayout;
    auto campo = [&](const QString& nome, const QString& rotulo, int largura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setMaxLength(largura);
        form->addRow(rotulo, e);
        return e;
    };
    EdtNome = campo(QStringLiteral("EdtNome"), QStringLiteral("Nome do Laboratório:"), 50);
    EdtEndereco = campo(QStringLiteral("EdtEndereco"), QStringLiteral("Endereço:"), 50);
    EdtBairro = campo(QStringLiteral("EdtBairro"), QStringLiteral("Bairro:"), 35);
    EdtCidade = campo(QStringLiteral("EdtCidade"), QStringLiteral("Cidade:"), 35);
    EdtEstado = campo(QStringLiteral("EdtEstado"), QStringLiteral("Estado:"), 2);
    // The mask supplies the dash while text is set or typed: a stored "01234567" shows as
    // "01234-567", and gravar() takes the dash out again.
    EdtCep = campo(QStringLiteral("EdtCep"), QStringLiteral("CEP:"), 9);
    // five digits, a dash and three more; the dash is not stored
    EdtCep->setInputMask(QStringLiteral("00000-999;_"));
    EdtResponsavel = campo(QStringLiteral("EdtResponsavel"), QStringLiteral("Responsável pelo recebimento :"), 50);
    EdtNome->setMinimumWidth(360);
    l->addLayout(form);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnRelatorio = new QPushButton(QStringLiteral("Relatório"), this);
    BtnRelatorio->setObjectName(QStringLiteral("BtnRelatorio"));
    BtnRelatorio->setAutoDefault(false);
    BtnSair = new QPushButton(QStringLiteral("Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    BtnSair->setAutoDefault(false);
    botoes->addWidget(BtnRelatorio);
    botoes->addWidget(BtnSair);
    l->addLayout(botoes);
    connect(BtnRelatorio, &QPushButton::clicked, this, &TFrm_DadosMonExt::BtnRelatorioClick);
    // close() on a visible dialog leads to reject() and so to done(), where the address is saved;
    // Escape takes the same way.
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);

    // A failed read is reported and leaves the fields empty, but the dialog still opens.
    try {
        const cm::Destino d = cm::lerDestino(m_dm.DBS_Zentra());
        EdtNome->setText(d.nome);
        EdtEndereco->setText(d.endereco);
        EdtBairro->setText(d.bairro);
        EdtCidade->setText(d.cidade);
        EdtEstado->setText(d.estado);
        EdtCep->setText(d.cep);
        EdtResponsavel->setText(d.responsavel);
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

bool TFrm_DadosMonExt::gravar()
{
    cm::Destino d;
    d.nome = EdtNome->text().trimmed();
    d.endereco = EdtEndereco->text().trimmed();
    d.bairro = EdtBairro->text().trimmed();
    d.cidade = EdtCidade->text().trimmed();
    d.estado = EdtEstado->text().trimmed().toUpper();
    d.cep = EdtCep->text().remove(QLatin1Char('-')).trimmed();
    d.responsavel = EdtResponsavel->text().trimmed();
    try {
        cm::gravarDestino(m_dm.DBS_Zentra(), d);
        return true;
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
        return false;
    }
}

void TFrm_DadosMonExt::BtnRelatorioClick()
{
    // The calls below receive none of the fields, so the address has to be stored before the list
    // is built; a failed save stops here with its message already shown.
    if (!gravar())
        return;
    try {
        RemessaME r;
        relatorios::Resultado res;
        {
            const CursorEspera espera;
            r = relatorios::remessaME(m_dm, m_competencia, m_ups, m_cnpj);
            res = relatorios::relatorioRemessa(m_dm, r);
        }
        print::presentReport(res.paginas);
        relatorios::gravarArquivoRemessa(m_dm, r);
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    } catch (const std::exception& e) {
        Msg_Erro(QString::fromUtf8(e.what()));
    }
}

// Enter on a button, or with the focus elsewhere, keeps the normal QDialog handling.
void TFrm_DadosMonExt::keyPressEvent(QKeyEvent* event)
{
    // Enter goes on to the next field, as Tab does
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(focusWidget())) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Runs for accept and reject alike. The result of gravar() is not used: a failed save shows its
// message and the dialog closes all the same.
void TFrm_DadosMonExt::done(int r)
{
    // the typed address stays for the next export
    gravar();
    QDialog::done(r);
}

} // namespace zentra
