/*
 * Builds a dialog of labels that describes the program and the installation it runs on. The
 * constructor creates the fixed texts and the blank value labels, then calls atualizar, which
 * fills the values from the data module. showEvent calls atualizar again, so a dialog kept between
 * openings shows the present state. The widgets are owned by the dialog through Qt's parent links,
 * while the data module is held by reference and must outlive it.
 */
#include "app/TFrm_sobre.h"

#include "app/MenuPrincipal.h"
#include "data/ConsultasConfiguracao.h"
#include "data/DataModule.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentra::app {

TFrm_sobre::TFrm_sobre(TDm_ZENTRA& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Frm_sobre"));
    setWindowTitle(QStringLiteral("Informação do Sistema "));
    auto* lay = new QVBoxLayout(this);
    auto* produto = new QLabel(QStringLiteral("Vorelan"), this);
    produto->setObjectName(QStringLiteral("Lbl_Produto"));
    QFont f = produto->font();
    // Scales the default font instead of fixing a size: a 10 point default gives 18 points.
    f.setPointSizeF(f.pointSizeF() * 1.8);
    f.setBold(true);
    produto->setFont(f);
    lay->addWidget(produto);
    m_versao = new QLabel(this);
    m_versao->setObjectName(QStringLiteral("Lbl_Versao"));
    lay->addWidget(m_versao);

    auto* descricao = new QLabel(
        QStringLiteral("Este sistema foi desenvolvido com a finalidade de permitir o acompanhamento \n"
                       "adequado da informação do câncer da mulher, sistema único de saúde.\n"
                       "Neste programa estão definidos todos os procedimentos para uma assistência  \n"
                       "adequada a informação do câncer na mulher, permitindo  um acompanhamento \n"
                       "da  paciente  desde  o  momento  em  que  é  descoberto  o  câncer,  incluindo o \n"
                       "tratamento específico."),
        this);
    descricao->setObjectName(QStringLiteral("Lbl_Descricao"));
    lay->addWidget(descricao);

    auto* grupo = new QGroupBox(QStringLiteral("Informações sobre a Instalação"), this);
    auto* lg = new QVBoxLayout(grupo);
    // The value labels start without text and atualizar fills them, so a new line needs its label
    // here and its text there.
    m_tipo = new QLabel(grupo);
    m_uf = new QLabel(grupo);
    m_municipio = new QLabel(grupo);
    m_tipo->setObjectName(QStringLiteral("Lbl_Tipo"));
    m_uf->setObjectName(QStringLiteral("Lbl_UF"));
    m_municipio->setObjectName(QStringLiteral("Lbl_Municipio"));
    lg->addWidget(m_tipo);
    lg->addWidget(m_uf);
    lg->addWidget(m_municipio);
    m_pasta = new QLabel(grupo);
    m_base = new QLabel(grupo);
    m_pasta->setObjectName(QStringLiteral("Lbl_Pasta"));
    m_base->setObjectName(QStringLiteral("Lbl_Base"));
    for (QLabel* l : {m_pasta, m_base}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse); // to be copied into a support request
        // With Qt's automatic format, a folder name that looks like HTML would be rendered instead
        // of displayed as it is.
        l->setTextFormat(Qt::PlainText);
        lg->addWidget(l);
    }
    lay->addWidget(grupo);

    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("Btn_Fechar"));
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(fechar, 0, Qt::AlignRight);
    // Must come last: atualizar writes through the six label pointers, which have no value until
    // this constructor assigns them.
    atualizar();
}

void TFrm_sobre::atualizar()
{
    const EstadoInstalacao& e = m_dm.estado;
    // The version is read from the database, while the type, state and municipality come from the
    // estado already in memory.
    const QString versao = consultas::versaoDaConfiguracao(m_dm.DBS_Zentra());
    m_versao->setText(QStringLiteral("Versão ") + versao);
    m_tipo->setText(QStringLiteral("Tipo: ") + textoTipoInstalacao(e.Cfg_Inst));
    m_uf->setText(QStringLiteral("UF: ") + e.Cfg_UF_Sigla);
    m_municipio->setText(QStringLiteral("Municipio: ") + e.Cfg_Municipio);
    // Set on both outcomes, so the line reappears when the type is no longer 4.
    m_municipio->setVisible(e.Cfg_Inst != QLatin1String("4"));
    m_pasta->setText(textoPastaDeDados(m_dm.home()));
    m_base->setText(textoBaseDeDados(m_dm.home()));
}

void TFrm_sobre::showEvent(QShowEvent* e)
{
    // Refreshed before the base class handles the event, so the dialog opens with current texts.
    atualizar();
    QDialog::showEvent(e);
}

} // namespace zentra::app
