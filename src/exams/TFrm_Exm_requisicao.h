#pragma once
#include "exams/RegrasRequisicao.h"
#include "exams/TelaResultado.h"
#include "widgets/TelaCadastro.h"

#include <QPointer>
#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zentra {

class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupCombo;
class DBRadioGroup;
class TDm_ZENTRA;

// The exam requisition of one exam type: the requisition record (CadPac) and
// the type's result record, listed while not billed, added, changed and
// deleted together, and the type's result screen opened for the exam chosen.
class TFrm_Exm_requisicao : public TelaCadastro {
    Q_OBJECT
public:
    TFrm_Exm_requisicao(TDm_ZENTRA& dm, int tipoExame, TelaResultado* resultado = nullptr, QWidget* parent = nullptr);
    ~TFrm_Exm_requisicao() override;

    int tipoExame() const { return m_tipo; }

    // Cervical cytology: fills the opening snapshot from the result screen's
    // controls, after the result record has been put in edit and before the
    // screen is shown. Set by whoever creates the cytology screen; without it
    // the snapshot is left all false.
    std::function<void(MarcasAnteriores&)> preencheMarcas;

    // List group.
    QGroupBox* Grp_lista = nullptr;
    QLineEdit* Edt_pesq_ups = nullptr;
    QPushButton* Btn_todos = nullptr;
    DBGrid* Dbgd_Laborat = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* Tab_requisicao = nullptr;
    QWidget* Tab_pessoais = nullptr;
    // Page "Requisição".
    QGroupBox* Grp_requisicao = nullptr;
    DBLookupCombo* DBLUC_UFreq = nullptr;
    DBLookupCombo* DBLuc_Cod_Uni_Saude = nullptr;
    QLineEdit* Edt_Uni_Saude = nullptr;
    DBLookupCombo* DBLuc_codmunicipio = nullptr;
    QLineEdit* Edt_protuario = nullptr;
    QGroupBox* Grp_laboratorio = nullptr;
    DBLookupCombo* DBLUC_CGC_LAB = nullptr;
    DBEdit* DBEdt_NUM_EXAME = nullptr;
    DBEdit* DBEdt_NOME_LABORAT = nullptr;
    DBDateEdit* DTPK_dtrecebimento = nullptr;
    DBEdit* DBEdt_cod_ups = nullptr;
    // Page "Informações Pessoais".
    QGroupBox* Grp_pessoais = nullptr;
    DBEdit* DBEdt_nome = nullptr;
    DBEdit* DBEdt_apelido = nullptr;
    DBEdit* DBEdt_mae = nullptr;
    DBEdit* DBEdt_cartaosus = nullptr;
    DBEdit* DBEdt_identidade = nullptr;
    DBEdit* DBEdt_OE = nullptr;
    DBLookupCombo* DBLUC_UF_identidade = nullptr;
    DBEdit* DBEdt_cpf = nullptr;
    DBEdit* Edt_dtnasc = nullptr;
    DBEdit* DBEdt_idade = nullptr;
    DBRadioGroup* DBRGP_racacor = nullptr;
    DBEdit* DBEdt_end = nullptr;
    DBEdit* DBEdt_numero = nullptr;
    DBEdit* DBEdt_complemento = nullptr;
    DBEdit* DBEdt_bairro = nullptr;
    DBLookupCombo* DBLUC_UF = nullptr;
    DBLookupCombo* DBLUC_municipio = nullptr;
    DBEdit* DBEdt_CEP = nullptr;
    DBRadioGroup* DBRGP_zona = nullptr;
    DBEdit* DBEdt_telefone = nullptr;
    DBEdit* DBEdt_referencia = nullptr;
    DBRadioGroup* DBRGP_escol = nullptr;
    DBDateEdit* DTP_dt_nasc = nullptr;
    QAction* Act_exame = nullptr;
    QAction* Act_unidade = nullptr;
    QPushButton* Btn_exame = nullptr;

    // "&Exame" (F9): the result screen for the exam of the list's current row.
    void Btn_exameClick();
    void Btn_todosClick();
    void Edt_pesq_upsChange(const QString& texto);

protected:
    bool antesNovo() override;
    void incluirRegistro() override;
    void editarRegistro() override;
    bool validar() override;
    void gravarRegistro() override;
    void depoisDeGravar() override;
    void descartarRegistro() override;
    void depoisDeCancelar() override;
    QString perguntaExclusao() const override;
    void excluirRegistro() override;
    void depoisDeExcluir() override;
    bool teclaEnter(QWidget* controle) override;
    void Controla_tela() override;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaTela();
    void FormShow();
    bool executaLista(RegrasRequisicao::Ordem ordem, const QString& texto = {});
    void Controla_lista();
    void ligaCampos(bool ligar);
    void selecionaExame();
    bool posicionaPorChave(const QString& ups, const QString& exame);
    RegrasRequisicao::Tela leTela() const;
    QWidget* controleDe(RegrasRequisicao::Campo campo) const;
    void atualizaIdentidade();
    void saiIdade();
    void saiNascimento();
    void abreUnidades();

    TDm_ZENTRA& m_dm;
    int m_tipo;
    QPointer<TelaResultado> m_resultado;
    db::Table* m_tabela;
    db::Query* m_lista;
    RegrasRequisicao::Ordem m_ordem = RegrasRequisicao::Ordem::Padrao;
    QString m_texto;         // search text the list runs with
    int m_novos = 0;         // "Novo" used since the screen was shown
    QString m_idadeAoEntrar; // age text when the focus entered it
    QString m_upsGravado, m_exameGravado;
    bool m_limpando = false;
    bool m_avisando = false; // a message about a field is on show
};

} // namespace zentra
