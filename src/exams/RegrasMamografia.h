#pragma once
#include "exams/LiberacaoExame.h"
#include "common/Notifier.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace zentra {

class TDm_ZENTRA;
namespace db {
class Dataset;
}

// The rules of the mammography result, apart from its widgets: the checks and
// assignments of "Salvar", the side and family codes of the check-box groups,
// and the rules that decide which result fields are stored or emptied.
// It works on the data module's records: Tbl_mamvd (in edit state, on the
// exam) and Tbl_cadpac (on the same exam's requisition).
class RegrasMamografia {
public:
    // Pages of the screen, in order.
    enum Pagina {
        PagSolicitante = 0, // "Dados da Anamnese (Unidade Solicitante)"
        PagIndicacao = 1,   // "Indicação Clínica"
        PagRadiologico = 2, // "Dados Anamnese (Unidade Radiológico)"
        PagAchado = 3,      // "Achado Radiológico"
        PagAchadoCont = 4,  // "Achado Radiológico - (cont)"
        PagConclusao = 5    // "Conclusão Diagnóstica"
    };

    // Names of the controls a failed save focuses.
    static const QString CtlParentes;      // question 2 group (mother or sister)
    static const QString CtlMenarca;       // menarche age input
    static const QString CtlCategoriaD;    // right-breast category list
    static const QString CtlCategoriaE;    // left-breast category list
    static const QString CtlExame;         // exam-date calendar
    static const QString CtlLiberacao;     // release-date box
    static const QString CtlMedico;        // responsible doctor list

    // A group of side (or family) check boxes: the two "Sim" boxes, "Não" and
    // "Não sabe" (the nodule group has no "Não sabe").
    struct Lados {
        bool primeiro = false; // "Sim, mama direita" / "Sim, mãe"
        bool segundo = false;  // "Sim, mama esquerda" / "Sim, irmã"
        bool nao = false;
        bool naoSabe = false;
        bool operator==(const Lados&) const = default;
    };
    // The one character a group is stored as: "6" both, "4" first, "5"
    // second, "1" "Não", "2" "Não sabe", "0" nothing; the first that holds.
    static QString codigoLados(const Lados& l);
    // The boxes a stored code checks (any other code checks none).
    static Lados ladosDoCodigo(const QString& codigo);

    // What the screen holds outside the record when "Salvar" is pressed.
    struct Entrada {
        QDate exame;             // exam date (its calendar)
        QString liberacao;       // release-date box text ("dd/mm/yyyy", or blanks and slashes)
        bool liberacaoHabilitada = true;
        Lados nodulo;            // question 1
        Lados parentes;          // question 2
        Lados radioterapia;      // question 16
        QString menarca;         // question 10, the age typed
        QString menopausa;       // question 12, the age typed
        QString radioterapiaD;   // question 16, year of the right breast
        QString radioterapiaE;   // year of the left breast
    };

    // The outcome of "Salvar": on a failure, the page (-1: stay) and control to
    // focus (the message has been shown; an empty control leaves the focus alone).
    struct Resultado {
        bool gravado = false;
        int pagina = -1;
        QString foco;
        bool limparLiberacao = false; // empty the release-date box
    };

    explicit RegrasMamografia(TDm_ZENTRA& dm) : m_dm(dm) {}

    // The whole save: required answers, date checks and assignments, then the
    // requisition and the result posted in one transaction.
    Resultado salvar(const Entrada& e);

    // The options of the screen's radio groups, caption and stored code in
    // the order shown; empty for a field without a group. Imported records
    // are held to the same codes.
    using Opcoes = QList<QPair<QString, QString>>;
    static const Opcoes& opcoes(const QString& campo);

    // Menarche and menopause share their field with their options: "01", "02"
    // and "03" are options, "00" (or "0", or empty) not informed; anything
    // else is an age typed.
    static bool codigoDeIdade(const QString& valor);

    // Stored side of the screen's rules. Each changes the record only while it
    // is in edit or insert state.

    // "Tipo de Solicitação" other than "Diagnóstico" ("3"): the clinical
    // findings of both sides cleared.
    static void aplicarSolicitacao(db::Dataset& mam);
    // "Nódulo/tumor/espessamento" of a side ('D' or 'E') unticked: its location cleared.
    static void aplicarNoduloClinico(db::Dataset& mam, QChar lado);
    // Question 9 other than "Sim": year and month of the last mammography emptied.
    static void aplicarMamografiaAnterior(db::Dataset& mam);
    // "Não fez cirurgia" ticked ("1"): the ten surgery years emptied.
    static void aplicarCirurgia(db::Dataset& mam);
    // Findings of a side: no nodule location clears size and contour; no
    // microcalcification location clears form and distribution.
    static void aplicarAchados(db::Dataset& mam, QChar lado);
    // Every rule above, as on showing the exam and on a page change.
    static void aplicarTodas(db::Dataset& mam);

    // "Imprimir Laudo": its checks, then Qry_laudo reloaded with the exam of
    // that key (liberacaoExame::preparaLaudo). Answers true when the query
    // holds the exam.
    bool preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave);

private:
    Resultado falha(Resultado r, Notifier::Kind caixa, const QString& texto, int pagina, const QString& foco);
    bool verificaObrigatorios(const Entrada& e, Resultado& r);
    void gravar();

    TDm_ZENTRA& m_dm;
};

} // namespace zentra
