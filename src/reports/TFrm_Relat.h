#pragma once
#include "data/ConsultasSelecaoLaudos.h"

#include <QDialog>
#include <QList>
#include <functional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zentra {

class TDm_ZENTRA;

namespace relatorios {
struct Resultado;
}

// "Zentra-Opções de Relatório": the criteria of the management reports. Each
// page gathers the criteria of one report family; the menu opens the dialog
// showing one page only.
class TFrm_Relat : public QDialog {
    Q_OBJECT
public:
    enum Pagina {
        PaginaPrestador = 0,          // TabSht_Lab_Frm_Relat
        PaginaContagem = 1,           // TabSht_ContRec_Frm_Relat
        PaginaAbertas = 2,            // PgCtl_Frm_Relats_Exa_Abert
        PaginaPorUps = 3,             // TabSht_por_ups
        PaginaTodasUps = 4,           // TabSht_tod_ups
        PaginaLaudoMamografia = 5,    // TabSht_mamo_lau
        PaginaLaudoCitoMama = 6,      // TabSht_laud_cito
        PaginaLaudoHistoMama = 7,     // TabSht_Laud_anat
        PaginaFaturamento = 8,        // TabSht_fatura
        PaginaLaudoCitoColo = 9,      // TabSheet1
        PaginaLaudoHistoColo = 10,    // TabSheet2
        PaginaMonitoramentoAnalitico = 11, // TabSheet3
        PaginaMonitoramentoSintetico = 12, // TabSheet4
        PaginaFaturamentoMonitoramento = 13, // TabSheet5
        PaginaPacientes = 14,         // TabSheet6
        PaginaLaminas = 15,           // TabSheet7
        NumeroDePaginas = 16
    };
    static constexpr int kAjudaPadrao = 2000000;
    // The pages that print laudos in bulk.
    static constexpr int kPaginasLaudo[] = {PaginaLaudoMamografia, PaginaLaudoCitoMama, PaginaLaudoHistoMama,
                                            PaginaLaudoCitoColo, PaginaLaudoHistoColo};

    explicit TFrm_Relat(TDm_ZENTRA& dm, QWidget* parent = nullptr);
    ~TFrm_Relat() override;

    // Leaves only the tab of page `indice` visible and makes it current. False
    // (and nothing changes) when the page does not exist in this dialog.
    bool Mostra_Pagina_Relat(int indice);
    QWidget* pagina(int indice) const { return m_paginas.value(indice); }
    // The help context of the window.
    void setContextoAjuda(int contexto);

    // The exam-type options by module and installation type (run each time
    // the dialog becomes the active window).
    void aplicarHabilitacao();
    // Refills a provider box with the CNPJ of every provider (written with
    // the mask on page 14), keeping the chosen one when it is still there.
    void preencheCnpjs(QComboBox* caixa);

    QTabWidget* PgCtl_Frm_Relat = nullptr;

    // page 0
    QGroupBox* RGP_tipo = nullptr;
    QRadioButton* RBtn_laboratorios = nullptr;
    QPushButton* Btn_rel_lab = nullptr;
    void Btn_rel_labClick();

    // page 1
    QComboBox* Cbx_Ups = nullptr;
    QGroupBox* RGP_Exame = nullptr;
    QDateEdit* DtP_ini_cont = nullptr;
    QDateEdit* DtP_fim_cont = nullptr;
    QPushButton* Btn_rel_cont = nullptr;
    void Btn_rel_contClick();

    // page 2
    QComboBox* CBx_Ups_Exa = nullptr;
    QGroupBox* RGp_Esco_Exa = nullptr;
    QPushButton* Btn_rel_abert = nullptr;
    void Btn_rel_abertClick();

    // page 3
    QComboBox* CBX_UPS_Rel_Cas_Posit = nullptr;
    QGroupBox* RGp_Exame_Cas_Post = nullptr;
    QDateEdit* DtP_ini_pos = nullptr;
    QDateEdit* DtP_fim_pos = nullptr;
    QPushButton* Btn_rel_pos = nullptr;
    void Btn_rel_posClick();

    // page 4
    QGroupBox* GBx_todas_colo = nullptr;
    QRadioButton* RBtn_todas_cito_colo = nullptr;
    QRadioButton* RBtn_todas_anat_colo = nullptr;
    QDateEdit* DtP_ini_todas = nullptr;
    QDateEdit* DtP_fim_todas = nullptr;
    QPushButton* Btn_rel_todas = nullptr;
    void Btn_rel_todasClick();

    // page 8: what a BPA would bill
    QComboBox* Cmb_UPS = nullptr;
    QGroupBox* RDG_BPA = nullptr;
    QRadioButton* RBtn_bpa_atual = nullptr;
    QRadioButton* RBtn_bpa_nova = nullptr;
    QPushButton* Btn_rel_fatura = nullptr;
    void Btn_rel_faturaClick();

    // page 13: the monitoring BPA of a typed competence
    QComboBox* Cmb_UPSME = nullptr;
    QLineEdit* MEdtCompBPAME = nullptr;
    QPushButton* Btn_rel_fatura_me = nullptr;
    void Btn_rel_fatura_meClick();

    // pages 11 and 12: the monitoring comparison of the CNPJ's laboratories
    QComboBox* Cbx_cnpj_monitext = nullptr;
    QDateEdit* DtP_ini_monitext = nullptr;
    QDateEdit* DtP_fim_monitext = nullptr;
    QPushButton* SBtn_monitext_cito_vorel = nullptr;
    void SBtn_monitext_cito_vorelClick();
    QComboBox* Cbx_cnpj_monitextsint = nullptr;
    QDateEdit* DtP_ini_monitextsint = nullptr;
    QDateEdit* DtP_fim_monitextsint = nullptr;
    QPushButton* SBtn_monitextsint_cito_vorel = nullptr;
    void SBtn_monitextsint_cito_vorelClick();

    // page 15: the slides selected for monitoring (text: the CNPJ; data: the provider code)
    QComboBox* DBLUC_lamsel = nullptr;
    QDateEdit* DtP_ini_lamsel = nullptr;
    QDateEdit* DtP_fim_lamsel = nullptr;
    QPushButton* SBtn_lamsel = nullptr;
    void TabSheet7Show();
    void SBtn_lamselClick();

    // page 14
    QComboBox* Cbx_cnpj_pac = nullptr;
    QComboBox* Cbx_comp_pac = nullptr;
    QGroupBox* RadioGroup_pac_comp = nullptr;
    QPushButton* Btn_rel_pac = nullptr;
    void TabSheet6Show();
    void Btn_rel_pacClick();

    // pages 5, 6, 7, 9 and 10: the laudos of a provider (CNPJ) in bulk
    struct PaginaLaudo {
        consultas::ExameLaudo exame = consultas::ExameLaudo::Mamografia;
        QComboBox* prestador = nullptr; // text: the CNPJ; data: the provider code
        QRadioButton* intervalo = nullptr;
        QRadioButton* aPartir = nullptr;
        QRadioButton* igual = nullptr;
        QDateEdit* inicio = nullptr;
        QDateEdit* fim = nullptr;
        QComboBox* ultimoExame = nullptr; // from-exam mode
        QComboBox* exame_ = nullptr;      // single-exam mode
        QPushButton* relatorio = nullptr;
    };
    // The laudo page `indice`, or null.
    PaginaLaudo* paginaLaudo(int indice);
    void laudoRelatorioClick(int indice);

    // The "Citopatológico" and "Histopatológico" options of a page (1 to 4).
    QRadioButton* opcaoCito(int pagina) const;
    QRadioButton* opcaoHisto(int pagina) const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registrarPagina(int indice, QWidget* pagina, const QString& legenda);
    QWidget* montaPaginaPrestador();
    QWidget* montaPaginaContagem();
    QWidget* montaPaginaAbertas();
    QWidget* montaPaginaPorUps();
    QWidget* montaPaginaTodasUps();
    QWidget* montaPaginaPacientes();
    QWidget* montaPaginaFaturamento();
    QWidget* montaPaginaFaturamentoMonitoramento();
    QWidget* montaPaginaMonitoramento(int indice);
    QWidget* montaPaginaLaminas();
    // Refills page 15's provider list, keeping the provider chosen.
    void preencheLaminasPrestadores();
    // Runs page 11 or 12.
    void monitoramentoClick(int indice);
    QWidget* montaPaginaLaudo(int indice, const QString& nome, const QStringList& nomes, const QStringList& modos);
    void laudoModo(int indice);
    void laudoPrestador(int indice);
    // Refills a laudo page's provider box, keeping the provider chosen.
    void preencheLaudoPrestadores(int indice);
    QComboBox* caixaCnpj(const QString& nome, bool mascara);
    QGroupBox* grupoColo(const QString& nome, QRadioButton** cito, QRadioButton** histo);
    // "Relatório" and "Sair" at the foot of a page
    QPushButton* botoes(QWidget* pagina, const QString& nome);
    // Shows the report, or its refusal in its box; true when it printed.
    bool apresentar(const std::function<relatorios::Resultado()>& gerar);

    TDm_ZENTRA& m_dm;
    QList<QWidget*> m_paginas;
    QList<QComboBox*> m_caixasMascaradas;
    QList<QComboBox*> m_caixasCnpj;
    QList<QGroupBox*> m_gruposColo;
    QRadioButton* m_cito[5] = {};
    QRadioButton* m_histo[5] = {};
    bool m_datasIniciadas = false;
    PaginaLaudo m_laudos[NumeroDePaginas];
};

} // namespace zentra
