/*
 * Validates and saves a cervical cytology result and decides whether it is selected for external
 * monitoring. salvar checks the answers and dates, assigns the release, and for a released exam
 * calls selecionaMonitoramento, which either clears the questionnaire or demands that it be
 * complete. gravar then posts result and requisition and, in the same transaction, advances the
 * sampling counters in Tbl_arqmon. Selection and counting both rest on Resultado_Negativo and on
 * the open competence, so a change to either affects both steps. A refusal leaves the records in
 * edit state with nothing posted.
 */
#include "exams/RegrasCitocolo.h"

#include "exams/LiberacaoExame.h"

#include "common/Clock.h"
#include "common/Rotinas.h"
#include "data/DataModule.h"
#include "data/Dataset.h"

#include <QHash>

namespace zentra {

const QString RegrasCitocolo::CtlAno = QStringLiteral("DBEdt_C_ANM_PANO");
const QString RegrasCitocolo::CtlAdequacao = QStringLiteral("Rgp_adequacao");
const QString RegrasCitocolo::CtlColeta = QStringLiteral("Dtp_coleta");
const QString RegrasCitocolo::CtlLiberacao = QStringLiteral("Edt_liberacao");
const QString RegrasCitocolo::CtlDum = QStringLiteral("Edt_dum");
const QString RegrasCitocolo::CtlPatologista = QStringLiteral("DBLUC_patologista");

namespace {

const char* const kBenignas[] = {"C_BEM_INFLA", "C_BEM_METAS", "C_BEM_REPAR", "C_BEM_ATROF", "C_BEM_RADIA"};
const char* const kMicro[] = {"C_MIC_LACT", "C_MIC_COCO", "C_MIC_BACI", "C_MIC_CHLA", "C_MIC_ACTI",
                              "C_MIC_CAND", "C_MIC_TRICO", "C_MIC_HERP", "C_MIC_GARD"};
// The questionnaire a sampled-out negative clears, in the order the save asks for it.
struct Pergunta {
    // Field name, page to open and message travel together, so one pass over the table serves both
    // for clearing the answers and for demanding them. The message is UTF-8 and has to be read as
    // such.
    const char* campo;
    int pagina;
    const char* mensagem;
};
const Pergunta kQuestionario[] = {
    {"C_ANM_DIU", RegrasCitocolo::PagAnamnese, "O campo  usa diu? é obrigatório \rpara monitoramento externo."},
    {"C_ANM_GRAV", RegrasCitocolo::PagAnamnese, "O campo  Está Grávida? é obrigatório \rpara monitoramento externo."},
    {"C_ANM_CONC", RegrasCitocolo::PagAnamnese,
     "O campo Usa pílula anticoncepcional? é obrigatório \rpara monitoramento externo."},
    {"C_ANM_HORM", RegrasCitocolo::PagAnamnese,
     "O campo Usa hormônio/remédio...  é obrigatório \rpara monitoramento externo."},
    {"C_ANM_RADIO", RegrasCitocolo::PagAnamnese,
     "O campo Já fez tratamento por radioterapia? é obrigatório \rpara monitoramento externo."},
    {"C_ANM_RSEX", RegrasCitocolo::PagAnamnese,
     "O campo Tem ou teve algum sangramento... é obrigatório \rpara monitoramento externo."},
    {"C_ANM_MENO", RegrasCitocolo::PagAnamnese,
     "O campo Tem ou teve algum sangramento após a menopausa? é obrigatório \rpara monitoramento externo."},
    {"C_CLI_INSP", RegrasCitocolo::PagClinico, "O campo Inspeção do colo é obrigatório \rpara monitoramento externo."},
    {"C_CLI_SINA", RegrasCitocolo::PagClinico,
     "O campo Sinais sugestivos de doenças... é obrigatório \rpara monitoramento externo."},
};

QString valor(db::Dataset& d, const char* campo) { return d.fieldByName(QLatin1String(campo)).asString().trimmed(); }
// Only an empty code or a single "0" is unanswered here; a longer code made of zeros counts as an
// answer.
bool vazio(const QString& codigo) { return codigo.isEmpty() || codigo == QLatin1String("0"); }
void grava(db::Dataset& d, const char* campo, const QString& v) { d.fieldByName(QLatin1String(campo)).setAsString(v); }

// Year and month as six digits, so 15/03/2024 gives "202403"; releases are matched to the open
// competence by comparing this text.
QString competenciaDe(const QDate& d) { return d.toString(QStringLiteral("yyyyMM")); }

// The screen's radio groups and adequacy reasons: caption and stored code, in
// the order shown.
RegrasCitocolo::Opcoes op(std::initializer_list<std::pair<const char*, const char*>> l)
{
    RegrasCitocolo::Opcoes o;
    // Captions carry accents and are decoded as UTF-8, while the codes are plain digits.
    for (const auto& [rotulo, codigo] : l)
        o.append({QString::fromUtf8(rotulo), QString::fromLatin1(codigo)});
    return o;
}

const QHash<QString, RegrasCitocolo::Opcoes>& tabelaOpcoes()
{
    // Built on the first call and kept until the program ends, which is what lets opcoes hand out
    // references into it.
    static const QHash<QString, RegrasCitocolo::Opcoes> t = [] {
        const auto simNaoNaoSabe = op({{"Sim", "3"}, {"Não", "1"}, {"Não sabe", "2"}});
        const auto simNao = op({{"Sim", "3"}, {"Não", "1"}});
        QHash<QString, RegrasCitocolo::Opcoes> h{
            {QStringLiteral("C_ANM_PREV"), op({{"Sim. Quando fez o último exame ?", "3"}, {"Não", "1"}, {"Não Sabe", "2"}})},
            {QStringLiteral("C_ANM_RSEX"), op({{"Sim", "3"}, {"Não/não sabe/não lembra", "1"}})},
            {QStringLiteral("C_ANM_MENO"), op({{"Sim", "3"}, {"Não/não sabe/não lembra/não está na menopausa", "1"}})},
            {QStringLiteral("C_CLI_INSP"), op({{"Normal", "1"},
                                               {"Alterado", "2"},
                                               {"Ausente (anomalias congênitas ou retirado cirurgicamente)", "3"},
                                               {"Colo não visualizado", "4"}})},
            {QStringLiteral("C_CLI_SINA"), simNao},
            {QStringLiteral("C_ESC_ESCA"), op({{"Atipias de significado indeterminado", "1"},
                                               {"NIC I (Displasia Leve)", "2"},
                                               {"NIC II (Displasia Moderada)", "3"},
                                               {"NIC III (Displasia Acentuada/ Carcinoma in situ)", "4"},
                                               {"Carcinoma Escamoso Invasivo", "5"}})},
            {QStringLiteral("C_GLA_GLAN"), op({{"Atipias de significado indeterminado", "1"},
                                               {"Adenocarcinoma in situ", "2"},
                                               {"Adenocarcinoma invasor", "3"}})},
        };
        // These questions share the same three answers, so one list is inserted for them all.
        for (const char* c : {"C_ANM_DIU", "C_ANM_GRAV", "C_ANM_CONC", "C_ANM_HORM", "C_ANM_RADIO"})
            h.insert(QLatin1String(c), simNaoNaoSabe);
        return h;
    }();
    return t;
}


} // namespace

const RegrasCitocolo::Opcoes& RegrasCitocolo::opcoes(const QString& campo)
{
    // An unknown field gets a reference to this lasting empty list, so the caller can loop over it
    // without a test. The lookup is case-sensitive.
    static const Opcoes nenhuma;
    const auto& t = tabelaOpcoes();
    const auto it = t.constFind(campo);
    return it == t.cend() ? nenhuma : *it;
}

// The second digit of a reason code repeats its class, "33x" for class 3 and "34x" for class 4,
// which is how classeAdequacao gets the class back from the stored code. A new reason must keep
// that form. Other classes have no reasons and give an empty list.
const RegrasCitocolo::Opcoes& RegrasCitocolo::motivos(int classe)
{
    static const Opcoes limitado = op({{"ausência de dados clínicos (idade e dum)", "331"},
                                       {"presença de sangue", "332"},
                                       {"purulento", "333"},
                                       {"áreas espessas", "334"},
                                       {"dessecamento", "335"},
                                       {"ausência de celulas endocervicais", "336"},
                                       {"outras causas", "337"}});
    static const Opcoes insatisfatorio = op({{"sem identificação da lâmina ou identificação errada", "341"},
                                             {"identificação da lâmina não coincide com a do formulário", "342"},
                                             {"material escasso ou hemorrágico", "343"},
                                             {"dessecamento", "344"},
                                             {"áreas espessas", "345"},
                                             {"esfregaço purulento", "346"},
                                             {"lâmina danificada ou ausente", "347"},
                                             {"outras causas", "348"}});
    static const Opcoes nenhum;
    return classe == 3 ? limitado : classe == 4 ? insatisfatorio : nenhum;
}

// "336" gives 3 and "320" gives 2. A code that is too short, starts with another digit or has a
// second digit outside 2 to 4 gives 0, meaning no class chosen; a letter there has the digit value
// -1 and ends the same way.
int RegrasCitocolo::classeAdequacao(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.size() < 2 || c.at(0) != QLatin1Char('3'))
        return 0;
    const int k = c.at(1).digitValue();
    return (k >= 2 && k <= 4) ? k : 0;
}

// Negative means no HPV mark, no squamous or glandular code, no other neoplasm text and material
// that is not unsatisfactory. Benign changes and microbiology do not count against it, nor is
// C_RES_NORM consulted. It reads the record, so the adequacy must be written there before the
// call.
bool RegrasCitocolo::Resultado_Negativo(db::Dataset& cito)
{
    return classeAdequacao(valor(cito, "C_RES_ADEQ")) != 4 && valor(cito, "C_ESC_HPV") != QLatin1String("3")
           && vazio(valor(cito, "C_ESC_ESCA")) && vazio(valor(cito, "C_GLA_GLAN"))
           && valor(cito, "C_NEO_MALI").isEmpty();
}

void RegrasCitocolo::aplicarAdequacao(db::Dataset& cito, int classe)
{
    if (!cito.editing())
        return;
    // Class 2 has no reasons to choose from, so its code is complete at once; classes 3 and 4 get
    // theirs from the chosen reason.
    if (classe == 2) {
        grava(cito, "C_RES_ADEQ", QStringLiteral("320"));
        return;
    }
    if (classe != 4)
        return;
    // Unsatisfactory material supports no finding, so the normal mark, benign changes,
    // microbiology and cell alterations are all emptied. Codes become "0" and texts become empty.
    grava(cito, "C_RES_NORM", QStringLiteral("0"));
    for (const char* c : kBenignas)
        grava(cito, c, QStringLiteral("0"));
    for (const char* c : kMicro)
        grava(cito, c, QStringLiteral("0"));
    for (const char* c : {"C_ESC_HPV", "C_ESC_ESCA", "C_GLA_GLAN", "C_CEL_ENDO"})
        grava(cito, c, QStringLiteral("0"));
    for (const char* c : {"C_BEM_OUTR", "C_MIC_OUTR", "C_NEO_MALI"})
        grava(cito, c, QString());
}

// Empties what contradicts a normal result: benign changes, cell alterations and their texts.
// Microbiology, the endometrial cell code and the normal mark itself are left as they are.
void RegrasCitocolo::aplicarNormal(db::Dataset& cito)
{
    if (!cito.editing())
        return;
    for (const char* c : kBenignas)
        grava(cito, c, QStringLiteral("0"));
    for (const char* c : {"C_ESC_HPV", "C_ESC_ESCA", "C_GLA_GLAN"})
        grava(cito, c, QStringLiteral("0"));
    grava(cito, "C_BEM_OUTR", QString());
    grava(cito, "C_NEO_MALI", QString());
}

// Condenses the findings into five flags, where "3" is the code of a marked box. gravar reads
// flags of this kind from e.marcas, and a single one set there keeps the exam from advancing the
// counters.
MarcasAnteriores RegrasCitocolo::marcasDoRegistro(db::Dataset& cito)
{
    MarcasAnteriores m;
    m.normal = valor(cito, "C_RES_NORM") == QLatin1String("3");
    for (const char* c : kBenignas)
        m.benignas = m.benignas || valor(cito, c) == QLatin1String("3");
    for (const char* c : kMicro)
        m.micro = m.micro || valor(cito, c) == QLatin1String("3");
    m.microOutros = !valor(cito, "C_MIC_OUTR").isEmpty();
    m.benignaOutros = !valor(cito, "C_BEM_OUTR").isEmpty();
    return m;
}

// "2" is the flag selecionaMonitoramento gives to a negative chosen for monitoring.
bool RegrasCitocolo::bloqueado(db::Dataset& cito) { return valor(cito, "C_FLG_EXT") == QLatin1String("2"); }

QString RegrasCitocolo::competenciaAberta()
{
    db::Table* cfg = m_dm.TBL_CFGCAM;
    if (!cfg->active())
        cfg->open();
    cfg->first();
    // Without a configuration row the answer is empty, which equals no six-digit month, so no
    // release is then taken as belonging to the open competence.
    if (cfg->isEmpty())
        return QString();
    const QString comp = valor(*cfg, "C_CFG_COMP");
    const QString exp = valor(*cfg, "C_CFG_EXP");
    // While C_CFG_EXP is empty or "0" the configured month itself is open; otherwise the month is
    // derived from it by Competencia_Anterior.
    return vazio(exp) ? comp : Competencia_Anterior(comp, -1);
}

RegrasCitocolo::Resultado RegrasCitocolo::falha(Resultado r, Notifier::Kind caixa, const QString& texto, int pagina,
                                               const QString& foco)
{
    // Kinds without a case of their own are shown as information.
    switch (caixa) {
    case Notifier::Kind::Erro: Msg_Erro(texto); break;
    case Notifier::Kind::Simples: Msg_Simples(texto); break;
    case Notifier::Kind::Alerta: Msg_Alerta(texto); break;
    default: Msg_Informacao(texto); break;
    }
    r.gravado = false;
    r.pagina = pagina;
    r.foco = foco;
    return r;
}

// The input is taken by value because selecionaMonitoramento may empty its last-period date and
// questionnaire flag, and gravar must see the changed copy while the caller's data stays
// untouched.
RegrasCitocolo::Resultado RegrasCitocolo::salvar(Entrada e)
{
    using K = Notifier::Kind;
    db::Table& cito = *m_dm.TBL_citocolo;
    db::Table& pac = *m_dm.Tbl_cadpac;
    Resultado r;
    const QDate hoje = Clock::today();

    // Q1 and its year.
    const QString ano = valor(cito, "C_ANM_PANO");
    if (valor(cito, "C_ANM_PREV") == QLatin1String("3") && ano.isEmpty())
        return falha(r, K::Informacao,
                     QStringLiteral("O campo  ano é obrigatório quando a\rpergunta Fez preventivo tem como resposta Sim."),
                     PagAnamnese, CtlAno);
    // An empty year is fine unless the first question was answered "Sim", tested just above. A
    // typed year is checked whatever that answer was.
    if (!ano.isEmpty()) {
        // toInt returns 0 for text that is not a number, so only ok tells "20a4" from a real zero.
        bool ok = false;
        const int n = ano.toInt(&ok);
        if (!ok)
            return falha(r, K::Informacao, QStringLiteral("O campo  ano deve conter somente números."), PagAnamnese,
                         CtlAno);
        if (n > hoje.year())
            return falha(r, K::Informacao, QStringLiteral("O campo  ano não pode ser \r maior que o ano corrente."),
                         PagAnamnese, CtlAno);
    }

    // The requisition is edited together with the result.
    const QVariantList chave{cito.fieldByName(QStringLiteral("C_UPS")).asString(),
                             cito.fieldByName(QStringLiteral("C_EXAME")).asString(),
                             cito.fieldByName(QStringLiteral("C_TIPO")).asString()};
    // A requisition left in edit state by a refused save is used as it stands; otherwise it is
    // located by the full key and opened for editing, since the release step writes to it.
    if (!pac.editing()) {
        if (pac.isEmpty() || pac.fieldByName(QStringLiteral("C_UPS")).asString() != chave[0].toString()
            || pac.fieldByName(QStringLiteral("C_EXAME")).asString() != chave[1].toString()
            || pac.fieldByName(QStringLiteral("C_TIPO")).asString() != chave[2].toString()) {
            // The three-part key fits only the primary index, so any other order is dropped before
            // the search.
            pac.setIndexName(QString());
            if (!pac.findKey(chave))
                return falha(r, K::Erro, QStringLiteral("Requisição do exame não encontrada."), PagAnamnese, QString());
        }
        pac.edit();
    }

    // Adequacy of the material.
    if (e.classe == 0 || ((e.classe == 3 || e.classe == 4) && e.motivo.isEmpty()))
        return falha(r, K::Informacao, QStringLiteral("Preenchimento do campo (adequabilidade do material) é Obrigatório!"),
                     PagResultado, CtlAdequacao);
    // Stored this early because Resultado_Negativo, called further on, reads the class from this
    // field. Class 3 or 4 always has a reason by now.
    grava(cito, "C_RES_ADEQ", e.classe == 2 ? QStringLiteral("320") : e.motivo);

    const QDate recebimento = cito.fieldByName(QStringLiteral("D_CIT_DTREC")).asDate();
    // Collection on the day of receipt passes; only a later one is refused, and a missing date
    // skips the comparison.
    if (recebimento.isValid() && e.coleta.isValid() && e.coleta > recebimento)
        return falha(r, K::Informacao,
                     QStringLiteral("Data da coleta não pode ser \rmaior que a data do recebimento ")
                         + liberacaoExame::texto(recebimento) + QStringLiteral("."),
                     PagClinico, CtlColeta);

    // Release date and billing slot codes.
    QDate liberacao;
    // The collection date stands in for the exam date, so a release earlier than the collection is
    // refused there.
    if (const auto f = liberacaoExame::aplicar(m_dm, cito, pac, e.liberacao, e.coleta, hoje, &liberacao)) {
        // Copied before falha is called, since falha returns its own copy of r.
        r.limparLiberacao = f->limparCaixa;
        return falha(r, f->caixa, f->mensagem, PagResultadoCont, e.liberacaoHabilitada ? CtlLiberacao : QString());
    }

    if (e.coleta.isValid() && e.coleta > hoje)
        return falha(r, K::Informacao,
                     QStringLiteral("Data da coleta não pode ser \rmaior que a data do sistema ") + liberacaoExame::texto(hoje)
                         + QStringLiteral("."),
                     PagClinico, CtlColeta);
    const QDate dum = liberacaoExame::data(e.dum);
    // With "does not know" marked, whatever is typed in the date box is ignored.
    if (!e.dumNaoSabe && dum.isValid() && dum > hoje)
        return falha(r, K::Informacao,
                     QStringLiteral("Data da última mestruação não pode ser \rmaior que a data do sistema ")
                         + liberacaoExame::texto(hoje) + QStringLiteral("."),
                     PagAnamnese, CtlDum);
    cito.fieldByName(QStringLiteral("D_CIT_EXAME")).setAsDate(e.coleta);

    // Without a release date no pathologist is required, the monitoring flag is left as it is and
    // gravar counts nothing, so an unfinished result can still be saved.
    if (liberacao.isValid()) {
        if (valor(cito, "C_PAT_CIC").isEmpty())
            return falha(r, K::Informacao,
                         QStringLiteral("Preenchimento do campo ") + QStringLiteral("CPF do Patologista")
                             + QStringLiteral(" é obrigatório!"),
                         PagResultadoCont, CtlPatologista);
        // This needs the adequacy already in the record and may change both e and r. On false, r
        // already holds the refusal.
        if (!selecionaMonitoramento(e, r, liberacao))
            return r;
    }

    try {
        gravar(e, liberacao);
    } catch (const db::DbError& erro) {
        Msg_Erro(erro.message());
        r.gravado = false;
        return r;
    }
    r.gravado = true;
    return r;
}

// Answers true when the save may go on, selected or not, and false when the exam is selected but
// its questionnaire is incomplete. It only reads the counters; gravar advances them once the
// result is really posted.
bool RegrasCitocolo::selecionaMonitoramento(Entrada& e, Resultado& r, const QDate& liberacao)
{
    db::Table& cito = *m_dm.TBL_citocolo;
    db::Table& arq = *m_dm.Tbl_arqmon;
    if (!arq.active())
        arq.open();
    arq.refresh(); // the counters as the other stations left them
    arq.first();
    const int sel = arq.fieldByName(QStringLiteral("C_REGSEL")).asInteger();
    const int atu = arq.fieldByName(QStringLiteral("C_REGATU")).asInteger();

    const bool negativo = Resultado_Negativo(cito);
    // A negative is passed over unless it is the one that would bring C_REGATU up to C_REGSEL.
    // With C_REGSEL 10 and C_REGATU 4, 5 differs from 10 and it is passed over; with C_REGATU 9 it
    // is selected. A negative C_REGSEL selects every negative, and 0 with C_REGATU 0 selects none.
    // Results that are not negative skip this test.
    if (negativo && atu + 1 != sel && sel >= 0) {
        grava(cito, "C_FLG_EXT", QStringLiteral("0"));
        for (const Pergunta& p : kQuestionario)
            grava(cito, p.campo, QStringLiteral("0"));
        cito.fieldByName(QStringLiteral("C_ANM_DMEST")).clear();
        // gravar writes the last-period date from e, so it has to be emptied here as well or the
        // field just cleared would be filled again.
        e.dum.clear();
        e.dumNaoSabe = false;
        e.questionario = false;
        r.desabilitarQuestionario = true;
        r.limparDum = true;
        return true;
    }
    // "1" marks a result selected because it is not negative, "2" a negative picked by the
    // sampling, which is the value bloqueado looks for.
    grava(cito, "C_FLG_EXT", negativo ? QStringLiteral("2") : QStringLiteral("1"));
    // A negative released outside the open competence drops out of monitoring, but its
    // questionnaire answers are kept, unlike those of a negative passed over above.
    if (negativo && competenciaDe(liberacao) != competenciaAberta()) {
        grava(cito, "C_FLG_EXT", QStringLiteral("0"));
        return true;
    }

    if (!e.questionario) {
        // Set before falha so that it is part of the copy returned. The screen is asked to open
        // the questionnaire, and the next save with it enabled goes on to check the answers.
        r.habilitarQuestionario = true;
        r = falha(r, Notifier::Kind::Simples,
              QStringLiteral("Este exame foi selecionado para monitoramento externo,\rfavor preencher os campos "
                             "obrigatórios."),
                  PagAnamnese, ctlCampo(QStringLiteral("C_ANM_DIU")));
        return false;
    }
    // Stops at the first unanswered question, so its page and control are the ones shown.
    for (const Pergunta& p : kQuestionario) {
        if (vazio(valor(cito, p.campo))) {
            r = falha(r, Notifier::Kind::Informacao, QString::fromUtf8(p.mensagem), p.pagina,
                      ctlCampo(QLatin1String(p.campo)));
            return false;
        }
    }
    // Either a valid date or the "does not know" mark satisfies the last question.
    if (!e.dumNaoSabe && !liberacaoExame::data(e.dum).isValid()) {
        r = falha(r, Notifier::Kind::Informacao,
                  QStringLiteral("O campo Data da última menstruação/regra:  é obrigatório \rpara monitoramento externo."),
                  PagAnamnese, CtlDum);
        return false;
    }
    return true;
}

// Posts everything in one transaction. The decision to count is taken before posting, from the
// record as edited, and the counters themselves are touched only inside the transaction.
void RegrasCitocolo::gravar(const Entrada& e, const QDate& liberacao)
{
    db::Table& cito = *m_dm.TBL_citocolo;
    db::Table& pac = *m_dm.Tbl_cadpac;
    db::Table& arq = *m_dm.Tbl_arqmon;

    const QDate dum = liberacaoExame::data(e.dum);
    // Three cases: a valid date is stored, "does not know" clears the field, and an empty or
    // unreadable date without that mark leaves the field as it was.
    if (dum.isValid() && !e.dumNaoSabe)
        cito.fieldByName(QStringLiteral("C_ANM_DMEST")).setAsDate(dum);
    else if (e.dumNaoSabe)
        cito.fieldByName(QStringLiteral("C_ANM_DMEST")).clear();

    // Counted only when none of the flags in e.marcas is set, the exam is released, the result is
    // negative and the release falls in the open competence. One flag is enough to stop it, so an
    // exam that came in with findings is not counted.
    const bool conta = !(e.marcas.normal || e.marcas.benignas || e.marcas.microOutros || e.marcas.micro
                         || e.marcas.benignaOutros)
                       && liberacao.isValid() && Resultado_Negativo(cito)
                       && competenciaDe(liberacao) == competenciaAberta();

    // A newly released negative of the open competence advances the sampling
    // counters, read again inside the saving transaction: a count another
    // station made since is never lost, and a missing row is made (0, 0).
    auto contaNegativo = [&] {
        if (!conta)
            return;
        if (!arq.active())
            arq.open();
        // selecionaMonitoramento read these counters earlier, outside the transaction, so they are
        // read again before being increased.
        arq.refresh();
        if (arq.isEmpty()) {
            arq.append();
            arq.fieldByName(QStringLiteral("C_REGSEL")).setAsInteger(0);
            arq.fieldByName(QStringLiteral("C_REGATU")).setAsInteger(0);
            arq.post();
        }
        arq.first();
        const int sel = arq.fieldByName(QStringLiteral("C_REGSEL")).asInteger();
        // Zero means there is no sampling in force, so nothing is counted; a row just created
        // above ends here too.
        if (sel == 0)
            return;
        arq.edit();
        // A negative C_REGSEL is itself the counter and climbs towards zero, from -3 to -2, so the
        // stretch in which every negative is selected ends by itself. A positive one stays fixed
        // while C_REGATU grows, from 4 to 5.
        if (sel < 0)
            arq.fieldByName(QStringLiteral("C_REGSEL")).setAsInteger(sel + 1);
        else
            arq.fieldByName(QStringLiteral("C_REGATU")).setAsInteger(arq.fieldByName(QStringLiteral("C_REGATU")).asInteger() + 1);
        arq.post();
    };
    // The counting runs after both posts and before the commit, so a failure in it undoes the
    // result and the requisition too.
    liberacaoExame::gravarComRequisicao(m_dm, cito, pac, contaNegativo, [&] {
        // The failure may have come between edit and post, so a pending change is dropped first;
        // the refresh then replaces the increased count with the stored one.
        if (arq.editing())
            arq.cancel();
        arq.refresh();
    });
}

// Uses the shared checks with this result's table, so an exam with unsaved changes or without a
// stored release date is not printed.
bool RegrasCitocolo::preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave)
{
    return liberacaoExame::preparaLaudo(m_dm, QStringLiteral("Citcolo"), editando, chave,
                                        QStringLiteral("Não existe nenhum registro para imprimir."));
}

} // namespace zentra
