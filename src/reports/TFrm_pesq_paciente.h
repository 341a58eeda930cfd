#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zentra {

class DBGrid;
class TDm_ZENTRA;

namespace pesquisaPaciente {
class ContagemPesquisa;
}

// "Pesquisa de Paciente": every exam of a woman found by the beginning of her
// name, across the five exam types; the requisition of the exam chosen, its
// laudo when released, and the whole result as a report. Made once; each
// showing starts with an empty list (the last result stays in
// Qry_pesq_paciente until the next search) and keeps the typed name.
class TFrm_pesq_paciente : public QDialog {
    Q_OBJECT
public:
    static constexpr int kAjuda = 49001;
    // Pause after the last keystroke before the list follows the name typed.
    static constexpr int kEsperaDigitacaoMs = 300;
    // Rows read at once; the list reads the next ones as it is scrolled.
    static constexpr int kJanela = 200;

    explicit TFrm_pesq_paciente(TDm_ZENTRA& dm, QWidget* parent = nullptr);

    void BBtn_PesquisarClick();
    void ImprimirLaudoClick();
    void ImprimirPesquisaClick();
    // The rows read at once (tests read few).
    void setJanela(int linhas) { m_janela = linhas; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Runs the search for the name typed; `avisar`: the empty result is told.
    void pesquisar(bool avisar);
    void esconderResultado();
    void mostrarLinha(int linha);
    QString valor(const QString& campo) const;

    TDm_ZENTRA& m_dm;
    QLineEdit* m_nome;
    QPushButton* m_pesquisar;
    DBGrid* m_grade;
    QLabel* m_total;
    QLabel* m_tipo;
    QTimer* m_digitacao;
    pesquisaPaciente::ContagemPesquisa* m_contagem;
    int m_janela = kJanela;
    bool m_oculto = true; // the list hides the last result (a new showing)
    QString m_exameMostrado;
    QList<QPair<QString, QLabel*>> m_detalhe; // field shown → its label
};

} // namespace zentra
