/*
 * Moves cervical cytology slides between a coordination and its laboratories for external
 * monitoring, as an archive of Paradox tables built in the monitoring folder. One flag, the
 * installation type, sets the direction: a coordination sends chosen slides stripped of their
 * readings and imports released readings, a laboratory does the reverse. The export checks the
 * choice, writes the tables, archives them beside the final place, marks the archive, records the
 * slides sent and then installs it, an order on which the recovery of an interrupted run depends.
 * The import unpacks, checks the structure of the required tables and appends their rows under
 * transactions.
 */
#include "services/PacoteMonitoramento.h"

#include "common/Arquivos.h"
#include "common/Clock.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "data/ConsultasBpa.h"
#include "data/ConsultasMonitoramento.h"
#include "data/ConsultasPacote.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/TextoFalha.h"
#include "files/Arquivador.h"
#include "files/Disquetes.h"
#include "files/TabelaParadox.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zentra {

namespace cm = consultas::monitoramento;

namespace {

// The list of the slides sent: its own table, with no stored counterpart.
db::TableDef defTabAux()
{
    db::TableDef d;
    d.name = QStringLiteral("TabAuxME");
    // The order of the columns is that of the three values exportar writes per slide, so the two
    // must change together.
    for (const auto& [nome, largura] : {std::pair{"C_UPS", 7}, std::pair{"C_EXAME", 14}, std::pair{"C_TIPO", 1}}) {
        db::FieldDef f;
        f.name = QString::fromLatin1(nome);
        f.type = db::FieldType::Alpha;
        f.width = largura;
        d.fields << f;
    }
    return d;
}

// The position of each named field in a row of `def`.
QHash<QString, int> posicoes(const db::TableDef& def)
{
    // Lookups through value() answer 0 for a name that is not in the map, which is the first
    // column. Each field name used with this map must therefore exist in the table's definition,
    // or another field would be overwritten.
    QHash<QString, int> h;
    for (int i = 0; i < def.fields.size(); ++i)
        h.insert(def.fields[i].name, i);
    return h;
}

// The result fields of a cervical cytology: emptied, or set to "0", so that
// the monitoring laboratory receives the slide with no reading.
const char* const kVazios[] = {"D_LIBERA", "C_PAT_CIC", "C_RES_ADEQ", "C_BEM_OUTR", "C_MIC_OUTR", "C_NEO_MALI", "C_OBS_OBS"};
const char* const kZerados[] = {"C_FCOM",      "C_NUMFT",     "C_RES_NORM",  "C_BEM_INFLA", "C_BEM_METAS", "C_BEM_REPAR",
                                "C_BEM_ATROF", "C_BEM_RADIA", "C_MIC_LACT",  "C_MIC_COCO",  "C_MIC_BACI",  "C_MIC_CHLA",
                                "C_MIC_ACTI",  "C_MIC_CAND",  "C_MIC_TRICO", "C_MIC_HERP",  "C_MIC_GARD",  "C_ESC_HPV",
                                "C_ESC_ESCA",  "C_GLA_GLAN",  "C_CEL_ENDO",
                                // nor does the selection mark travel: a "1" would tell the first
                                // reading was abnormal, a "2" would lock the exam there
                                "C_FLG_EXT"};

// The monitoring folder, made when missing. Empty (a message shown) when it cannot be.
QString pastaDeTroca(TDm_ZENTRA& dm)
{
    // criarPastaPrivada answers an error text, empty on success, so an empty return from here
    // means the user has already seen why.
    const QString pasta = dm.home().bdme();
    if (!QFileInfo(pasta).isDir()) {
        const QString erro = DataHome::criarPastaPrivada(pasta);
        if (!erro.isEmpty()) {
            Msg_Erro(erro);
            return QString();
        }
    }
    return pasta;
}

// The tables of the packages, in the order the import checks them.
struct TabelaDoPacote {
    // Table name inside the package, without the ".DB" that the export and arquivoDa add.
    const char* nome;
    // Stored table that gives the structure when the package is written, is compared with it when
    // it is checked, and receives the rows on import.
    const char* destino;
};
// Export and import share these pairs, so a table renamed here changes at both ends of the
// exchange, and packages made under the former name would be refused as lacking it.
constexpr TabelaDoPacote kCadLab{"CadLabME", "CadLab"};
constexpr TabelaDoPacote kUnidSa{"UnidSaME", "UnidSaude"};
constexpr TabelaDoPacote kCadPac{"CadPacME", "CadPac"};
constexpr TabelaDoPacote kCitCol{"CitColME", "Citcolo"};
constexpr TabelaDoPacote kCadPat{"CadPatME", "CadPat"};

QString arquivoDa(const QString& pasta, const TabelaDoPacote& t)
{
    return caminhoSemCaixa(pasta, QString::fromLatin1(t.nome) + QStringLiteral(".DB"));
}

// Runs before an export writes its tables and again when writing one fails, so a half-written set
// is not left to be mistaken for a package. The list is wider than what is exported here:
// CitMamME.DB is cleared although no step below writes it.
void apagarTabelasDoPacote(const QString& pasta)
{
    for (const char* nome : {"CadLabME.DB", "CadPatME.DB", "CadPacME.DB", "CitColME.DB", "CitMamME.DB", "UnidSaME.DB",
                             "TabAuxME.DB"})
        Apaga_Arquivos(pasta, QString::fromLatin1(nome));
}

} // namespace

// The comparison is exact, so the configured value must carry no padding. The answer drives the
// package name, the need for a laboratory, the tables exported and the database that receives the
// readings.
bool PacoteMonitoramento::coordenacao(const QString& instalacao)
{
    return instalacao == QLatin1String("2") || instalacao == QLatin1String("4");
}

// Each side's export bears the name that the other side's filtroImportacao offers: a coordination
// makes MONEXT, which a laboratory imports, and a laboratory makes EXPMON.
QString PacoteMonitoramento::pacoteExportado(const QString& instalacao)
{
    return coordenacao(instalacao) ? QStringLiteral("MONEXT") : QStringLiteral("EXPMON");
}

QString PacoteMonitoramento::filtroImportacao(const QString& instalacao)
{
    return coordenacao(instalacao) ? QStringLiteral("Arquivos de Exportação (EXPMON.ARJ)|EXPMON.ARJ")
                                   : QStringLiteral("Arquivos de Exportação (MONEXT.ARJ)|MONEXT.ARJ");
}

// Turns the typed "mm/yyyy" into the "yyyymm" used by the rest of the export: "03/2024" gives
// "202403". An empty answer means refused, with the message already shown.
QString PacoteMonitoramento::conferirEscolha(TDm_ZENTRA& dm, const QString& competencia, const QString& ups)
{
    const QString texto = competencia.trimmed();
    // Five characters or fewer count as not filled in: "03/20" gets this message, while "03/202"
    // goes on to the pattern and is refused there as invalid.
    if (texto.size() <= 5) {
        Msg_Simples(QStringLiteral("É necessário informar Competência."));
        return QString();
    }
    if (coordenacao(dm.estado.Cfg_Inst) && ups.trimmed().isEmpty()) {
        Msg_Simples(QStringLiteral("É necessário informar Laboratório."));
        return QString();
    }
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch m = re.match(texto);
    // Without a match the month stays 0, so the range test below also refuses text of the wrong
    // shape. "13/2024" matches the pattern but falls to the same test.
    const int mes = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (mes < 1 || mes > 12 || m.captured(2).toInt() < 1900) {
        Msg_Simples(mensagemCompetenciaInvalida(competencia));
        return QString();
    }
    return m.captured(2) + m.captured(1);
}

// The competence must come as "yyyymm", the form under which exportar records it, and the
// laboratory is trimmed here as it is there.
bool PacoteMonitoramento::exportacaoFeita(TDm_ZENTRA& dm, const QString& competencia, const QString& ups)
{
    return cm::exportacaoRegistrada(dm.DBS_Zentra(), competencia, ups.trimmed());
}

void PacoteMonitoramento::concluirExportacaoInterrompida(TDm_ZENTRA& dm)
{
    const QString pasta = dm.home().bdme();
    if (!QFileInfo(pasta).isDir())
        return;
    ArquivosPendentes::concluirAbandonados(pasta, [&dm](const QString& marca, const QString&) {
        // Reads the mark exportar puts on its pending archive: "me202403" for a laboratory's
        // readings, "me202403u1234567" for the slides sent to laboratory 1234567. The second group
        // is empty in the first case. A change to the mark's format must be made in both places.
        static const QRegularExpression re(QStringLiteral("^me(\\d{6})(?:u(\\w+))?$"));
        const QRegularExpressionMatch m = re.match(marca);
        if (!m.hasMatch())
            return DestinoDoAbandonado::Remover;
        // the readings' package changes nothing; the slides' one, once recorded
        if (m.captured(2).isEmpty())
            return DestinoDoAbandonado::Instalar;
        // The record in the database is the turning point: with it the slides count as sent and
        // the archive must take its place, without it the run had not got that far and the archive
        // goes.
        try {
            return cm::exportacaoRegistrada(dm.DBS_Zentra(), m.captured(1), m.captured(2)) ? DestinoDoAbandonado::Instalar
                                                                                            : DestinoDoAbandonado::Remover;
        } catch (const db::DbError&) {
            return DestinoDoAbandonado::Manter; // the next run decides
        }
    });
}

bool PacoteMonitoramento::exportar(TDm_ZENTRA& dm, const QString& competenciaTexto, const QString& upsEscolhida,
                                   bool paraDisquetes, QString* arquivoFeito)
{
    // The configuration is read again first because conferirEscolha and the choice of direction
    // both depend on Cfg_Inst.
    dm.lerConfiguracao();
    const QString competencia = conferirEscolha(dm, competenciaTexto, upsEscolhida);
    if (competencia.isEmpty())
        return false;
    if (!Verifica_ARJ())
        return false;
    const bool selecionadas = coordenacao(dm.estado.Cfg_Inst);
    const QString ups = upsEscolhida.trimmed();
    db::Database& b = dm.DBS_Zentra();
    Notifier& n = notifier();
    n.status(QStringLiteral("Aguarde. Criando arquivos auxiliares..."));
    const QString pasta = pastaDeTroca(dm);
    if (pasta.isEmpty()) {
        n.status(QString());
        return false;
    }
    concluirExportacaoInterrompida(dm);
    apagarTabelasDoPacote(pasta);
    // Both dates derive from the competence and bound the slides, requisitions and cytologies
    // queried below, so the tables of a package cover the same period.
    const QDate inicio = Competencia_Data(competencia, 0), fim = Competencia_Data(competencia, -1);
    const QString nomeArquivo = pacoteExportado(dm.estado.Cfg_Inst) + QStringLiteral(".ARJ");
    const QString arquivo = QDir(pasta).filePath(nomeArquivo);
    QStringList tabelas;
    QList<cm::ChaveLamina> laminas;
    // Writes one table and adds its name to the archiver's list once the write has succeeded. The
    // query is moved out of the callback, which can therefore run once. Errors go up to the
    // handlers of exportar.
    auto tabela = [&](const TabelaDoPacote& t, const QString& status, QSqlQuery q,
                      const std::function<void(QVector<QVariant>&)>& ajustar = {}) {
        n.status(status);
        const QString nome = QString::fromLatin1(t.nome) + QStringLiteral(".DB");
        PacoteCompetencia::escreverTabela(QDir(pasta).filePath(nome), QString::fromLatin1(t.destino),
                                          {[&q] { return std::move(q); }}, ajustar);
        tabelas << nome;
    };
    try {
        if (selecionadas) {
            n.status(QStringLiteral("Aguarde. Selecionando exames..."));
            {
                // The inner block ends the writer's life before the next table starts, and the
                // file is closed before its name joins the list for the archiver.
                const db::TableDef aux = defTabAux();
                paradox::Escritor e(QDir(pasta).filePath(QStringLiteral("TabAuxME.DB")), paradox::camposDe(aux));
                for (QSqlQuery q = cm::laminasSelecionadas(b, ups, inicio, fim); q.next();) {
                    // The same row goes to the package and to the list that registrarExportacao
                    // stores later, so the record matches what was sent.
                    laminas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
                    e.acrescentar({q.value(0), q.value(1), q.value(2)});
                }
                e.fechar();
                tabelas << QStringLiteral("TabAuxME.DB");
            }
            const QHash<QString, int> pac = posicoes(schema::def(QStringLiteral("CadPac")));
            tabela(kCadPac, QStringLiteral("Aguarde. Copiando arquivo de Pacientes..."),
                   cm::requisicoesDasLaminas(b, ups, inicio, fim), [&](QVector<QVariant>& l) {
                       // Adjusts the row on its way to the package: two fields are emptied and the
                       // tag is set to "0". The positions follow the definition of CadPac, whose
                       // field order the row keeps.
                       l[pac.value(QStringLiteral("D_ID_ATUA"))] = QVariant();
                       l[pac.value(QStringLiteral("C_ID_COMP"))] = QVariant();
                       l[pac.value(QStringLiteral("C_ID_TAG"))] = QStringLiteral("0");
                   });
            tabela(kCadLab, QStringLiteral("Aguarde. Copiando arquivo de Laboratórios..."), cm::laboratorio(b, ups));
            // The units go whole, whereas the laboratory table is limited to the chosen one.
            tabela(kUnidSa, QStringLiteral("Aguarde. Copiando arquivo de Laboratórios..."),
                   consultas::pacote::todas(b, QStringLiteral("UnidSaude")));
            const QHash<QString, int> cit = posicoes(schema::def(QStringLiteral("Citcolo")));
            tabela(kCitCol, QStringLiteral("Aguarde. Copiando arquivo de Citopatologias..."),
                   cm::citologiasDasLaminas(b, ups, inicio, fim), [&](QVector<QVariant>& l) {
                       // The row keeps its other fields, so the slide can still be identified at
                       // the laboratory while its first reading stays behind.
                       for (const char* c : kVazios)
                           l[cit.value(QString::fromLatin1(c))] = QVariant();
                       for (const char* c : kZerados)
                           l[cit.value(QString::fromLatin1(c))] = QStringLiteral("0");
                   });
        } else {
            // A laboratory sends its registries whole, with the released cytologies of the period
            // and their requisitions. The pathologists travel in this direction alone, which is
            // why importar requires CadPatME at a coordination and not at a laboratory.
            tabela(kCadPat, QStringLiteral("Aguarde. Copiando arquivo de Patologistas..."),
                   consultas::pacote::todas(b, QStringLiteral("CadPat")));
            tabela(kCadLab, QStringLiteral("Aguarde. Copiando arquivo de Laboratórios..."),
                   consultas::pacote::todas(b, QStringLiteral("CadLab")));
            tabela(kUnidSa, QStringLiteral("Aguarde. Copiando arquivo de Unidades de Saúde..."),
                   consultas::pacote::todas(b, QStringLiteral("UnidSaude")));
            tabela(kCitCol, QStringLiteral("Aguarde. Copiando arquivo de Citopatologias..."),
                   cm::citologiasLiberadas(b, inicio, fim));
            tabela(kCadPac, QStringLiteral("Aguarde. Copiando arquivo de Pacientes..."),
                   cm::requisicoesDasLiberadas(b, inicio, fim));
        }
    } catch (const paradox::ErroParadox& e) {
        // Nothing has been recorded at this point, so clearing the tables is enough to undo the
        // attempt.
        n.status(QString());
        apagarTabelasDoPacote(pasta);
        Msg_Erro(e.mensagem() + QStringLiteral("\rExportação não foi gerada."));
        return false;
    } catch (const db::DbError& e) {
        n.status(QString());
        apagarTabelasDoPacote(pasta);
        Msg_Erro(textoFalha(e) + QStringLiteral("\rExportação não foi gerada."));
        return false;
    }

    n.status(QStringLiteral("Aguarde. Compactando arquivos..."));
    // The pattern covers "MONEXT.ARJ" as well as numbered volumes such as "MONEXT.A01", so volumes
    // of an earlier, longer export do not stay beside the new archive.
    Apaga_Arquivos(pasta, QStringLiteral("*.A*"));
    // the archive waits beside its place until the export is recorded
    ArquivosPendentes pendentes(pasta);
    if (!pendentes.valido()) {
        n.status(QString());
        Msg_Erro(pendentes.erro());
        return false;
    }
    // The archive is made at the pending path, not at its final name; the volumes it answers are
    // used again for the diskettes and for the installation.
    const ResultadoArj r = Compacta_ARJ(pendentes.caminho(nomeArquivo), tabelas, pasta,
                                        senhaArquivador(dm.home().arquivoConfiguracoes()), paraDisquetes);
    if (!r) {
        n.status(QString());
        return false;
    }
    // The diskettes come before the mark and the record, so a copy that fails or is given up does
    // not leave the slides recorded as sent.
    if (paraDisquetes && !Grava_Disquetes(r.volumes, QStringLiteral("Gravando exportação Monitoramento Externo."))) {
        n.status(QString());
        return false;
    }
    // The mark must be in place before the record is written. Were the run killed between the
    // record and the installation, the mark is what tells concluirExportacaoInterrompida which
    // competence and laboratory to look up.
    if (!pendentes.marcar(QStringLiteral("me") + competencia + (selecionadas ? QStringLiteral("u") + ups : QString()))) {
        n.status(QString());
        Msg_Erro(pendentes.erro());
        return false;
    }
    if (selecionadas) {
        // what was sent, for the dispatch list and the page's "Relatório"
        try {
            // On failure the method leaves before instalar, so an archive whose slides were not
            // recorded does not take its final name.
            cm::registrarExportacao(b, competencia, ups, Clock::today(), laminas);
        } catch (const db::DbError& e) {
            n.status(QString());
            Msg_Erro(textoFalha(e));
            return false;
        }
    }
    if (!pendentes.instalar(r.volumes)) {
        n.status(QString());
        Msg_Erro(pendentes.erro());
        return false;
    }
    n.status(QString());
    // Filled with the final path, after the installation has succeeded; on failure the caller's
    // string is left as it was.
    if (arquivoFeito)
        *arquivoFeito = arquivo;
    // A coordination gets no closing message here, just the answer true.
    if (!selecionadas)
        Msg_Simples(QStringLiteral("Exportação concluída."));
    return true;
}

// Answers true once the rows are committed and the counts box shown. Checks come first and writes
// last: a missing or mismatched table is refused before a transaction is opened.
bool PacoteMonitoramento::importar(TDm_ZENTRA& dm, const QString& arquivo, QList<PacoteCompetencia::Contagem>* contagens)
{
    if (!Verifica_ARJ())
        return false;
    dm.lerConfiguracao();
    const bool coord = coordenacao(dm.estado.Cfg_Inst);
    Notifier& n = notifier();
    const QString pasta = pastaDeTroca(dm);
    if (pasta.isEmpty())
        return false;
    // Tables left by an earlier package must go first, since the check below looks just for the
    // file's existence and would accept an old table in place of one this package lacks.
    Apaga_Arquivos(pasta, QStringLiteral("*ME.DB"));
    n.status(QStringLiteral("Copiando arquivos..."));
    // The absolute path keeps the archive reachable whatever folder the archiver works in.
    const ResultadoArj r = Descompacta_ARJ(QFileInfo(arquivo).absoluteFilePath(), pasta, pasta,
                                           senhaArquivador(dm.home().arquivoConfiguracoes()));
    if (!r) {
        n.status(QString());
        return false;
    }
    // TabAuxME, the slide list a coordination adds to its package, is neither required nor read
    // here.
    QList<TabelaDoPacote> exigidas{kCadLab, kUnidSa, kCadPac, kCitCol};
    if (coord)
        exigidas << kCadPat;
    for (const TabelaDoPacote& t : exigidas) {
        const QString a = arquivoDa(pasta, t);
        if (!QFileInfo::exists(a)) {
            n.status(QString());
            Msg_Simples(QStringLiteral("Arquivo ") + QString::fromLatin1(t.nome)
                        + QStringLiteral(".DB faltando.\rImpossível prosseguir importação."));
            return false;
        }
        try {
            paradox::Leitor l(a);
            // An empty answer means the table fits the stored one; otherwise it is the text of the
            // refusal. The comparison uses the current definition of the destination, so a change
            // to the schema also changes which packages are accepted.
            const QString recusa = paradox::conferirEstrutura(
                l, paradox::camposDe(schema::def(QString::fromLatin1(t.destino))), QFileInfo(a).fileName());
            if (!recusa.isEmpty()) {
                n.status(QString());
                Msg_Erro(recusa + QStringLiteral("\rImpossível prosseguir importação."));
                return false;
            }
        } catch (const paradox::ErroParadox& x) {
            n.status(QString());
            Msg_Erro(x.mensagem() + QStringLiteral("\rImpossível prosseguir importação."));
            return false;
        }
    }

    db::Database& b = dm.DBS_Zentra();
    // the readings go to the monitoring database on a coordination
    db::Database& leituras = coord ? dm.Database1() : b;
    // Rows actually appended per table. The pathologists' count stays 0 at a laboratory and is
    // still listed.
    qint64 nLab = 0, nUnid = 0, nPac = 0, nPat = 0, nCit = 0;
    try {
        // At a laboratory both names refer to the same database, so the second transaction opens
        // within the first. The commits below follow the reverse order, inner before outer, and
        // this order must be kept.
        db::Database::Transaction txLeituras(leituras);
        db::Database::Transaction tx(b);
        n.status(QStringLiteral("Aguarde. Criando tabelas auxiliares..."));
        n.status(QStringLiteral("Aguarde. Importando Laboratorios..."));
        // Keys already stored are skipped, so importing the same package twice adds no duplicates
        // and the second run's counts show what was still lacking.
        nLab = PacoteCompetencia::acrescentarTabela(b, arquivoDa(pasta, kCadLab), QStringLiteral("CadLab"));
        n.status(QStringLiteral("Aguarde. Importando Unidades de Saúde..."));
        nUnid = PacoteCompetencia::acrescentarTabela(b, arquivoDa(pasta, kUnidSa), QStringLiteral("UnidSaude"));
        n.status(QStringLiteral("Aguarde. Importando Pacientes..."));
        nPac = PacoteCompetencia::acrescentarTabela(b, arquivoDa(pasta, kCadPac), QStringLiteral("CadPac"));
        if (coord) {
            n.status(QStringLiteral("Aguarde. Importando Patologistas..."));
            nPat = PacoteCompetencia::acrescentarTabela(b, arquivoDa(pasta, kCadPat), QStringLiteral("CadPat"));
        }
        n.status(QStringLiteral("Aguarde. Importando Citopatologias Colo..."));
        // The one table that goes to `leituras`: at a coordination the imported readings stay
        // apart from the Citcolo of the main database, from which its own exports are made.
        nCit = PacoteCompetencia::acrescentarTabela(leituras, arquivoDa(pasta, kCitCol), QStringLiteral("Citcolo"));
        // The registries first: were the readings' commit to fail after it,
        // importing the package again would skip the rows already there and
        // append the readings.
        tx.commit();
        txLeituras.commit();
    } catch (const paradox::ErroParadox& e) {
        n.status(QString());
        Msg_Erro(e.mensagem() + QStringLiteral("\rNada foi importado."));
        return false;
    } catch (const db::DbError& e) {
        n.status(QString());
        Msg_Erro(textoFalha(e) + QStringLiteral("\rNada foi importado."));
        return false;
    }
    // The rows were appended outside the module's open tables, which are closed and opened again
    // after the commits.
    dm.CloseTables();
    dm.openTables();
    n.status(QString());
    // Shorter labels are padded with spaces to the twelve characters of "Laboratórios", so that
    // the box lines up.
    QList<PacoteCompetencia::Contagem> l{{QStringLiteral("Laboratórios"), nLab},
                                         {QStringLiteral("Unid. de Saúde"), nUnid},
                                         {QStringLiteral("Patologistas"), nPat},
                                         {QStringLiteral("Pacientes   "), nPac}};
    const QString modulo = dm.estado.Cfg_Modu.trimmed();
    // The breast lines are fixed at 0 because no breast table is appended by this import.
    if (moduloMama(modulo))
        l << PacoteCompetencia::Contagem{QStringLiteral("Mamografias "), 0}
          << PacoteCompetencia::Contagem{QStringLiteral("Cito  (MAMA)"), 0}
          << PacoteCompetencia::Contagem{QStringLiteral("Histo (MAMA)"), 0};
    if (moduloColo(modulo))
        l << PacoteCompetencia::Contagem{QStringLiteral("Cito  (COLO)"), nCit};
    // Handed over before the box is shown, with the same lines the user sees.
    if (contagens)
        *contagens = l;
    Msg_Simples(PacoteCompetencia::textoContagens(l));
    return true;
}

} // namespace zentra
