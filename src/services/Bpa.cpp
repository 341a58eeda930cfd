#include "services/Bpa.h"

#include "files/Arquivador.h"

#include "common/Arquivos.h"
#include "common/Clock.h"
#include "common/GravacaoArquivo.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "common/TextoArquivo.h"
#include "data/ConsultasBpa.h"
#include "data/Database.h"
#include "data/TextoFalha.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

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

qint64 comoNumero(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

namespace {

// A number field: leading zeros to the width, a longer value cut to its first characters.
QString campoNumero(qint64 valor, int largura) { return Formata_Zeros(valor, largura).left(largura); }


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
        if (moduloMama(modulo))
            l << QStringLiteral("MAMA - MAMOGRAFIAS     : ") + total(TipoBpa::Mamografia)
              << QStringLiteral("     - CITOPATOLOGIAS  : ") + total(TipoBpa::CitoMama)
              << QStringLiteral("     - HISTOPATOLOGIAS : ") + total(TipoBpa::HistoMama);
        if (moduloColo(modulo))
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

const QString& kMsgUsuarios = kMsgUsuariosBpa;

// The configuration record as the run reads it.
using Config = db::bpa::ConfiguracaoBpa;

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
    if (!db::bpa::lerConfiguracao(b, c)) {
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

// The run's work tables, dropped whatever way the run ends.
using db::bpa::TabelasDeTrabalho;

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
    QStringList campos;
    for (const TipoExame& tp : kTipos)
        campos << QLatin1String(tp.atividade);
    db::bpa::Prestador p;
    if (!db::bpa::lerPrestador(b, lab.ups, campos, &p))
        throw Recusa{QStringLiteral("Não é possível gerar o BPA: o laboratório da UPS %1 não está no cadastro de "
                                    "prestadores (CadLab, campo C_US_UPS).\rCadastre o prestador e gere o BPA novamente.")
                         .arg(rotuloUps(lab.ups))};
    lab.nome = p.nome;
    lab.sigla = p.sigla;
    lab.cgc = p.cgc;
    lab.destino = p.destino;
    lab.orgdes = p.orgdes;
    for (int t = 0; t < 5; ++t)
        lab.atividade[t] = p.atividades.value(t);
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

// The release windows of the selection: for the first BPA of a competence
// one window per competence position of the release (C_FCOM '0', '2', '3',
// '4': the competence month and the three months before it); for an
// additional one the competence month alone.
QList<db::bpa::Janela> janelas(const QString& comp, bool primeiro)
{
    static const char* const kFcom[4] = {"0", "2", "3", "4"};
    QList<db::bpa::Janela> l;
    for (int j = 1; j <= (primeiro ? 4 : 1); ++j)
        l.append({QLatin1String(kFcom[j - 1]), Competencia_Data(comp, j - 1), Competencia_Data(comp, j - 2)});
    return l;
}

// Changes that another station made between the selection and the marking.
struct Mudou {};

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
                const bool feita = db::bpa::historicoExiste(b, m.captured(1), m.captured(2));
                return feita ? DestinoDoAbandonado::Instalar : DestinoDoAbandonado::Remover;
            } catch (const db::DbError&) {
                return DestinoDoAbandonado::Manter; // the next run decides
            }
        });
}

} // namespace

void concluirBpaInterrompido(TDm_ZENTRA& dm)
{
    concluirArquivosPendentes(dm);
    // the monitoring laboratory's BPA changes nothing stored: a complete pair goes in
    const QString pasta = QFileInfo(dm.home().pasta(QStringLiteral("BPA"))).absoluteFilePath();
    if (QFileInfo(pasta).isDir())
        ArquivosPendentes::concluirAbandonados(pasta, [](const QString& marca, const QString&) {
            return marca.startsWith(QLatin1String("bpame")) ? DestinoDoAbandonado::Instalar : DestinoDoAbandonado::Remover;
        });
}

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
    // One billing at a time: on a server another station may be billing the
    // same base; it holds the reservation until its run ends.
    struct Reserva {
        db::Database& b;
        bool tomada;
        explicit Reserva(db::Database& base) : b(base), tomada(base.reserve(QStringLiteral("BPA"))) {}
        ~Reserva()
        {
            if (!tomada)
                return;
            try {
                b.release(QStringLiteral("BPA"));
            } catch (const db::DbError&) {
                // a lost connection releases it by itself
            }
        }
    } reserva(b);
    if (!reserva.tomada) {
        Msg_Simples(kMsgUsuarios);
        return r;
    }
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
    const QList<db::bpa::Janela> janelasDaSelecao = janelas(c.comp, primeiro);

    db::bpa::CacheDaExecucao cache(b);
    // Work tables and selection, one type at a time.
    std::unique_ptr<TabelasDeTrabalho> trabalho;
    std::vector<int> tipos; // the types of the chosen modules, in order
    for (int t = 0; t < 5; ++t)
        if (kTipos[t].colo ? colo : mama)
            tipos.push_back(t);
    // rows of AUXBPA per type: a contiguous range of its numbers
    qint64 selecionados[5] = {}, primeiraLinha[5] = {}, ultimaLinha[5] = {};
    try {
        trabalho = std::make_unique<TabelasDeTrabalho>(b);
        qint64 linhas = 0;
        for (int t : tipos) {
            const TipoExame& tp = kTipos[t];
            n.status(QLatin1String(tp.filtrando));
            primeiraLinha[t] = linhas + 1;
            selecionados[t] = db::bpa::selecionarExames(
                b, {QLatin1String(tp.codigo), QLatin1String(tp.procedimento), QLatin1String(tp.tabela)}, janelasDaSelecao,
                linhas);
            linhas += selecionados[t];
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
        for (db::bpa::GrupoContado& contado : db::bpa::contarGrupos(b)) {
            const QString& ups = contado.ups;
            if (labs.empty() || labs.back().ups != ups || labs.back().ups.isNull() != ups.isNull()) {
                labs.emplace_back();
                labs.back().ups = ups;
            }
            Grupo g;
            g.mesAno = std::move(contado.mesAno);
            g.tipo = indiceTipo(contado.tipo);
            g.faixa = std::move(contado.faixa);
            g.quantidade = contado.quantidade;
            g.primeiraData = contado.primeiraData;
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
            db::bpa::esvaziarLinhas(b);
            ControleBpa controle;
            std::array<qint64, 5> totais{};
            int folha = primeiraFolha, folhas = 1, sequencia = 0;
            QStringList detalhes;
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
                detalhes << Grava_Linha_BPA(lab.ups, g.mesAno, folha, sequencia, QLatin1String(tp.procedimento),
                                            lab.atividade[g.tipo], g.faixa, g.quantidade);
                controle.acrescentar(comoNumero(QLatin1String(tp.procedimento)), g.quantidade);
            }
            db::bpa::acrescentarLinhas(b, detalhes);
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
            escrever(arquivo, conteudoArquivoBpa(cab, db::bpa::lerLinhas(b)));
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
        if (!db::bpa::lerConfiguracao(b, &agora) || agora.comp != anterior.comp || agora.numfat != anterior.numfat
            || agora.bpa != anterior.bpa || agora.exp != anterior.exp)
            throw Mudou{};
        if (!novaCompetencia.isEmpty())
            db::bpa::abrirCompetencia(b, novaCompetencia);
        // When the run marks a good part of the requisitions, their search
        // indexes that the marking keeps up are made again afterwards.
        qint64 requisicoes = 0;
        for (int t : tipos)
            requisicoes += selecionados[t];
        QList<db::IndexDef> refazerRequisicoes;
        if (requisicoes > 0
            && requisicoes * 10 > db::bpa::contarLinhasAte(b, QStringLiteral("CadPac"), requisicoes * 10 + 1))
            refazerRequisicoes = db::bpa::indicesDaMarcacaoDasRequisicoes(b);
        db::bpa::apagarIndicesDasRequisicoes(b, refazerRequisicoes);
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
            const QString tabela = QLatin1String(tp.tabela);
            // The requisitions first, from the keys of the selected exams.
            db::bpa::marcarRequisicoes(b, c.comp, primeiraLinha[t], ultimaLinha[t]);
            // When the run marks a good part of the table, the indexes it
            // changes are made again afterwards (one reading of the table)
            // instead of being kept up to date row by row.
            QList<db::StoredIndex> refazer;
            if (selecionados[t] * 10 > db::bpa::contarLinhasAte(b, tabela, selecionados[t] * 10 + 1))
                refazer = db::bpa::indicesDaMarcacao(b, tabela);
            db::bpa::apagarIndices(b, refazer);
            // Then exactly the selected exams, still as they were selected.
            const qint64 marcados = db::bpa::marcarExames(b, tabela, QString::number(numeroBpa), janelasDaSelecao,
                                                          primeiraLinha[t], ultimaLinha[t]);
            if (marcados != selecionados[t])
                throw Mudou{};
            db::bpa::recriarIndices(b, tabela, refazer);
        }
        db::bpa::recriarIndicesDasRequisicoes(b, refazerRequisicoes);

        // Grava_Config_BPA
        n.status(QStringLiteral("Aguarde. Atualizando arquivos de configuração..."));
        const QString folha = QString::number(maiorFolha);
        const QString novoNumfat = QString::number(numfat + 1);
        db::bpa::gravarConfiguracaoBpa(b, hoje, folha, novoNumfat);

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
        db::bpa::gravarHistorico(b, campos, valores);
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
