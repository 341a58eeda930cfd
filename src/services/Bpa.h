#pragma once
#include "data/DataModule.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace zentra {

// ---------------------------------------------------------------------------
// The production bulletin (BPA): the monthly billing run, its files and the
// competence rules. The window page and the `bpa` command both call these;
// every message and question goes through the notifier (questions: only "yes"
// goes on), the status texts through Notifier::status.
// ---------------------------------------------------------------------------

// A selection the engine refused (another station holds the tables).
inline const QString kMsgUsuariosBpa = QStringLiteral(
    "Não é possível gerar o BPA - há 1 ou mais usuários acessando o sistema\rPor favor, solicite que o(s) usuário(s) "
    "saia(m) de rede e tente novamente.");

// A number field's text as a number (blanks around it ignored); 0 when it
// is not one.
qint64 comoNumero(const QString& texto);

// An integer as text of at least n digits with leading zeros ("-" kept in front
// of a negative value).
QString Formata_Zeros(qint64 valor, int n);

// Exam types in the order of the remittance report's totals.
enum class TipoBpa { Mamografia = 0, CitoMama = 1, HistoMama = 2, CitoColo = 3, HistoColo = 4 };

// The header fields of one laboratory's BPA file.
struct CabecalhoBpa {
    QString controleA;    // three digits
    QString competencia;  // C_CFG_COMP, yyyymm
    int registros = 0;    // detail lines + 1
    int folhas = 0;       // sheets used by the laboratory in the run
    QString controleB;    // four digits
    QString nome;         // C_US_NOME
    QString sigla;        // C_US_SIGLA
    QString cgc;          // C_US_CGC
    QString destino;      // C_US_DESTINO
    QString orgdes;       // C_US_ORGDES
    // The header line, without its line end.
    QString texto() const;
};

// The control values of one laboratory's detail lines.
class ControleBpa {
public:
    void acrescentar(qint64 procedimento, qint64 quantidade);
    QString campoA() const; // three digits
    QString campoB() const; // four digits, 1111..2221
private:
    qint64 m_soma = 0;
    qint64 m_somaPonderada = 0;
};

// One detail line (44 characters) from its fields.
QString Grava_Linha_BPA(const QString& ups, const QString& mesAno, int folha, int sequencia,
                        const QString& procedimento, const QString& atividade, const QString& faixa,
                        qint64 quantidade);

// File names: "PA"/"RE" + acronym + "." + month digits of the competence + BPA number.
QString nomeArquivoBpa(const QString& sigla, const QString& competencia, int numero);
QString nomeRelatorioRemessa(const QString& sigla, const QString& competencia, int numero);

// The files' bytes: one byte per character, CR LF line ends.
QByteArray conteudoArquivoBpa(const CabecalhoBpa& cabecalho, const QStringList& linhas);
// totais in TipoBpa order; cfcInst and modulo from CFGCAM (C_CFC_INST, C_CFG_MODU).
QByteArray conteudoRelatorioRemessa(const CabecalhoBpa& cabecalho, const QString& nomeArquivo,
                                    const std::array<qint64, 5>& totais, const QString& cfcInst, const QString& modulo);

// Writers of those bytes: the file is replaced whole or not at all (an
// earlier file of the name stays as it was). Throw std::runtime_error with
// the user's message, naming the file, when it cannot be written.
void Grava_Arquivo_BPA(const CabecalhoBpa& cabecalho, const QStringList& linhas, const QString& caminho);
void Grava_Relatorio_Remessa(const CabecalhoBpa& cabecalho, const QString& nomeArquivo, const QString& caminho,
                             const std::array<qint64, 5>& totais, const QString& cfcInst, const QString& modulo);

// What became of a request.
struct ResultadoBpa {
    enum class Estado {
        Recusado,   // a competence rule or a check refused it; nothing changed
        NaoGerado,  // the user declined (new competence, empty BPA, diskette) or nothing to bill
        Gerado      // the BPA was closed: exams marked, CFGCAM and HISTFAT written
    };
    Estado estado = Estado::Recusado;
    QStringList arquivos; // BPA files written (full paths), in order; only a run that closed has any
    QStringList relatorios; // remittance control reports written (full paths)
};

// "BPA para a competência atual" (nova = false) or "BPA para nova competência"
// (nova = true): the competence rules, the new-competence question, the module
// flags, then Gera_BPA. disqueteA: the chosen destination is drive A.
ResultadoBpa Valida_Geracao_BPA(TDm_ZENTRA& dm, bool nova, bool disqueteA);

// The files of a BPA run killed between its commit and their renames take
// their names; those of a run that never committed are removed.
void concluirBpaInterrompido(TDm_ZENTRA& dm);

// Asks whether to open a new competence; on "yes" answers the competence
// that follows the current one (empty otherwise). Nothing is written here: the
// run writes the advance in the transaction that closes its first BPA, so a
// run that does not close leaves the competence as it was.
QString Abre_Nova_Competencia(TDm_ZENTRA& dm);

// The billing run over the chosen modules' tables.
ResultadoBpa Gera_BPA(TDm_ZENTRA& dm, bool colo, bool mama, bool disqueteA);

// "&Copiar BPA" once its file is chosen: "Insira um diskette ...", the
// drive-ready loop, the free-space check, the copy to drive A and its message;
// answers whether the file was copied.
bool copiarBpaParaDisquete(const QString& caminho);

// The BPA folder of the home, created when missing.
QString pastaBpa(const DataHome& home);

} // namespace zentra
