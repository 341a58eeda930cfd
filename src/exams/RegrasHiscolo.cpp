/*
 * Keeps the dependent fields of a cervical histopathology result consistent, then checks and posts
 * that result with its requisition. The static rules write straight into the record they are given
 * and do nothing unless it is being edited; salvar does not run them, so they must have run before
 * it. salvar works in a fixed order: requisition into edit state, required fields, dates,
 * pathologist, posting. The first refusal shows its message and returns the page and control to
 * focus. Values already assigned by then stay in the record.
 */
#include "exams/RegrasHiscolo.h"

#include "exams/LiberacaoExame.h"

#include "common/Clock.h"
#include "common/Rotinas.h"
#include "data/DataModule.h"
#include "data/Dataset.h"

namespace zentra {

const QString RegrasHiscolo::CtlExame = QStringLiteral("Dtp_exame");
const QString RegrasHiscolo::CtlLiberacao = QStringLiteral("Edt_liberacao");
const QString RegrasHiscolo::CtlPatologista = QStringLiteral("DBLUC_patologista");
const QString RegrasHiscolo::CtlFragmentos = QStringLiteral("DBEdt_C_COM_FRAG");
const QString RegrasHiscolo::CtlBlocos = QStringLiteral("DBEdt_C_COM_BLOC");

namespace {

QString valor(db::Dataset& d, const char* campo) { return d.fieldByName(QLatin1String(campo)).asString().trimmed(); }
// For most answers "0" means not chosen, just like blank. Fields where "0" is a real answer, such
// as C_DIF_GRAU, are tested with isEmpty instead.
bool vazio(const QString& codigo) { return codigo.isEmpty() || codigo == QLatin1String("0"); }
void grava(db::Dataset& d, const char* campo, const QString& v) { d.fieldByName(QLatin1String(campo)).setAsString(v); }
// Blank or non-numeric text gives 0, which exigeInfiltracao treats as no lesion.
int codigo(db::Dataset& d, const char* campo) { return valor(d, campo).toInt(); }

// The order of the three values matters, since the same list is compared here and handed to
// findKey.
QVariantList chaveDe(db::Dataset& d)
{
    return {d.fieldByName(QStringLiteral("C_UPS")).asString(), d.fieldByName(QStringLiteral("C_EXAME")).asString(),
            d.fieldByName(QStringLiteral("C_TIPO")).asString()};
}

} // namespace

// Overwrites whatever was stored: a C_RES_TIPO of "2" becomes "1" as soon as the exam is shown in
// edit state.
void RegrasHiscolo::aplicarProcedimento(db::Dataset& histo)
{
    if (!histo.editing())
        return;
    grava(histo, "C_RES_TIPO", QStringLiteral("1"));
    grava(histo, "C_RES_LOCA", QStringLiteral("0"));
    for (const char* c : {"C_RES_TAM1", "C_RES_TAM2", "C_RES_MARG"})
        grava(histo, c, QString());
}

// Only "2" keeps the two suggestions; a blank or "0" answer clears them too.
void RegrasHiscolo::aplicarColposcopia(db::Dataset& histo)
{
    if (!histo.editing() || valor(histo, "C_COL_COLP") == QLatin1String("2"))
        return;
    grava(histo, "C_COL_PNIC", QStringLiteral("0"));
    grava(histo, "C_COL_PINV", QStringLiteral("0"));
}

// The tick arrives as an argument because it has no field here; aoMostrar derives it with
// cafMarcado.
void RegrasHiscolo::aplicarCaf(db::Dataset& histo, bool caf)
{
    if (!histo.editing() || caf)
        return;
    for (const char* c : {"C_COL_EXER", "C_COL_RCAN", "C_COL_BIOP"})
        grava(histo, c, QStringLiteral("0"));
}

void RegrasHiscolo::aplicarFragmentos(db::Dataset& histo, bool marcado)
{
    if (histo.editing() && !marcado)
        grava(histo, "C_RES_FRAG", QString());
}

void RegrasHiscolo::aplicarMaterialInsatisfatorio(db::Dataset& histo, bool marcado)
{
    if (histo.editing() && !marcado)
        grava(histo, "C_MAT_INSA", QString());
}

// Acts only on "1", the value aplicarProcedimento writes, so it has to run after that rule.
void RegrasHiscolo::aplicarLinfonodos(db::Dataset& histo)
{
    if (!histo.editing() || valor(histo, "C_RES_TIPO") != QLatin1String("1"))
        return;
    grava(histo, "C_EXT_LEXA", QString());
    grava(histo, "C_EXT_LCOMP", QString());
}

// "3" is the code of a ticked box; blank, "0" and other values count as unticked.
bool RegrasHiscolo::cafMarcado(db::Dataset& histo)
{
    for (const char* c : {"C_COL_EXER", "C_COL_RCAN", "C_COL_BIOP"})
        if (valor(histo, c) == QLatin1String("3"))
            return true;
    return false;
}

void RegrasHiscolo::aoMostrar(db::Dataset& histo)
{
    aplicarProcedimento(histo);
    // The tick is inferred from the text itself, so a stored reason is never lost here.
    aplicarMaterialInsatisfatorio(histo, !valor(histo, "C_MAT_INSA").isEmpty());
    aplicarColposcopia(histo);
    aplicarCaf(histo, cafMarcado(histo));
}

void RegrasHiscolo::aoMudarPagina(db::Dataset& histo)
{
    // The procedure rule ticks the fragments box, so the fragments stay.
    aplicarProcedimento(histo);
    aplicarLinfonodos(histo);
}

// With C_NEO_NICAR "4" the answer is true; with "3" and C_NEO_ADEN "1" it is false. The glandular
// codes are matched exactly, so "4" there does not count.
bool RegrasHiscolo::exigeInfiltracao(db::Dataset& histo)
{
    const int escamosa = codigo(histo, "C_NEO_NICAR");
    const int glandular = codigo(histo, "C_NEO_ADEN");
    return escamosa >= 4 || glandular == 2 || glandular == 3;
}

// Takes the outcome by value and changes only three members, so a limparLiberacao set by the
// caller survives.
RegrasHiscolo::Resultado RegrasHiscolo::falha(Resultado r, Notifier::Kind caixa, const QString& texto, int pagina,
                                             const QString& foco)
{
    if (caixa == Notifier::Kind::Erro)
        Msg_Erro(texto);
    else
        Msg_Informacao(texto);
    r.gravado = false;
    r.pagina = pagina;
    r.foco = foco;
    return r;
}

// The checks follow the order of the pages, and the first one to fail fills r and ends the search.
bool RegrasHiscolo::verificaCampos(Resultado& r)
{
    db::Table& histo = *m_dm.TBL_histocolo;
    const auto recusa = [&](const QString& texto, int pagina, const QString& foco = QString()) {
        r = falha(r, Notifier::Kind::Informacao, texto, pagina, foco);
        return false;
    };

    // One of four answers is enough: "3" in C_CIT_HPV, a code other than "0" in C_CIT_CIT or
    // C_CIT_GLA, or text in C_CIT_OUTR.
    if (valor(histo, "C_CIT_HPV") != QLatin1String("3") && vazio(valor(histo, "C_CIT_CIT"))
        && vazio(valor(histo, "C_CIT_GLA")) && valor(histo, "C_CIT_OUTR").isEmpty())
        return recusa(QStringLiteral("Preenchimento do campo (Resultado do exame citopatológico de encaminhamento) é "
                                     "Obrigatório!"),
                      PagResultado);
    if (vazio(valor(histo, "C_RES_TIPO")))
        return recusa(QStringLiteral("Preenchimento do campo (Tipo de procedimento cirúrgico) é Obrigatório!"),
                      PagHistopatologico);
    // "0" is "Não se aplica", an answer.
    if (valor(histo, "C_DIF_GRAU").isEmpty())
        return recusa(QStringLiteral("Preenchimento do campo (grau de diferenciação) é Obrigatório!"), PagContinuacaoI);
    if (exigeInfiltracao(histo)) {
        if (vazio(valor(histo, "C_EXT_VASC")))
            return recusa(QStringLiteral("Preenchimento do campo (Infiltração Vascular) é Obrigatório!"),
                          PagContinuacaoI);
        if (vazio(valor(histo, "C_EXT_PERI")))
            return recusa(QStringLiteral("Preenchimento do campo (Infiltração Peri-neural) é Obrigatório!"),
                          PagContinuacaoI);
    }
    // Only blank is refused, so "0" passes for fragments and for blocks.
    if (valor(histo, "C_COM_FRAG").isEmpty())
        return recusa(QStringLiteral("Preenchimento do campo (Fragmentos) é Obrigatório!"), PagContinuacaoII,
                      CtlFragmentos);
    if (valor(histo, "C_COM_BLOC").isEmpty())
        return recusa(QStringLiteral("Preenchimento do campo (Blocos) é Obrigatório!"), PagContinuacaoII, CtlBlocos);
    return true;
}

RegrasHiscolo::Resultado RegrasHiscolo::salvar(const Entrada& e)
{
    using K = Notifier::Kind;
    db::Table& histo = *m_dm.TBL_histocolo;
    db::Table& pac = *m_dm.Tbl_cadpac;
    Resultado r;
    const QDate hoje = Clock::today();

    // The requisition is edited together with the result.
    const QVariantList chave = chaveDe(histo);
    // A requisition already being edited is used without comparing keys, so the caller must have
    // it on this exam.
    if (!pac.editing()) {
        if (pac.isEmpty() || chaveDe(pac) != chave) {
            // The index name is cleared first, so that the search by the three key values does not
            // depend on an ordering chosen elsewhere.
            pac.setIndexName(QString());
            if (!pac.findKey(chave))
                return falha(r, K::Erro, QStringLiteral("Requisição do exame não encontrada."), PagResultado, QString());
        }
        pac.edit();
    }

    if (!verificaCampos(r))
        return r;

    // The same day passes: received on the 10th, an exam on the 10th is accepted and one on the
    // 11th refused. If either date is missing the comparison is skipped.
    const QDate recebimento = histo.fieldByName(QStringLiteral("D_ANA_DTREC")).asDate();
    if (recebimento.isValid() && e.exame.isValid() && e.exame > recebimento)
        return falha(r, K::Informacao,
                     QStringLiteral("Data do exame não pode ser \rmaior que a data do recebimento ")
                         + liberacaoExame::texto(recebimento) + QStringLiteral("."),
                     PagResultado, CtlExame);

    // Release date and billing slot codes.
    QDate liberacao;
    // A returned value is a refusal; none means the release date was accepted and is now in
    // liberacao. A disabled box is not named for focus.
    if (const auto f = liberacaoExame::aplicar(m_dm, histo, pac, e.liberacao, e.exame, hoje, &liberacao, liberacaoExame::DataFutura::DigitadaJunta)) {
        r.limparLiberacao = f->limparCaixa;
        return falha(r, f->caixa, f->mensagem, PagContinuacaoII, e.liberacaoHabilitada ? CtlLiberacao : QString());
    }

    if (e.exame.isValid() && e.exame > hoje)
        return falha(r, K::Informacao,
                     QStringLiteral("Data do exame não pode ser \rmaior que a data do sistema ") + liberacaoExame::texto(hoje)
                         + QStringLiteral("."),
                     PagResultado, CtlExame);
    histo.fieldByName(QStringLiteral("D_ANA_EXAME")).setAsDate(e.exame);

    // The pathologist is demanded only once there is a release date, so an unreleased result can
    // be saved without one.
    if (liberacao.isValid() && valor(histo, "C_PAT_CIC").isEmpty())
        return falha(r, K::Informacao,
                     QStringLiteral("Preenchimento do campo ") + QStringLiteral("CNPF do Patologista")
                         + QStringLiteral(" é obrigatório!"),
                     PagContinuacaoII, CtlPatologista);

    try {
        gravar();
    } catch (const db::DbError& erro) {
        // The page stays -1 and the control empty, so a database error moves no focus.
        Msg_Erro(erro.message());
        r.gravado = false;
        return r;
    }
    r.gravado = true;
    return r;
}

bool RegrasHiscolo::preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave)
{
    return liberacaoExame::preparaLaudo(m_dm, QStringLiteral("Hiscolo"), editando, chave,
                                        QStringLiteral("Não existe nenhum registro para imprimir."));
}

// Errors are not caught here; salvar turns a DbError into a message.
void RegrasHiscolo::gravar() { liberacaoExame::gravarComRequisicao(m_dm, *m_dm.TBL_histocolo, *m_dm.Tbl_cadpac); }

} // namespace zentra
