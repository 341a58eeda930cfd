#pragma once
#include "data/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The queries of the BPA run: its work tables, the selection of the exams to
// bill, the grouped counts, the lines of the files, and the marking of the
// exams, requisitions, configuration record and billing history. The run's
// rules, messages and files stay with the run (services/Bpa.cpp).
namespace zentra::db::bpa {

// The billing fields of the configuration record (CFGCAM).
struct ConfiguracaoBpa {
    QString comp, numfat, bpa, exp, ufolc, modu, inst, uf, ibge;
    QString upsme; // the external-monitoring laboratory (C_CFG_UPSME)
};

// False when CFGCAM holds no record.
bool lerConfiguracao(Database& b, ConfiguracaoBpa* c);

// Is there a history row (HISTFAT) of the BPA `numfat` of competence `comp`?
bool historicoExiste(Database& b, const QString& comp, const QString& numfat);

// A provider (CadLab) as its files show it.
struct Prestador {
    QString nome, sigla, cgc, destino, orgdes;
    QStringList atividades; // the values of `camposAtividade`, in their order
};

// The provider of UPS `ups`, with the activity code fields named (CadLab
// field names); false when it is not registered.
bool lerPrestador(Database& b, const QString& ups, const QStringList& camposAtividade, Prestador* p);

// Creates the run's work tables, empty (those of an earlier run go first):
// AUXBPA, the selected exams, and AUXTBPA, the lines of one file. Both are
// temporary tables of this connection.
void criarTabelasDeTrabalho(Database& b);
void apagarTabelasDeTrabalho(Database& b);

// The work tables for as long as it lives: made empty, dropped at its end
// however the run ends.
class TabelasDeTrabalho {
public:
    explicit TabelasDeTrabalho(Database& b) : m_b(b) { criarTabelasDeTrabalho(m_b); }
    ~TabelasDeTrabalho()
    {
        try {
            apagarTabelasDeTrabalho(m_b);
        } catch (const DbError&) {
        }
    }
    TabelasDeTrabalho(const TabelasDeTrabalho&) = delete;
    TabelasDeTrabalho& operator=(const TabelasDeTrabalho&) = delete;

private:
    Database& m_b;
};

// One release window: the exams with C_FCOM `fcom` released in [inicio, fim)
// (a null `fcom`: whatever their C_FCOM).
struct Janela {
    QString fcom;
    QDate inicio, fim;
};

// One exam type as the run selects and marks it.
struct TipoDeExame {
    QString codigo;       // TIPOEX
    QString procedimento; // PROCEDIM
    QString tabela;       // the exam table
};

// The exams of `tabela` the selection would take with these windows, of the
// providers (every UPS code) registered under CNPJ `cnpj`, counted per window
// of release: element i counts the exams released in janelas[i].
std::vector<qint64> contarPorJanela(Database& b, const QString& tabela, const QString& cnpj,
                                    const QList<Janela>& janelas);

// Appends to AUXBPA the exams of `tipo` released in one of the windows, with a
// numbered age band. AUXBPA holds rows numbered 1 to seqInicial; the new ones
// are numbered seqInicial + 1, seqInicial + 2, ... (SEQ). Answers how many.
qint64 selecionarExames(Database& b, const TipoDeExame& tipo, const QList<Janela>& janelas, qint64 seqInicial);

// One group of AUXBPA: provider, release month (yyyymm), type, band and count.
struct GrupoContado {
    QString ups; // null when the exams have none
    QString mesAno;
    QString tipo;
    QString faixa;
    qint64 quantidade = 0;
    QDate primeiraData; // earliest release of the group
};

// The groups of AUXBPA ordered by provider (none first), month, type and band.
std::vector<GrupoContado> contarGrupos(Database& b);

// The lines of one file in AUXTBPA: emptied, appended in order, read back in it.
void esvaziarLinhas(Database& b);
void acrescentarLinhas(Database& b, const QStringList& linhas);
QStringList lerLinhas(Database& b);

// Opens competence `comp` in CFGCAM: sheets from 600, no BPA nor export yet.
void abrirCompetencia(Database& b, const QString& comp);

// The requisitions (CadPac) of the AUXBPA rows numbered [ini, fim] get
// competence `comp`; a tag '0' becomes '1'.
void marcarRequisicoes(Database& b, const QString& comp, qint64 ini, qint64 fim);

// The rows of `tabela`, counted up to `limite` (a larger table answers `limite`).
qint64 contarLinhasAte(Database& b, const QString& tabela, qint64 limite);

// The indexes of `tabela` that the marking changes: those over C_FCOM or
// C_NUMFT, or whose condition names them. Indexes the engine keeps for a
// constraint, or over an expression, are left out (they stay in place).
QList<StoredIndex> indicesDaMarcacao(Database& b, const QString& tabela);
// The search indexes of the requisitions (CadPac) that marking them keeps up:
// those over C_ID_COMP or C_ID_TAG, and, where an UPDATE writes into every
// index, every one but the key. As the catalogue defines them.
QList<IndexDef> indicesDaMarcacaoDasRequisicoes(Database& b);
// Drops them, and makes them again (the table's definition in the catalogue).
void apagarIndicesDasRequisicoes(Database& b, const QList<IndexDef>& indices);
void recriarIndicesDasRequisicoes(Database& b, const QList<IndexDef>& indices);
// The statement that makes `indice` again over `tabela` (its stored name).
QString sqlCriarIndice(const QString& tabela, const StoredIndex& indice);
// Drops the indexes, and makes them again, over the table as it is stored.
void apagarIndices(Database& b, const QList<StoredIndex>& indices);
void recriarIndices(Database& b, const QString& tabela, const QList<StoredIndex>& indices);

// The exams of `tabela` of the AUXBPA rows numbered [ini, fim], still as they
// were selected (same provider, release and band, still in one of the
// windows), get C_NUMFT `numft`, and a C_FCOM '0' becomes '1'. Answers how
// many exams changed.
qint64 marcarExames(Database& b, const QString& tabela, const QString& numft, const QList<Janela>& janelas, qint64 ini,
                    qint64 fim);

// CFGCAM after a BPA: its date, last sheets, BPA made and the next number.
void gravarConfiguracaoBpa(Database& b, const QString& data, const QString& folha, const QString& numfat);

// One HISTFAT row: field names and values in the same order.
void gravarHistorico(Database& b, const QStringList& campos, const QVariantList& valores);

// A larger cache for the connection while the run lasts (the grouping sorts in
// memory, the marking writes its pages less often); the previous size comes
// back when it ends.
class CacheDaExecucao {
public:
    explicit CacheDaExecucao(Database& b);
    ~CacheDaExecucao();
    CacheDaExecucao(const CacheDaExecucao&) = delete;
    CacheDaExecucao& operator=(const CacheDaExecucao&) = delete;

private:
    Database& m_b;
};

} // namespace zentra::db::bpa
