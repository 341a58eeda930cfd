#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zentra {

class StatusPanels;

// "Seguimento": the layout of a breast follow-up register, on the pattern of
// the cervical one: the search group "Pesquisa", the column of commands, and
// the pages "Paciente", "Unidade de Saúde", "Seguimento" and
// "Seguimento(Tratamento)".
//
// The screen keeps no data: no control is bound to a table and nothing is
// read or written. Its behaviour is closing ("Sair") and filling "Dados do
// laudo" with the result choices of the exam type chosen in "Exame"
// ("Mamografia", "Citopatologia", "Histopatologia"), in two columns, with
// the headings of that type shown and the others hidden. The other commands
// (the five buttons, both pop-up menus and "Pesquisar") are shown disabled.
//
// Created once and shown modally on demand: what was typed or chosen stays
// from one opening to the next. It first opens on "Seguimento", no exam type
// chosen, "Dados do laudo" empty and every heading hidden.
//
// Object names, for whoever looks the controls up:
//   search:   GBX_pesquisa, EDT_nome_pesquisa, CBX_uf_pesquisa,
//             CBX_municipio_pesquisa, RGP_visualizar, RGP_exame (RB_mamografia,
//             RB_citopatologia, RB_histopatologia), GRD_pesquisa, BTN_pesquisar
//   commands: BTN_novo, BTN_alterar, BTN_excluir, BTN_salvar, BTN_cancelar,
//             BTN_sair, MNU_popup1 (the window's), MNU_popup2 (the pages'),
//             STB_status
//   pages:    PGC_paginas with TAB_paciente, TAB_unidade, TAB_seguimento,
//             TAB_tratamento
//   Paciente: EDT_nome, EDT_nascimento, EDT_nome_mae, EDT_logradouro,
//             EDT_numero, EDT_complemento, EDT_bairro, CBX_municipio, EDT_cep,
//             EDT_data_exame, EDT_numero_exame, EDT_data_exame2
//   Unidade de Saúde: EDT_unidade, EDT_codigo_unidade, CBX_uf_unidade,
//             CBX_municipio_unidade, EDT_exame_anterior, EDT_diagnostico,
//             EDT_cnpj_laboratorio
//   Seguimento: CBX_nao_localizado, CBX_obito, RGP_laudo (its choices are the
//             radio buttons named RB_laudo), LIN_divisor, the headings LBL_*
//   Seguimento(Tratamento): RGP_sem_tratamento, GBX_estrategia,
//             CHK_dados_unidade, CHK_correspondencia, CHK_visita, CHK_outras,
//             EDT_outras
class TFRM_segmento : public QDialog {
    Q_OBJECT
public:
    enum class Exame { Nenhum = -1, Mamografia = 0, Citopatologia = 1, Histopatologia = 2 };

    explicit TFRM_segmento(QWidget* parent = nullptr);
    ~TFRM_segmento() override;

    // The names of the municipality table, listed by "Município" on the page
    // "Paciente". A name chosen before stays chosen when the new list holds it.
    void setMunicipios(const QStringList& nomes);

    // The exam type chosen in "Exame".
    Exame exame() const;
    // The choices of "Dados do laudo", left column first, each top to bottom.
    QList<QAbstractButton*> escolhasLaudo() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* montaPesquisa();
    QWidget* montaPaginas();
    QWidget* montaPaciente();
    QWidget* montaUnidade();
    QWidget* montaSeguimento();
    QWidget* montaTratamento();
    QLabel* titulo(const char* nome, const QString& texto);
    void criaTitulos();
    // Rebuilds "Dados do laudo" for the exam type.
    void preencheLaudo(Exame exame);
    // A choice of "Dados do laudo" in `coluna`; with `legenda`, that caption
    // stands in the blank space at the start of its text.
    QAbstractButton* escolha(QWidget* coluna, const QString& texto, QLabel* legenda = nullptr);

    QTabWidget* m_paginas = nullptr;
    QButtonGroup* m_exame = nullptr;
    QComboBox* m_municipio = nullptr;
    QGroupBox* m_laudo = nullptr;
    QHBoxLayout* m_laudoColunas = nullptr;
    QFrame* m_divisor = nullptr;
    QButtonGroup* m_escolhas = nullptr;
    QWidget* m_colunaEsq = nullptr;
    QWidget* m_colunaDir = nullptr;
    QList<QLabel*> m_titulos;
    QMenu* m_popup1 = nullptr;
    QMenu* m_popup2 = nullptr;
    StatusPanels* m_status = nullptr;

    // headings of "Dados do laudo"
    QLabel *m_mamaDireita = nullptr, *m_mamaEsquerda = nullptr;
    QLabel* m_categoria[2][4] = {}; // per side: "Categoria 3", "benignos", "Categoria 4", "Categoria 5"
    QLabel *m_citoIndet1 = nullptr, *m_citoIndet2 = nullptr;
    QLabel *m_citoPositivo1 = nullptr, *m_citoPositivo2 = nullptr;
    QLabel *m_citoSuspeito = nullptr, *m_citoAmostra = nullptr;
    QLabel *m_histoBenigno = nullptr, *m_histoMaligno = nullptr, *m_histoTipo = nullptr;
};

} // namespace zentra
