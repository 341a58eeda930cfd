#pragma once
#include "exams/LiberacaoExame.h"
#include "common/Notifier.h"

#include <QDate>
#include <QString>

namespace zentra {

class TDm_ZENTRA;
namespace db {
class Dataset;
}

// The rules of the cervical histopathology result, apart from its widgets:
// the checks and assignments of "Salvar", the release codes, and the rules
// that decide which result fields are stored or emptied.
// It works on the data module's records: TBL_histocolo (in edit state, on the
// exam) and Tbl_cadpac (on the same exam's requisition).
class RegrasHiscolo {
public:
    // Pages of the screen, in order.
    enum Pagina { PagResultado = 0, PagHistopatologico = 1, PagContinuacaoI = 2, PagContinuacaoII = 3 };

    // Names of the controls a failed save focuses.
    static const QString CtlExame;        // exam-date calendar
    static const QString CtlLiberacao;    // release-date box
    static const QString CtlPatologista;  // pathologist drop-down
    static const QString CtlFragmentos;   // histological representation: fragments (C_COM_FRAG)
    static const QString CtlBlocos;       // histological representation: blocks (C_COM_BLOC)

    // What the screen holds outside the record when "Salvar" is pressed.
    struct Entrada {
        QDate exame;              // exam date (its calendar)
        QString liberacao;        // release-date box text ("dd/mm/yyyy", or blanks and slashes)
        bool liberacaoHabilitada = true;
    };

    // The outcome of "Salvar": on a failure, the page and control to focus
    // (the message has been shown; an empty control leaves the focus alone).
    struct Resultado {
        bool gravado = false;
        int pagina = -1;
        QString foco;
        bool limparLiberacao = false; // empty the release-date box
    };

    explicit RegrasHiscolo(TDm_ZENTRA& dm) : m_dm(dm) {}

    // The whole save: field checks, date checks and assignments, then the
    // requisition and the result posted in one transaction.
    Resultado salvar(const Entrada& e);

    // Stored side of the screen's rules. Each changes the record only while it
    // is in edit or insert state.

    // Showing the exam: procedure rule, colposcopy rule, and the CAF boxes
    // cleared when none of them is ticked.
    static void aoMostrar(db::Dataset& histo);
    // Every page change: procedure rule and lymph-node rule.
    static void aoMudarPagina(db::Dataset& histo);
    // Procedure: only "Biópsia" ("1") is offered; location "0", the piece
    // sizes and margin distance emptied.
    static void aplicarProcedimento(db::Dataset& histo);
    // Colposcopy: anything but "Anormal" clears "Sugestiva de NIC" and "de invasão".
    static void aplicarColposcopia(db::Dataset& histo);
    // "CAF" unticked clears its three boxes.
    static void aplicarCaf(db::Dataset& histo, bool caf);
    // "biópsia, número de fragmentos" unticked empties the fragments.
    static void aplicarFragmentos(db::Dataset& histo, bool marcado);
    // "Material insatisfatório por" unticked empties its text.
    static void aplicarMaterialInsatisfatorio(db::Dataset& histo, bool marcado);
    // With "Biópsia" the regional lymph nodes are emptied.
    static void aplicarLinfonodos(db::Dataset& histo);

    // "CAF" is shown ticked when any of its three boxes is.
    static bool cafMarcado(db::Dataset& histo);
    // Invasive squamous (code 4 or higher) or glandular (2 or 3) lesion: the
    // vascular and perineural infiltration must be answered.
    static bool exigeInfiltracao(db::Dataset& histo);

    // "Imprimir Laudo": its checks, then Qry_laudo reloaded with the exam of
    // that key (liberacaoExame::preparaLaudo). Answers true when the query
    // holds the exam.
    bool preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave);

private:
    Resultado falha(Resultado r, Notifier::Kind caixa, const QString& texto, int pagina, const QString& foco);
    bool verificaCampos(Resultado& r);
    void gravar();

    TDm_ZENTRA& m_dm;
};

} // namespace zentra
