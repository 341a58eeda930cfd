/*
 * Writes one competence's tables as DBF files and puts the finished folder in place of the
 * previous one. Each table goes through the same steps: its dBASE names and field types are
 * derived from the schema, then the query's rows are streamed into the file. All writing happens
 * in a ".novo" folder; an existing result is set aside as ".antiga" and dropped only once the new
 * one has its name.
 */
#include "services/BaseDbf.h"

#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "data/ConsultasPacote.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/TextoFalha.h"
#include "files/TabelaDbf.h"

#include <QDir>
#include <QFileInfo>

namespace zentra {

namespace pc = consultas::pacote;

QStringList BaseDbf::competencias(TDm_ZENTRA& dm) { return pc::competenciasDasRequisicoes(dm.DBS_Zentra()); }

// The names come back in the order of the schema's fields, one for each; gerar pairs them with the
// fields by position.
QStringList BaseDbf::nomesDosCampos(const QString& tabela)
{
    const db::TableDef& def = schema::def(tabela);
    const QStringList proprios = def.fieldNames();
    QStringList nomes;
    for (const QString& f : proprios) {
        QString n = f;
        // A rename applies only if its target is free: C_US_IBGE becomes C_IBGE, but in a table
        // that already has a C_IBGE it keeps its own name. The cut to dBASE length comes after the
        // renames, so it sees the final names.
        for (const auto& [de, para] : {std::pair{"C_US_UF", "C_UF"}, std::pair{"C_US_IBGE", "C_IBGE"},
                                       std::pair{"C_US_NOME", "C_NOME"}})
            if (f == QLatin1String(de) && !def.field(QLatin1String(para)))
                n = QString::fromLatin1(para);
        nomes << n;
    }
    return dbf::nomesDbase(nomes);
}

QString BaseDbf::gerar(TDm_ZENTRA& dm, const QString& competencia)
{
    Notifier& n = notifier();
    if (competencia.size() != 6 || !Competencia_Data(competencia, 0).isValid()) {
        Msg_Simples(QStringLiteral("Selecione a competência para gerar a base DBF."));
        return {};
    }
    const QString raiz = dm.home().pasta(QStringLiteral("DBF"));
    const QString destino = QDir(raiz).filePath(competencia);
    const QString provisoria = QDir(raiz).filePath(competencia + QStringLiteral(".novo"));
    // Remains of an interrupted run go first, so that none of its files ends up among the new
    // ones.
    QDir(provisoria).removeRecursively();
    if (!QDir().mkpath(provisoria)) {
        Msg_Erro(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(provisoria)));
        return {};
    }
    n.status(QStringLiteral("Gerando base de dados DBF em ") + QDir::toNativeSeparators(destino));
    pc::Janelas j;
    // Window 0 is the competence month and window 3 the third month before it: for 202402,
    // February 2024 back to November 2023. Each ends where the following month's begins.
    for (int i = 0; i < 4; ++i) {
        j.inicio[i] = Competencia_Data(competencia, i);
        j.fim[i] = Competencia_Data(competencia, i - 1);
    }
    db::Database& b = dm.DBS_Zentra();
    try {
        // Writes one table. The query must give its columns in the order of the schema's fields,
        // because the values reach the record by position, without names.
        auto tabela = [&](const QString& nome, QSqlQuery q) {
            const db::TableDef& def = schema::def(nome);
            const QStringList nomes = nomesDosCampos(nome);
            QList<dbf::Campo> campos;
            for (int i = 0; i < def.fields.size(); ++i) {
                const db::FieldDef& f = def.fields[i];
                // Dates become D fields, integers N fields 11 wide and everything else C. A field
                // declared with width 0 still gets one character.
                campos.append({nomes[i], f.type == db::FieldType::Date ? 'D' : f.type == db::FieldType::Integer ? 'N' : 'C',
                               f.type == db::FieldType::Integer ? 11 : std::max(1, f.width)});
            }
            const QString arquivo = QDir(provisoria).filePath(def.fileName.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".DBF"));
            dbf::Escritor e(arquivo, campos);
            // the values go from the engine to the record, the dates as their ISO text
            for (db::LeituraDireta l(q); l.proxima();)
                e.acrescentar(l.valores(), l.colunas());
            e.fechar();
        };
        tabela(QStringLiteral("CadLab"), pc::todas(b, QStringLiteral("CadLab")));
        tabela(QStringLiteral("CadPat"), pc::todas(b, QStringLiteral("CadPat")));
        tabela(QStringLiteral("CadPac"), pc::requisicoesDaCompetencia(b, competencia));
        for (const char* exame : {"ANMVD", "CIMVD", "MAMVD", "Citcolo", "Hiscolo"})
            tabela(QString::fromLatin1(exame), pc::examesFaturados(b, QString::fromLatin1(exame), j, QString()));
    } catch (const dbf::ErroDbf& e) {
        // The writer is already destroyed when a handler runs, so its file no longer stands in the
        // way of removing the folder. The earlier result has not been touched yet.
        QDir(provisoria).removeRecursively();
        n.status(QString());
        Msg_Erro(e.mensagem() + QStringLiteral("\rA base DBF não foi gerada."));
        return {};
    } catch (const db::DbError& e) {
        QDir(provisoria).removeRecursively();
        n.status(QString());
        Msg_Erro(textoFalha(e) + QStringLiteral("\rA base DBF não foi gerada."));
        return {};
    }
    // the complete folder takes the place of an earlier one
    const QString antiga = QDir(raiz).filePath(competencia + QStringLiteral(".antiga"));
    // A rename does not replace an existing folder, so a leftover ".antiga" has to go before the
    // current result can take that name.
    QDir(antiga).removeRecursively();
    if (QFileInfo::exists(destino) && !QDir().rename(destino, antiga)) {
        QDir(provisoria).removeRecursively();
        Msg_Erro(QStringLiteral("Não foi possível substituir a pasta %1.").arg(QDir::toNativeSeparators(destino)));
        return {};
    }
    if (!QDir().rename(provisoria, destino)) {
        // Puts the earlier result back under its name. When there was none, this rename has
        // nothing to move and its failure is ignored.
        QDir().rename(antiga, destino);
        QDir(provisoria).removeRecursively();
        Msg_Erro(QStringLiteral("Não foi possível gravar a pasta %1.").arg(QDir::toNativeSeparators(destino)));
        return {};
    }
    // The earlier result is deleted only now, with the new folder already under its final name.
    QDir(antiga).removeRecursively();
    n.status(QStringLiteral("Base DBF gerado..."));
    return destino;
}

} // namespace zentra
