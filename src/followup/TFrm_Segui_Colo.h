#pragma once
#include "widgets/TelaCadastro.h"

#include <QComboBox>
#include <QHash>
#include <QStringList>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace zentra {

class TDm_ZENTRA;
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupCombo;
class DBRadioGroup;

namespace db {
class Dataset;
class Query;
} // namespace db

// A drop-down of fixed texts that stores a code in one field: an empty choice
// stores "0", and "0" (or an unknown code) shows the empty choice.
class ListaCodigos : public QComboBox {
    Q_OBJECT
public:
    ListaCodigos(const QList<QPair<QString, QString>>& codigosETextos, QWidget* parent = nullptr);
    void setDataSource(db::Dataset* dataset, const QString& field);
    QString code() const;
    // Chooses the entry of a code and writes it (when the dataset is editing).
    void setCode(const QString& codigo);
    // Shows the field's code again.
    void mostrar();

signals:
    void codeChanged(const QString& codigo);

private:
    QStringList m_codigos;
    db::Dataset* m_ds = nullptr;
    QString m_campo;
};

// "Módulo - Seguimento  Colo do Útero": the register of the women whose
// cervical cytology showed an epithelial abnormality, with the latest
// follow-up movement of each, the history of the earlier ones, the search of
// the cases, and the follow-up reports.
class TFrm_Segui_Colo : public TelaCadastro {
    Q_OBJECT
public:
    enum PaginaTela { Paciente, Diagnostico, SeguimentoI, SeguimentoII };

    explicit TFrm_Segui_Colo(TDm_ZENTRA& dm, QWidget* parent = nullptr);
    ~TFrm_Segui_Colo() override;

    // "Imprimir": the follow-up report dialog (set by the main window).
    std::function<void()> imprimir;

    // The controls, for the rules and the tests.
    QLineEdit* Edt_Nome = nullptr;
    DBLookupCombo* DBLUC_Municipio_Pesq = nullptr;
    QLabel* Lbl_UF_Pesq = nullptr;
    DBGrid* DBGrid_Seg = nullptr;
    QGroupBox* RG_Exame = nullptr;
    QGroupBox* RG_Visualizar = nullptr;
    QRadioButton* Rb_SemSeguimento = nullptr;
    QRadioButton* Rb_ComSeguimento = nullptr;
    QRadioButton* Rb_Todos = nullptr;
    QPushButton* Btn_Pesquisar = nullptr;
    QPushButton* Btn_Historico = nullptr;
    QPushButton* Btn_Imprimir = nullptr;
    QTabWidget* PageControl = nullptr;

    DBEdit* DBEdt_Nome = nullptr;
    DBEdit* DBEdt_NomeMae = nullptr;
    DBDateEdit* Dt_Nascimento = nullptr;
    DBEdit* DBEdt_Idade = nullptr;
    DBEdit* DBEdt_Sus = nullptr;
    DBEdit* DBEdt_Endereco = nullptr;
    DBEdit* DBEdt_Numero = nullptr;
    DBEdit* DBEdt_Complemento = nullptr;
    DBEdit* DBEdt_Bairro = nullptr;
    DBLookupCombo* DBLUC_UF = nullptr;
    DBLookupCombo* DBLUC_Municipio = nullptr;
    DBEdit* DBEdt_Cep = nullptr;
    DBDateEdit* Dt_Exame = nullptr;
    DBEdit* DBEdt_Exame = nullptr;
    DBDateEdit* Dt_Digitacao = nullptr;

    DBEdit* DBEdt_Unidade = nullptr;
    DBLookupCombo* DBLUC_UF_Unidade = nullptr;
    DBLookupCombo* DBLUC_Municipio_Unidade = nullptr;
    DBEdit* DBEdt_Cod_Unidade = nullptr;
    DBLookupCombo* DBLUC_Laboratorio = nullptr;
    QLabel* Lbl_Laboratorio = nullptr;
    DBRadioGroup* DBRG_Epiteliais = nullptr;
    DBRadioGroup* DBRG_Glandulares = nullptr;

    ListaCodigos* Cbx_Colposcopia = nullptr;
    DBCheckBox* Chk_Repeticao = nullptr;
    DBCheckBox* Chk_Negativo = nullptr;
    DBRadioGroup* DBRG_Escamosa = nullptr;
    DBRadioGroup* DBRG_Glandular = nullptr;
    DBCheckBox* Chk_OutrasNeoplasias = nullptr;
    DBCheckBox* Chk_Insatisfatorio = nullptr;
    DBDateEdit* Dt_Movimento = nullptr;

    ListaCodigos* Cbx_NaoLocalizada = nullptr;
    ListaCodigos* Cbx_Obito = nullptr;
    QGroupBox* GB_Tratamento = nullptr;
    QList<DBCheckBox*> Chk_Tratamentos;
    QGroupBox* GB_Estrategia = nullptr;
    DBCheckBox* Chk_DadosUnidade = nullptr;
    DBCheckBox* Chk_Correspondencia = nullptr;
    DBCheckBox* Chk_Visita = nullptr;
    DBEdit* DBEdt_Outras = nullptr;
    DBRadioGroup* DBRG_SemTratamento = nullptr;
    DBEdit* DBEdt_Obs = nullptr;
    DBEdit* DBEdt_NSeg = nullptr;

    // Screen memory: the movement date shown when "Alterar" was pressed.
    QString Data_Mov_Anterior;

public slots:
    void pesquisar();
    void historico();

protected:
    void incluirRegistro() override;
    void editarRegistro() override;
    bool validar() override;
    void gravarRegistro() override {}
    void depoisDeGravar() override;
    void descartarRegistro() override;
    void depoisDeCancelar() override;
    QString perguntaExclusao() const override;
    void excluirRegistro() override;
    void depoisDeExcluir() override;
    void Controla_tela() override;

    void showEvent(QShowEvent* event) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaPesquisa(QWidget* corpo);
    QWidget* montaPaciente();
    QWidget* montaDiagnostico();
    QWidget* montaSeguimentoI();
    QWidget* montaSeguimentoII();

    // Opens the case list with the search's filters (none: every case).
    void abreLista(const QString& nome, int visualizar, const QString& ibge);
    void reiniciaPesquisa();
    // The case of the list's current row in the tables, and what the screen
    // shows of it.
    void posiciona();
    void atualizaDatas();
    void atualizaLaboratorio();
    void carregaMunicipios(db::Query* lista, const QString& cuf);

    // The field rules while editing.
    void regraNaoLocalizada();
    void regraColposcopia();
    void regraNegativo();
    void regraIdade();
    void regraNascimento();

    TDm_ZENTRA& m_dm;
    db::Query* m_lista;
    db::Query* m_munPesquisa;
    db::Query* m_munPaciente;
    db::Query* m_munUnidade;
    // the state each municipality list was loaded for
    QHash<const db::Query*, QString> m_estadoDaLista;
    QString m_idadeAoEntrar;
    QString m_chaveGravada;
    // the last search, which a save and a deletion run again
    QString m_nome, m_ibge;
    int m_visualizar = 2;
};

} // namespace zentra
