/*
 * Translates between the choices of the mammography screen and their stored codes, clears fields
 * that depend on another answer, and saves the result with its requisition. The option table gives
 * each radio group its captions and codes, while codigoLados and ladosDoCodigo turn a group of
 * boxes into one code and back. The aplicar rules edit the record directly and are not run by
 * salvar, so they must be applied beforehand. salvar checks required answers and dates before it
 * assigns the typed ages, and writes the box codes last, just before posting. A refusal stops it
 * at once and leaves earlier assignments in the record.
 */
#include "exams/RegrasMamografia.h"

#include "exams/LiberacaoExame.h"

#include "common/Clock.h"
#include "common/Rotinas.h"
#include "data/DataModule.h"
#include "data/Dataset.h"

#include <QHash>

namespace zentra {

// These strings go back in Resultado::foco as the names of screen controls, so renaming a control
// means changing its string here as well.
const QString RegrasMamografia::CtlParentes = QStringLiteral("Gbx_parentes");
const QString RegrasMamografia::CtlMenarca = QStringLiteral("Edt_menarca");
const QString RegrasMamografia::CtlCategoriaD = QStringLiteral("DBRgp_C_CON_DCATE");
const QString RegrasMamografia::CtlCategoriaE = QStringLiteral("DBRgp_C_CON_ECATE");
const QString RegrasMamografia::CtlExame = QStringLiteral("Dtp_exame");
const QString RegrasMamografia::CtlLiberacao = QStringLiteral("Edt_liberacao");
const QString RegrasMamografia::CtlMedico = QStringLiteral("DBLUC_medico");

namespace {

QString valor(db::Dataset& d, const QString& campo) { return d.fieldByName(campo).asString().trimmed(); }
// "0" is the stored form of an option group with nothing chosen, so it counts as unanswered along
// with blank.
bool vazio(const QString& codigo) { return codigo.isEmpty() || codigo == QLatin1String("0"); }
void grava(db::Dataset& d, const QString& campo, const QString& v) { d.fieldByName(campo).setAsString(v); }
// Builds the field name of one breast: "C_ACH_", 'D' and "NOD" give C_ACH_DNOD. 'D' is the right
// side and 'E' the left.
QString campoLado(const char* antes, QChar lado, const char* depois)
{
    return QString::fromLatin1(antes) + lado + QString::fromLatin1(depois);
}

// Comparison and findKey both use this list, so its order must stay that of the key.
QVariantList chaveDe(db::Dataset& d)
{
    return {d.fieldByName(QStringLiteral("C_UPS")).asString(), d.fieldByName(QStringLiteral("C_EXAME")).asString(),
            d.fieldByName(QStringLiteral("C_TIPO")).asString()};
}


// The screen's radio groups, by field: caption and stored code, in the order shown.
RegrasMamografia::Opcoes op(std::initializer_list<std::pair<const char*, const char*>> l)
{
    RegrasMamografia::Opcoes o;
    // Captions hold accented letters and must be read as UTF-8; read as Latin-1, "Não" would come
    // out garbled. The codes are plain ASCII.
    for (const auto& [rotulo, codigo] : l)
        o.append({QString::fromUtf8(rotulo), QString::fromLatin1(codigo)});
    return o;
}

// Built once, on the first call, and kept until the program ends, which is why opcoes can hand out
// references into it.
const QHash<QString, RegrasMamografia::Opcoes>& tabelaOpcoes()
{
    static const QHash<QString, RegrasMamografia::Opcoes> t = [] {
        const auto simNao = op({{"Sim", "3"}, {"Não", "1"}});
        const auto simNaoNaoSabe = op({{"Sim", "3"}, {"Não", "1"}, {"Não sabe", "2"}});
        const auto localClinica = op({{"QSE", "1"}, {"QSI", "2"}, {"QIE", "3"}, {"QII", "4"}, {"Retroareolar", "5"},
                                      {"Prolongamento axilar", "6"}});
        // Not interchangeable with the clinical list: "6" is "Prolongamento axilar" there but
        // "Região Central" here, where "Prolongamento axilar" is "7".
        const auto localAchado = op({{"QSE", "1"}, {"QSI", "2"}, {"QIE", "3"}, {"QII", "4"}, {"Retroareolar", "5"},
                                     {"Região Central", "6"}, {"Prolongamento axilar", "7"}});
        const auto categorias = op({{"Categoria 1 - Mamografia normal", "1"},
                                    {"Categoria 2 - Achados mamográficos benignos", "2"},
                                    {"Categoria 3 - Achados mamográficos provavelmente benignos", "3"},
                                    {"Categoria 4 - Achados mamográficos suspeitos", "4"},
                                    {"Categoria 5 - Achados mamográficos altamente suspeitos", "5"}});
        // C_RAD_MESTR and C_RAD_MENOP hold either one of these two-digit option codes or an age
        // typed by the user, so "02" means "Não sabe" while "12" is an age. In C_CON_FILM the code
        // "9" stands for more than eight films, not for nine.
        QHash<QString, RegrasMamografia::Opcoes> h{
            {QStringLiteral("C_ANM_PREV"), op({{"Sim ", "3"}, {"Não", "1"}, {"Não sabe", "2"}})},
            {QStringLiteral("C_ANM_PALPM"), simNao},
            {QStringLiteral("C_ANM_EXAP"), op({{"Sim", "3"}, {"Nunca foram examinadas anteriormente", "1"}})},
            {QStringLiteral("C_CLI_SOLIC"), op({{"Diagnóstico", "3"}, {"Rastreamento (grupo de risco)", "1"},
                                                {"Rastreamento (grupo de 50 a 69 anos)", "2"}})},
            {QStringLiteral("C_RAD_MAM"), simNaoNaoSabe},
            {QStringLiteral("C_RAD_MESTR"), op({{"Não sabe", "02"}, {"Nunca mestruou", "01"}})},
            {QStringLiteral("C_RAD_MENOP"), op({{"Não sabe", "02"}, {"Ainda mestrua", "03"}})},
            {QStringLiteral("C_RAD_GRAV"), simNaoNaoSabe},
            {QStringLiteral("C_RAD_HORM"), simNaoNaoSabe},
            {QStringLiteral("C_CON_FILM"), op({{"2", "2"}, {"4", "4"}, {"6", "6"}, {"8", "8"}, {">8", "9"}})},
            {QStringLiteral("C_CON_DCATE"), categorias},
            {QStringLiteral("C_CON_ECATE"), categorias},
        };
        // Adds the groups that exist once per breast, with the same captions and codes for both
        // sides.
        for (const QChar lado : {QLatin1Char('D'), QLatin1Char('E')}) {
            const bool direita = lado == QLatin1Char('D');
            h.insert(campoLado("C_CLI_", lado, "DES"), op({{"Cristalina", "1"}, {"Hemorrágica", "2"}}));
            h.insert(campoLado("C_CLI_", lado, "LOC"), localClinica);
            h.insert(campoLado("C_CLI_", lado, "LINS"), op({{"Axilar", "1"}, {"Supraclavicular", "2"}}));
            h.insert(campoLado("C_ACH_", lado, "PADR"), op({{"denso", "1"}, {"adiposo", "2"}, {"Predominante denso", "3"},
                                                            {"Predominante adiposo", "4"}}));
            // The stored code of these five findings is the location where each was seen, so any
            // code from "1" to "7" also says that the finding is present.
            for (const char* f : {"NOD", "MICR", "DENS", "DILA", "DIST"})
                h.insert(campoLado("C_ACH_", lado, f), localAchado);
            // The left size and contour carry an extra "D" in their names.
            h.insert(direita ? QStringLiteral("C_ACH_DTAM") : QStringLiteral("C_ACH_EDTAM"),
                     op({{"<10 mm", "1"}, {"11-20 mm", "2"}, {"21- 50 mm", "3"}, {">50 mm", "4"}}));
            h.insert(direita ? QStringLiteral("C_ACH_DCONT") : QStringLiteral("C_ACH_EDCONT"),
                     op({{"Regular", "1"}, {"Lobulado", "2"}, {"Irrigular", "3"}, {"Espiculado", "4"}}));
            h.insert(campoLado("C_ACH_", lado, "FORM"),
                     op({{"Monomórficas", "1"}, {"Pleomorfismo Incip.", "2"}, {"Pleomórficas", "3"}}));
            h.insert(campoLado("C_ACH_", lado, "DISTR"),
                     op({{"Agrupadas", "1"}, {"Segmento mamário", "2"}, {"Trajeto ductal", "3"}}));
            h.insert(campoLado("C_ACH_", lado, "AXIL"),
                     op({{"Normais", "1"}, {"Aumentados", "2"}, {"Densos", "3"}, {"Confluentes", "4"}}));
            h.insert(campoLado("C_ACH_", lado, "LDES"), simNao);
        }
        return h;
    }();
    return t;
}

} // namespace

// The name must match exactly. A field without a group gets a shared empty list, so the returned
// reference is valid in either case.
const RegrasMamografia::Opcoes& RegrasMamografia::opcoes(const QString& campo)
{
    static const Opcoes nenhuma;
    const auto& t = tabelaOpcoes();
    const auto it = t.constFind(campo);
    return it == t.cend() ? nenhuma : *it;
}

// The order of the tests sets the priority: a "Sim" box wins over "Não", and "Não" over "Não
// sabe". The first box together with "Não" gives "4", both "Sim" boxes give "6", and no box at all
// gives "0".
QString RegrasMamografia::codigoLados(const Lados& l)
{
    if (l.primeiro && l.segundo)
        return QStringLiteral("6");
    if (l.primeiro)
        return QStringLiteral("4");
    if (l.segundo)
        return QStringLiteral("5");
    if (l.nao)
        return QStringLiteral("1");
    if (l.naoSabe)
        return QStringLiteral("2");
    return QStringLiteral("0");
}

// Reverses codigoLados for consistent groups: "6" checks both "Sim" boxes and "5" only the second.
// Boxes that lost by priority do not come back, and "0", blank or an unknown code checks none.
RegrasMamografia::Lados RegrasMamografia::ladosDoCodigo(const QString& codigo)
{
    Lados l;
    const QString c = codigo.trimmed();
    l.primeiro = c == QLatin1String("6") || c == QLatin1String("4");
    l.segundo = c == QLatin1String("6") || c == QLatin1String("5");
    l.nao = c == QLatin1String("1");
    l.naoSabe = c == QLatin1String("2");
    return l;
}

// Tells an option code from a typed age: "03" is a code, "48" is an age. Blank, "0" and "00" count
// as codes because they hold no age. The comparison is by text, so "3" without its leading zero is
// taken as an age.
bool RegrasMamografia::codigoDeIdade(const QString& valor)
{
    const QString v = valor.trimmed();
    return v.isEmpty() || v == QLatin1String("0") || v == QLatin1String("00") || v == QLatin1String("01")
           || v == QLatin1String("02") || v == QLatin1String("03");
}

// Only a diagnostic request ("3") keeps the clinical findings. A screening request, or none chosen
// yet, resets five fields on each side.
void RegrasMamografia::aplicarSolicitacao(db::Dataset& mam)
{
    if (!mam.editing() || valor(mam, QStringLiteral("C_CLI_SOLIC")) == QLatin1String("3"))
        return;
    for (const QChar lado : {QLatin1Char('D'), QLatin1Char('E')})
        for (const char* c : {"LESP", "DES", "NOD", "LOC", "LINS"})
            grava(mam, campoLado("C_CLI_", lado, c), QStringLiteral("0"));
}

// The location is kept only while the nodule field holds "3"; blank and "0" clear it as well.
void RegrasMamografia::aplicarNoduloClinico(db::Dataset& mam, QChar lado)
{
    if (mam.editing() && valor(mam, campoLado("C_CLI_", lado, "NOD")) != QLatin1String("3"))
        grava(mam, campoLado("C_CLI_", lado, "LOC"), QStringLiteral("0"));
}

// Without a "Sim" ("3") about an earlier mammogram its two details are emptied. They become blank
// rather than "0", unlike the option groups.
void RegrasMamografia::aplicarMamografiaAnterior(db::Dataset& mam)
{
    if (!mam.editing() || valor(mam, QStringLiteral("C_RAD_MAM")) == QLatin1String("3"))
        return;
    grava(mam, QStringLiteral("C_RAD_MAMA"), QString());
    grava(mam, QStringLiteral("C_RAD_MAMM"), QString());
}

// Works the other way round from the rules above: it clears only on an explicit "1", so an
// unanswered question leaves the ten surgery fields as they are.
void RegrasMamografia::aplicarCirurgia(db::Dataset& mam)
{
    if (!mam.editing() || valor(mam, QStringLiteral("C_RAD_CIRUR")) != QLatin1String("1"))
        return;
    for (const char* c : {"C_RAD_BIOD", "C_RAD_BIOE", "C_RAD_CONSD", "C_RAD_CONSE", "C_RAD_DISSD", "C_RAD_DISSE",
                          "C_RAD_MASTD", "C_RAD_MASTE", "C_RAD_PLASD", "C_RAD_PLASE"})
        grava(mam, QLatin1String(c), QString());
}

// A nodule location governs size and contour, and a microcalcification location governs form and
// distribution. With C_ACH_ENOD at "0", C_ACH_EDTAM and C_ACH_EDCONT are set to "0", while the
// right side is not touched.
void RegrasMamografia::aplicarAchados(db::Dataset& mam, QChar lado)
{
    if (!mam.editing())
        return;
    // The left size and contour fields carry an extra "D" in their names.
    const bool direita = lado == QLatin1Char('D');
    if (vazio(valor(mam, campoLado("C_ACH_", lado, "NOD")))) {
        grava(mam, direita ? QStringLiteral("C_ACH_DTAM") : QStringLiteral("C_ACH_EDTAM"), QStringLiteral("0"));
        grava(mam, direita ? QStringLiteral("C_ACH_DCONT") : QStringLiteral("C_ACH_EDCONT"), QStringLiteral("0"));
    }
    if (vazio(valor(mam, campoLado("C_ACH_", lado, "MICR")))) {
        grava(mam, campoLado("C_ACH_", lado, "FORM"), QStringLiteral("0"));
        grava(mam, campoLado("C_ACH_", lado, "DISTR"), QStringLiteral("0"));
    }
}

void RegrasMamografia::aplicarTodas(db::Dataset& mam)
{
    // For a request other than diagnostic this already resets the nodule and its location on both
    // sides, so the nodule rule below merely writes the same "0" again.
    aplicarSolicitacao(mam);
    for (const QChar lado : {QLatin1Char('D'), QLatin1Char('E')}) {
        aplicarNoduloClinico(mam, lado);
        aplicarAchados(mam, lado);
    }
    aplicarMamografiaAnterior(mam);
    aplicarCirurgia(mam);
}

// Works on a copy of the outcome and leaves limparLiberacao as the caller set it, which the
// release-date refusal relies on.
RegrasMamografia::Resultado RegrasMamografia::falha(Resultado r, Notifier::Kind caixa, const QString& texto,
                                                   int pagina, const QString& foco)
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

// Stops at the first missing answer, so the user sees one message at a time.
bool RegrasMamografia::verificaObrigatorios(const Entrada& e, Resultado& r)
{
    db::Table& mam = *m_dm.Tbl_mamvd;
    const auto recusa = [&](const QString& texto, int pagina, const QString& foco = QString()) {
        r = falha(r, Notifier::Kind::Informacao, texto, pagina, foco);
        return false;
    };
    // The relatives are read from the screen's boxes and not from C_ANM_PCANC, because salvar
    // writes that field only after these checks.
    const Lados& p = e.parentes;
    if (!(p.primeiro || p.segundo || p.nao || p.naoSabe))
        return recusa(QStringLiteral("Preenchimento do campo (Parente com câncer) é Obrigatório!"), PagSolicitante,
                      CtlParentes);
    if (vazio(valor(mam, QStringLiteral("C_ANM_PREV"))))
        return recusa(QStringLiteral("Preenchimento do campo (Fez exame preventivo...?) é Obrigatório!"),
                      PagSolicitante);
    if (vazio(valor(mam, QStringLiteral("C_RAD_MAM"))))
        return recusa(QStringLiteral("Preenchimento do campo (Fez mamografia alguma vez ?) é Obrigatório!"),
                      PagRadiologico);
    const QString mestr = valor(mam, QStringLiteral("C_RAD_MESTR"));
    // Either a typed age or one of the two options will do. An empty box with "02" stored passes;
    // an empty box with "12" stored is refused, since the age was erased and no option took its
    // place.
    if (e.menarca.trimmed().isEmpty() && mestr != QLatin1String("01") && mestr != QLatin1String("02"))
        return recusa(QStringLiteral("Preenchimento do campo (Que idade você tinha ... ?) é Obrigatório!"),
                      PagRadiologico, CtlMenarca);
    if (vazio(valor(mam, QStringLiteral("C_CON_FILM"))))
        return recusa(QStringLiteral("Preenchimento do campo (Número de filmes ) é Obrigatório!"), PagAchado);
    // Each breast needs its own category. The message is the same for both, so the focused control
    // shows which one is missing.
    if (vazio(valor(mam, QStringLiteral("C_CON_DCATE"))))
        return recusa(QStringLiteral("Preenchimento do campo (Categorias) é Obrigatório!"), PagConclusao,
                      CtlCategoriaD);
    if (vazio(valor(mam, QStringLiteral("C_CON_ECATE"))))
        return recusa(QStringLiteral("Preenchimento do campo (Categorias) é Obrigatório!"), PagConclusao,
                      CtlCategoriaE);
    return true;
}

RegrasMamografia::Resultado RegrasMamografia::salvar(const Entrada& e)
{
    using K = Notifier::Kind;
    db::Table& mam = *m_dm.Tbl_mamvd;
    db::Table& pac = *m_dm.Tbl_cadpac;
    Resultado r;
    const QDate hoje = Clock::today();

    // 1: the requisition is edited together with the result.
    const QVariantList chave = chaveDe(mam);
    // A requisition already in edit state is used as it stands, so the caller must have it on this
    // exam. Otherwise it is searched for only when its key differs.
    if (!pac.editing()) {
        if (pac.isEmpty() || chaveDe(pac) != chave) {
            pac.setIndexName(QString());
            if (!pac.findKey(chave))
                return falha(r, K::Erro, QStringLiteral("Requisição do exame não encontrada."), PagSolicitante,
                             QString());
        }
        // Done before the checks, so a refusal further down leaves the requisition in edit state
        // and the next attempt skips the search.
        pac.edit();
    }

    // 2
    if (!verificaObrigatorios(e, r))
        return r;

    // 3
    const QDate recebimento = mam.fieldByName(QStringLiteral("D_MAM_DTREC")).asDate();
    // The exam may not come before the receipt: received on the 10th, an exam on the 9th is
    // refused and one on the 10th accepted. The histopathology save compares these dates the
    // opposite way.
    if (recebimento.isValid() && e.exame.isValid() && e.exame < recebimento)
        return falha(r, K::Informacao,
                     QStringLiteral("Data do exame não pode ser \rmenor que a data do recebimento ")
                         + liberacaoExame::texto(recebimento) + QStringLiteral("."),
                     PagIndicacao, CtlExame);

    // 4: release date and billing slot codes.
    QDate liberacao;
    // An empty answer means success, with the accepted date in liberacao. That date later decides
    // whether the doctor is mandatory.
    if (const auto f = liberacaoExame::aplicar(m_dm, mam, pac, e.liberacao, e.exame, hoje, &liberacao, liberacaoExame::DataFutura::Hoje)) {
        r.limparLiberacao = f->limparCaixa;
        return falha(r, f->caixa, f->mensagem, PagConclusao, e.liberacaoHabilitada ? CtlLiberacao : QString());
    }

    // 5
    if (e.exame.isValid() && e.exame > hoje)
        return falha(r, K::Informacao,
                     QStringLiteral("Data do exame não pode ser \rmaior que a data do sistema ")
                         + liberacaoExame::texto(hoje) + QStringLiteral("."),
                     PagIndicacao, CtlExame);

    // 6: the ages typed take the place of the options.
    mam.fieldByName(QStringLiteral("D_MAM_EXAME")).setAsDate(e.exame);
    // A typed "12" replaces an option such as "02". With the box empty the field is left alone, as
    // the checks have already found "01" or "02" in it.
    if (!e.menarca.trimmed().isEmpty())
        grava(mam, QStringLiteral("C_RAD_MESTR"), e.menarca.trimmed());
    // A typed "50" is stored as it is. With the box empty, a stored "03" stays because it is an
    // option, but a stored "48" is an erased age and becomes "00".
    if (!e.menopausa.trimmed().isEmpty())
        grava(mam, QStringLiteral("C_RAD_MENOP"), e.menopausa.trimmed());
    else if (!codigoDeIdade(valor(mam, QStringLiteral("C_RAD_MENOP"))))
        grava(mam, QStringLiteral("C_RAD_MENOP"), QStringLiteral("00")); // the age was erased: not informed

    // 7
    if (liberacao.isValid() && valor(mam, QStringLiteral("C_PAT_CIC")).isEmpty())
        return falha(r, K::Informacao,
                     QStringLiteral("Preenchimento do campo ") + QStringLiteral("CPF do Patologista")
                         + QStringLiteral(" é obrigatório!"),
                     -1, CtlMedico);

    // 8
    grava(mam, QStringLiteral("C_ANM_NODU"), codigoLados(e.nodulo));
    // Mother and sister both checked store "6"; the checks above ensure that at least one box is
    // set, so "0" cannot be written here.
    grava(mam, QStringLiteral("C_ANM_PCANC"), codigoLados(e.parentes));
    grava(mam, QStringLiteral("C_RAD_RAD"), codigoLados(e.radioterapia));
    // A blank box is stored as "0" on either side.
    grava(mam, QStringLiteral("C_RAD_RADD"),
          e.radioterapiaD.trimmed().isEmpty() ? QStringLiteral("0") : e.radioterapiaD.trimmed());
    grava(mam, QStringLiteral("C_RAD_RADE"),
          e.radioterapiaE.trimmed().isEmpty() ? QStringLiteral("0") : e.radioterapiaE.trimmed());

    // 9
    try {
        gravar();
    } catch (const db::DbError& erro) {
        // The outcome keeps page -1 and no control, so only the message is shown.
        Msg_Erro(erro.message());
        r.gravado = false;
        return r;
    }
    r.gravado = true;
    return r;
}

bool RegrasMamografia::preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave)
{
    return liberacaoExame::preparaLaudo(m_dm, QStringLiteral("MAMVD"), editando, chave,
                                        QStringLiteral("Não existe nenhum Registro para imprimir."));
}

// Lets a DbError through to salvar, which reports it.
void RegrasMamografia::gravar() { liberacaoExame::gravarComRequisicao(m_dm, *m_dm.Tbl_mamvd, *m_dm.Tbl_cadpac); }

} // namespace zentra
