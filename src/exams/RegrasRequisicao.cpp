/*
 * Rules behind a requisition screen that serves five exam types, as functions that work on values,
 * records and queries handed to them. A table of types drives the rest: the type number selects
 * the result table, list query, field prefix and starting values. A new exam gets its initial
 * values first; on saving, the typed texts pass the field checks, a new key is looked up, and both
 * records are then posted together. Checks and save answer with the same failure structure, which
 * carries the message, the page and the field to focus. No state is kept here beyond constant
 * tables and patterns.
 */
#include "exams/RegrasRequisicao.h"
#include "data/TextoFalha.h"

#include "common/Clock.h"
#include "common/Rotinas.h"
#include "common/TextoArquivo.h"
#include "data/ConsultasExames.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/RegistroPendente.h"
#include "data/Schema.h"

#include <QRegularExpression>
#include <stdexcept>

namespace zentra {

namespace {

// Adjacent string literals are joined before splitting, so each line of a list must keep its
// trailing space, or two field names would fuse into one.
QStringList separa(const char* nomes) { return QString::fromLatin1(nomes).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace

// The range test comes before the indexing, and the other functions taking a type go through here,
// so they reject a bad type the same way. The reference answered points into a static array and
// stays valid for the program's life.
const RegrasRequisicao::Tipo& RegrasRequisicao::tipo(int tipoExame)
{
    static const QString lab = QStringLiteral("C_us_tipo='1' or C_us_tipo='0'");
    // Rows are found by position, so each row must sit at the index equal to its first member.
    static const Tipo tipos[] = {
        {0, QStringLiteral("0"), QStringLiteral("Requisição para Mamografia"), QStringLiteral("Tbl_mamvd"),
         QStringLiteral("MAMVD"), QStringLiteral("MAM"), QStringLiteral("Qry_pesq_req"),
         QStringLiteral("C_us_tipo='2' or C_us_tipo='0'")},
        {1, QStringLiteral("1"), QStringLiteral("Requisição para Exame Citopatológico - MAMA"), QStringLiteral("Tbl_cimvd"),
         QStringLiteral("CIMVD"), QStringLiteral("CIT"), QStringLiteral("Qry_pesq_req_cin"), lab},
        {2, QStringLiteral("2"), QStringLiteral("Requisição para Exame Histopatológico - MAMA"), QStringLiteral("Tbl_anmvd"),
         QStringLiteral("ANMVD"), QStringLiteral("ANA"), QStringLiteral("Qry_pesq_req_Ana"), lab},
        {3, QStringLiteral("3"), QStringLiteral("Requisição para Exame Citopatológico - Colo do Útero"),
         QStringLiteral("TBL_citocolo"), QStringLiteral("Citcolo"), QStringLiteral("CIT"),
         QStringLiteral("Qry_pesq_citocolo"), lab},
        {4, QStringLiteral("4"), QStringLiteral("Requisição Para Exame Histopatológico - Colo do Útero"),
         QStringLiteral("TBL_histocolo"), QStringLiteral("hiscolo"), QStringLiteral("ANA"),
         QStringLiteral("qry_pesq_histocolo"), lab},
    };
    if (tipoExame < 0 || tipoExame > 4)
        throw std::out_of_range("tipo de exame fora de 0..4");
    return tipos[tipoExame];
}

db::Table* RegrasRequisicao::tabelaResultado(TDm_ZENTRA& dm, int tipoExame)
{
    // This is the name of the data module's object, which differs from the name used in
    // statements: type 3 is TBL_citocolo here and Citcolo in SQL.
    return dm.tabela(tipo(tipoExame).tabela);
}

db::Query* RegrasRequisicao::consultaLista(TDm_ZENTRA& dm, int tipoExame)
{
    return dm.consulta(tipo(tipoExame).consulta);
}

// Gives only the statement text; abreLista is the one that opens a query and supplies the values
// of a search.
QString RegrasRequisicao::sqlLista(int tipoExame, Ordem ordem)
{
    const QString tabela = tipo(tipoExame).tabelaSql;
    switch (ordem) {
    case Ordem::Padrao:
        return consultas::sqlListaRequisicoes(tabela, consultas::OrdemRequisicoes::LaboratorioEExame);
    case Ordem::Todos:
        return consultas::sqlListaRequisicoes(tabela, consultas::OrdemRequisicoes::Exame);
    case Ordem::Pesquisa:
        break;
    }
    // The search text given here is the one that reads in exam order; the variant over the name
    // index is reached through sqlPesquisa with true.
    return sqlPesquisa(tipoExame, false);
}

QString RegrasRequisicao::sqlPesquisa(int tipoExame, bool pelosNomes)
{
    return consultas::sqlPesquisaRequisicoes(tipo(tipoExame).tabelaSql, pelosNomes);
}

// Turns a typed beginning into a half-open interval: "Maria" gives "maria" and "marib", so "maria"
// and "mariana" fall inside and "marib" outside. Blank text gives two empty strings.
std::pair<QString, QString> RegrasRequisicao::faixaNomes(const QString& texto)
{
    // Upper-casing first covers accented letters too, and the loop then lowers only A to Z. "José"
    // and "JOSÉ" both become "josÉ", with "josÊ" as the upper end; a plain toLower() would give
    // "josé" and miss the index's folding.
    QString de = texto.trimmed().toUpper();
    for (QChar& c : de)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    if (de.isEmpty())
        return {de, QString()};
    QString ate = de;
    // Raising the last character by one gives the first text past those sharing the beginning.
    // abreLista discards the range when this character comes out as 0.
    ate[ate.size() - 1] = QChar(ate.back().unicode() + 1);
    return {de, ate};
}

// The two plain orders ignore the text. The search hands over both the LIKE pattern and the name
// range, along with the limit used to choose between the name index and the exam order.
void RegrasRequisicao::abreLista(db::Query& lista, int tipoExame, Ordem ordem, const QString& texto)
{
    const QString tabela = tipo(tipoExame).tabelaSql;
    switch (ordem) {
    case Ordem::Padrao:
        consultas::abrirListaRequisicoes(lista, tabela, consultas::OrdemRequisicoes::LaboratorioEExame);
        return;
    case Ordem::Todos:
        consultas::abrirListaRequisicoes(lista, tabela, consultas::OrdemRequisicoes::Exame);
        return;
    case Ordem::Pesquisa:
        break;
    }
    // With blank text the pattern is just "%" and there is no range, so the search is not narrowed
    // by name. The pattern is passed in every case; the range is only an addition to it.
    const auto [de, ate] = faixaNomes(texto);
    // a range is there unless the text is empty or its last character is the largest
    const bool faixa = !ate.isEmpty() && ate.back().unicode() != 0;
    consultas::abrirPesquisaRequisicoes(lista, tabela, parametroPesquisa(texto), faixa ? de : QString(),
                                        faixa ? ate : QString(), kLimiteNomes);
}

QString RegrasRequisicao::parametroPesquisa(const QString& texto)
{
    // What the user types is matched literally: the pattern's own signs are escaped.
    QString t = texto.trimmed().toUpper();
    // The backslash must be doubled first; done later, it would also double the ones added before
    // "%" and "_". Typed "a_b%" becomes "A\_B\%%", where only the final "%" is a wildcard.
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return t + QLatin1Char('%');
}

QStringList RegrasRequisicao::camposZero(int tipoExame)
{
    // Going through tipo() rejects numbers outside 0..4, so the default branch below can only mean
    // type 4. The names must exist in the result table of the type, since valoresIniciaisResultado
    // writes to each one.
    switch (tipo(tipoExame).tipo) {
    case 0:
        return separa("C_ANM_NODU C_ANM_PALPM C_CLI_SOLIC C_CLI_DLESP C_CLI_DDES C_CLI_DNOD C_CLI_DLOC C_CLI_DLINS "
                      "C_CLI_ELESP C_CLI_EDES C_CLI_ENOD C_CLI_ELOC C_CLI_ELINS C_RAD_MAM C_RAD_GRAV C_RAD_HORM "
                      "C_RAD_CIRUR C_RAD_RADD C_RAD_RADE C_CON_FILM C_ACH_DPADR C_ACH_DNOD C_ACH_DTAM C_ACH_DCONT "
                      "C_ACH_DMICR C_ACH_DFORM C_ACH_DDISTR C_ACH_DDENS C_ACH_DDILA C_ACH_DDIST C_ACH_DAXIL "
                      "C_ACH_DLDES C_ACH_EPADR C_ACH_ENOD C_ACH_EDTAM C_ACH_EDCONT C_ACH_EMICR C_ACH_EFORM "
                      "C_ACH_EDISTR C_ACH_EDENS C_ACH_EDILA C_ACH_EDIST C_ACH_EAXIL C_ACH_ELDES C_CON_DCATE C_CON_ECATE");
    case 1:
        return separa("C_ANM_NODU C_ANM_GRAV C_CLI_CLIN C_CLI_DESCA C_CLI_NODU C_CLI_LOCAL C_CLI_RESID C_CLI_SOLID "
                      "C_CLI_MATEN C_CLI_MATM C_RES_ADEQ C_DES_MAST C_DES_ABSC C_DES_FIBRO C_DES_NECR C_DES_CONF "
                      "C_DES_LESA C_DES_TUMO C_DES_CARCI C_DES_LMAL");
    case 2:
        return separa("C_CLI_TIPO C_CLI_PARI C_CLI_GRAV C_CLI_TANT C_CLI_LOCA C_CLI_TAMA C_CLI_DELI C_CLI_CONS "
                      "C_CLI_ULCE C_CLI_EDEM C_CLI_PALP C_MAC_DOMI C_MAC_SECU C_BEM_MICRO C_BEM_SATIP C_BEM_DUCT "
                      "C_BEM_LOBU C_BEM_ADEN C_BEM_LESA C_BEM_CIST C_BEM_FIBRO C_BEM_SOLI C_BEM_MULT C_BEM_PAPI "
                      "C_BEM_MAST C_MAL_CARA C_HIS_FOCA C_HIS_CENT C_HIS_GRAU C_HIS_VASC C_HIS_NERV C_HIS_EMBO "
                      "C_HIS_PELE C_HIS_MAM C_HIS_MUSC C_HIS_FASC C_HIS_GRAD C_HIS_MARG C_HIS_LINFO C_HIS_NLINF "
                      "C_HIS_COAL C_HIS_EXTR C_HIS_RECES C_HIS_RECPR");
    case 3:
        return separa("C_ANM_PREV C_ANM_DIU C_ANM_GRAV C_ANM_CONC C_ANM_HORM C_ANM_RADIO C_ANM_RSEX C_ANM_MENO "
                      "C_CLI_INSP C_CLI_SINA C_RES_NORM C_BEM_INFLA C_BEM_METAS C_BEM_REPAR C_BEM_ATROF C_BEM_RADIA "
                      "C_MIC_LACT C_MIC_COCO C_MIC_BACI C_MIC_CHLA C_MIC_ACTI C_MIC_CAND C_MIC_TRICO C_MIC_HERP "
                      "C_MIC_GARD C_ESC_HPV C_ESC_ESCA C_GLA_GLAN C_CEL_ENDO C_FLG_EXT");
    default:
        return separa("C_CIT_CIT C_COL_COLP C_COL_PNIC C_COL_PINV C_COL_FRIO C_COL_CURE C_COL_EXER C_COL_RCAN "
                      "C_COL_BIOP C_RES_TIPO C_RES_LOCA C_BEN_META C_BEN_POLI C_BEN_CERVI C_BEN_ALTER C_NEO_NICAR "
                      "C_NEO_ADEN C_EXT_VASC C_EXT_PERI C_EXT_PARA C_EXT_CORP C_EXT_VAGI C_MAR_MARG");
    }
}

// Holds the fields whose starting value is not "0"; none of them appears in the camposZero list of
// the same type. Type 3 has none and gets an empty list.
QList<QPair<QString, QString>> RegrasRequisicao::outrosIniciais(int tipoExame)
{
    switch (tipo(tipoExame).tipo) {
    case 0:
        return {{QStringLiteral("C_RAD_MENOP"), QStringLiteral("00")}};
    case 1:
        return {{QStringLiteral("C_DER_AMOS"), QStringLiteral("00")}};
    case 2:
        return {{QStringLiteral("C_RES_PROC"), QStringLiteral("00")}};
    case 4:
        return {{QStringLiteral("C_CIT_HPV"), QStringLiteral("1")}};
    default:
        return {};
    }
}

void RegrasRequisicao::valoresIniciaisRequisicao(db::Dataset& cadpac, int tipoExame, const QString& ups)
{
    // C_TIPO is the third part of the key, next to provider and number. It is set here and in
    // valoresIniciaisResultado from the same table row, because gravar looks for it later but does
    // not write it.
    cadpac.fieldByName(QStringLiteral("C_TIPO")).setAsString(tipo(tipoExame).cTipo);
    for (const char* f : {"C_ID_RACA", "C_ID_ESCO", "C_ID_ZONA"})
        cadpac.fieldByName(QString::fromLatin1(f)).setAsString(QStringLiteral("0"));
    cadpac.fieldByName(QStringLiteral("C_UPS")).setAsString(ups);
}

// The record must already accept changes, as one just appended does, because the fields are
// assigned directly and nothing is posted here.
void RegrasRequisicao::valoresIniciaisResultado(db::Dataset& resultado, int tipoExame)
{
    resultado.fieldByName(QStringLiteral("C_TIPO")).setAsString(tipo(tipoExame).cTipo);
    resultado.fieldByName(QStringLiteral("C_NUMFT")).setAsString(QStringLiteral("0"));
    resultado.fieldByName(QStringLiteral("C_FAT_TAG")).setAsString(QStringLiteral("0"));
    for (const QString& f : camposZero(tipoExame))
        resultado.fieldByName(f).setAsString(QStringLiteral("0"));
    for (const auto& [f, v] : outrosIniciais(tipoExame))
        resultado.fieldByName(f).setAsString(v);
}

QString RegrasRequisicao::obrigatorio(const QString& nome)
{
    return QStringLiteral("Preenchimento do campo ") + nome + QStringLiteral(" é obrigatório!");
}

// Stops at the first failure, so the order of the tests decides which message appears and which
// control gets the focus. Requisition page fields come before the personal ones, except in the
// closing test of characters. Texts made only of spaces count as empty. A default Falha, whose
// ok() is true, means that everything passed.
RegrasRequisicao::Falha RegrasRequisicao::verificaCampos(const Tela& t, const QDate& hoje)
{
    const auto falta = [](const QString& s) { return s.trimmed().isEmpty(); };
    const auto requer = [](Campo c, Pagina p, const QString& nome) {
        return Falha{c, p, Notifier::Kind::Informacao, obrigatorio(nome)};
    };
    const Pagina req = Pagina::Requisicao;
    const Pagina pes = Pagina::Pessoais;

    if (falta(t.ufReq))
        return requer(Campo::UFReq, req, QStringLiteral("UF da Requisição"));
    // The state has to be present before this test, because the unit code is checked against the
    // state's abbreviation.
    if (!Valida_UPS(t.unidade, t.ufReqSigla))
        return {Campo::Unidade, req, Notifier::Kind::Erro, QStringLiteral("Código UPS Inválido")};
    if (falta(t.nomeUnidade))
        return requer(Campo::NomeUnidade, req, QStringLiteral("Unidade de Saúde"));
    if (falta(t.municipioReq))
        return requer(Campo::MunicipioReq, req, QStringLiteral("Município da Requisião"));
    if (falta(t.laboratorio))
        return requer(Campo::Laboratorio, req, QStringLiteral("CGC"));
    if (falta(t.numExame))
        return requer(Campo::NumExame, req, QStringLiteral("Nº Exame"));
    // Only a date later than today is refused: today itself passes, and so does a missing date.
    if (t.recebido.isValid() && t.recebido > hoje)
        return {Campo::Recebido, req, Notifier::Kind::Informacao,
                QStringLiteral("A data do recebimento não pode ser\rmaior que a data do sistema")};
    if (falta(t.nome))
        return requer(Campo::Nome, pes, QStringLiteral("Nome do Paciente"));
    if (falta(t.mae))
        return requer(Campo::Mae, pes, QStringLiteral("Nome da Mãe"));
    // The card number is optional: blank is accepted, and only a filled one has to be valid.
    if (!falta(t.cartaoSus) && !Valida_Cartao_SUS(t.cartaoSus.trimmed()))
        return {Campo::CartaoSUS, pes, Notifier::Kind::Informacao, QStringLiteral("Cartão SUS inválido.")};
    if (falta(t.idade))
        return requer(Campo::Idade, pes, QStringLiteral("Idade"));
    if (falta(t.endereco))
        return requer(Campo::Endereco, pes, QStringLiteral("Endereço"));
    if (falta(t.numero))
        return requer(Campo::Numero, pes, QStringLiteral("Número"));
    if (falta(t.uf))
        return requer(Campo::UF, pes, QStringLiteral("UF"));
    if (falta(t.municipio))
        return requer(Campo::Municipio, pes, QStringLiteral("Município"));
    // Beyond the required fields: the age must be whole years and the birth
    // date, when typed, a real date not after today.
    if (idadeValida(t.idade) < 0)
        return {Campo::Idade, pes, Notifier::Kind::Informacao, mensagemIdade()};
    // The date read is dropped here, since only the verdict matters; gravar reads the same text
    // again to store it.
    QDate nasc;
    if (!leNascimento(t.dtNasc, hoje, &nasc))
        return {Campo::DtNasc, pes, Notifier::Kind::Informacao, mensagemNascimento()};
    // what the fixed-width files cannot carry, in the order of the screen
    const struct {
        Campo campo;
        Pagina pagina;
        const char* nome;
        const QString& texto;
    } textos[] = {{Campo::Prontuario, req, "Prontuário", t.prontuario},
                  {Campo::NumExame, req, "Nº Exame", t.numExame},
                  {Campo::Nome, pes, "Nome", t.nome},
                  {Campo::Apelido, pes, "Apelido", t.apelido},
                  {Campo::Mae, pes, "Mãe", t.mae},
                  {Campo::Endereco, pes, "Logradouro", t.endereco},
                  {Campo::Numero, pes, "Número", t.numero},
                  {Campo::Complemento, pes, "Complemento", t.complemento},
                  {Campo::Bairro, pes, "Bairro", t.bairro},
                  {Campo::Telefone, pes, "Telefone", t.telefone},
                  {Campo::Referencia, pes, "Ponto de Referência", t.referencia}};
    // An empty message means that the text can be carried. The entries hold references into the
    // screen data, so they are valid only during this call. A field added to the fixed-width files
    // needs a row in this table to be checked.
    for (const auto& c : textos) {
        const QString m = mensagemCaracteresNaoGravaveis(QString::fromUtf8(c.nome), c.texto);
        if (!m.isEmpty())
            return {c.campo, c.pagina, Notifier::Kind::Alerta, m};
    }
    return {};
}

// The lookup comes in as a function, so the rule itself needs no database; exameCadastrado has the
// matching answer. It must hold a callable, because calling an empty std::function throws.
RegrasRequisicao::Falha RegrasRequisicao::verificaDuplicado(const QString& ups, const QString& exame,
                                                            const QString& cTipo, const std::function<bool()>& existe)
{
    Q_UNUSED(ups)
    Q_UNUSED(cTipo)
    if (existe())
        return {Campo::NumExame, Pagina::Requisicao, Notifier::Kind::Erro,
                QStringLiteral("O exame ") + exame + QStringLiteral(" já existe para este Laboratório!")};
    return {};
}

bool RegrasRequisicao::exameCadastrado(db::Database& base, const QString& ups, const QString& exame,
                                       const QString& cTipo)
{
    // A table object of its own leaves Tbl_cadpac alone, where the new requisition may still be
    // pending and would be disturbed by a key search.
    db::Table verifica(&base, schema::def(QStringLiteral("CadPac")), QStringLiteral("Tbl_verifica_cadpac"));
    verifica.open();
    // The values go in the order of the key: provider, exam number, type.
    const bool achou = verifica.findKey({ups, exame, cTipo});
    verifica.close();
    return achou;
}

// Spaces around the number are dropped before matching, and one or two digits must remain: " 7 "
// gives 7, while "100", "007", "-1" and "4a" give -1. With at most two digits the conversion
// cannot overflow.
int RegrasRequisicao::idadeValida(const QString& idade)
{
    static const QRegularExpression digitos(QStringLiteral("^\\d{1,2}$"));
    const QString t = idade.trimmed();
    return digitos.match(t).hasMatch() ? t.toInt() : -1;
}

QString RegrasRequisicao::mensagemIdade()
{
    return QStringLiteral("O campo Idade deve conter a idade em anos completos (de 0 a 99).");
}

// Age 45 in 2024 gives "01/01/1979". As January 1st is never later than today, idadeDoNascimento
// turns that date back into the same age.
QString RegrasRequisicao::nascimentoDaIdade(const QString& idade, const QDate& hoje)
{
    const int anos = idadeValida(idade);
    if (anos < 0)
        return {};
    return QStringLiteral("01/01/") + QString::number(hoje.year() - anos).rightJustified(4, QLatin1Char('0'));
}

QString RegrasRequisicao::idadeDoNascimento(const QDate& nascimento, const QDate& hoje)
{
    if (!nascimento.isValid())
        return {};
    int anos = hoje.year() - nascimento.year();
    // The year difference counts one too many until the birthday is reached. Born 15/08/1980, a
    // person is 39 on 14/08/2020 (40 less one) and 40 on the next day. A birth date after today
    // could give a negative number, but leNascimento refuses such dates.
    if (hoje.month() < nascimento.month() || (hoje.month() == nascimento.month() && hoje.day() < nascimento.day()))
        --anos;
    return QString::number(anos);
}

// The output is set to a null date before anything is tested, so it never keeps an old value, even
// on refusal. The pointer must not be null. Callers need the return value to tell a blank text
// from a refused one, as both leave a null date.
bool RegrasRequisicao::leNascimento(const QString& texto, const QDate& hoje, QDate* data)
{
    static const QRegularExpression algumDigito(QStringLiteral("\\d"));
    *data = QDate();
    // Looking for a digit rather than for an empty text lets an unfilled mask such as "  /  /    "
    // count as blank.
    if (!texto.contains(algumDigito))
        return true;
    // "MM" must stay in capitals, since "mm" means minutes in Qt formats. Impossible dates such as
    // 31/02/2020 come out invalid.
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid() || d > hoje)
        return false;
    *data = d;
    return true;
}

QString RegrasRequisicao::mensagemNascimento()
{
    return QStringLiteral("O campo Data de Nascimento não contém uma data válida\r(dd/mm/aaaa, não posterior à data do sistema).");
}

bool RegrasRequisicao::identidadePreenchida(const QString& identidade)
{
    return !identidade.trimmed().isEmpty();
}

QString RegrasRequisicao::bloqueioExclusao(int tipoExame, const QString& flgExt)
{
    // The flag counts only for type 3; for the other types it is ignored and the deletion is
    // allowed.
    if (tipo(tipoExame).tipo == 3 && flgExt.trimmed() == QLatin1String("2"))
        return QStringLiteral("Este exame foi selecionado para monitoramento\rexterno e não pode ser excluído.");
    return {};
}

QString RegrasRequisicao::perguntaExclusao(const QString& exame)
{
    return QStringLiteral("Deseja excluir o Exame Nº ") + exame + QStringLiteral("?");
}

// Expects both records already in edit or insert state and the screen data accepted by
// verificaCampos. Fields not assigned here, such as the name and the address, are posted as they
// stand in the record.
RegrasRequisicao::Falha RegrasRequisicao::gravar(TDm_ZENTRA& dm, int tipoExame, const Tela& t)
{
    const Tipo& tp = tipo(tipoExame);
    db::Table* cad = dm.Tbl_cadpac;
    db::Table* res = tabelaResultado(dm, tipoExame);
    const QString ups = t.laboratorio.trimmed();
    const QString exame = t.numExame.trimmed();
    QDate nasc;
    leNascimento(t.dtNasc, Clock::today(), &nasc);

    cad->fieldByName(QStringLiteral("C_UPS")).setAsString(ups);
    cad->fieldByName(QStringLiteral("C_EXAME")).setAsString(exame);
    cad->fieldByName(QStringLiteral("D_ID_DTNASC")).setAsDate(nasc);
    const int idade = idadeValida(t.idade);
    // The age is stored right-aligned in two places, so "7" becomes " 7". An age that is not valid
    // leaves the field as it was.
    if (idade >= 0)
        cad->fieldByName(QStringLiteral("C_ID_IDAD")).setAsString(QString::number(idade).rightJustified(2));
    // The house number is taken from the record, not from the screen data, and right-aligned to
    // six places: "45" becomes four spaces and "45". A blank one is left alone, and a longer one
    // is not cut.
    db::Field numero = cad->fieldByName(QStringLiteral("C_ID_NUMERO"));
    if (!numero.asString().trimmed().isEmpty())
        numero.setAsString(numero.asString().trimmed().rightJustified(6));

    // Both records get the same trimmed provider and number, which is what ties the result to its
    // requisition.
    res->fieldByName(QStringLiteral("C_UPS")).setAsString(ups);
    res->fieldByName(QStringLiteral("C_EXAME")).setAsString(exame);
    res->fieldByName(QStringLiteral("C_US_UPS")).setAsString(t.unidade);
    res->fieldByName(QStringLiteral("C_US_NOME")).setAsString(t.nomeUnidade);
    res->fieldByName(QStringLiteral("C_US_UF")).setAsString(t.ufReq);
    res->fieldByName(QStringLiteral("C_US_IBGE")).setAsString(t.municipioReq);
    // The prefix completes the field names: type 0 writes C_MAM_PRON and D_MAM_DTREC, types 1 and
    // 3 use CIT, and types 2 and 4 use ANA.
    res->fieldByName(QStringLiteral("C_") + tp.prefixo + QStringLiteral("_PRON")).setAsString(t.prontuario);
    res->fieldByName(QStringLiteral("D_") + tp.prefixo + QStringLiteral("_DTREC")).setAsDate(t.recebido);
    // The age band is worked out from the age in the requisition record, so this must come after
    // C_ID_IDAD is set above. The trim removes the alignment space.
    res->fieldByName(QStringLiteral("C_FXET"))
        .setAsString(Faixa_Etaria(cad->fieldByName(QStringLiteral("C_ID_IDAD")).asString().trimmed()));

    // Taken after the last assignment and before the first post, so that they hold the complete
    // records. They live outside the try block because the handler needs them.
    db::RegistroPendente pc(cad), pr(res);
    const QStringList chave{QStringLiteral("C_UPS"), QStringLiteral("C_EXAME"), QStringLiteral("C_TIPO")};
    const QVariantList valores{ups, exame, tp.cTipo};
    try {
        // Declared inside the try block, so an exception ends the transaction before the handler
        // starts to restore the records.
        db::Database::Transaction tx(dm.DBS_Zentra());
        cad->post();
        res->post();
        tx.commit();
    } catch (const db::DbError& e) {
        // If the second post fails, the first record has already left its pending state, so both
        // are put back for the user to correct and save again. Only database errors are handled;
        // other exceptions go on to the caller.
        pc.restaura();
        pr.restaura();
        // No field is to blame, so the campo is Nenhum; ok() is still false because it also
        // requires an empty message.
        return {Campo::Nenhum, Pagina::Requisicao, Notifier::Kind::Erro, textoFalha(e)};
    }
    // Repositioning waits for the commit and uses the full key, since the same provider and number
    // may exist under another type.
    cad->locate(chave, valores);
    res->locate(chave, valores);
    return {};
}

} // namespace zentra
