#pragma once
#include "exams/LiberacaoExame.h"
#include "common/Notifier.h"
#include "exams/ValoresDasTelas.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace zentra {

class TDm_ZENTRA;
namespace db {
class Dataset;
}

// The rules of the cervical cytology result, apart from its widgets: the
// checks and assignments of "Salvar", the adequacy and normal-limits rules,
// the monitoring selection and its counters, and the laudo query.
// It works on the data module's records: TBL_citocolo (in edit state, on the
// exam) and Tbl_cadpac (on the same exam's requisition).
class RegrasCitocolo {
public:
    // Pages of the screen, in order.
    enum Pagina { PagAnamnese = 0, PagClinico = 1, PagResultado = 2, PagResultadoCont = 3 };

    // Names of the controls a failed save focuses.
    static const QString CtlAno;          // Q1 year box (C_ANM_PANO)
    static const QString CtlAdequacao;    // adequacy selector
    static const QString CtlColeta;       // collection date
    static const QString CtlLiberacao;    // release-date box
    static const QString CtlDum;          // last-menstruation date box
    static const QString CtlPatologista;  // pathologist drop-down
    // The radio group of a questionnaire field: "DBRgp_" + field name.
    static QString ctlCampo(const QString& campo) { return QStringLiteral("DBRgp_") + campo; }

    // What the screen holds outside the record when "Salvar" is pressed.
    struct Entrada {
        int classe = 0;           // adequacy selector: 0 none, 2 satisfactory, 3 limited, 4 unsatisfactory
        QString motivo;           // chosen reason code ("331".."348"), empty when none
        QDate coleta;             // collection date (its calendar)
        QString liberacao;        // release-date box text ("dd/mm/yyyy", or blanks and slashes)
        bool liberacaoHabilitada = true;
        QString dum;              // last-menstruation box text
        bool dumNaoSabe = false;  // "Não sabe/não lembra"
        bool questionario = false; // questions 2 to 9, Q13 and Q14 enabled
        MarcasAnteriores marcas;  // the opening snapshot
    };

    // The outcome of "Salvar": on a failure, the page and control to focus (the
    // message has been shown); what the screen must change either way.
    struct Resultado {
        bool gravado = false;
        int pagina = -1;
        QString foco;
        bool limparLiberacao = false;        // empty the release-date box
        bool habilitarQuestionario = false;  // enable questions 2 to 9, Q13, Q14, dates
        bool desabilitarQuestionario = false; // disable them and untick "Não sabe"
        bool limparDum = false;              // empty the last-menstruation box
    };

    explicit RegrasCitocolo(TDm_ZENTRA& dm) : m_dm(dm) {}

    // The whole save: checks in order, assignments, the posts of the requisition
    // and the result in one transaction, the counter advance.
    Resultado salvar(Entrada e);

    // The options of the screen's radio groups, caption and stored code in
    // the order shown; empty for a field without a group. Imported records
    // are held to the same codes.
    using Opcoes = QList<QPair<QString, QString>>;
    static const Opcoes& opcoes(const QString& campo);
    // The reasons offered for a limited (class 3, "331".."337") or an
    // unsatisfactory (class 4, "341".."348") sample; none for another class.
    static const Opcoes& motivos(int classe);

    // Negative result: class not unsatisfactory, no HPV, no squamous or
    // glandular atypia, "Outras Neoplasias Malignas" empty.
    static bool Resultado_Negativo(db::Dataset& cito);
    // Class digit of an adequacy code ("3" "2"/"3"/"4" ...): 2, 3, 4 or 0.
    static int classeAdequacao(const QString& codigo);

    // Adequacy rule, stored side: an unsatisfactory class stores "0" in the
    // normal-limits box and every result check and choice, and empties the
    // three free result texts; "Satisfatório" stores "320". Only in edit state.
    static void aplicarAdequacao(db::Dataset& cito, int classe);
    // Normal-limits rule, stored side (when ticked): benign boxes and text,
    // HPV, squamous and glandular choices and "Outras Neoplasias" cleared.
    static void aplicarNormal(db::Dataset& cito);

    // The snapshot taken from the stored record.
    static MarcasAnteriores marcasDoRegistro(db::Dataset& cito);
    // A selected sampled negative can no longer be altered.
    static bool bloqueado(db::Dataset& cito);

    // The open competence: C_CFG_COMP while not exported, else the month after.
    QString competenciaAberta();

    // "Imprimir Laudo": its checks, then Qry_laudo reloaded with the exam of
    // that key (liberacaoExame::preparaLaudo). Answers true when the query
    // holds the exam.
    bool preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave);

private:
    Resultado falha(Resultado r, Notifier::Kind caixa, const QString& texto, int pagina, const QString& foco);
    bool selecionaMonitoramento(Entrada& e, Resultado& r, const QDate& liberacao);
    void gravar(const Entrada& e, const QDate& liberacao);

    TDm_ZENTRA& m_dm;
};

} // namespace zentra
