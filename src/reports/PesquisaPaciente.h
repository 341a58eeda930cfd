#pragma once
#include "print/PageModel.h"
#include "print/Report.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QThread;

namespace zentra {

class TDm_ZENTRA;

namespace db {
class Database;
}

namespace print {
struct Letterhead;
}

// The patient search (TFrm_pesq_paciente) without its widgets: the search on
// Qry_pesq_paciente, the words it shows, and the laudo of one exam found.
namespace pesquisaPaciente {

inline const QString kNenhumPaciente = QStringLiteral("Não existe nenhum paciente com este nome");
inline const QString kNenhumRegistro = QStringLiteral("Não existe nenhum registro.");
inline const QString kNaoLiberado = QStringLiteral("Não existe nenhum Registro para imprimir ou\r"
                                                   "o exame não está com a data de liberação preenchida.");

// Runs the search for the names that begin with `nome` (case and accents
// folded) on the data module's Qry_pesq_paciente and answers the rows read:
// every row found, or with `janela` > 0 the first `janela` rows, the others
// being read as the list (or a report) comes to them.
int pesquisar(TDm_ZENTRA& dm, const QString& nome, int janela = 0);

// Counts the rows a search finds without holding the window up: on a
// connection of its own, on another thread. `contado` comes on the thread
// that owns the counter, for the last count asked for only (-1 when it
// failed). Destroying the counter waits for a count under way.
class ContagemPesquisa : public QObject {
    Q_OBJECT
public:
    explicit ContagemPesquisa(QObject* parent = nullptr);
    ~ContagemPesquisa() override;
    void contar(const db::Database& base, const QString& nome);
    // The count under way, if any, will not be told.
    void esquecer() { ++m_geracao; }

signals:
    void contado(qint64 total);

private:
    quint64 m_geracao = 0;
    QList<QThread*> m_threads;
};

// The word beside the exam number, by C_TIPO: "Mamografia", "Citopatologia",
// "Histopatologia", "Citopatologia " (cervical, with its trailing blank);
// a null string for any other value.
QString palavraTipo(const QString& cTipo);

// The exam type as the patient information report prints it; "" for any
// other value.
QString tipoNoRelatorio(const QString& cTipo);

// "Imprimir Laudo" for the exam (full key) of the current row.
struct Laudo {
    enum class Situacao { Impresso, NaoLiberado };
    Situacao situacao = Situacao::NaoLiberado;
    print::PageModel paginas; // the laudo of the exam's type, when Impresso
};
Laudo laudo(TDm_ZENTRA& dm, const QString& ups, const QString& exame, const QString& cTipo);

} // namespace pesquisaPaciente

// "Informação do Paciente": every row of Qry_pesq_paciente, one block each,
// A4 portrait, printed even when the search found nothing.
class TFrm_rpt_pesq_mulher {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
    // `comLinhas` false: the headers only, whatever the query holds.
    static print::PageModel gerar(TDm_ZENTRA& dm, bool comLinhas = true);
};

} // namespace zentra
