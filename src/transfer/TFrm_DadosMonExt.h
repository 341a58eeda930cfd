#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zentra {

class TDm_ZENTRA;

// "Dados do Monitoramento Externo": the address of the laboratory that
// receives the slides (LabME, one row kept for the next export), and the
// dispatch list of one export: printed, and written to BDME/M<ups>.TXT.
class TFrm_DadosMonExt : public QDialog {
    Q_OBJECT
public:
    // `competencia` yyyymm and `ups` name the export; `cnpj` is the
    // laboratory's CNPJ as the export page shows it.
    TFrm_DadosMonExt(TDm_ZENTRA& dm, const QString& competencia, const QString& ups, const QString& cnpj,
                     QWidget* parent = nullptr);

    // "Relatório": keeps the typed address, previews the list and writes its file.
    void BtnRelatorioClick();
    // Keeps the typed address (what leaving the dialog does).
    bool gravar();

    QLineEdit* EdtNome = nullptr;
    QLineEdit* EdtEndereco = nullptr;
    QLineEdit* EdtBairro = nullptr;
    QLineEdit* EdtCidade = nullptr;
    QLineEdit* EdtEstado = nullptr;
    QLineEdit* EdtCep = nullptr;
    QLineEdit* EdtResponsavel = nullptr;
    QPushButton* BtnRelatorio = nullptr;
    QPushButton* BtnSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int r) override;

private:
    TDm_ZENTRA& m_dm;
    QString m_competencia, m_ups, m_cnpj;
};

} // namespace zentra
