#include "services/Bpa.h"

#include "common/Arquivos.h"
#include "common/Clock.h"
#include "common/GravacaoArquivo.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "common/TextoArquivo.h"
#include "data/Database.h"
#include "data/TextoFalha.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

#include <stdexcept>
#include <vector>

namespace zentra {

// ---------------------------------------------------------------------------
// The files: fixed-width fields, the header, the detail line, control values.
// ---------------------------------------------------------------------------

QString Formata_Zeros(qint64 valor, int n)
{
    if (valor < 0)
        return QLatin1Char('-') + QString::number(quint64(0) - quint64(valor)).rightJustified(n, QLatin1Char('0'));
    return QString::number(valor).rightJustified(n, QLatin1Char('0'));
}

namespace {

// A number field: leading zeros to the width, a longer value cut to its first characters.
QString campoNumero(qint64 valor, int largura) { return Formata_Zeros(valor, largura).left(largura); }

// A text "read as a number": blanks trimmed, 0 when it is not one.
qint64 comoNumero(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

const QString kCrLf = QStringLiteral("\r\n");

QByteArray latin1ComCrLf(const QStringList& linhas)
{
    QByteArray bytes;
    for (const QString& l : linhas) {
        bytes += l.toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

void gravar(const QString& caminho, const QByteArray& bytes)
{
    QString erro;
    if (!gravarArquivo(caminho, bytes, &erro))
        throw std::runtime_error(erro.toStdString());
}

// The laboratory's text fields as the header and the remittance report carry
// them: one line of Latin-1, cut to the field's width (padded where the
// field is), so that no stored value can shift or break a line.
QString campoNome(const CabecalhoBpa& c) { return textoParaCampoFixo(c.nome, 30).leftJustified(30); }
QString campoSigla(const CabecalhoBpa& c) { return textoParaCampoFixo(c.sigla, 6).leftJustified(6); }
QString campoCgc(const CabecalhoBpa& c) { return textoParaCampoFixo(c.cgc, 14); }
QString campoDestino(const CabecalhoBpa& c) { return textoParaCampoFixo(c.destino, 40).leftJustified(40); }
QString campoOrgdes(const CabecalhoBpa& c) { return textoParaCampoFixo(c.orgdes, 1); }

} // namespace

QString CabecalhoBpa::texto() const
{
    return QStringLiteral("*S") + controleA + competencia + campoNumero(registros, 6)
        + Formata_Zeros(folhas, 6).left(7) + controleB + campoNome(*this) + campoSigla(*this) + campoCgc(*this)
        + campoDestino(*this) + campoOrgdes(*this);
}

void ControleBpa::acrescentar(qint64 procedimento, qint64 quantidade)
{
    const qint64 v = procedimento + quantidade;
    m_soma += v;
    m_somaPonderada += v * (quantidade % 2 == 0 ? 3 : 5);
}

QString ControleBpa::campoA() const { return Formata_Zeros(m_somaPonderada % 999, 3); }

QString ControleBpa::campoB() const { return Formata_Zeros(m_soma % 1111 + 1111, 4); }

QString Grava_Linha_BPA(const QString& ups, const QString& mesAno, int folha, int sequencia,
                        const QString& procedimento, const QString& atividade, const QString& faixa,
                        qint64 quantidade)
{
    return campoNumero(comoNumero(ups), 7) + mesAno + campoNumero(folha, 3) + campoNumero(sequencia, 2) + procedimento
        + campoNumero(comoNumero(atividade), 2) + QStringLiteral("0000") + campoNumero(comoNumero(faixa), 2)
        + campoNumero(quantidade, 6) + QStringLiteral("NSR ");
}

QString nomeArquivoBpa(const QString& sigla, const QString& competencia, int numero)
{
    return QStringLiteral("PA") + sigla + QLatin1Char('.') + competencia.mid(4, 2) + QString::number(numero);
}

QString nomeRelatorioRemessa(const QString& sigla, const QString& competencia, int numero)
{
    return QStringLiteral("RE") + sigla + QLatin1Char('.') + competencia.mid(4, 2) + QString::number(numero);
}

QByteArray conteudoArquivoBpa(const CabecalhoBpa& cabecalho, const QStringList& linhas)
{
    QStringList todas;
    todas.reserve(linhas.size() + 1);
    todas << cabecalho.texto();
    todas << linhas;
    return latin1ComCrLf(todas);
}

void Grava_Arquivo_BPA(const CabecalhoBpa& cabecalho, const QStringList& linhas, const QString& caminho)
{
    gravar(caminho, conteudoArquivoBpa(cabecalho, linhas));
}

void Grava_Relatorio_Remessa(const CabecalhoBpa& c, const QString& nomeArquivo, const QString& caminho,
                             const std::array<qint64, 5>& totais, const QString& cfcInst, const QString& modulo)
{
    gravar(caminho, conteudoRelatorioRemessa(c, nomeArquivo, totais, cfcInst, modulo));
}

QByteArray conteudoRelatorioRemessa(const CabecalhoBpa& c, const QString& nomeArquivo,
                                    const std::array<qint64, 5>& totais, const QString& cfcInst, const QString& modulo)
{
    auto total = [&](TipoBpa t) { return QString::number(totais[size_t(t)]); };
    const QString registros = campoNumero(c.registros, 6);
    QStringList l;
    l << QStringLiteral("0601 - RELATÓRIO DE CONTROLE DE REMESSA") << QString()
      << QStringLiteral("ORGÃO RESPONSÁVEL PELA INFORMAÇÃO") << QString()
      << QStringLiteral("NOME    : ") + campoNome(c) << QString()
      << QStringLiteral("SIGLA   : ") + campoSigla(c) << QString()
      << QStringLiteral("CGC/CPF : ") + campoCgc(c) << QString()
      << QStringLiteral("Carimbo  e") << QStringLiteral("Assinatura :____________________________________")
      << QString() << QString() << QString()
      << QStringLiteral("SECRETARIA DE SAÚDE DESTINO DOS B.P.A.(s)") << QString()
      << QStringLiteral("NOME    : ") + campoDestino(c) << QString()
      << QStringLiteral("ORGÃO (M)UNICIPAL OU (E)STADUAL : ") + campoOrgdes(c) << QString()
      << QStringLiteral("Setor de                                          Carimbo  e")
      << QStringLiteral("Recebimento :_____________  Data : __/__/____  Assinatura : ______________")
      << QString() << QString() << QString()
      << QStringLiteral("ARQUIVO DE BPA(S) GERADO") << QString()
      << QStringLiteral("NOME                : ") + textoParaCampoFixo(nomeArquivo) << QString()
      << QStringLiteral("REGISTROS GRAVADOS  : ") + registros << QString()
      << QStringLiteral("BPA(S)              : ") + QString::number(c.registros - 1) << QString()
      << QStringLiteral("CAMPO DE CONTROLE   : ") + c.controleB << QString();
    if (cfcInst == QLatin1String("5")) {
        l << QStringLiteral("COLO - CITOPATOLOGIAS  : ") + total(TipoBpa::CitoColo);
    } else {
        if (modulo == QLatin1String("0") || modulo == QLatin1String("2"))
            l << QStringLiteral("MAMA - MAMOGRAFIAS     : ") + total(TipoBpa::Mamografia)
              << QStringLiteral("     - CITOPATOLOGIAS  : ") + total(TipoBpa::CitoMama)
              << QStringLiteral("     - HISTOPATOLOGIAS : ") + total(TipoBpa::HistoMama);
        if (modulo == QLatin1String("0") || modulo == QLatin1String("1"))
            l << QStringLiteral("COLO - CITOPATOLOGIAS  : ") + total(TipoBpa::CitoColo)
              << QStringLiteral("     - HISTOPATOLOGIAS : ") + total(TipoBpa::HistoColo);
    }
    l << QString() << QString() << QString()
      << QStringLiteral("(ENCAMINHAR ESTE RELATÓRIO JUNTAMENTE COM O DISQUETE DE BPA(s) GERADO.)");
    return latin1ComCrLf(l);
}

QString pastaBpa(const DataHome& home)
{
    const QString pasta = QFileInfo(home.pasta(QStringLiteral("BPA"))).absoluteFilePath();
    DataHome::criarPastaPrivada(pasta);
    return pasta;
}

// ---------------------------------------------------------------------------
// The competence rules and the billing run.
// ---------------------------------------------------------------------------

namespace {

// The five exam types, in the order the run selects and marks them.
struct TipoExame {
    const char* codigo;        // TIPOEX
    const char* tabela;        // the exam table
    const char* procedimento;  // PROCEDIM
    const char* atividade;     // activity field of CadLab
    bool colo;                 // module
    const char* historico;     // HISTFAT prefix
    TipoBpa ordem;             // position in the report's totals
    const char* filtrando;     // status of the selection
    const char* atualizando;   // status of the marking
    const char* descricao;     // for the refusals
};

const TipoExame kTipos[5] = {
    {"CC", "CITCOLO", "12011010", "C_US_ATCCIT", true, "C_CFG_CITC", TipoBpa::CitoColo, "Aguarde. Filtrando Cito Colo...",
     "Aguarde. Atualizando arquivos Cito Colo...", "citopatológico do colo"},
    {"CH", "HISCOLO", "12012033", "C_US_ATCHIS", true, "C_CFG_HISTC", TipoBpa::HistoColo,
     "Aguarde. Filtrando Histo Colo...", "Aguarde. Atualizando arquivos Histo Colo...", "histopatológico do colo"},
    {"MM", "MAMVD", "11111111", "C_US_ATMMAMA", false, "C_CFG_MAM", TipoBpa::Mamografia,
     "Aguarde. Filtrando Mamografia Mama...", "Aguarde. Atualizando arquivos Mamografias...", "mamografia"},
    {"MC", "CIMVD", "22222222", "C_US_ATMCIT", false, "C_CFG_CITM", TipoBpa::CitoMama, "Aguarde. Filtrando Cito Mama...",
     "Aguarde. Atualizando arquivos Cito Mama...", "citopatológico de mama"},
    {"MH", "ANMVD", "33333333", "C_US_ATMHIS", false, "C_CFG_HISTM", TipoBpa::HistoMama, "Aguarde. Filtrando Histo Mama...",
     "Aguarde. Atualizando arquivos Histo Mama...", "histopatológico de mama"},
};

int indiceTipo(const QString& codigo)
{
    for (int i = 0; i < 5; ++i)
        if (codigo == QLatin1String(kTipos[i].codigo))
            return i;
    return -1;
}

// The selection conditions: every window for the first BPA of a competence,
// the competence month alone for an additional one. An age band stored as an
// empty text counts as none, like a null one.
const char* const kCondicaoPrimeiro =
    "((c_fcom = '0' and D_LIBERA >= :DataIni1 and D_LIBERA < :DataFim1) or (c_fcom = '2' and D_LIBERA >= :DataIni2 and "
    "D_LIBERA < :DataFim2) or (c_fcom = '3' and D_LIBERA >= :DataIni3 and D_LIBERA < :DataFim3) or (c_fcom = '4' and "
    "D_LIBERA >= :DataIni4 and D_LIBERA < :DataFim4)) and d_libera is not null and C_FXET is not null and C_FXET <> '0' "
    "and C_FXET <> '00' and C_FXET <> '' ";
const char* const kCondicaoAdicional =
    "(c_fcom = '0' and D_LIBERA >= :DataIni1 and D_LIBERA < :DataFim1) and d_libera is not null and C_FXET is not null "
    "and C_FXET <> '0' and C_FXET <> '00' and C_FXET <> '' ";

const QString kMsgUsuarios = QStringLiteral(
    "Não é possível gerar o BPA - há 1 ou mais usuários acessando o sistema\rPor favor, solicite que o(s) usuário(s) "
    "saia(m) de rede e tente novamente.");

// The configuration record as the run reads it.
struct Config {
    QString comp, numfat, bpa, exp, ufolc, modu, inst, uf, ibge;
};

bool lerConfig(db::Database& b, Config* c)
{
    QSqlQuery q = b.select(QStringLiteral("SELECT C_CFG_COMP, C_CFG_NUMFAT, C_CFG_BPA, C_CFG_EXP, C_CFG_UFOLC, C_CFG_MODU, "
                                          "C_CFC_INST, C_CFG_UF, C_IBGE FROM CFGCAM"));
    if (!q.next())
        return false;
    c->comp = q.value(0).toString();
    c->numfat = q.value(1).toString();
    c->bpa = q.value(2).toString();
    c->exp = q.value(3).toString();
    c->ufolc = q.value(4).toString();
    c->modu = q.value(5).toString();
    c->inst = q.value(6).toString();
    c->uf = q.value(7).toString();
    c->ibge = q.value(8).toString();
    return true;
}

// yyyymm → month index (year * 12 + month - 1); -1 when malformed.
int indiceMes(const QString& comp)
{
    static const QRegularExpression seis(QStringLiteral("^\\d{6}$"));
    if (!seis.match(comp).hasMatch())
        return -1;
    const int mes = comp.mid(4, 2).toInt();
    if (mes < 1 || mes > 12)
        return -1;
    return comp.left(4).toInt() * 12 + mes - 1;
}

// The configuration record, with a competence the run can use; a fault is shown.
bool lerConfigDaExecucao(db::Database& b, Config* c)
{
    if (!lerConfig(b, c)) {
        Msg_Alerta(QStringLiteral("A instalação não está configurada: o registro de configuração (CFGCAM) está vazio."));
        return false;
    }
    if (indiceMes(c->comp) >= 0)
        return true;
    Msg_Alerta(QStringLiteral("Não é possível gerar o BPA: a competência do registro de configuração (CFGCAM, campo "
                              "C_CFG_COMP) é inválida: \"%1\".")
                   .arg(c->comp));
    return false;
}

bool soDigitos(const QString& s)
{
    static const QRegularExpression d(QStringLiteral("^\\d+$"));
    return d.match(s).hasMatch();
}

// Drops the run's work tables whatever way the run ends.
class TabelasDeTrabalho {
public:
    explicit TabelasDeTrabalho(db::Database& b) : m_b(b)
    {
        apagar();
        // Private to the run: temporary tables of this connection. Beside the
        // selected exam's fields, AUXBPA keeps its row, number and type: the
        // marking changes exactly the rows that went into the files.
        m_b.exec(QStringLiteral("CREATE TEMP TABLE AUXTBPA (Linha VARCHAR(46))"));
        m_b.exec(QStringLiteral("CREATE TEMP TABLE AUXBPA (TIPOEX VARCHAR(2), PROCEDIM VARCHAR(8), UPS VARCHAR(7), "
                                "COMPET DATE, FXETA VARCHAR(2), MESANO VARCHAR(6), RID INTEGER, EXAME VARCHAR(14), "
                                "CTIPO VARCHAR(1))"));
    }
    ~TabelasDeTrabalho()
    {
        try {
            apagar();
        } catch (const db::DbError&) {
        }
    }

private:
    void apagar()
    {
        m_b.exec(QStringLiteral("DROP TABLE IF EXISTS temp.AUXTBPA"));
        m_b.exec(QStringLiteral("DROP TABLE IF EXISTS temp.AUXBPA"));
    }
    db::Database& m_b;
};

// One detail line to be: a group (UPS, month, type, band) and its count.
struct Grupo {
    QString mesAno;
    int tipo = 0;
    QString faixa;
    qint64 quantidade = 0;
    QDate primeiraData;
};

// One laboratory of the run, with what its files need.
struct Laboratorio {
    QString ups;
    std::vector<Grupo> grupos;
    // CadLab
    QString nome, sigla, cgc, destino, orgdes;
    QString atividade[5];
};

// A refusal before anything is written.
struct Recusa {
    QString texto;
};

QString rotuloUps(const QString& ups) { return ups.isNull() ? QStringLiteral("(vazia)") : ups; }

void lerCadLab(db::Database& b, Laboratorio& lab)
{
    QSqlQuery q = b.select(QStringLiteral("SELECT C_US_NOME, C_US_SIGLA, C_US_CGC, C_US_DESTINO, C_US_ORGDES, C_US_ATCCIT, "
                                          "C_US_ATCHIS, C_US_ATMMAMA, C_US_ATMCIT, C_US_ATMHIS FROM CadLab WHERE C_US_UPS = :u"),
                           {{QStringLiteral(":u"), lab.ups}});
    if (!q.next())
        throw Recusa{QStringLiteral("Não é possível gerar o BPA: o laboratório da UPS %1 não está no cadastro de "
                                    "prestadores (CadLab, campo C_US_UPS).\rCadastre o prestador e gere o BPA novamente.")
                         .arg(rotuloUps(lab.ups))};
    lab.nome = q.value(0).toString();
    lab.sigla = q.value(1).toString();
    lab.cgc = q.value(2).toString();
    lab.destino = q.value(3).toString();
    lab.orgdes = q.value(4).toString();
    for (int t = 0; t < 5; ++t)
        lab.atividade[t] = q.value(5 + t).toString();
}

// The checks of everything the files need, before any is written.
void conferir(const Laboratorio& lab, int primeiraFolha)
{
    bool usado[5] = {};
    for (const Grupo& g : lab.grupos) {
        usado[g.tipo] = true;
        if (!soDigitos(g.faixa.trimmed()))
            throw Recusa{QStringLiteral("Não é possível gerar o BPA: exames de %1 da UPS %2 têm a faixa etária (campo "
                                        "C_FXET) \"%3\", que não é um número.")
                             .arg(QString::fromUtf8(kTipos[g.tipo].descricao), rotuloUps(lab.ups), g.faixa)};
    }
    for (int t = 0; t < 5; ++t) {
        if (!usado[t])
            continue;
        const QString a = lab.atividade[t].trimmed();
        if (a.isEmpty())
            throw Recusa{QStringLiteral("Não é possível gerar o BPA: o laboratório da UPS %1 não tem o código de atividade "
                                        "de %2 (CadLab, campo %3).\rPreencha o código no cadastro do prestador e gere o "
                                        "BPA novamente.")
                             .arg(rotuloUps(lab.ups), QString::fromUtf8(kTipos[t].descricao), QLatin1String(kTipos[t].atividade))};
        if (!soDigitos(a))
            throw Recusa{QStringLiteral("Não é possível gerar o BPA: o código de atividade de %1 do laboratório da UPS %2 "
                                        "(CadLab, campo %3) não é um número: \"%4\".\rCorrija o código no cadastro do "
                                        "prestador e gere o BPA novamente.")
                             .arg(QString::fromUtf8(kTipos[t].descricao), rotuloUps(lab.ups), QLatin1String(kTipos[t].atividade),
                                  lab.atividade[t])};
    }
    const qint64 ultima = primeiraFolha + (qint64(lab.grupos.size()) - 1) / 20;
    if (ultima > 999)
        throw Recusa{QStringLiteral("Não é possível gerar o BPA: a folha do laboratório da UPS %1 passaria de 999 (folha "
                                    "%2; a numeração começa na folha %3, campo C_CFG_UFOLC do registro de configuração + 1).")
                         .arg(rotuloUps(lab.ups))
                         .arg(ultima)
                         .arg(primeiraFolha)};
    if (lab.sigla.contains(QLatin1Char('/')) || lab.sigla.contains(QLatin1Char('\\')) || lab.sigla.contains(QChar(0)))
        throw Recusa{QStringLiteral("Não é possível gerar o BPA: a sigla do laboratório da UPS %1 (CadLab, campo "
                                    "C_US_SIGLA) não pode fazer parte de um nome de arquivo: \"%2\".")
                         .arg(rotuloUps(lab.ups), lab.sigla)};
}

db::Params janelas(const QString& comp, bool primeiro)
{
    db::Params p;
    for (int j = 1; j <= (primeiro ? 4 : 1); ++j) {
        p.append({QStringLiteral(":DataIni%1").arg(j), Competencia_Data(comp, j - 1)});
        p.append({QStringLiteral(":DataFim%1").arg(j), Competencia_Data(comp, j - 2)});
    }
    return p;
}

// Changes that another station made between the selection and the marking.
struct Mudou {};

// The indexes of a table that the marking changes: those over C_FCOM or
// C_NUMFT, like the lists of the exams not yet billed.
QList<QPair<QString, QString>> indicesDaMarcacao(db::Database& b, const QString& tabela)
{
    QList<QPair<QString, QString>> l;
    QSqlQuery q = b.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                          "AND lower(tbl_name) = lower(:t) AND (instr(upper(sql), 'C_NUMFT') > 0 OR "
                                          "instr(upper(sql), 'C_FCOM') > 0)"),
                           {{QStringLiteral(":t"), tabela}});
    while (q.next())
        l.append({q.value(0).toString(), q.value(1).toString()});
    return l;
}

// A larger page cache for the connection during the run, the previous one
// given back afterwards: the grouping sorts in memory, and the marking spills
// changed pages (each spill a sync of the journal) far less often. 64 MB.
class CacheDaExecucao {
public:
    explicit CacheDaExecucao(db::Database& b) : m_b(b)
    {
        m_anterior = b.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
        b.exec(QStringLiteral("PRAGMA cache_size = -65536"));
    }
    ~CacheDaExecucao()
    {
        try {
            m_b.exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_anterior));
        } catch (const db::DbError&) {
        }
    }

private:
    db::Database& m_b;
    qint64 m_anterior = 0;
};

} // namespace

namespace {

// The run; with novaCompetencia, the first BPA of that competence, opened in
// the same transaction.
ResultadoBpa gerar(TDm_ZENTRA& dm, bool colo, bool mama, bool disqueteA, const QString& novaCompetencia);

// The files of a run are written under temporary names marked with the run's
// competence and BPA number, and named after its commit.
QString marcaDaExecucao(const QString& comp, int numero) { return QStringLiteral("bpa%1n%2").arg(comp).arg(numero); }

// The temporary files a killed run left in the BPA folder: those of a run that
// committed (its history row is there: it was ended between the commit and
// the renames) take their names now; those of a run that did not are removed.
void concluirArquivosPendentes(TDm_ZENTRA& dm)
{
    db::Database& b = dm.DBS_Zentra();
    removerTemporariosAbandonados(
        QFileInfo(dm.home().pasta(QStringLiteral("BPA"))).absoluteFilePath(), [&b](const QString& marca, const QString&) {
            static const QRegularExpression re(QStringLiteral("^bpa(\\d{6})n(\\d)$"));
            const QRegularExpressionMatch m = re.match(marca);
            if (!m.hasMatch())
                return DestinoDoAbandonado::Remover;
            try {
                const bool feita = b.scalar(QStringLiteral("SELECT count(*) FROM HISTFAT WHERE C_CFG_COMP = :c AND "
                                                           "C_CFG_NUMFAT = :n"),
                                            {{QStringLiteral(":c"), m.captured(1)}, {QStringLiteral(":n"), m.captured(2)}})
                                       .toLongLong()
                    > 0;
                return feita ? DestinoDoAbandonado::Instalar : DestinoDoAbandonado::Remover;
            } catch (const db::DbError&) {
                return DestinoDoAbandonado::Manter; // the next run decides
            }
        });
}

} // namespace

QString Abre_Nova_Competencia(TDm_ZENTRA& dm)
{
    if (!notifier().perguntar(QStringLiteral("Se for gerada Nova Competência, não mais será possível faturar exames da "
                                             "competência anterior.\rDeseja prosseguir?")))
        return {};
    Config c;
    if (!lerConfigDaExecucao(dm.DBS_Zentra(), &c))
        return {};
    int ano = c.comp.left(4).toInt();
    int mes = c.comp.mid(4, 2).toInt() + 1;
    if (mes == 13) {
        mes = 1;
        ++ano;
    }
    return QString::number(ano) + QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
}

ResultadoBpa Valida_Geracao_BPA(TDm_ZENTRA& dm, bool nova, bool disqueteA)
{
    ResultadoBpa r;
    db::Database& b = dm.DBS_Zentra();
    concluirArquivosPendentes(dm);
    Config c;
    if (!lerConfigDaExecucao(b, &c))
        return r;
    QString novaCompetencia;
    if (!nova) {
        if (c.exp == QLatin1String("1")) {
            Msg_Simples(QStringLiteral("Não é possível gerar BPA para esta competência, \rpois já foi feita exportação dos dados."));
            return r;
        }
        if (c.bpa == QLatin1String("1") && comoNumero(c.numfat) > 2) {
            Msg_Simples(QStringLiteral("Não é possível gerar BPA adicional para esta competência, \rpois já foram gerados "
                                       "2 BPAs adicionais."));
            return r;
        }
    } else {
        if (c.bpa == QLatin1String("0")) {
            Msg_Simples(QStringLiteral("Não é possível gerar nova competência, \rpois BPA ainda não foi gerado."));
            return r;
        }
        if (c.exp == QLatin1String("0")) {
            Msg_Simples(QStringLiteral("Não é possível gerar nova competência, \rpois não foi feita exportação."));
            return r;
        }
        novaCompetencia = Abre_Nova_Competencia(dm);
        if (novaCompetencia.isEmpty()) {
            r.estado = ResultadoBpa::Estado::NaoGerado;
            return r;
        }
    }
    const bool colo = c.modu != QLatin1String("2");
    const bool mama = c.modu != QLatin1String("1");
    r = gerar(dm, colo, mama, disqueteA, novaCompetencia);
    // Mostra_Competencia: the program-wide copies of the configuration record
    dm.lerConfiguracao();
    if (dm.TBL_CFGCAM && dm.TBL_CFGCAM->active() && dm.TBL_CFGCAM->state() == db::Dataset::State::Browse)
        dm.TBL_CFGCAM->refresh();
    return r;
}

ResultadoBpa Gera_BPA(TDm_ZENTRA& dm, bool colo, bool mama, bool disqueteA)
{
    return gerar(dm, colo, mama, disqueteA, QString());
}

namespace {

ResultadoBpa gerar(TDm_ZENTRA& dm, bool colo, bool mama, bool disqueteA, const QString& novaCompetencia)
{
    ResultadoBpa r;
    db::Database& b = dm.DBS_Zentra();
    Notifier& n = notifier();
    Config c;
    if (!lerConfigDaExecucao(b, &c))
        return r;
    // A new competence is opened by this run, in the transaction of its
    // marking: the run works on the competence as it will be, and if it does
    // not close, the competence stays as it was.
    const Config anterior = c;
    if (!novaCompetencia.isEmpty()) {
        c.comp = novaCompetencia;
        c.numfat = c.bpa = c.exp = QStringLiteral("0");
        c.ufolc = QStringLiteral("600");
    }
    const int numfat = int(comoNumero(c.numfat));
    const bool primeiro = numfat < 1;
    const int numeroBpa = numfat + 1;
    const int k = indiceMes(c.comp);
    const QString condicao = QLatin1String(primeiro ? kCondicaoPrimeiro : kCondicaoAdicional);
    const db::Params params = janelas(c.comp, primeiro);

    CacheDaExecucao cache(b);
    // Work tables and selection, one type at a time.
    std::unique_ptr<TabelasDeTrabalho> trabalho;
    std::vector<int> tipos; // the types of the chosen modules, in order
    for (int t = 0; t < 5; ++t)
        if (kTipos[t].colo ? colo : mama)
            tipos.push_back(t);
    // rows of AUXBPA per type: a contiguous range of its rowids
    qint64 selecionados[5] = {}, primeiraLinha[5] = {}, ultimaLinha[5] = {};
    try {
        trabalho = std::make_unique<TabelasDeTrabalho>(b);
        for (int t : tipos) {
            const TipoExame& tp = kTipos[t];
            n.status(QLatin1String(tp.filtrando));
            primeiraLinha[t] = b.scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) + 1 FROM temp.AUXBPA")).toLongLong();
            selecionados[t] = b.exec(
                QStringLiteral("INSERT INTO temp.AUXBPA (TIPOEX, PROCEDIM, UPS, COMPET, FXETA, MESANO, RID, EXAME, CTIPO) "
                               "select '%1' TIPOEX, '%2' PROCEDIM, c_ups UPS, d_libera COMPET, c_fxet FXETA, "
                               "substr(d_libera, 1, 4) || substr(d_libera, 6, 2), rowid, c_exame, c_tipo from %3 where ")
                        .arg(QLatin1String(tp.codigo), QLatin1String(tp.procedimento), QLatin1String(tp.tabela))
                    + condicao,
                params);
            ultimaLinha[t] = primeiraLinha[t] + selecionados[t] - 1;
        }
    } catch (const db::DbError&) {
        Msg_Simples(kMsgUsuarios);
        return r;
    }

    // Grouped and ordered by the engine: UPS, MESANO, TIPOEX, FXETA.
    n.status(QStringLiteral("Aguarde. Ordenando dados..."));
    std::vector<Laboratorio> labs;
    qint64 historico[5][4] = {}; // the run's 20 counters: type (kTipos order) × month offset
    {
        QSqlQuery q = b.select(QStringLiteral("SELECT UPS, MESANO, TIPOEX, FXETA, count(*), min(COMPET) FROM temp.AUXBPA "
                                              "GROUP BY UPS, MESANO, TIPOEX, FXETA ORDER BY UPS, MESANO, TIPOEX, FXETA"));
        while (q.next()) {
            const QString ups = q.value(0).toString();
            if (labs.empty() || labs.back().ups != ups || labs.back().ups.isNull() != ups.isNull()) {
                labs.emplace_back();
                labs.back().ups = ups;
            }
            Grupo g;
            g.mesAno = q.value(1).toString();
            g.tipo = indiceTipo(q.value(2).toString());
            g.faixa = q.value(3).toString();
            g.quantidade = q.value(4).toLongLong();
            g.primeiraData = QDate::fromString(q.value(5).toString(), Qt::ISODate);
            const int desvio = k - indiceMes(g.mesAno);
            if (g.tipo >= 0 && desvio >= 0 && desvio <= 3)
                historico[g.tipo][desvio] += g.quantidade;
            labs.back().grupos.push_back(std::move(g));
        }
    }

    // Nothing to bill.
    if (labs.empty()) {
        if (!primeiro) {
            Msg_Simples(QStringLiteral("Não há exames a faturar."));
            r.estado = ResultadoBpa::Estado::NaoGerado;
            return r;
        }
        if (!n.perguntar(QStringLiteral("Não há exames a faturar. Deseja gerar BPA da competência assim mesmo?"))) {
            Msg_Simples(QStringLiteral("BPA não foi gerado."));
            r.estado = ResultadoBpa::Estado::NaoGerado;
            return r;
        }
    }

    // Before any file: every laboratory registered, its activity codes
    // numbers, its sheets within three digits, its file names its own.
    const int primeiraFolha = int(comoNumero(c.ufolc)) + 1;
    try {
        QHash<QString, QString> nomes; // file name in upper case (as on the diskette) → UPS
        for (Laboratorio& lab : labs) {
            lerCadLab(b, lab);
            conferir(lab, primeiraFolha);
            const QString nome = nomeArquivoBpa(lab.sigla, c.comp, numeroBpa).toUpper();
            if (nomes.contains(nome))
                throw Recusa{QStringLiteral("Não é possível gerar o BPA: os laboratórios das UPS %1 e %2 têm a mesma sigla "
                                            "(CadLab, campo C_US_SIGLA: \"%3\") e gravariam o mesmo arquivo %4.")
                                 .arg(rotuloUps(nomes.value(nome)), rotuloUps(lab.ups), lab.sigla,
                                      nomeArquivoBpa(lab.sigla, c.comp, numeroBpa))};
            nomes.insert(nome, lab.ups);
        }
    } catch (const Recusa& e) {
        Msg_Alerta(e.texto);
        return r;
    }

    // One BPA file and one remittance report per laboratory, written whole
    // under temporary names; they get their names only once the run has
    // committed, so no file of a run that billed nothing can be taken for a
    // BPA. What a killed run left behind goes first.
    n.status(QStringLiteral("Aguarde. Gerando BPA..."));
    int maiorFolha = 0;
    std::vector<GravacaoAtomica> arquivos; // BPA file and report of each laboratory, in order
    const QString marca = marcaDaExecucao(c.comp, numeroBpa);
    auto escrever = [&arquivos, &marca](const QString& caminho, const QByteArray& bytes) {
        arquivos.emplace_back(caminho, marca);
        GravacaoAtomica& g = arquivos.back();
        if (!(g.abrir() && g.escrever(bytes) && g.concluir()))
            throw std::runtime_error(g.erro().toStdString());
    };
    concluirArquivosPendentes(dm);
    try {
        const QString pasta = labs.empty() ? QString() : pastaBpa(dm.home());
        for (const Laboratorio& lab : labs) {
            b.exec(QStringLiteral("DELETE FROM temp.AUXTBPA"));
            ControleBpa controle;
            std::array<qint64, 5> totais{};
            int folha = primeiraFolha, folhas = 1, sequencia = 0;
            QSqlQuery ins(b.handle());
            ins.prepare(QStringLiteral("INSERT INTO temp.AUXTBPA (Linha) VALUES (?)"));
            for (const Grupo& g : lab.grupos) {
                const TipoExame& tp = kTipos[g.tipo];
                n.status(QStringLiteral("Aguarde. Gerando BPA: %1 - %2 - %3 - %4")
                             .arg(lab.ups, g.primeiraData.toString(QStringLiteral("dd/MM/yyyy")), QLatin1String(tp.codigo),
                                  g.faixa));
                totais[size_t(tp.ordem)] += g.quantidade;
                if (++sequencia > 20) {
                    sequencia = 1;
                    ++folha;
                    ++folhas;
                }
                maiorFolha = std::max(maiorFolha, folha);
                ins.bindValue(0, Grava_Linha_BPA(lab.ups, g.mesAno, folha, sequencia, QLatin1String(tp.procedimento),
                                                 lab.atividade[g.tipo], g.faixa, g.quantidade));
                if (!ins.exec())
                    throw db::DbError(db::DbError::Code::General, b.lastErrorText(ins));
                controle.acrescentar(comoNumero(QLatin1String(tp.procedimento)), g.quantidade);
            }
            CabecalhoBpa cab;
            cab.controleA = controle.campoA();
            cab.competencia = c.comp;
            cab.registros = int(lab.grupos.size()) + 1;
            cab.folhas = folhas;
            cab.controleB = controle.campoB();
            cab.nome = lab.nome;
            cab.sigla = lab.sigla;
            cab.cgc = lab.cgc;
            cab.destino = lab.destino;
            cab.orgdes = lab.orgdes;
            const QString nomeArquivo = nomeArquivoBpa(lab.sigla, c.comp, numeroBpa);
            const QString arquivo = pasta + QLatin1Char('/') + nomeArquivo;
            const QString relatorio = pasta + QLatin1Char('/') + nomeRelatorioRemessa(lab.sigla, c.comp, numeroBpa);
            n.status(QStringLiteral("Aguarde. Gerando arquivo da UPS %1 (%2)").arg(lab.ups, nomeArquivo));
            QStringList linhas;
            QSqlQuery l = b.select(QStringLiteral("SELECT Linha FROM temp.AUXTBPA ORDER BY rowid"));
            while (l.next())
                linhas << l.value(0).toString();
            escrever(arquivo, conteudoArquivoBpa(cab, linhas));
            escrever(relatorio, conteudoRelatorioRemessa(cab, nomeArquivo, totais, c.inst, c.modu));
        }
    } catch (const std::runtime_error& e) {
        // a file that cannot be written (or the work table failing): nothing is marked
        n.status(QString());
        const auto* dbe = dynamic_cast<const db::DbError*>(&e);
        Msg_Erro((dbe ? dbe->message() : QString::fromStdString(e.what()))
                 + QStringLiteral("\rNenhum exame foi marcado e nenhum arquivo de BPA foi gravado."));
        return r;
    }

    // The diskette: only the BPA files go to drive A.
    if (disqueteA) {
        const QString insira = QStringLiteral("Insira um diskette em branco para a gravação do BPA !");
        n.status(insira);
        Msg_Informacao(insira);
        while (!Disco_Pronto(QLatin1Char('A'))) {
            if (!Msg_Pergunta(QStringLiteral("Não há diskette no drive !\rDeseja continuar ?"))) {
                n.status(QString());
                r.estado = ResultadoBpa::Estado::NaoGerado;
                return r;
            }
        }
        for (size_t i = 0; i < arquivos.size(); i += 2) {
            const QString arquivo = arquivos[i].caminhoTemporario();
            const QString nome = QFileInfo(arquivos[i].caminho()).fileName();
            n.status(QStringLiteral("Copiando o arquivo %1...").arg(nome));
            QString erro;
            if (!runMtools(QStringLiteral("mcopy"), {QStringLiteral("-o"), arquivo, QStringLiteral("::") + nome}, nullptr,
                           &erro)) {
                n.status(QString());
                Msg_Erro(QStringLiteral("Não foi possível copiar o arquivo %1 para o diskette.%2\rNenhum exame foi "
                                        "marcado; gere o BPA novamente.")
                             .arg(nome, erro.trimmed().isEmpty() ? QString() : QStringLiteral("\r") + erro.trimmed()));
                return r;
            }
            Msg_Informacao(QStringLiteral("Cópia do arq. BPA (%1) efetuada com sucesso\rpara o diskette!").arg(nome));
            n.status(QStringLiteral("Arquivo %1copiado.").arg(nome));
        }
    }

    // Marking, CFGCAM and HISTFAT: one transaction, all or nothing.
    const QString hoje = Clock::today().toString(Qt::ISODate);
    try {
        db::Database::Transaction tx(b);
        Config agora;
        if (!lerConfig(b, &agora) || agora.comp != anterior.comp || agora.numfat != anterior.numfat
            || agora.bpa != anterior.bpa || agora.exp != anterior.exp)
            throw Mudou{};
        if (!novaCompetencia.isEmpty())
            b.exec(QStringLiteral("UPDATE CFGCAM SET C_CFG_COMP = :c, D_CFG_DTCOMP = NULL, C_CFG_UFOLM = '600', "
                                  "C_CFG_UFOLC = '600', C_CFG_NUMFAT = '0', C_CFG_BPA = '0', C_CFG_EXP = '0'"),
                   {{QStringLiteral(":c"), novaCompetencia}});
        bool primeiroColo = true, primeiroMama = true;
        for (int t : tipos) {
            const TipoExame& tp = kTipos[t];
            if (tp.colo && primeiroColo) {
                n.status(QStringLiteral("Aguarde. Atualizando arquivos Colo..."));
                primeiroColo = false;
            } else if (!tp.colo && primeiroMama) {
                n.status(QStringLiteral("Aguarde. Atualizando arquivos Mama..."));
                primeiroMama = false;
            }
            n.status(QLatin1String(tp.atualizando));
            if (selecionados[t] == 0)
                continue;
            const db::Params faixa{{QStringLiteral(":ini"), primeiraLinha[t]}, {QStringLiteral(":fim"), ultimaLinha[t]}};
            // The requisitions first, from the keys of the selected exams.
            b.exec(QStringLiteral("UPDATE CadPac SET C_ID_COMP = :comp, C_ID_TAG = CASE WHEN C_ID_TAG = '0' THEN '1' "
                                  "ELSE C_ID_TAG END WHERE rowid IN (SELECT p.rowid FROM temp.AUXBPA a CROSS JOIN CadPac p "
                                  "WHERE a.rowid BETWEEN :ini AND :fim AND p.C_UPS = a.UPS AND p.C_EXAME = a.EXAME "
                                  "AND p.C_TIPO = a.CTIPO)"),
                   db::Params{{QStringLiteral(":comp"), c.comp}} + faixa);
            // When the run marks a good part of the table, the indexes it
            // changes are made again afterwards (one reading of the table)
            // instead of being kept up to date row by row.
            QList<QPair<QString, QString>> refazer;
            if (selecionados[t] * 10
                > b.scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM %1").arg(QLatin1String(tp.tabela))).toLongLong())
                refazer = indicesDaMarcacao(b, QLatin1String(tp.tabela));
            for (const auto& ix : std::as_const(refazer))
                b.exec(QStringLiteral("DROP INDEX %1").arg(db::quoteIdent(ix.first)));
            // Then exactly the selected exams, still as they were selected.
            const int marcados = b.exec(
                QStringLiteral("UPDATE %1 SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = :numft "
                               "FROM (SELECT RID, UPS, COMPET, FXETA FROM temp.AUXBPA WHERE rowid BETWEEN :ini AND :fim) a "
                               "WHERE %1.rowid = a.RID AND %1.C_UPS IS a.UPS AND %1.D_LIBERA IS a.COMPET AND "
                               "%1.C_FXET IS a.FXETA AND ")
                        .arg(QLatin1String(tp.tabela))
                    + condicao,
                db::Params{{QStringLiteral(":numft"), QString::number(numeroBpa)}} + faixa + params);
            if (marcados != selecionados[t])
                throw Mudou{};
            for (const auto& ix : std::as_const(refazer))
                b.exec(ix.second);
        }

        // Grava_Config_BPA
        n.status(QStringLiteral("Aguarde. Atualizando arquivos de configuração..."));
        const QString folha = QString::number(maiorFolha);
        const QString novoNumfat = QString::number(numfat + 1);
        b.exec(QStringLiteral("UPDATE CFGCAM SET D_CFG_DTCOMP = :d, C_CFG_UFOLC = :f, C_CFG_UFOLM = :f, C_CFG_BPA = '1', "
                              "C_CFG_NUMFAT = :n"),
               {{QStringLiteral(":d"), hoje}, {QStringLiteral(":f"), folha}, {QStringLiteral(":n"), novoNumfat}});

        // Grava_HistFat
        QStringList campos{QStringLiteral("C_CFG_UF"), QStringLiteral("C_IBGE"), QStringLiteral("C_CFG_COMP"),
                           QStringLiteral("D_CFG_DTCOMP"), QStringLiteral("C_CFG_UFOLM"), QStringLiteral("C_CFG_UFOLC"),
                           QStringLiteral("C_CFG_NUMFAT")};
        QVariantList valores{c.uf, c.ibge, c.comp, hoje, folha, folha, novoNumfat};
        for (TipoBpa ordem : {TipoBpa::Mamografia, TipoBpa::CitoMama, TipoBpa::HistoMama, TipoBpa::CitoColo, TipoBpa::HistoColo})
            for (int t = 0; t < 5; ++t)
                if (kTipos[t].ordem == ordem)
                    for (int m = 0; m < 4; ++m) {
                        campos << QLatin1String(kTipos[t].historico) + (m == 0 ? QStringLiteral("C") : QString::number(m));
                        valores << QString::number(historico[t][m]);
                    }
        QStringList marcas;
        db::Params hp;
        for (int i = 0; i < campos.size(); ++i) {
            marcas << QStringLiteral(":v%1").arg(i);
            hp.append({marcas.back(), valores[i]});
        }
        b.exec(QStringLiteral("INSERT INTO HISTFAT (%1) VALUES (%2)").arg(campos.join(QLatin1String(", ")), marcas.join(QLatin1String(", "))),
               hp);
        tx.commit();
    } catch (const Mudou&) {
        n.status(QString());
        Msg_Alerta(QStringLiteral("O BPA não foi gerado: os exames ou o registro de configuração mudaram durante a geração "
                                  "(outra estação?).\rNenhum exame foi marcado; gere o BPA novamente."));
        return r;
    } catch (const db::DbError& e) {
        n.status(QString());
        if (e.code() == db::DbError::Code::Busy) {
            // another station writes and kept the base past the wait
            Msg_Simples(kMsgUsuarios);
            return r;
        }
        Msg_Erro(QStringLiteral("Não foi possível marcar os exames faturados: %1\rNenhum exame foi marcado; gere o BPA "
                                "novamente.")
                     .arg(textoFalha(e)));
        return r;
    }

    // The run is closed: its files take their names.
    QStringList naoInstalados;
    for (size_t i = 0; i < arquivos.size(); ++i) {
        GravacaoAtomica& g = arquivos[i];
        if (g.instalar()) {
            (i % 2 == 0 ? r.arquivos : r.relatorios) << g.caminho();
        } else {
            naoInstalados << g.erro()
                    + QStringLiteral("\rO conteúdo está no arquivo %1; copie-o com o nome %2.")
                          .arg(QDir::toNativeSeparators(g.caminhoTemporario()), QFileInfo(g.caminho()).fileName());
            g.manter();
        }
    }
    n.status(QString());
    r.estado = ResultadoBpa::Estado::Gerado;
    if (!naoInstalados.isEmpty())
        Msg_Erro(QStringLiteral("O BPA foi gerado e os exames foram marcados, mas:\r") + naoInstalados.join(QLatin1Char('\r')));
    // Done; the work tables go with the end of the run.
    Msg_Simples(QStringLiteral("BPA gerado."));
    return r;
}

} // namespace

} // namespace zentra
