#pragma once
#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zentra {

class StatusPanels;
class TDm_ZENTRA;
class TextWindow;

// "Rotinas Gerais": the data-transfer window. Each of its pages has a fixed
// index (backup 0, restore 1, import 2, export 3, BPA 4, ...); the menu opens
// the window showing one page only.
class TFrm_Export : public QDialog {
    Q_OBJECT
public:
    enum Pagina {
        PaginaCopia = 0,
        PaginaRestauracao = 1,
        PaginaImportacao = 2,
        PaginaExportacao = 3,
        PaginaGeraBpa = 4,
        PaginaBaseNacional = 5,      // TabSheet8, "&Exportar Dados - Base Nacional"
        PaginaImportacaoExterna = 6, // "&Importação Externa "
        PaginaAgrupamento = 7,       // TabSheet5, "Agrupar Base - Mensal"
        PaginaBaseDbf = 8,           // TabSheet6, "Geração de Base DBF"
        PaginaExportacaoAuxiliar = 9,  // TabSheet10, the auxiliary machine's releases out
        PaginaImportacaoAuxiliar = 10, // TabSheet11, an auxiliary machine's package in
        PaginaExportacaoMonitoramento = 11, // TabSheet12, slides out / readings out
        PaginaImportacaoMonitoramento = 12, // TabSheet13, readings in / slides in
        PaginaRestauraAgrupamento = 13,     // TabSheet14, "Restaurar - Agrupar Base"
        PaginaBpaMonitoramento = 14, // TabSheet15, the monitoring installation's BPA
        NumeroDePaginas = 15
    };
    static constexpr int kAjudaGeraBpa = 2070000;
    static constexpr int kAjudaBpaMonitoramento = 2171000;
    // The monitoring exchange pages: a state coordination has help pages of its own.
    static constexpr int kAjudaImportacaoMonitoramento = 44000;
    static constexpr int kAjudaImportacaoMonitoramentoEstadual = 43000;
    static constexpr int kAjudaExportacaoMonitoramento = 45000;
    static constexpr int kAjudaExportacaoMonitoramentoEstadual = 42000;
    static constexpr int kAjudaImportacaoExterna = 3160001;
    static constexpr int kAjudaAgrupamento = 390001;
    static constexpr int kAjudaBaseNacional = 3050000;
    static constexpr int kAjudaExportacaoAuxiliar = 40000;
    static constexpr int kAjudaImportacaoAuxiliar = 41000;
    static constexpr int kAjudaCopia = 3010000;
    static constexpr int kAjudaRestauracao = 3020000;
    static constexpr int kAjudaImportacao = 3030000;
    static constexpr int kAjudaExportacao = 3040000;

    explicit TFrm_Export(TDm_ZENTRA& dm, QWidget* parent = nullptr);
    ~TFrm_Export() override;

    // Leaves only page `indice` visible and current, with the window's help
    // context. False (and nothing changes) when the page does not exist.
    bool mostrarSomentePagina(int indice, int contextoAjuda);
    // The page of an index; nullptr when it does not exist (yet).
    QWidget* pagina(int indice) const { return m_paginas.value(indice); }
    int contextoAjuda() const { return m_contextoAjuda; }

    // Chooses a file to open: (title, starting folder, filter) → full path,
    // empty on cancel. An open-file dialog unless replaced.
    std::function<QString(const QString& titulo, const QString& pasta, const QString& filtro)> escolherArquivo;
    // Chooses a file to write: (title, proposed path, filter) → full path,
    // empty on cancel. A save-file dialog unless replaced.
    std::function<QString(const QString& titulo, const QString& proposto, const QString& filtro)> escolherArquivoGravar;

    // Pages "Gerar Cópia de Segurança" and "Restaurar Cópia de Segurança".
    void TabSheet1Show();
    void TabSheet2Show();
    void SBtn_CriaCopiaClick();
    void SBTN_RestaurarCopiaClick();
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QCheckBox* Chk_CopiaDisquetes = nullptr;
    QCheckBox* Chk_RestauraDisquetes = nullptr;
    QPushButton* SBtn_CriaCopia = nullptr;
    QPushButton* SBTN_RestaurarCopia = nullptr;

    // Pages "Importar Dados" and "Exportar Dados".
    void TabSheet3Show();
    void TabSheet4Show();
    void BtnImportarClick();
    void Exporta_Novo();
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QPushButton* BtnImportar = nullptr;
    QComboBox* Cbx_Compet = nullptr;
    QComboBox* DrvCbxExporta = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // Page "Exportação - Monitoramento Externo": the competence typed or
    // picked MM/AAAA and, on a coordination, the laboratory by its CNPJ.
    void TabSheet12Show();
    void CbxCGCLabChange();
    void Btn_ExpMEClick();
    void BtnRelMonExtClick();
    // The chosen laboratory's UPS code (what DBComboBox1 holds); empty when none.
    QString upsEscolhida() const;
    QWidget* TabSheet12 = nullptr;
    QComboBox* CbxExpME = nullptr;
    QLabel* LblLaboratorio = nullptr;
    QComboBox* CbxCGCLab = nullptr;
    QComboBox* DrvCbx_DiscoME = nullptr;
    QPushButton* Btn_ExpME = nullptr;
    QPushButton* BtnRelMonExt = nullptr;
    QPushButton* BitBtn5 = nullptr;
    // Opens the dispatch dialog of an export (competence yyyymm, laboratory
    // code, CNPJ as shown), modally, unless replaced.
    std::function<void(const QString& competencia, const QString& ups, const QString& cnpj)> abrirDadosMonExt;

    // Page "Exportação - Máquina Auxiliar": the release month typed MM/AAAA.
    void TabSheet10Show();
    // Leaving the month box: a month outside 01..12 is refused and the box
    // keeps the focus. False when refused.
    bool CbxExpMAuxExit();
    void Btn_ExpMaqAuxiliarClick();
    QWidget* TabSheet10 = nullptr;
    QComboBox* CbxExpMAux = nullptr;
    QComboBox* DrvCbxMaqAux = nullptr;
    QPushButton* Btn_ExpMaqAuxiliar = nullptr;
    QPushButton* Btn_SairMaqAuxiliar = nullptr;

    // Page "Importação - Máquina Auxiliar".
    void Btn_ImpMaqAuxClick();
    QWidget* TabSheet11 = nullptr;
    QPushButton* Btn_ImpMaqAux = nullptr;
    QPushButton* BtnSaiImpMaqAux = nullptr;

    // Page "Importação - Monitoramento Externo".
    void TabSheet13Show();
    void Btn_ImpMEClick();
    QWidget* TabSheet13 = nullptr;
    QPushButton* Btn_ImpME = nullptr;
    QPushButton* BtnSairImpMonExt = nullptr;

    // Page "&Importação Externa ": the dBASE files of another system.
    void TabSheetImportacaoExternaShow();
    void Btn_ImpExtClick();
    void SpeedButton4Click();
    QWidget* TabSheetImpExt = nullptr;
    QPushButton* Btn_ImpExt = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    // Chooses files to open: (title, starting folder, filter) → full paths,
    // empty on cancel. An open-files dialog unless replaced.
    std::function<QStringList(const QString& titulo, const QString& pasta, const QString& filtro)> escolherArquivos;

    // Page "&Exportar Dados - Base Nacional".
    void TabSheet8Show();
    void SBTN_BaseNacionalClick();
    QWidget* TabSheet8 = nullptr;
    QComboBox* Cbx_CompetNac = nullptr;
    QCheckBox* Chk_NacionalDisquetes = nullptr;
    QPushButton* SBTN_BaseNacional = nullptr;

    // Pages "Agrupar Base - Mensal" and "Restaurar - Agrupar Base".
    void TabSheet5Show();
    void SBTN_ExpAntClick();
    void BitBtn2Click();
    QWidget* TabSheet5 = nullptr;
    QWidget* TabSheet14 = nullptr;
    QComboBox* Cbx_CompAnt = nullptr;
    QCheckBox* Chk_AgrupaDisquetes = nullptr;
    QPushButton* SBTN_ExpAnt = nullptr;
    QPushButton* BitBtn2 = nullptr;

    // Page "Geração de Base DBF": a billed competence copied to dBASE files.
    void TabSheet6Show();
    void Btn_geraDBFClick();
    QWidget* TabSheet6 = nullptr;
    QComboBox* CBX_compDBF = nullptr;
    QPushButton* Btn_geraDBF = nullptr;
    QPushButton* Btn_DBFsair = nullptr;

    // Page "&Gerar BPA".
    void TabSheet7Show();
    void Mostra_Competencia();
    void BtnGeraBPAClick();

    // Page "Geração de BPA - Monitoramento Externo": the month typed MM/AAAA.
    void TabSheet15Show();
    void BtnGeraBPAMEClick();
    QWidget* TabSheet15 = nullptr;
    QComboBox* CbxBPAME = nullptr;
    QPushButton* BtnGeraBPAME = nullptr;
    QPushButton* BtnDiskBPAME = nullptr;
    QPushButton* BtnRelBPAME = nullptr;
    QPushButton* BtnFecharBPAME = nullptr;
    void Sbtn_CopiaArqBPAClick();
    void Sbtn_ImprimeReciboClick();
    // The chosen item of RDG_BPA, -1 when none.
    int itemTipoBpa() const;
    // The chosen destination of DrvCbxBPA is drive A.
    bool destinoDisqueteA() const;
    // The remittance reports opened by "&Imprimir Recibo" that are still open.
    QList<TextWindow*> recibosAbertos() const;

    QTabWidget* PageControl1 = nullptr;
    StatusPanels* StatusBar1 = nullptr;
    QWidget* TabSheet7 = nullptr; // the BPA page
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edt_Compet = nullptr;
    QLineEdit* Edt_UltFat = nullptr;
    QLineEdit* Edt_NumFats = nullptr;
    QGroupBox* RDG_BPA = nullptr;
    QButtonGroup* RDG_BPAItens = nullptr;
    QComboBox* DrvCbxBPA = nullptr;
    QPushButton* BtnGeraBPA = nullptr;
    QPushButton* Sbtn_CopiaArqBPA = nullptr;
    QPushButton* Sbtn_ImprimeRecibo = nullptr;
    QPushButton* SBTN_gerabpasair = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int r) override;

private:
    void registrarPagina(int indice, QWidget* pagina, const QString& legenda);
    QWidget* montaPaginaBpa();
    QWidget* montaPaginaBpaMonitoramento();
    QWidget* montaPaginaExportacaoMonitoramento();
    QWidget* montaPaginaImportacaoMonitoramento();
    QWidget* montaPaginaImportacaoExterna();
    QWidget* montaPaginaBaseDbf();
    QWidget* montaPaginaAgrupamento();
    QWidget* montaPaginaBaseNacional();
    QWidget* montaPaginaRestauraAgrupamento();
    QWidget* montaPaginaExportacaoAuxiliar();
    QWidget* montaPaginaImportacaoAuxiliar();
    QWidget* montaPaginaCopia();
    QWidget* montaPaginaRestauracao();
    QWidget* montaPaginaImportacao();
    QWidget* montaPaginaExportacao();

    TDm_ZENTRA& m_dm;
    QList<QWidget*> m_paginas;
    int m_contextoAjuda = 0;
    QString m_upsEscolhida;
    QList<QPointer<TextWindow>> m_recibos;
};

} // namespace zentra
