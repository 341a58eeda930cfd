/*
 * Moves one competence's exams out of the database into an ARJ archive and brings such an archive
 * back. Going out, rows are copied to Paradox files in ExpABM while the keys of the removable ones
 * are gathered; the files are packed, unpacked again and counted, and only then do the gathered
 * keys drive the deletion. Coming back, the archive is unpacked into ImpABM, checked table by
 * table and appended. The two directions share the table list, the schema's file names and the
 * archiver password. After either change the program's tables are closed and reopened.
 */
#include "services/Agrupamento.h"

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
#include "services/PacoteCompetencia.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zentra {

namespace pc = consultas::pacote;

namespace {

// The exam tables and their requisitions' type, in the grouping's order.
struct Exame {
    const char* tabela;
    const char* tipo;
};
constexpr Exame kExames[] = {{"ANMVD", "2"}, {"CIMVD", "1"}, {"MAMVD", "0"}, {"Citcolo", "3"}, {"Hiscolo", "4"}};

QString arquivoDaTabela(const QString& tabela) { return schema::def(tabela).fileName; }

// Writes a table's copy from its queries; answers its rows, and their keys when asked.
qint64 copiar(const QString& pasta, const QString& tabela, const QList<PacoteCompetencia::Consulta>& consultas,
              QList<pc::ChaveExame>* chaves = nullptr)
{
    const db::TableDef& def = schema::def(tabela);
    // The key columns are looked up for every table, but the positions are used only when `chaves`
    // is given; CadLab and CadPat are copied without it.
    const int u = def.fieldIndex(QStringLiteral("C_UPS")), x = def.fieldIndex(QStringLiteral("C_EXAME")),
              t = def.fieldIndex(QStringLiteral("C_TIPO"));
    // Brings a raw value of any storage type to text, so that a key compares the same way however
    // the engine stored it. A null gives a null QString; text is read by its byte count, not up to
    // a terminator.
    auto texto = [](const db::ValorBruto& v) {
        switch (v.tipo) {
        case db::ValorBruto::Tipo::Nulo:
            return QString();
        case db::ValorBruto::Tipo::Inteiro:
            return QString::number(v.inteiro);
        case db::ValorBruto::Tipo::Real:
            return QVariant(v.real).toString();
        case db::ValorBruto::Tipo::Texto:
            break;
        }
        return QString::fromUtf8(v.utf8, v.bytes);
    };
    // Each key is taken from the row being written, not from a second query: a row that another
    // station adds after this reading is neither in the copy nor in the list to delete.
    return PacoteCompetencia::escreverTabelaVendo(QDir(pasta).filePath(def.fileName), tabela, consultas,
                                                  [&](const db::ValorBruto* linha, int) {
                                                      if (chaves)
                                                          chaves->append({texto(linha[u]), texto(linha[x]), texto(linha[t])});
                                                  });
}

// Empties the work folder, the scratch folders an interrupted run left there included.
void esvaziar(const QString& pasta)
{
    QDir d(pasta);
    for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A link to a folder also answers true to isDir(), so it is told apart here: the link
        // itself is removed, and what it points to is left alone.
        const bool apagado = f.isDir() && !f.isSymLink() ? QDir(f.absoluteFilePath()).removeRecursively()
                                                         : QFile::remove(f.absoluteFilePath());
        // A failed removal only warns; the loop goes on with the remaining entries and the caller
        // gets no result.
        if (!apagado)
            Msg_Alerta(QStringLiteral("Não consegui excluir o arquivo ") + f.fileName());
    }
}

// The eight tables of an archive, in the order in which restaurar checks and appends them:
// laboratories, pathologists and requisitions come before the exams. agrupar walks the same list
// when it deletes.
const QStringList& tabelasDoAgrupamento()
{
    static const QStringList t{QStringLiteral("CadLab"), QStringLiteral("CadPat"), QStringLiteral("CadPac"),
                               QStringLiteral("ANMVD"),  QStringLiteral("CIMVD"),  QStringLiteral("MAMVD"),
                               QStringLiteral("Citcolo"), QStringLiteral("Hiscolo")};
    return t;
}

} // namespace

QStringList Agrupamento::competencias(TDm_ZENTRA& dm) { return pc::competenciasDasRequisicoes(dm.DBS_Zentra()); }

QString Agrupamento::arquivoProposto(TDm_ZENTRA& dm, const QString& competencia)
{
    return QDir(dm.home().root()).filePath(QStringLiteral("AB") + competencia + QStringLiteral(".ARJ"));
}

// Each step may refuse, and the deletion comes last, so every earlier return leaves the database
// as it was. `contagens` is written only on success; after a false it still holds what the caller
// put there.
bool Agrupamento::agrupar(TDm_ZENTRA& dm, const QString& competencia, const QString& arquivo, bool paraDisquetes,
                          QList<Contagem>* contagens)
{
    Notifier& n = notifier();
    if (competencia.trimmed().isEmpty()) {
        Msg_Alerta(QStringLiteral("Escolha competência limite de exportação."));
        return false;
    }
    // The six-character length matters beyond the date check: the comparison with cfg.comp below
    // is one of text, which follows the calendar only when both sides are yyyymm.
    if (competencia.size() != 6 || !Competencia_Data(competencia, 0).isValid()) {
        Msg_Alerta(mensagemCompetenciaInvalida(competencia));
        return false;
    }
    db::Database& b = dm.DBS_Zentra();
    db::bpa::ConfiguracaoBpa cfg;
    db::bpa::lerConfiguracao(b, &cfg);
    // An installation with inst "6" skips the billing check and later selects by the queries of
    // released exams instead of billed ones. For the others, with cfg.comp at 202403, 202402
    // passes, 202404 is refused, and 202403 passes only when cfg.bpa is "1".
    const bool auxiliar = cfg.inst == QLatin1String("6");
    // only what a BPA has billed leaves the database
    if (!auxiliar && (competencia > cfg.comp || (competencia == cfg.comp && cfg.bpa != QLatin1String("1")))) {
        Msg_Alerta(QStringLiteral("A competência %1 ainda não foi faturada: não pode ser agrupada.")
                       .arg(Competencia_Formatada(competencia, 0)));
        return false;
    }
    if (!Verifica_ARJ())
        return false;
    const QString pasta = caminhoSemCaixa(dm.home().root(), QStringLiteral("ExpABM"));
    if (QFileInfo(pasta).isDir())
        esvaziar(pasta); // copies of a run that never removed anything
    else
        QDir().mkpath(pasta);

    n.status(QStringLiteral("Agrupando tabelas..."));
    QList<Contagem> l;
    // Keys to delete, by table. A table gets an entry only when it is registered for removal, and
    // this is what later keeps CadLab and CadPat out of the deletion.
    QHash<QString, QList<pc::ChaveExame>> chaves;
    QStringList arquivos;
    // Up to the deletion the database is only read, so a failure here needs no undoing. The
    // partial copies stay in ExpABM until the next run empties it.
    try {
        pc::Janelas j;
        // Four windows, the competence month and the three before it, each ending at the date
        // where the following month's begins. For 202401, window 0 runs from January to February
        // 2024 and window 3 from October to November 2023.
        for (int i = 0; i < 4; ++i) {
            j.inicio[i] = Competencia_Data(competencia, i);
            j.fim[i] = Competencia_Data(competencia, i - 1);
        }
        // The same dates as window 0: the queries of released exams look at the competence month
        // alone, without the three earlier ones.
        const QDate ini = Competencia_Data(competencia, 0), fim = Competencia_Data(competencia, -1);
        // Copies one table and keeps together what the later steps need of it: its count for the
        // check, its file name for the archiver and, with `remover`, its keys for the deletion.
        auto registro = [&](const QString& tabela, const QList<PacoteCompetencia::Consulta>& consultas, bool remover) {
            QList<pc::ChaveExame> k;
            l.append({tabela, copiar(pasta, tabela, consultas, remover ? &k : nullptr)});
            arquivos << arquivoDaTabela(tabela);
            if (remover)
                chaves[tabela] += k;
        };
        registro(QStringLiteral("CadLab"), {[&] { return pc::todas(b, QStringLiteral("CadLab")); }}, false);
        registro(QStringLiteral("CadPat"), {[&] { return pc::todas(b, QStringLiteral("CadPat")); }}, false);
        // the requisitions of exactly the exams taken
        QList<PacoteCompetencia::Consulta> requisicoes;
        for (const Exame& x : kExames) {
            const QString tipo = QString::fromLatin1(x.tipo), tabela = QString::fromLatin1(x.tabela);
            // The query runs later, inside registro, when this turn of the loop is over; `tipo`
            // and `tabela` are therefore captured by value, while what is captured by reference
            // outlives the call.
            requisicoes << [&, tipo, tabela] {
                return auxiliar ? pc::requisicoesDosLiberados(b, tipo, tabela, ini, fim)
                                : pc::requisicoes(b, tipo, tabela, j, QString());
            };
        }
        // The five queries, one per exam type, fill a single CadPac file.
        registro(QStringLiteral("CadPac"), requisicoes, true);
        for (const Exame& x : kExames) {
            const QString t = QString::fromLatin1(x.tabela);
            registro(t, {[&, t] { return auxiliar ? pc::examesLiberados(b, t, ini, fim) : pc::examesFaturados(b, t, j, QString()); }},
                     true);
        }
    } catch (const paradox::ErroParadox& e) {
        n.status(QString());
        Msg_Erro(e.mensagem() + QStringLiteral("\rA base não foi agrupada: nada foi removido."));
        return false;
    } catch (const db::DbError& e) {
        n.status(QString());
        Msg_Erro(textoFalha(e) + QStringLiteral("\rA base não foi agrupada: nada foi removido."));
        return false;
    }

    n.status(QStringLiteral("Criando ARJ para exportação..."));
    const QString senha = senhaArquivador(dm.home().arquivoConfiguracoes());
    const ResultadoArj r = Compacta_Agrupamento(QFileInfo(arquivo).absoluteFilePath(), arquivos, pasta, senha, paraDisquetes);
    if (!r) {
        n.status(QString());
        Msg_Erro(QStringLiteral("A base não foi agrupada: nada foi removido."));
        return false;
    }
    // the archive gives back what was copied before anything goes
    {
        // The trial folder is deleted by its destructor at the end of this block, whether the
        // check passes or not.
        QTemporaryDir conferencia(QDir(pasta).filePath(QStringLiteral("conferencia-XXXXXX")));
        // Unpacking starts from the first volume, or from the archive's own path when no volume is
        // listed.
        const ResultadoArj t = Descompacta_Agrupamento(r.volumes.value(0, QFileInfo(arquivo).absoluteFilePath()),
                                                       conferencia.path(), pasta, senha, true);
        bool confere = bool(t);
        // Only row counts are compared: a table copied with 120 rows that reads back 119 fails the
        // check. The first difference ends the loop, and a table that cannot be read counts as a
        // difference.
        for (const Contagem& c : l) {
            if (!confere)
                break;
            try {
                paradox::Leitor leitor(caminhoSemCaixa(conferencia.path(), arquivoDaTabela(c.tabela)));
                confere = leitor.linhas() == c.linhas;
            } catch (const paradox::ErroParadox&) {
                confere = false;
            }
        }
        if (!confere) {
            n.status(QString());
            Msg_Erro(QStringLiteral("O arquivo %1 não confere com as tabelas copiadas.\rA base não foi agrupada: nada foi removido.")
                         .arg(QDir::toNativeSeparators(arquivo)));
            return false;
        }
    }
    // The diskettes are written before the deletion, so that giving up or failing here still
    // leaves all rows in the database.
    if (paraDisquetes) {
        n.status(QStringLiteral("Copiando arquivos para diskettes..."));
        if (!Grava_Disquetes(r.volumes, QString())) {
            n.status(QString());
            Msg_Erro(QStringLiteral("A base não foi agrupada: nada foi removido."));
            return false;
        }
    }
    try {
        db::Database::Transaction tx(b);
        // A table registered for removal but copied with no rows still has an entry here, with an
        // empty list of keys.
        for (const QString& t : tabelasDoAgrupamento())
            if (chaves.contains(t))
                pc::apagarPorChave(b, t, chaves.value(t));
        tx.commit();
    } catch (const db::DbError& e) {
        // The transaction object is already destroyed when a handler runs, so the message waits
        // for the user with no transaction open. The archive is kept.
        n.status(QString());
        Msg_Erro(textoFalha(e) + QStringLiteral("\rNada foi removido; o arquivo %1 foi gravado.")
                                     .arg(QDir::toNativeSeparators(arquivo)));
        return false;
    }
    esvaziar(pasta);
    // The program's tables were open during the deletion; reopening them makes them read the
    // database as it now stands.
    dm.CloseTables();
    dm.openTables();
    n.status(QStringLiteral("Agrupar base concluída com sucesso!"));
    Msg_Informacao(QStringLiteral("Agrupar base concluída com sucesso!"));
    n.status(QString());
    if (contagens)
        *contagens = l;
    return true;
}

// Works in two passes over the same list: the first only reads the unpacked files and may refuse,
// the second appends. `acrescentados` is written only on success.
bool Agrupamento::restaurar(TDm_ZENTRA& dm, const QString& arquivo, QList<Contagem>* acrescentados)
{
    Notifier& n = notifier();
    if (!Verifica_ARJ())
        return false;
    const QString pasta = caminhoSemCaixa(dm.home().root(), QStringLiteral("ImpABM"));
    // A file left by an earlier restore would satisfy the existence check below and be appended in
    // place of one absent from this archive, so the folder is emptied first.
    if (QFileInfo(pasta).isDir())
        esvaziar(pasta);
    else
        QDir().mkpath(pasta);
    n.status(QStringLiteral("Abrindo ARJ..."));
    const ResultadoArj r = Descompacta_Agrupamento(QFileInfo(arquivo).absoluteFilePath(), pasta, pasta,
                                                   senhaArquivador(dm.home().arquivoConfiguracoes()));
    if (!r) {
        n.status(QString());
        return false;
    }
    // every table there and readable as its stored table, before anything is appended
    for (const QString& t : tabelasDoAgrupamento()) {
        const QString a = caminhoSemCaixa(pasta, arquivoDaTabela(t));
        // Stays empty while the table passes. A missing file, an unreadable one or a structure
        // other than the schema's fills it, and the first refusal ends the restore.
        QString recusa;
        if (!QFileInfo::exists(a)) {
            recusa = QStringLiteral("Arquivo %1 faltando.").arg(arquivoDaTabela(t));
        } else {
            try {
                // The reader lives only inside this block, so it has let go of the file before a
                // refusal empties the folder.
                paradox::Leitor l(a);
                recusa = paradox::conferirEstrutura(l, paradox::camposDe(schema::def(t)), QFileInfo(a).fileName());
            } catch (const paradox::ErroParadox& e) {
                recusa = e.mensagem();
            }
        }
        if (!recusa.isEmpty()) {
            esvaziar(pasta);
            n.status(QString());
            Msg_Erro(recusa + QStringLiteral("\rNada foi restaurado."));
            return false;
        }
    }
    QList<Contagem> l;
    db::Database& b = dm.DBS_Zentra();
    try {
        // One transaction spans the eight tables: a failure in the last one also takes back the
        // rows appended from the first.
        db::Database::Transaction tx(b);
        for (const QString& t : tabelasDoAgrupamento()) {
            const qint64 n1 = PacoteCompetencia::acrescentarTabela(b, caminhoSemCaixa(pasta, arquivoDaTabela(t)), t);
            l.append({t, n1});
        }
        tx.commit();
    } catch (const paradox::ErroParadox& e) {
        esvaziar(pasta);
        n.status(QString());
        Msg_Erro(e.mensagem() + QStringLiteral("\rNada foi restaurado."));
        return false;
    } catch (const db::DbError& e) {
        esvaziar(pasta);
        n.status(QString());
        Msg_Erro(textoFalha(e) + QStringLiteral("\rNada foi restaurado."));
        return false;
    }
    esvaziar(pasta);
    dm.CloseTables();
    dm.openTables();
    n.status(QStringLiteral("Importação Concluída !"));
    Msg_Informacao(QStringLiteral("Importação Concluída com sucesso!"));
    n.status(QString());
    if (acrescentados)
        *acrescentados = l;
    return true;
}

} // namespace zentra
