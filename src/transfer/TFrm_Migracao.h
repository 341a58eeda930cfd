#pragma once
#include "services/Migracao.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace zentra {

class TDm_ZENTRA;

// "Migração de Dados - Instalação Anterior": the older installation's
// database folder (and its monitoring folder, proposed beside it), the tables
// as they are read, each with its progress, and the report at the end, which
// can be printed.
class TFrm_Migracao : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Migracao(TDm_ZENTRA& dm, QWidget* parent = nullptr);

    // The folder chooser (tests put their own): title, starting folder → folder, empty when cancelled.
    std::function<QString(const QString& titulo, const QString& pasta)> escolherPasta;

    QLineEdit* Edt_pasta = nullptr;
    QLineEdit* Edt_monitoramento = nullptr;
    QPushButton* Btn_pasta = nullptr;
    QPushButton* Btn_monitoramento = nullptr;
    QPushButton* Btn_migrar = nullptr;
    QPushButton* Btn_imprimir = nullptr;
    QPushButton* Btn_fechar = nullptr;
    QTableWidget* Grd_tabelas = nullptr; // table, rows read, situation
    QProgressBar* Prg_tabela = nullptr;
    QLabel* Lbl_situacao = nullptr;
    QPlainTextEdit* Mem_relatorio = nullptr;

    // The report of the last run, when it succeeded.
    const Migracao::Relatorio& relatorio() const { return m_relatorio; }

private:
    void migrar();
    void progredir(const Migracao::Progresso& p);
    void imprimir();

    TDm_ZENTRA& m_dm;
    Migracao::Relatorio m_relatorio;
    bool m_concluida = false;
};

} // namespace zentra
