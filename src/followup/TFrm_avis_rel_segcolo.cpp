/*
 * Builds the dialog where a follow-up report is chosen and runs the report asked for. Three radio
 * groups hold the choices as button ids; a change in the first one makes Controla_tela() enable or
 * show the input that belongs to it. Either report button leads to imprimir(), which has
 * escolhas() turn the controls into an EscolhasSeguimento, hands that to the seguimento functions
 * and shows the pages or the message that comes back. The municipality table belongs to the data
 * module, so its filter is set when the dialog is shown and taken off when it is hidden.
 */
#include "followup/TFrm_avis_rel_segcolo.h"

#include "common/Notifier.h"
#include "data/DataModule.h"
#include "data/TextoFalha.h"
#include "print/ReportEngine.h"
#include "print/ReportOutput.h"
#include "widgets/DBLookupCombo.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zentra {

using consultas::SeguimentoOrigem;
using consultas::SeguimentoPor;
using consultas::SeguimentoSituacao;

namespace {

// Leaves an exclusive group with no button checked.
void semEscolha(QButtonGroup* g)
{
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // loop and restored afterwards.
    g->setExclusive(false);
    for (QAbstractButton* b : g->buttons())
        b->setChecked(false);
    g->setExclusive(true);
}

} // namespace

TFrm_avis_rel_segcolo::TFrm_avis_rel_segcolo(TDm_ZENTRA& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Frm_avis_rel_segcolo"));
    setWindowTitle(QStringLiteral("Relatório de Seguimento - Colo do Útero"));
    setModal(true);

    auto* raiz = new QVBoxLayout(this);

    auto* linhaUf = new QHBoxLayout;
    linhaUf->addWidget(new QLabel(QStringLiteral("UF:"), this));
    Lbl_uf = new QLabel(this);
    Lbl_uf->setObjectName(QStringLiteral("Lbl_uf"));
    linhaUf->addWidget(Lbl_uf);
    linhaUf->addStretch();
    raiz->addLayout(linhaUf);

    // "Relatório por"
    RGP_relatorio = new QGroupBox(QStringLiteral("Relatório por"), this);
    RGP_relatorio->setObjectName(QStringLiteral("RGP_relatorio"));
    Grp_relatorio = new QButtonGroup(RGP_relatorio);
    auto* gr = new QGridLayout(RGP_relatorio);
    RB_meses = new QRadioButton(QStringLiteral("Pacientes sem seguimento a  mais de"), RGP_relatorio);
    RB_mun_paciente = new QRadioButton(QStringLiteral("Seguimento pelo município da paciente"), RGP_relatorio);
    RB_mun_unidade = new QRadioButton(QStringLiteral("Seguimento pelo município da Unidade de Saúde"), RGP_relatorio);
    RB_unidade = new QRadioButton(QStringLiteral("Seguimento pela Unidade de Saúde"), RGP_relatorio);
    const QList<QRadioButton*> opcoes{RB_meses, RB_mun_paciente, RB_mun_unidade, RB_unidade};
    for (int i = 0; i < opcoes.size(); ++i) {
        // The id is the position in the list: 0 months, 1 patient's municipality, 2 unit's
        // municipality, 3 unit. escolhas() and Controla_tela() test these numbers, so reordering
        // the list means changing them too.
        Grp_relatorio->addButton(opcoes[i], i);
        gr->addWidget(opcoes[i], i, 0);
    }
    auto* linhaMeses = new QHBoxLayout;
    Edt_meses = new QLineEdit(RGP_relatorio);
    Edt_meses->setObjectName(QStringLiteral("Edt_meses"));
    // Limits the length only; letters are accepted here, and escolhas() passes the text on
    // unconverted.
    Edt_meses->setMaxLength(3);
    Edt_meses->setFixedWidth(48);
    linhaMeses->addWidget(Edt_meses);
    linhaMeses->addWidget(new QLabel(QStringLiteral("mese(s)"), RGP_relatorio));
    linhaMeses->addStretch();
    gr->addLayout(linhaMeses, 0, 1);

    DBLUC_mun_paciente = new DBLookupCombo(RGP_relatorio);
    DBLUC_mun_paciente->setObjectName(QStringLiteral("DBLUC_mun_paciente"));
    DBLUC_mun_unidade = new DBLookupCombo(RGP_relatorio);
    DBLUC_mun_unidade->setObjectName(QStringLiteral("DBLUC_mun_unidade"));
    for (DBLookupCombo* c : {DBLUC_mun_paciente, DBLUC_mun_unidade}) {
        // Both drop-downs read the same table, so one filter on it narrows the two lists together.
        c->setListSource(dm.Tbl_municipio, QStringLiteral("C_IBGE"), QStringLiteral("C_NOME"));
        c->setMinimumWidth(260);
        // Lets eventFilter() see the focus arriving in the drop-down.
        c->installEventFilter(this);
    }
    // Only prepared at this point; Controla_tela() opens it each time the unit choice is applied.
    m_unidades = new db::Query(&dm.DBS_Zentra(), QStringLiteral("Qry_unidades_seguimento"), this);
    consultas::prepararUnidadesSeguimento(*m_unidades);
    DBLUC_unidade = new DBLookupCombo(RGP_relatorio);
    DBLUC_unidade->setObjectName(QStringLiteral("DBLUC_unidade"));
    DBLUC_unidade->setListSource(m_unidades, QStringLiteral("C_US_UPS"), QStringLiteral("C_US_UPS;C_US_NOME"));
    DBLUC_unidade->setMinimumWidth(260);
    // The grid rows repeat the radio ids, which puts each drop-down beside its own button.
    gr->addWidget(DBLUC_mun_paciente, 1, 1);
    gr->addWidget(DBLUC_mun_unidade, 2, 1);
    gr->addWidget(DBLUC_unidade, 3, 1);
    gr->setColumnStretch(1, 1);
    raiz->addWidget(RGP_relatorio);

    // "Pacientes" and the status
    auto* linha = new QHBoxLayout;
    RGP_pacientes = new QGroupBox(QStringLiteral("Pacientes"), this);
    RGP_pacientes->setObjectName(QStringLiteral("RGP_pacientes"));
    Grp_pacientes = new QButtonGroup(RGP_pacientes);
    auto* lp = new QVBoxLayout(RGP_pacientes);
    const QStringList pacientes{QStringLiteral("Importadas"), QStringLiteral("Incluídas")};
    for (int i = 0; i < pacientes.size(); ++i) {
        auto* b = new QRadioButton(pacientes[i], RGP_pacientes);
        Grp_pacientes->addButton(b, i);
        lp->addWidget(b);
    }
    lp->addStretch();
    linha->addWidget(RGP_pacientes);

    RGP_situacao = new QGroupBox(this);
    RGP_situacao->setObjectName(QStringLiteral("RGP_situacao"));
    Grp_situacao = new QButtonGroup(RGP_situacao);
    auto* ls = new QGridLayout(RGP_situacao);
    const QStringList situacoes{QStringLiteral("Sem informação"), QStringLiteral("Não tratadas"),
                                QStringLiteral("Tratadas"),       QStringLiteral("Colposcopia"),
                                QStringLiteral("Biópsia"),        QStringLiteral("Óbito"),
                                QStringLiteral("Não localizadas"), QStringLiteral("Todos os registros")};
    for (int i = 0; i < situacoes.size(); ++i) {
        auto* b = new QRadioButton(situacoes[i], RGP_situacao);
        Grp_situacao->addButton(b, i);
        // Fills two columns of four from top to bottom: index 3 (Colposcopia) lands in row 3,
        // column 0, and index 4 (Biópsia) in row 0, column 1.
        ls->addWidget(b, i % 4, i / 4);
    }
    linha->addWidget(RGP_situacao, 1);
    raiz->addLayout(linha);

    auto* botoes = new QHBoxLayout;
    Btn_seguimento = new QPushButton(QStringLiteral("Seguimento"), this);
    Btn_acompanhamento = new QPushButton(QStringLiteral("Acompanhamento"), this);
    Btn_fechar = new QPushButton(QStringLiteral("Fechar"), this);
    for (QPushButton* b : {Btn_seguimento, Btn_acompanhamento, Btn_fechar}) {
        // Push buttons in a QDialog are auto-default, so Enter in the months box would otherwise
        // press one of them.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->insertStretch(0);
    raiz->addLayout(botoes);

    // Changing the choice emits this signal twice, for the button released and for the one
    // checked; reacting to the checked one applies the new state once.
    connect(Grp_relatorio, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
        if (marcado)
            Controla_tela();
    });
    connect(Btn_seguimento, &QPushButton::clicked, this, [this] { imprimir(false); });
    connect(Btn_acompanhamento, &QPushButton::clicked, this, [this] { imprimir(true); });
    connect(Btn_fechar, &QPushButton::clicked, this, &QDialog::reject);

    // No button is checked yet, so checkedId() is -1: the months box starts disabled and the three
    // drop-downs hidden.
    Controla_tela();
}

TFrm_avis_rel_segcolo::~TFrm_avis_rel_segcolo() = default;

EscolhasSeguimento TFrm_avis_rel_segcolo::escolhas() const
{
    EscolhasSeguimento e;
    // With no button checked the id is -1, and the default branch leaves the field as
    // EscolhasSeguimento initialises it. The other two groups work the same way.
    switch (Grp_relatorio->checkedId()) {
    case 0:
        e.por = SeguimentoPor::SemMovimento;
        break;
    case 1:
        e.por = SeguimentoPor::MunicipioPaciente;
        e.municipio = DBLUC_mun_paciente->keyValue();
        break;
    case 2:
        e.por = SeguimentoPor::MunicipioUnidade;
        e.municipio = DBLUC_mun_unidade->keyValue();
        break;
    case 3:
        e.por = SeguimentoPor::Unidade;
        break;
    default:
        break;
    }
    e.meses = Edt_meses->text();
    // A hidden drop-down keeps its key, so the unit is read only when the report is by unit;
    // otherwise a unit picked earlier would slip into another report.
    e.unidade = e.por == SeguimentoPor::Unidade ? DBLUC_unidade->keyValue() : QString();
    switch (Grp_pacientes->checkedId()) {
    case 0:
        e.pacientes = SeguimentoOrigem::Importadas;
        break;
    case 1:
        e.pacientes = SeguimentoOrigem::Incluidas;
        break;
    default:
        break;
    }
    // in the order of the buttons; "Todos os registros" (7) sets no condition
    static const SeguimentoSituacao situacoes[] = {
        SeguimentoSituacao::SemInformacao, SeguimentoSituacao::NaoTratadas, SeguimentoSituacao::Tratadas,
        SeguimentoSituacao::Colposcopia,   SeguimentoSituacao::Biopsia,     SeguimentoSituacao::Obito,
        SeguimentoSituacao::NaoLocalizadas, SeguimentoSituacao::Todas};
    const int s = Grp_situacao->checkedId();
    // Keeps the -1 of an unchecked group from indexing the table.
    if (s >= 0 && s < 8)
        e.situacao = situacoes[s];
    return e;
}

void TFrm_avis_rel_segcolo::Controla_tela()
{
    const int escolha = Grp_relatorio->checkedId();
    const bool meses = escolha == 0;
    Edt_meses->setEnabled(meses);
    QPalette p = Edt_meses->palette();
    p.setColor(QPalette::Base, meses ? QColor(Qt::white) : QColor(212, 208, 200));
    Edt_meses->setPalette(p);
    // Drops the typed months once another choice is made, so escolhas() can copy the text without
    // checking the choice.
    if (!meses)
        Edt_meses->clear();
    DBLUC_mun_paciente->setVisible(escolha == 1);
    DBLUC_mun_unidade->setVisible(escolha == 2);
    DBLUC_unidade->setVisible(escolha == 3);
    if (escolha == 3) {
        // the units of the cases as they are now
        const QString atual = DBLUC_unidade->keyValue();
        // Closing and opening runs the query again. The chosen key is saved before this and put
        // back after the list is refreshed, so the user's selection is carried over the reload.
        m_unidades->close();
        m_unidades->open();
        DBLUC_unidade->refreshList();
        DBLUC_unidade->setKeyValue(atual);
    }
}

void TFrm_avis_rel_segcolo::imprimir(bool acompanhamento)
{
    using seguimento::Resultado;
    // Database and report errors end here as messages, rather than leaving a slot called from Qt's
    // event loop.
    try {
        const EscolhasSeguimento e = escolhas();
        const Resultado r = acompanhamento ? seguimento::acompanhamento(m_dm, e) : seguimento::lista(m_dm, e);
        // A refusal is a normal result, not an exception: its reason decides the kind of message,
        // and pages are presented only when there is none.
        switch (r.recusa) {
        case Resultado::Recusa::Nenhuma:
            print::presentReport(r.paginas);
            break;
        case Resultado::Recusa::Verificacao:
            Msg_Informacao(r.mensagem);
            break;
        case Resultado::Recusa::Conversao:
            Msg_Erro(r.mensagem);
            break;
        case Resultado::Recusa::SemCasos:
            Msg_Simples(r.mensagem);
            break;
        }
    } catch (const db::DbError& x) {
        Msg_Erro(textoFalha(x));
    } catch (const print::ReportError& x) {
        Msg_Erro(x.message());
    }
}

void TFrm_avis_rel_segcolo::limpar(QWidget* sobMouse)
{
    // Climbs from the widget under the pointer to the group box around it, for example from the
    // "Tratadas" button to RGP_situacao. A null pointer, or a place outside the three boxes,
    // changes nothing.
    for (QWidget* w = sobMouse; w && w != this; w = w->parentWidget()) {
        if (w == RGP_relatorio) {
            semEscolha(Grp_relatorio);
            // Unchecking emits only "released" signals, which the constructor's handler ignores,
            // so the inputs have to be updated here.
            Controla_tela();
            return;
        }
        if (w == RGP_pacientes) {
            semEscolha(Grp_pacientes);
            return;
        }
        if (w == RGP_situacao) {
            semEscolha(Grp_situacao);
            return;
        }
    }
}

void TFrm_avis_rel_segcolo::showEvent(QShowEvent* e)
{
    Lbl_uf->setText(m_dm.estado.Cfg_UF_Sigla);
    // Set at each showing, because hideEvent() removes the filter.
    m_dm.Filtra_Municipios(m_dm.estado.Cfg_UF);
    Controla_tela();
    QDialog::showEvent(e);
}

void TFrm_avis_rel_segcolo::hideEvent(QHideEvent* e)
{
    // The table is shared through the data module; left filtered, its other users would keep
    // seeing one state's municipalities.
    m_dm.Tbl_municipio->setFiltered(false);
    QDialog::hideEvent(e);
}

bool TFrm_avis_rel_segcolo::eventFilter(QObject* o, QEvent* e)
{
    // entering a municipality drop-down: the municipalities of the installation's state
    if (e->type() == QEvent::FocusIn && (o == DBLUC_mun_paciente || o == DBLUC_mun_unidade))
        m_dm.Filtra_Municipios(m_dm.estado.Cfg_UF);
    // The event is passed on, so the drop-down still handles its own focus.
    return QDialog::eventFilter(o, e);
}

void TFrm_avis_rel_segcolo::contextMenuEvent(QContextMenuEvent* e)
{
    // Found before the menu opens, from the click position and not from where the pointer ends up.
    // Over bare dialog background it is null, which limpar() accepts.
    QWidget* sob = childAt(mapFromGlobal(e->globalPos()));
    QMenu menu(this);
    QAction* a = menu.addAction(QStringLiteral("limpar"));
    if (menu.exec(e->globalPos()) == a)
        limpar(sob);
}

} // namespace zentra
