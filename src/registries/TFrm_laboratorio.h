#pragma once
#include "data/ConsultasCadastros.h"
#include "registries/RegrasLaboratorio.h"
#include "widgets/TelaCadastro.h"

#include <QComboBox>
#include <QPointer>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zentra {

class DBEdit;
class DBGrid;
class DBLookupCombo;
class DBRadioGroup;
class FieldLink;
class TDm_ZENTRA;

namespace db {
class Query;
}

// A drop-down list of codes over one field (DBCx_ controls): the user picks a
// code or types one. Shows the current record's value; writes the field as the
// user changes it, only while the dataset is in edit or insert state.
class DBComboCodigos : public QComboBox {
public:
    explicit DBComboCodigos(QWidget* parent = nullptr);
    void setDataSource(db::Dataset* dataset, const QString& field);
    // The user changed the text, dropped the list down or left the field.
    std::function<void()> aoMexer;

    void showPopup() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void mostrar();
    FieldLink* m_link;
    bool m_mostrando = false;
};

// "Cadastro de Prestador de Serviços": the registry of service providers
// (CadLab) with their professional activity codes and BPA destination.
//
// When the screen closes, Tbl_cadlab stays open standing on the provider last
// shown (the configuration of an external-monitoring installation takes it);
// a provider still being added or edited is discarded as "Cancelar" does.
class TFrm_laboratorio : public TelaCadastro {
    Q_OBJECT
public:
    explicit TFrm_laboratorio(TDm_ZENTRA& dm, QWidget* parent = nullptr);
    ~TFrm_laboratorio() override;

    // Search group "Consulta".
    QGroupBox* GrpConsulta;
    QLineEdit* Edt_pesq_CGC;
    QLineEdit* Edt_pesq_nome;
    QPushButton* BBTN_pesquisa;
    DBGrid* Dbgd_Laborat;

    // Record group "Cadastro".
    QGroupBox* GrpCadastro;
    DBEdit* DBEdt_codups;
    QLineEdit* Edt_UF_LAB;
    DBEdit* DBEdt_CGC;
    DBEdit* DBEdt_nome;
    DBEdit* DBEdt_sigla;
    DBEdit* DBEdt_razao;
    DBEdit* DBEdt_end;
    DBEdit* DBEdt_numero;
    DBEdit* DBEdt_complemento;
    DBEdit* DBEdt_bairro;
    DBLookupCombo* DBLuc_codmunicipio;
    DBEdit* DBEdt_cep;
    DBEdit* DBEdt_telefone;
    DBRadioGroup* DBRGP_tipo;
    DBRadioGroup* DBRGp_tipolaboratorio;
    DBRadioGroup* DBRGP_Tipodest;
    DBEdit* DBEdt_destino;
    QGroupBox* GrpAtividade;
    // Activity fields, in RegrasLaboratorio::Atividade order, with their row
    // captions and (cervical ones) the labels naming the chosen code.
    std::array<DBComboCodigos*, RegrasLaboratorio::NAtividades> atividades{};
    std::array<QLabel*, RegrasLaboratorio::NAtividades> legendasAtividade{};
    std::array<QLabel*, RegrasLaboratorio::NAtividades> nomesAtividade{};
    QLabel* TituloMama;
    QLabel* TituloColo;

    // The list: statement set when the screen is shown and by "Todos", and the
    // two searches (the typed text a parameter of the statement).
    void BBTN_pesquisaClick();
    void pesquisaPorCnpj(const QString& texto);
    void pesquisaPorNome(const QString& texto);

protected:
    void incluirRegistro() override;
    void editarRegistro() override;
    bool validar() override;
    void gravarRegistro() override;
    void depoisDeGravar() override;
    void descartarRegistro() override;
    void depoisDeCancelar() override;
    QString perguntaExclusao() const override;
    void depoisDeExcluir() override;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaTela();
    void FormShow();
    void DBRGP_tipoChange();
    void aplicaAtividades();
    void atualizaNome(int atividade, bool doRegistro);
    QString upsAtual() const;
    void normalizaUPS();
    // Closes and runs the list again as `pesquisa` with the text typed;
    // false after showing the engine's message.
    bool executaLista(consultas::ListaLaboratorios pesquisa, const QString& valor = {});
    // Runs the list with the search it has.
    bool reexecutaLista();
    void posicionaNaPrimeiraLinha();
    void posicionaEm(const QString& ups);
    void avisaSeVazia();
    void entraPesquisa(QLineEdit* outra);

    TDm_ZENTRA& m_dm;
    db::Query* m_lista;
    consultas::ListaLaboratorios m_pesquisa = consultas::ListaLaboratorios::Todos; // search the list runs
    QString m_valor;
    QString m_inst, m_modulo;
    RegrasLaboratorio::Atividades m_habilitadas{};
    QString m_anterior;   // provider shown before "Novo" or "Alterar"
    QString m_retorno;    // provider to stand on after "Cancelar"
    QString m_gravado;    // provider just saved
    bool m_filtrouMunicipios = false;
    bool m_limpando = false;
};

} // namespace zentra
