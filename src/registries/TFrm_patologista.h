#pragma once
#include "data/ConsultasCadastros.h"
#include "registries/RegrasPatologista.h"
#include "widgets/TelaCadastro.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zentra {

class DBEdit;
class DBGrid;
class DBLookupCombo;
class TDm_ZENTRA;

namespace db {
class Query;
}

// "Cadastro de Profissionais": the professionals who sign exam results
// (CadPat), with a search list above the record.
class TFrm_patologista : public TelaCadastro {
    Q_OBJECT
public:
    explicit TFrm_patologista(TDm_ZENTRA& dm, QWidget* parent = nullptr);

    static constexpr int kContextoAjuda = 1011000;

    // Search group.
    QGroupBox* GroupBox_pesquisa = nullptr;
    QLineEdit* Edt_pesq_CPF = nullptr;
    QLineEdit* Edt_pesq_Nome = nullptr;
    QPushButton* BBTN_pesquisa = nullptr;
    DBGrid* Dbgd_patolog = nullptr;
    // Group "Cadastro".
    QGroupBox* GroupBox_cadastro = nullptr;
    DBEdit* DBEdt_cpf = nullptr;
    DBEdit* DBEdt_nome = nullptr;
    DBEdit* DBEdt_conselho = nullptr;
    DBLookupCombo* DBLUC_UF_pat = nullptr;

    // "Todos": the whole list.
    void BBTN_pesquisaClick();
    // The list run again with the statement it holds.
    void atualizaLista();

protected:
    void incluirRegistro() override;
    bool validar() override;
    void gravarRegistro() override;
    void depoisDeGravar() override;
    void descartarRegistro() override;
    void depoisDeCancelar() override;
    QString perguntaExclusao() const override;
    void depoisDeExcluir() override;
    void done(int r) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraFalha(const RegrasPatologista::Falha& f);
    QWidget* controleDe(RegrasPatologista::Campo c) const;
    RegrasPatologista::Registro registroNaTela() const;

    // The list as `como` with the text typed (every professional when it is empty).
    void pesquisa(consultas::ListaPatologistas como, const QString& texto);
    void Edt_pesq_CPFChange(const QString& texto);
    void Edt_pesq_NomeChange(const QString& texto);
    void Dbgd_patologRowChosen(int row);
    // The professional table on the list's first row.
    void seguePrimeiraLinha();
    // The professional table and the list on this CPF.
    void posiciona(const QString& cpf);
    QString cpfAtual() const;

    TDm_ZENTRA& m_dm;
    db::Query* m_lista;
    QString m_cpfAposCancelar;
};

} // namespace zentra
