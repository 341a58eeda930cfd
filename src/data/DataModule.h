#pragma once
#include "data/DataHome.h"
#include "data/Dataset.h"

#include <QDate>
#include <QObject>
#include <memory>

namespace zentra {

// Program-wide copy of the configuration record, read when the main window is
// created and refreshed by the configuration, the BPA and the export.
struct EstadoInstalacao {
    QString Cfg_Inst = QStringLiteral("0");
    QString Cfg_UF;
    QString Cfg_UF_Sigla;
    QString Cfg_IBGE;
    QString Cfg_Municipio;
    QString Cfg_Comp;
    QDate Cfg_DtComp;
    QString Cfg_NumFat;
    QString Cfg_BPA;
    QString Cfg_Exp;
    QString Cfg_Modu; // module of the configuration record (C_CFG_MODU)
};

// The shared data module: both database connections, one table object per
// stored table, the queries of the screens and reports, their event rules,
// and the installation state. Screens and reports reach data only through it.
class TDm_ZENTRA : public QObject {
    Q_OBJECT
public:
    // DataModuleCreate: opens (creating when new) both databases of the home,
    // creates each missing table from its definition (filling the reference
    // tables) and builds the table and query objects. Throws db::DbError with a
    // message that names the file.
    explicit TDm_ZENTRA(const DataHome& home, QObject* parent = nullptr);
    ~TDm_ZENTRA() override;

    const DataHome& home() const { return m_home; }
    db::Database& DBS_Zentra() { return *m_main; }
    db::Database& Database1() { return *m_mon; }

    // Table objects, in the order of the module.
    db::Table* Tbl_cadpat = nullptr;
    db::Table* Tbl_municipio = nullptr;
    db::Table* Tbl_Estado = nullptr;
    db::Table* Tbl_cadlab = nullptr;
    db::Table* Tbl_cadpac = nullptr;
    db::Table* Tbl_anmvd = nullptr;
    db::Table* Tbl_mamvd = nullptr;
    db::Table* Tbl_cimvd = nullptr;
    db::Table* TBL_CFGCAM = nullptr;
    db::Table* Tbl_HistFat = nullptr;
    db::Table* TBL_citocolo = nullptr;
    db::Table* TBL_histocolo = nullptr;
    db::Table* TBL_Pac_seg = nullptr;
    db::Table* Tbl_segui_colo = nullptr;
    db::Table* Tbl_contChave = nullptr;
    db::Table* Tbl_Colseghis = nullptr;
    db::Table* Tbl_CitColoME = nullptr;
    db::Table* TBL_unidsaude = nullptr;
    db::Table* Tbl_arqmon = nullptr;
    db::Table* Tbl_arqver = nullptr;

    QList<db::Table*> tabelas() const { return m_tables; }
    db::Table* tabela(const QString& objeto) const;  // by object name, case-insensitive
    db::Query* consulta(const QString& objeto) const; // by object name, case-insensitive
    QList<db::Query*> consultas() const { return m_queries; }

    // The general query of the result reports and the patient search.
    db::Query* Qry_laudo = nullptr;
    db::Query* Qry_pesq_paciente = nullptr;

    // Module operations.
    void openTables();
    void CloseTables();
    // Start-up check: every table and every index of the catalogue present and
    // answering; what is missing or damaged is rebuilt, keeping every row.
    void Reconstroi_Indices();
    void Compacta_Tabela(db::Table* tabela);
    // "Reorganização da Base de Dados": closes the tables, runs the full
    // consistency check of both database files, rebuilds every index of the
    // catalogue when the check finds a fault, checks again and reopens the
    // tables. Answers the faults that remain (empty when the files are sound);
    // each is also shown with the name of its file.
    QStringList reorganizar();
    void Filtra_Municipios(const QString& cuf);

    // Loads Qry_laudo with one exam of result table `tabela` (its stored name),
    // found by its full key, with its columns C_UPS, C_EXAME, C_TIPO and
    // D_LIBERA. Answers whether the exam is there.
    bool Abre_Laudo_Exame(const QString& tabela, const QString& ups, const QString& exame, const QString& tipo);
    // The name of a provider, and of the woman of an exam (by its full key);
    // empty when not found.
    QString nomeLaboratorio(const QString& ups);
    QString nomePaciente(const QString& ups, const QString& exame, const QString& tipo);

    // Configuration record → installation state.
    void lerConfiguracao();
    EstadoInstalacao estado;

    // Billing slot code of a release date under the configuration record.
    int Competencias_Pendentes(const QDate& d);

    // The catalogue of indexes: "object,table,index name,fields".
    static const QStringList& catalogoIndices();

    // Text of the exam type shown by the patient search.
    static QString TipoExame(const QString& cTipo);
    // Display translation of the follow-up code fields.
    static QString textoSeguimento(const QString& campo, const QString& codigo);
    static QString codigoSeguimento(const QString& campo, const QString& texto);

signals:
    // The installation state was read again after the configuration record
    // changed (a BPA, a new competence): the main window's status bar follows.
    void configuracaoAlterada();

private:
    db::Table* novaTabela(db::Database& db, const QString& tabela, const QString& objeto);
    db::Query* novaConsulta(const QString& objeto);
    void garantirTabelas(db::Database& db, const QList<db::TableDef>& defs);
    bool verificarIndices(db::Table* t);
    void reabrirAposGravar(db::Table* t);
    static void limpaTextos(db::Dataset& d, const QStringList& campos);

    DataHome m_home;
    std::unique_ptr<db::Database> m_main;
    std::unique_ptr<db::Database> m_mon;
    QList<db::Table*> m_tables;
    QList<db::Query*> m_queries;
};

// The one data module of the program (set while it exists).
TDm_ZENTRA* Dm_ZENTRA();

} // namespace zentra
