/*
 * Moves released exams between two installations as nine Paradox tables packed in one ARJ archive.
 * exportar writes the registries, the exam tables and then their requisitions to the Export folder
 * and packs them. importar unpacks into Import, checks the nine tables and appends in one database
 * transaction, reading the exam tables twice: first to work out the slot of each result, then to
 * append the rows. The requisitions come between the two passes because they take their slot from
 * the first one. kExames describes the exam tables for both directions.
 */
#include "services/MaquinaAuxiliar.h"

#include "common/Arquivos.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "data/ConsultasBpa.h"
#include "data/ConsultasPacote.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/TextoFalha.h"
#include "files/Arquivador.h"
#include "files/Disquetes.h"
#include "files/TabelaParadox.h"
#include "reports/RelatoriosLista.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <functional>
#include <QRegularExpression>

namespace zentra {

namespace pc = consultas::pacote;

namespace {

// The exam tables of the package: prefix, stored table, requisition type,
// and the texts of the export's and the import's steps.
struct TabelaExame {
    const char* prefixo;
    const char* tabela;
    const char* tipo;
    const char* exportando;
    const char* importando;
    const char* rotulo;
    // Names the module flag that governs the import of the table: true follows moduloMama, false
    // moduloColo. The export does not look at it and writes the five tables whatever the modules.
    bool mama;
};
const TabelaExame kExames[] = {
    {"MMam", "MAMVD", "0", "Aguarde. Exportando Mamografias...", "Aguarde. Importando Mamografias...", "Mamografias ", true},
    {"MHis", "ANMVD", "2", "Aguarde. Exportando Histopatologia de Mama...",
     "Aguarde. Importando Histopatologia de Mama...", "Histo (MAMA)", true},
    {"MCit", "CIMVD", "1", "Aguarde. Exportando Citopatologia de Mama...",
     "Aguarde. Importando Citopatologia de Mama...", "Cito  (MAMA)", true},
    {"CHis", "Hiscolo", "4", "Aguarde. Exportando Histopatologia de Colo...",
     "Aguarde. Importando Histopatologia de Colo...", "Histo (COLO)", false},
    {"CCit", "Citcolo", "3", "Aguarde. Exportando Citopatologia de Colo...",
     "Aguarde. Importando Citopatologia de Colo...", "Cito  (COLO)", false},
};

// The prefix must be one of the five in kExames. An unknown one runs into Q_UNREACHABLE, which is
// undefined behaviour and not an error to catch, so a new prefix needs its row in the table before
// it is used.
const TabelaExame& exame(const char* prefixo)
{
    for (const TabelaExame& e : kExames)
        if (qstrcmp(e.prefixo, prefixo) == 0)
            return e;
    Q_UNREACHABLE();
}

QString nomeDaTabela(const char* prefixo) { return QString::fromLatin1(prefixo) + QStringLiteral("Exp.DB"); }

// Every table of the package, in the order the import checks them.
const char* const kPrefixos[] = {"Lab", "Pat", "Pac", "Unid", "CCit", "CHis", "MMam", "MCit", "MHis"};

const char* fonteDe(const char* prefixo)
{
    if (qstrcmp(prefixo, "Lab") == 0)
        return "CadLab";
    if (qstrcmp(prefixo, "Pat") == 0)
        return "CadPat";
    if (qstrcmp(prefixo, "Pac") == 0)
        return "CadPac";
    if (qstrcmp(prefixo, "Unid") == 0)
        return "UnidSaude";
    return exame(prefixo).tabela;
}

// Joins laboratory and exam number with a control character between them, so that "12" with "3"
// and "1" with "23" stay two different keys.
QString chave(const QVariant& ups, const QVariant& numero) { return ups.toString() + QChar(0x1f) + numero.toString(); }

// The rows of a package table in the field order of its stored table.
class LeituraDoPacote {
public:
    // The column positions are worked out once, from the reader, so m_leitor has to stay declared
    // before m_pos: members are built in the order of their declaration.
    LeituraDoPacote(const QString& arquivo, const db::TableDef& def)
        : m_leitor(arquivo), m_pos(paradox::posicoes(m_leitor, paradox::camposDe(def))), m_linha(def.fields.size())
    {
    }
    bool proxima()
    {
        if (!m_leitor.proxima(&m_lida))
            return false;
        // Each cell is set again for each row, with an empty value where the file lacks the column
        // (position below zero). Changes a caller made to the previous row therefore do not leak
        // into this one.
        for (int i = 0; i < m_linha.size(); ++i)
            m_linha[i] = m_pos[i] >= 0 ? m_lida[m_pos[i]] : QVariant();
        return true;
    }
    QVector<QVariant>& linha() { return m_linha; }

private:
    paradox::Leitor m_leitor;
    QVector<int> m_pos;
    QVector<QVariant> m_lida, m_linha;
};

// An empty, null or malformed value gives an invalid QDate, which naJanela rejects and
// Reclassifica_Faturamento answers with the old slot.
QDate data(const QVariant& v) { return QDate::fromString(v.toString().trimmed(), Qt::ISODate); }

} // namespace

QStringList MaquinaAuxiliar::competencias(TDm_ZENTRA& dm) { return relatorios::competenciasRecentes(dm.estado.Cfg_Comp); }

bool MaquinaAuxiliar::mesValido(const QString& texto)
{
    // A one-digit month is refused: the first two characters of "5/2024" are "5/", which toInt
    // turns into 0. "05/2024" gives 5 and passes.
    const int mes = texto.trimmed().left(2).toInt();
    return mes >= 1 && mes <= 12;
}

QString MaquinaAuxiliar::conferirMes(const QString& texto)
{
    const QString t = texto.trimmed();
    if (!mesValido(t)) {
        Msg_Simples(QStringLiteral("Mês inválido."));
        return QString();
    }
    // The month is known to be good by now, so this settles the rest of the shape. "05/2024" is
    // split into "05" and "2024" and returned as "202405"; "05-2024" or a year before 1900 gets
    // the second message.
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch() || m.captured(2).toInt() < 1900) {
        Msg_Simples(mensagemCompetenciaInvalida(texto));
        return QString();
    }
    return m.captured(2) + m.captured(1);
}

QString MaquinaAuxiliar::arquivoExportado(TDm_ZENTRA& dm)
{
    return QDir(caminhoSemCaixa(dm.home().root(), QStringLiteral("Export"))).filePath(QStringLiteral("EXPORTA.ARJ"));
}

QString MaquinaAuxiliar::Reclassifica_Faturamento(const QDate& liberacao, const QString& competencia, bool bpaFeito,
                                                  const QString& atual)
{
    const QDate k = Competencia_Data(competencia, 0);
    if (!liberacao.isValid() || !k.isValid())
        return atual;
    // Counts whole calendar months, whatever the day. For competence 202401 and a release in
    // November 2023 it is 24289 - 24287 = 2, which gives slot "3" before the first BPA and "4"
    // after it. A release later than the competence is negative and keeps its slot.
    const int meses = (k.year() * 12 + k.month()) - (liberacao.year() * 12 + liberacao.month());
    static const char* const antes[] = {"0", "2", "3", "4"};
    static const char* const depois[] = {"2", "3", "4"};
    // The bounds 3 and 2 are the last indexes of the two arrays, and importar starts its window
    // with the same two numbers; a change to one needs the others changed with it.
    if (!bpaFeito && meses >= 0 && meses <= 3)
        return QString::fromLatin1(antes[meses]);
    if (bpaFeito && meses >= 0 && meses <= 2)
        return QString::fromLatin1(depois[meses]);
    return atual;
}

bool MaquinaAuxiliar::exportar(TDm_ZENTRA& dm, const QString& mes, bool paraDisquetes)
{
    const QString competencia = conferirMes(mes);
    if (competencia.isEmpty())
        return false;
    if (!Verifica_ARJ())
        return false;
    Notifier& n = notifier();
    const QString pasta = caminhoSemCaixa(dm.home().root(), QStringLiteral("Export"));
    QDir().mkpath(pasta);
    QStringList nomes;
    for (const char* p : {"Lab", "Unid", "Pat", "MMam", "MHis", "MCit", "CHis", "CCit", "Pac"})
        nomes << nomeDaTabela(p);
    // Runs before the first table is written and again when one fails, so that neither leftovers
    // of an earlier export nor a half-written set stays in the folder. A file that is not there is
    // simply passed over.
    auto apagarTabelas = [&] {
        for (const QString& t : nomes)
            QFile::remove(caminhoSemCaixa(pasta, t));
    };
    apagarTabelas();
    db::Database& b = dm.DBS_Zentra();
    const QDate inicio = Competencia_Data(competencia, 0), fim = Competencia_Data(competencia, -1);
    auto escrever = [&](const char* prefixo, const QString& status, const QList<PacoteCompetencia::Consulta>& consultas) {
        n.status(status);
        PacoteCompetencia::escreverTabela(QDir(pasta).filePath(nomeDaTabela(prefixo)), QString::fromLatin1(fonteDe(prefixo)),
                                          consultas);
    };
    try {
        n.status(QStringLiteral("Aguarde. Criando tabelas auxiliares..."));
        escrever("Lab", QStringLiteral("Aguarde. Exportando Laboratorios..."),
                 {[&] { return pc::todas(b, QStringLiteral("CadLab")); }});
        escrever("Unid", QStringLiteral("Aguarde. Exportando Unidades de Saúde..."),
                 {[&] { return pc::todas(b, QStringLiteral("UnidSaude")); }});
        escrever("Pat", QStringLiteral("Aguarde. Exportando Patologistas..."),
                 {[&] { return pc::todas(b, QStringLiteral("CadPat")); }});
        QList<PacoteCompetencia::Consulta> requisicoes;
        for (const TabelaExame& e : kExames) {
            const QString tabela = QString::fromLatin1(e.tabela);
            escrever(e.prefixo, QString::fromUtf8(e.exportando), {[&] { return pc::examesLiberados(b, tabela, inicio, fim); }});
            // tabela and tipo are captured by value because they belong to one turn of the loop,
            // while the query runs after it. The database and the dates live until the end of
            // exportar and can be references.
            requisicoes << [&b, &inicio, &fim, tabela, tipo = QString::fromLatin1(e.tipo)] {
                return pc::requisicoesDosLiberados(b, tipo, tabela, inicio, fim);
            };
        }
        // the requisitions of exactly the results exported
        escrever("Pac", QStringLiteral("Aguarde. Exportando Pacientes..."), requisicoes);
    } catch (const paradox::ErroParadox& e) {
        apagarTabelas();
        n.status(QString());
        Msg_Erro(e.mensagem() + QStringLiteral("\rExportação não foi gerada."));
        return false;
    } catch (const db::DbError& e) {
        apagarTabelas();
        n.status(QString());
        Msg_Erro(textoFalha(e) + QStringLiteral("\rExportação não foi gerada."));
        return false;
    }
    n.status(QString());
    n.status(QStringLiteral("Aguarde. Compactando arquivos..."));
    // the archive replaces the earlier one (and its volumes) only once it is made and tested
    const ResultadoArj r = Compacta_ARJ(arquivoExportado(dm), nomes, pasta,
                                        senhaArquivador(dm.home().arquivoConfiguracoes()), paraDisquetes);
    if (!r) {
        n.status(QString());
        return false;
    }
    if (paraDisquetes && !Grava_Disquetes(r.volumes, QStringLiteral("Arquivos compactados."))) {
        n.status(QString());
        return false;
    }
    n.status(QString());
    Msg_Simples(QStringLiteral("Exportação concluída"));
    return true;
}

bool MaquinaAuxiliar::importar(TDm_ZENTRA& dm, const QString& arquivo, QList<PacoteCompetencia::Contagem>* contagens)
{
    if (!Verifica_ARJ())
        return false;
    Notifier& n = notifier();
    const QString importacao = caminhoSemCaixa(dm.home().root(), QStringLiteral("Import"));
    // Tables of an earlier import have to go first: one left here would pass the existence check
    // below in place of a table the new package lacks.
    if (QFileInfo::exists(importacao))
        Apaga_Arquivos(importacao, QStringLiteral("*.DB"));
    else
        QDir().mkpath(importacao);
    n.status(QStringLiteral("Copiando arquivos..."));
    if (!Descompacta_ARJ(QFileInfo(arquivo).absoluteFilePath(), importacao, importacao,
                         senhaArquivador(dm.home().arquivoConfiguracoes()))) {
        n.status(QString());
        return false;
    }
    // every table there and readable as its stored table, before anything is appended
    QHash<QString, QString> arquivos;
    // The nine tables are asked for even when a module is off and its exams will be skipped, so a
    // package is accepted or refused as a whole.
    for (const char* p : kPrefixos) {
        const QString caminho = caminhoSemCaixa(importacao, nomeDaTabela(p));
        if (!QFileInfo::exists(caminho)) {
            n.status(QString());
            Msg_Simples(QStringLiteral("Arquivo ") + QString::fromLatin1(p)
                        + QStringLiteral("EXP.DB faltando.\rImpossível prosseguir importação."));
            return false;
        }
        try {
            paradox::Leitor l(caminho);
            const QString recusa = paradox::conferirEstrutura(
                l, paradox::camposDe(schema::def(QString::fromLatin1(fonteDe(p)))), QFileInfo(caminho).fileName());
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
        arquivos.insert(QString::fromLatin1(p), caminho);
    }

    db::Database& b = dm.DBS_Zentra();
    db::bpa::ConfiguracaoBpa cfg;
    db::bpa::lerConfiguracao(b, &cfg);
    const bool mama = moduloMama(cfg.modu), colo = moduloColo(cfg.modu);
    const QString k = cfg.comp.trimmed();
    // A blank flag and "0" both mean that the first BPA of the open competence is still to come;
    // any other text counts as done and shortens the window by a month.
    const bool bpaFeito = !(cfg.bpa.trimmed().isEmpty() || cfg.bpa.trimmed() == QLatin1String("0"));
    // the window of the import: what the next first BPA still bills
    const QDate inicio = Competencia_Data(k, bpaFeito ? 2 : 3), fim = Competencia_Data(k, -1);
    // The upper bound is excluded and an invalid date is outside. For competence 202405 the slots
    // cover the releases of May back to February before the first BPA and back to March after it,
    // which is why the start takes the offset 3 or 2.
    auto naJanela = [&](const QDate& d) { return d.isValid() && d >= inicio && d < fim; };
    auto importado = [&](const TabelaExame& e) { return e.mama ? mama : colo; };

    QList<PacoteCompetencia::Contagem> l;
    try {
        // Living inside the try block, the transaction is destroyed before a handler runs; leaving
        // without commit() is what lets the messages below say that nothing was imported.
        db::Database::Transaction tx(b);
        n.status(QStringLiteral("Aguarde. Criando tabelas auxiliares..."));
        auto registro = [&](const char* prefixo, const QString& rotulo, const QString& status) {
            n.status(status);
            l.append({rotulo, PacoteCompetencia::acrescentarTabela(b, arquivos.value(QString::fromLatin1(prefixo)),
                                                                   QString::fromLatin1(fonteDe(prefixo)))});
        };
        registro("Lab", QStringLiteral("Laboratórios"), QStringLiteral("Aguarde. Importando Laboratorios..."));
        registro("Unid", QStringLiteral("Unid. de Saúde"), QStringLiteral("Aguarde. Importando Unidades de Saúde..."));
        registro("Pat", QStringLiteral("Patologistas"), QStringLiteral("Aguarde. Importando Patologistas..."));

        // the new slot of every result of the package, by type, laboratory and number
        QHash<QString, QHash<QString, QString>> slotsPorTipo;
        for (const TabelaExame& e : kExames) {
            if (!importado(e))
                continue;
            const db::TableDef& def = schema::def(QString::fromLatin1(e.tabela));
            const int u = def.fieldIndex(QStringLiteral("C_UPS")), x = def.fieldIndex(QStringLiteral("C_EXAME")),
                      f = def.fieldIndex(QStringLiteral("C_FCOM")), d = def.fieldIndex(QStringLiteral("D_LIBERA"));
            // The entry is made even if the table has no rows. A module that is off leaves no
            // entry for its types, and the requisitions of those types are then dropped.
            QHash<QString, QString>& s = slotsPorTipo[QString::fromLatin1(e.tipo)];
            LeituraDoPacote r(arquivos.value(QString::fromLatin1(e.prefixo)), def);
            while (r.proxima()) {
                const QVector<QVariant>& v = r.linha();
                // Results outside the window are noted as well; the window is tested when rows are
                // appended. If a key comes twice, the later row's slot stays.
                s.insert(chave(v[u], v[x]), Reclassifica_Faturamento(data(v[d]), k, bpaFeito, v[f].toString()));
            }
        }

        // The rows of a package table that `ajustar` keeps (it may change
        // them), appended to its stored table a few thousand at a time.
        auto acrescentar = [&](const QString& arquivo, const db::TableDef& def,
                               const std::function<bool(QVector<QVariant>&)>& ajustar) {
            // Bounds the memory: at most this many rows wait before they are written. 12,000 kept
            // rows go out as 5,000, 5,000 and, by the return statement, 2,000.
            constexpr int porLote = 5000;
            QVector<QVector<QVariant>> lote;
            qint64 acrescentados = 0;
            LeituraDoPacote r(arquivo, def);
            while (r.proxima()) {
                if (!ajustar(r.linha()))
                    continue;
                lote.append(r.linha());
                if (lote.size() == porLote) {
                    acrescentados += b.batchAppend(def, lote);
                    lote.clear();
                }
            }
            return acrescentados + b.batchAppend(def, lote);
        };

        // the requisitions of those results released in the window, each with its result's slot
        n.status(QStringLiteral("Aguarde. Importando Pacientes..."));
        {
            const db::TableDef& def = schema::def(QStringLiteral("CadPac"));
            const int u = def.fieldIndex(QStringLiteral("C_UPS")), x = def.fieldIndex(QStringLiteral("C_EXAME")),
                      t = def.fieldIndex(QStringLiteral("C_TIPO")), a = def.fieldIndex(QStringLiteral("D_ID_ATUA")),
                      g = def.fieldIndex(QStringLiteral("C_ID_TAG"));
            l.append({QStringLiteral("Pacientes   "), acrescentar(arquivos.value(QStringLiteral("Pac")), def, [&](QVector<QVariant>& v) {
                          // A requisition is kept when its type was read in the first pass, its
                          // D_ID_ATUA falls in the window and a result with the same C_UPS and
                          // C_EXAME exists. The type is trimmed to match the keys "0" to "4". One
                          // that fails a test is skipped without a message.
                          const auto tipo = slotsPorTipo.constFind(v[t].toString().trimmed());
                          if (tipo == slotsPorTipo.constEnd() || !naJanela(data(v[a])))
                              return false;
                          const auto slot = tipo->constFind(chave(v[u], v[x]));
                          if (slot == tipo->constEnd())
                              return false;
                          v[g] = *slot;
                          return true;
                      })});
        }

        // the results released in the window, with their new slots
        for (const char* p : {"MMam", "MCit", "MHis", "CCit", "CHis"}) {
            const TabelaExame& e = exame(p);
            if (!importado(e))
                continue;
            n.status(QString::fromUtf8(e.importando));
            const db::TableDef& def = schema::def(QString::fromLatin1(e.tabela));
            const int f = def.fieldIndex(QStringLiteral("C_FCOM")), d = def.fieldIndex(QStringLiteral("D_LIBERA"));
            l.append({QString::fromUtf8(e.rotulo), acrescentar(arquivos.value(QString::fromLatin1(p)), def, [&](QVector<QVariant>& v) {
                          const QDate liberacao = data(v[d]);
                          if (!naJanela(liberacao))
                              return false;
                          // Same function and same inputs as in the first pass, so the result and
                          // its requisition end up with one and the same slot. Working it out in a
                          // different way here would part them.
                          v[f] = Reclassifica_Faturamento(liberacao, k, bpaFeito, v[f].toString());
                          return true;
                      })});
        }
        tx.commit();
    } catch (const paradox::ErroParadox& e) {
        n.status(QString());
        Msg_Erro(e.mensagem() + QStringLiteral("\rNada foi importado."));
        return false;
    } catch (const db::DbError& e) {
        n.status(QString());
        Msg_Erro(textoFalha(e) + QStringLiteral("\rNada foi importado."));
        return false;
    }
    // the module's tables show what was appended
    dm.CloseTables();
    dm.openTables();
    n.status(QString());
    if (contagens)
        *contagens = l;
    Msg_Simples(PacoteCompetencia::textoContagens(l));
    return true;
}

} // namespace zentra
