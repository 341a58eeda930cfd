#pragma once
#include "data/Dataset.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace zentra {

class StatusPanels;

// The hourglass pointer for the life of the object.
class CursorEspera {
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

// The pattern shared by the registry and requisition screens.
//
// Browse mode ("Modo de Consulta"): "Novo", "Alterar", "Excluir", "Sair" and
// the browse controls (search group, "Todos", list or navigator) enabled;
// "Salvar", "Cancelar" and the field groups disabled. Adding ("Modo de
// Inclusão") and editing ("Modo de Edição"): the opposite. "Alterar" and
// "Excluir" are offered only while the screen's dataset holds a record.
//
// The six commands are actions with the shortcut keys F2 "Novo", F3
// "Alterar", F4 "Excluir", F5 "Salvar", F6 "Cancelar", F7 "Sair"; they appear
// both as the column of buttons at the right and in the form's pop-up menu,
// and a disabled command is disabled everywhere, shortcut included. Enter
// moves the focus to the next control as Tab does (not in multi-line texts
// nor in grids, and a focused button is pressed by it). Esc runs "Cancelar"
// when the screen asks for it, and never closes the screen.
//
// A screen lays out its controls in body(), registers which of them belong
// to which mode, and puts its own rules (kept in plain classes) into the
// hooks: what "Novo" appends, the checks before saving, what follows a save,
// a cancel or a deletion.
class TelaCadastro : public QDialog {
    Q_OBJECT
public:
    enum class Modo { Consulta, Inclusao, Edicao };
    enum Comando { Novo, Alterar, Excluir, Salvar, Cancelar, Sair };

    explicit TelaCadastro(QWidget* parent = nullptr);
    ~TelaCadastro() override;

    // The record the screen keeps (Tbl_cadlab, Tbl_cadpac, ...).
    void setDataset(db::Dataset* dataset);
    // Help context of the screen: F1 opens the help window there.
    void setContextoAjuda(int contexto) { m_contextoAjuda = contexto; }
    int contextoAjuda() const { return m_contextoAjuda; }
    db::Dataset* dataset() const { return m_dataset; }

    Modo modo() const { return m_modo; }
    bool editando() const { return m_modo != Modo::Consulta; }

    // Where the screen lays out its groups (left of the button column).
    QWidget* body() const { return m_corpo; }
    QAction* acao(Comando c) const { return m_acoes.value(c); }
    QPushButton* botao(Comando c) const { return m_botoes.value(c); }
    QMenu* menuPopup() const { return m_menu; }
    StatusPanels* barraStatus() const { return m_status; }

    // Another command button in the column, at `posicao` (-1: at the end),
    // pressing the action and enabled and shown with it.
    QPushButton* addBotao(QAction* acao, const QString& texto, int posicao = -1);

    // Controls enabled in browse mode only (search group, "Todos", list, navigator).
    void addConsulta(QWidget* w);
    // Controls enabled while adding or editing only (the field groups).
    void addEdicao(QWidget* w);
    // Controls enabled only while adding (the key fields, which an edit cannot change).
    void addInclusao(QWidget* w);
    // Other commands enabled in browse mode only, or while adding or editing only.
    void addAcaoConsulta(QAction* a);
    void addAcaoEdicao(QAction* a);

    // Where the focus goes after "Novo" and after "Alterar".
    void setFocoInclusao(QWidget* w) { m_focoInclusao = w; }
    void setFocoEdicao(QWidget* w) { m_focoEdicao = w; }

    void setTextoModo(Modo modo, const QString& texto);
    QString textoModo(Modo modo) const;

    // Esc runs "Cancelar" (in either mode); otherwise Esc does nothing.
    void setEscCancela(bool on) { m_escCancela = on; }

    // Required controls checked, in this order, by the default validar().
    void addObrigatorio(QWidget* controle, const QString& nome);

    // The widget that was under the pointer when the pop-up menu opened (for
    // the pop-up command "Limpar" and Alterna_Radio).
    QWidget* widgetSobPopup() const { return m_sobPopup; }

    // An empty control: blank text (a masked edit with nothing typed), a list
    // showing nothing, a blank date, a radio group with no choice.
    static bool controleVazio(const QWidget* controle);
    // Turns to the page (of every tab widget) holding the control and gives it the focus.
    static void mostraControle(QWidget* controle);
    // A required control: when it is empty, Msg_Informacao "Preenchimento do
    // campo " + nome + " é obrigatório!", its page and the focus; false.
    static bool Valida_campo(QWidget* controle, const QString& nome);

public slots:
    void novo();
    void alterar();
    void excluir();
    void salvar();
    void cancelar();
    void sair();

signals:
    void modoChanged(zentra::TelaCadastro::Modo modo);

protected:
    // Hooks. A database error thrown by incluir/editar/gravar/excluir is shown
    // with Msg_Erro and leaves the screen in the mode it was in.
    // Before "Novo": false refuses it (after saying why).
    virtual bool antesNovo() { return true; }
    // "Novo": appends the record(s) and sets their initial values. Default: append.
    virtual void incluirRegistro();
    // "Alterar": puts the record(s) in edit. Default: edit.
    virtual void editarRegistro();
    // "Salvar": the checks; false (after showing the message and focusing the
    // control) keeps the record being edited. Default: the required controls.
    virtual bool validar();
    // "Salvar" after the checks: posts the record(s). Default: post.
    virtual void gravarRegistro();
    virtual void depoisDeGravar() {}
    // "Cancelar": discards the pending record(s). Default: cancel.
    virtual void descartarRegistro();
    virtual void depoisDeCancelar() {}
    // "Excluir": the question asked first ("" asks nothing); on "Sim",
    // excluirRegistro() (default: delete the current record). depoisDeExcluir()
    // runs whatever the answer.
    virtual QString perguntaExclusao() const { return QString(); }
    virtual void excluirRegistro();
    virtual void depoisDeExcluir() {}
    // Enter pressed on `controle`, before the focus moves on; true when the
    // screen has handled the key itself (the focus then stays where it put it).
    virtual bool teclaEnter(QWidget* controle) { return false; }
    // Enables the commands and controls for the mode (and the dataset's
    // record). Screens that add rules of their own call this first.
    virtual void Controla_tela();

    void setModo(Modo modo);

    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool protegido(const std::function<void()>& passo);

    Modo m_modo = Modo::Consulta;
    QPointer<db::Dataset> m_dataset;
    QWidget* m_corpo;
    QVBoxLayout* m_colunaBotoes;
    StatusPanels* m_status;
    QMenu* m_menu;
    QList<QAction*> m_acoes;
    QList<QPushButton*> m_botoes;
    QList<QPointer<QWidget>> m_consulta, m_edicao, m_inclusao;
    QList<QPointer<QAction>> m_acoesConsulta, m_acoesEdicao;
    QList<QPair<QPointer<QWidget>, QString>> m_obrigatorios;
    QPointer<QWidget> m_focoInclusao, m_focoEdicao, m_sobPopup;
    QString m_textos[3];
    bool m_escCancela = false;
    int m_contextoAjuda = 0;
};

} // namespace zentra
