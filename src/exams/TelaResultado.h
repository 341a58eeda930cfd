#pragma once
#include "exams/ValoresDasTelas.h"
#include "exams/LiberacaoExame.h"
#include "print/PageModel.h"

#include <QDate>
#include <QDialog>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zentra {

class TDm_ZENTRA;
class DBDateEdit;
class DBLookupCombo;
namespace db {
class Table;
}

// What the requisition screen knows of a result screen: it is created beside
// the requisition screen (one per exam type) and shown, modally, for the exam
// on which the type's result table stands.
class TelaResultado : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Shows the result of the current exam of the type's result table (the
    // requisition screen has positioned it by key); answers the dialog result.
    virtual int mostrarExame() = 0;
};

// The frame shared by the five result screens: the button bar with its keys
// (F3 Alterar, F5 Salvar, F6/Esc Cancelar, F7 Sair, F8 laudo), the pop-up menu
// with "Limpar", the browse and edit states, the release-date box with the
// pathologist beside it, and the Enter and Tab flow between pages. Each screen
// builds its pages, then calls montaComandos(), and answers the hooks below.
//
class TelaResultadoComum : public TelaResultado {
    Q_OBJECT
public:
    TelaResultadoComum(TDm_ZENTRA& dm, db::Table* tabela, QWidget* parent = nullptr);

    int mostrarExame() override;
    // Prepares the screen on the current exam (everything mostrarExame does
    // before the modal loop); tests show the window themselves after it.
    virtual void prepararExame() = 0;

    // Commands.
    void SBTN_confirmarClick();
    void SBTN_cancelarClick();
    void SBTN_AlterarClick();
    void SBTN_sairClick();
    void ImprimirLaudoClick();
    // Editing (true) or browse state.
    void Controla_tela(bool editando);
    bool editando() const { return m_editando; }

    // Header, pages, buttons, status line and pop-up menu.
    QLabel* Lbl_exame = nullptr;
    QLabel* Lbl_laboratorio = nullptr;
    QLabel* Lbl_paciente = nullptr;
    QTabWidget* Pgc_exame = nullptr;
    QLabel* Lbl_status = nullptr;
    QPushButton* SBTN_Novo = nullptr;
    QPushButton* SBTN_Alterar = nullptr;
    QPushButton* SBTN_Excluir = nullptr;
    QPushButton* SBTN_confirmar = nullptr;
    QPushButton* SBTN_cancelar = nullptr;
    QPushButton* SBTN_Exame = nullptr; // never offered; not on every screen
    QPushButton* SBTN_imprimir = nullptr; // "Imprimir Laudo" (F8); the breast screens only
    QPushButton* SBTN_sair = nullptr;
    QMenu* Pop_menu = nullptr;
    QAction* Act_limpar = nullptr;
    QAction* Act_imprimir = nullptr;
    // Release and the doctor responsible.
    DBDateEdit* Edt_liberacao = nullptr;
    DBLookupCombo* DBLUC_patologista = nullptr;
    QLabel* Lbl_nome_pat = nullptr;
    QLabel* Lbl_cons_pat = nullptr;

protected:
    // What a save answered: stored, or the page and control to show.
    struct Gravacao {
        bool gravado = false;
        int pagina = -1;
        QString foco;
        bool limparLiberacao = false;
    };
    template <class R>
    static Gravacao gravacao(const R& r)
    {
        return {r.gravado, r.pagina, r.foco, r.limparLiberacao};
    }

    // The button bar, the status line and the pop-up menu, below the pages.
    // `botaoExame`: objectName of the disabled "Exame" button, none when empty;
    // `legendaNovo`: caption of the pop-up's F2 item; `botaoLaudo`: the bar
    // also holds "Imprimir Laudo", beside the pop-up's F8 item.
    void montaComandos(const QString& botaoExame, const QString& legendaNovo, bool botaoLaudo = false);
    // The row "Nº Exame:", "Laboratório:", "Nome da Paciente:" added to the
    // window's layout (at the top of the cervical screens, above the buttons
    // of the breast ones), and its labels filled from the exam, its
    // laboratory and its patient, each read by the exam's own key (never
    // from wherever the laboratory table happens to stand).
    void montaCabecalho();
    void mostraCabecalho();
    // The group of the doctor responsible: the list of professionals bound to
    // the record's C_PAT_CIC (`largura` characters, stretch `estica` in its
    // row), with the chosen one's name and council beside it.
    QGroupBox* montaResponsavel(const QString& titulo, const QString& nomeLista, int largura, int estica);
    // A date box that is not bound to the record, from the record's field
    // (today when the field is empty).
    void mostraData(DBDateEdit* caixa, const QString& campo);
    // Release-date box and doctor. `reinicia`: a new visit, a save or a
    // cancel, so a date typed and not stored is dropped.
    void aoAtivar(bool reinicia);
    // The release box itself enabled, whatever the state of its page.
    bool liberacaoHabilitada() const;
    // A group takes the focus on its chosen option, else on its first enabled
    // button, else on its first enabled control; a date box on its text.
    void focaControle(QWidget* w);
    // The date as stored when the edit began.
    QDate m_liberacaoGravada;
    QWidget* m_sobPopup = nullptr; // the control under the pointer when the pop-up opened

    // Hooks of each screen.
    // The typed dates the rules need; false after showing the refusal.
    virtual bool confereDatas() { return true; }
    virtual Gravacao gravar() = 0;
    // After a refused or accepted save (the questionnaire of the cervical cytology).
    virtual void aposGravar(bool gravado) {}
    // "Cancelar": the stored record shown again.
    virtual void reexibir() {}
    // "Alterar": the record has entered edit state.
    virtual void aposAlterar() {}
    // Pages that stay enabled while browsing.
    virtual bool paginaSempreAtiva(int pagina) const { return false; }
    // A record that may not be changed (selected for monitoring).
    virtual bool bloqueado() const { return false; }
    virtual void mostraPatologista();
    // End of aoAtivar; `reinicia` false when the window was activated again.
    virtual void aposAtivar(bool reinicia) {}
    // "Limpar" on an option of a group.
    virtual void limparOpcao(QRadioButton* botao);
    // Laudo: the checks, then the report of Qry_laudo, for the exam on the
    // screen found by its full key.
    virtual bool preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave) = 0;
    virtual print::PageModel laudo() = 0;
    virtual void abrirAjuda() = 0;
    // Enter (tab false) or Tab/Enter leaving a control (tab true) that turns
    // the page or moves on its own; answers whether it did.
    virtual bool teclaEnter(QWidget* atual) { return false; }
    virtual bool teclaSaida(QWidget* atual) { return false; }
    // Prefix of the council number beside the doctor ("CRM: ").
    QString m_prefixoConselho;

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void done(int r) override;

    TDm_ZENTRA& m_dm;
    db::Table* m_tabela;
    bool m_editando = false;
    bool m_dimensionada = false; // the window took its opening size
};


} // namespace zentra
