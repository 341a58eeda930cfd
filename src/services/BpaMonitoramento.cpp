/*
 * Bills one month of cytology exams for the monitoring laboratory and writes the result as a file
 * plus a remittance report. A typed month is checked and turned into yyyymm, then the run reads
 * the configuration and the laboratory, selects exams into work tables and folds the counted
 * groups into lines. Each line becomes a numbered detail record and also feeds the control sums
 * and the totals, so the header can be filled in only after the last line. Both files are written
 * as pending ones and installed in a single call. Refusals and failures are told to the user by
 * message and return a result whose state was never set.
 */
#include "services/BpaMonitoramento.h"

#include "files/Arquivador.h"

#include "common/Clock.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "data/ConsultasBpa.h"
#include "data/Database.h"
#include "data/TextoFalha.h"

#include <QDir>
#include <QRegularExpression>
#include <stdexcept>
#include <vector>

namespace zentra {

namespace {

// What the monitoring laboratory bills: its procedure and the activity field
// of its CadLab row.
struct TipoME {
    // Compared with the type of each line to find its procedure again when the records are
    // written.
    const char* codigo;
    const char* procedimento;
    const char* tabela;
    const char* atividade;
    // Its numeric value is the index into the five totals of the run, so it must stay below 5.
    TipoBpa ordem;
    const char* filtrando;
};
const TipoME kCito{"CC", "12011010", "Citcolo", "C_US_ATCME", TipoBpa::CitoColo, "Aguarde. Filtrando Cito Colo..."};
const TipoME kMama{"MC", "22222222", "CIMVD", "C_US_ATMME", TipoBpa::CitoMama, "Aguarde. Filtrando Cito Mama..."};

// One line: consecutive rows of the same month, type and band.
struct Linha {
    QString mesAno, tipo, faixa;
    qint64 quantidade = 0;
    // Used only in the progress message; a merged line keeps the date of its first group.
    QDate primeiraData;
};

} // namespace

void ControleBpaMonitoramento::acrescentar(qint64 procedimento, qint64 quantidade)
{
    // The sum is updated first because the next step depends on its new value, so the same lines
    // in another order can give another A. With 12011010 and a quantity of 5, S is 12011015, odd,
    // and A gains 60055075 % 999 = 190. A second line of quantity 3 makes S 24022028, even, and
    // adds 222, for 412.
    m_soma += procedimento + quantidade;
    m_a += (m_soma % 2 != 0 ? m_soma * 5 : m_soma * 3) % 999;
}

QString ControleBpaMonitoramento::campoA() const { return Formata_Zeros(m_a, 3).left(3); }

// The remainder runs from 0 to 1110, so the field lies between 1111 and 2221 and has four digits.
// S = 12011015 leaves 1105 and gives 2216.
QString ControleBpaMonitoramento::campoB() const { return Formata_Zeros(m_soma % 1111 + 1111, 4); }

ResultadoBpa BtnGeraBPAME(TDm_ZENTRA& dm, const QString& competencia)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch m = re.match(competencia.trimmed());
    // Text that does not match leaves month and year at 0, which the range check below refuses.
    // The month needs both digits: "3/2024" is turned away.
    const int mes = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int ano = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (mes < 1 || mes > 12 || ano < 1900) {
        Msg_Simples(mensagemCompetenciaInvalida(competencia));
        return {};
    }
    const QDate hoje = Clock::today();
    if ((ano == hoje.year() && mes > hoje.month()) || ano > hoje.year()) {
        Msg_Simples(QStringLiteral("Competência deve ser igual ao inferior à data atual (%1)")
                        .arg(hoje.toString(QStringLiteral("dd/MM/yyyy"))));
        return {};
    }
    db::bpa::ConfiguracaoBpa c;
    // The outcome is not tested here because Gera_BPA_ME reads the configuration again and raises
    // the alert itself.
    db::bpa::lerConfiguracao(dm.DBS_Zentra(), &c);
    const QString modulo = c.modu.trimmed();
    return Gera_BPA_ME(dm, QStringLiteral("%1%2").arg(ano).arg(mes, 2, 10, QLatin1Char('0')), moduloColo(modulo),
                       moduloMama(modulo));
}

ResultadoBpa Gera_BPA_ME(TDm_ZENTRA& dm, const QString& competencia, bool colo, bool mama)
{
    ResultadoBpa r;
    Notifier& n = notifier();
    db::Database& b = dm.DBS_Zentra();
    db::bpa::ConfiguracaoBpa c;
    if (!db::bpa::lerConfiguracao(b, &c)) {
        Msg_Alerta(QStringLiteral("A instalação não está configurada: o registro de configuração (CFGCAM) está vazio."));
        return r;
    }
    const QString upsme = c.upsme.trimmed();
    db::bpa::Prestador lab;
    // The order of the two activity fields matters: the detail loop picks the activity by
    // position, 0 for colo and 1 for mama.
    if (upsme.isEmpty()
        || !db::bpa::lerPrestador(b, upsme, {QLatin1String(kCito.atividade), QLatin1String(kMama.atividade)}, &lab)) {
        Msg_Simples(QStringLiteral("Favor cadastrar laboratório de Monitoramento Externo.\rBPA não foi gerado."));
        return r;
    }
    // The acronym names the files: it never leaves the BPA folder.
    const QString sigla = lab.sigla.trimmed();
    if (sigla.isEmpty() || sigla.contains(QLatin1Char('/')) || sigla.contains(QLatin1Char('\\'))
        || sigla.contains(QChar(0)) || sigla == QLatin1String(".") || sigla == QLatin1String("..")) {
        Msg_Alerta(QStringLiteral("Não é possível gerar o BPA: a sigla do laboratório de Monitoramento Externo (CadLab, "
                                  "campo C_US_SIGLA) não pode fazer parte de um nome de arquivo: \"%1\".")
                       .arg(lab.sigla));
        return r;
    }

    // Every result released in the month with a valid band, whatever its
    // laboratory and its billing slot.
    const QList<db::bpa::Janela> mes{{QString(), Competencia_Data(competencia, 0), Competencia_Data(competencia, -1)}};
    std::vector<Linha> linhas;
    std::array<qint64, 5> totais{};
    try {
        // Built before the first selection and kept in scope until the groups have been read.
        const db::bpa::TabelasDeTrabalho trabalho(b);
        qint64 selecionadas = 0;
        for (const TipoME* t : {&kCito, &kMama}) {
            if (t == &kCito ? !colo : !mama)
                continue;
            n.status(QLatin1String(t->filtrando));
            // The running count goes back in as the last argument, so the second type continues
            // from what the first returned.
            selecionadas += db::bpa::selecionarExames(
                b, {QLatin1String(t->codigo), QLatin1String(t->procedimento), QLatin1String(t->tabela)}, mes,
                selecionadas);
        }
        n.status(QStringLiteral("Aguarde. Ordenando dados..."));
        // the rows in order of laboratory, month, type and band; consecutive
        // rows of one month, type and band make one line, so the laboratory
        // of origin parts them only where it stands between them
        for (db::bpa::GrupoContado& g : db::bpa::contarGrupos(b)) {
            // Only the last line is compared: equal groups of 4 and 2 in a row make one line of 6,
            // but stay two lines if another group comes between them.
            if (!linhas.empty() && linhas.back().mesAno == g.mesAno && linhas.back().tipo == g.tipo
                && linhas.back().faixa == g.faixa) {
                linhas.back().quantidade += g.quantidade;
                continue;
            }
            linhas.push_back({g.mesAno, g.tipo, g.faixa, g.quantidade, g.primeiraData});
        }
    } catch (const db::DbError&) {
        // Nothing has been written to the BPA folder yet, so leaving here keeps earlier files as
        // they were.
        Msg_Simples(kMsgUsuariosBpa);
        return r;
    }

    if (linhas.empty()) {
        if (comoNumero(c.numfat) > 0) {
            Msg_Simples(QStringLiteral("Não há exames a faturar."));
            r.estado = ResultadoBpa::Estado::NaoGerado;
            return r;
        }
        // A yes ends as Gerado without writing a file, so callers can receive that state with no
        // paths added.
        if (!n.perguntar(QStringLiteral("Não há exames a faturar. Deseja gerar BPA da competência assim mesmo?"))) {
            Msg_Simples(QStringLiteral("BPA não foi gerado."));
            r.estado = ResultadoBpa::Estado::NaoGerado;
            return r;
        }
        Msg_Simples(QStringLiteral("BPA gerado."));
        r.estado = ResultadoBpa::Estado::Gerado;
        return r;
    }

    n.status(QStringLiteral("Aguarde. Gerando BPA..."));
    // Numbering continues after the configured sheet: 12 there makes 13 the first one here.
    const int primeiraFolha = int(comoNumero(c.ufolc)) + 1;
    int folha = primeiraFolha, trocas = 0, sequencia = 0;
    ControleBpaMonitoramento controle;
    QStringList detalhes;
    for (const Linha& l : linhas) {
        const TipoME& t = l.tipo == QLatin1String(kMama.codigo) ? kMama : kCito;
        n.status(QStringLiteral("Aguarde. Gerando BPA: %1 - %2 - %3 - %4")
                     .arg(upsme, l.primeiraData.toString(QStringLiteral("dd/MM/yyyy")), l.tipo, l.faixa));
        if (++sequencia > 20) {
            sequencia = 1;
            ++folha;
            ++trocas;
        }
        const QString atividade = lab.atividades.value(&t == &kCito ? 0 : 1);
        detalhes << Grava_Linha_BPA(upsme, l.mesAno, folha, sequencia, QLatin1String(t.procedimento), atividade, l.faixa,
                                    l.quantidade);
        controle.acrescentar(comoNumero(QLatin1String(t.procedimento)), l.quantidade);
        totais[size_t(t.ordem)] += l.quantidade;
    }
    CabecalhoBpa cab;
    cab.controleA = controle.campoA();
    cab.competencia = competencia;
    // The header counts as a record too: 45 details give 46.
    cab.registros = int(detalhes.size()) + 1;
    cab.folhas = trocas;
    cab.controleB = controle.campoB();
    cab.nome = lab.nome;
    cab.sigla = lab.sigla;
    cab.cgc = lab.cgc;
    cab.destino = lab.destino;
    cab.orgdes = lab.orgdes;

    const QString pasta = pastaBpa(dm.home());
    // Only the month digits enter the name: "202403" gives the extension "03", so March of another
    // year replaces these files as well.
    const QString nomeBpa = QStringLiteral("PA") + sigla + QLatin1Char('.') + competencia.mid(4, 2);
    const QString nomeRelatorio = QStringLiteral("RE") + sigla + QLatin1Char('.') + competencia.mid(4, 2);
    n.status(QStringLiteral("Aguarde. Gerando arquivo da UPS %1 (%2)").arg(upsme, nomeBpa));
    // the file and its remittance report take their places together
    ArquivosPendentes pendentes(pasta);
    try {
        if (!pendentes.valido())
            throw std::runtime_error(pendentes.erro().toStdString());
        Grava_Arquivo_BPA(cab, detalhes, pendentes.caminho(nomeBpa));
        Grava_Relatorio_Remessa(cab, nomeBpa, pendentes.caminho(nomeRelatorio), totais, c.inst, c.modu);
        // The mark, such as "bpame202403", must succeed before the install is tried; either
        // failure goes to the handler below.
        if (!pendentes.marcar(QStringLiteral("bpame") + competencia)
            || !pendentes.instalar({pendentes.caminho(nomeBpa), pendentes.caminho(nomeRelatorio)}))
            throw std::runtime_error(pendentes.erro().toStdString());
    } catch (const std::runtime_error& e) {
        Msg_Erro(QString::fromStdString(e.what()));
        return r;
    }
    // The final paths are added only after the install, so a failed run returns none.
    r.arquivos << QDir(pasta).filePath(nomeBpa);
    r.relatorios << QDir(pasta).filePath(nomeRelatorio);
    r.estado = ResultadoBpa::Estado::Gerado;
    Msg_Simples(QStringLiteral("BPA gerado."));
    return r;
}

} // namespace zentra
