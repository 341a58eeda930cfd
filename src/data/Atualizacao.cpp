#include "data/Atualizacao.h"

#include "common/Notifier.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zentra {

using db::DbError;

namespace {

const QStringList& camposAtividade()
{
    static const QStringList c{"C_PAT_ATCCIT", "C_PAT_ATCHIS", "C_PAT_ATCMEX", "C_PAT_ATMMAM",
                               "C_PAT_ATMCIT", "C_PAT_ATMHIS", "C_PAT_ATMMEX"};
    return c;
}

const db::ColumnInfo* coluna(const QList<db::ColumnInfo>& cols, const QString& nome)
{
    for (const auto& c : cols)
        if (c.name.compare(nome, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The stored table as it is, with the given widths and the missing fields added at the end.
db::TableDef definicaoAjustada(const QString& tabela, const QList<db::ColumnInfo>& cols,
                               const QList<QPair<QString, int>>& larguras, const QStringList& acrescentar)
{
    const db::TableDef& atual = schema::def(tabela);
    db::TableDef d;
    d.name = atual.name;
    d.fileName = atual.fileName;
    d.indexes = atual.indexes;
    for (const auto& c : cols) {
        db::FieldDef f{c.name, c.type, c.width};
        for (const auto& l : larguras)
            if (l.first.compare(c.name, Qt::CaseInsensitive) == 0)
                f.width = l.second;
        if (f.type == db::FieldType::Alpha && f.width == 0)
            if (const db::FieldDef* cat = atual.field(c.name))
                f.width = cat->width;
        d.fields << f;
    }
    for (const auto& nome : acrescentar)
        d.fields << db::FieldDef{nome, db::FieldType::Alpha, 2};
    return d;
}

[[noreturn]] void falhou(const QString& passo, const QString& motivo)
{
    throw DbError(DbError::Code::General,
                  QStringLiteral("Não foi possível atualizar a base de dados (%1): %2\rA base ficou como estava antes deste passo.")
                      .arg(passo, motivo));
}

} // namespace

Atualiza_Versao::Atualiza_Versao(const DataHome& home, std::function<void()> mostrarEspera)
    : m_home(home), m_mostrarEspera(std::move(mostrarEspera))
{
}

void Atualiza_Versao::espera()
{
    if (m_esperaMostrada)
        return;
    m_esperaMostrada = true;
    if (m_mostrarEspera)
        m_mostrarEspera();
}

void Atualiza_Versao::Copia_Base_Instalacao()
{
    if (m_copiada)
        return; // one copy, before the first change
    const QString origem = m_home.bd();
    const QString destino = m_home.backupInstal();
    const QFileInfoList arquivos = QDir(origem).entryInfoList(QDir::Files | QDir::Hidden);
    QDir d(destino);
    if (d.exists()) {
        for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Hidden))
            if (!QFile::remove(f.absoluteFilePath()))
                Msg_Alerta(QStringLiteral("Não consegui excluir o arquivo ") + f.fileName());
        d.removeRecursively();
    }
    if (!QDir().mkpath(destino))
        throw DbError(DbError::Code::General, QStringLiteral("Não foi possível criar a pasta %1.").arg(destino));
    for (const QFileInfo& f : arquivos) {
        const QString alvo = destino + QLatin1Char('/') + f.fileName();
        QFile::remove(alvo);
        if (!QFile::copy(f.absoluteFilePath(), alvo))
            throw DbError(DbError::Code::General,
                          QStringLiteral("Não foi possível copiar o arquivo %1 para %2.").arg(f.absoluteFilePath(), destino));
    }
    m_copiada = true;
}

bool Atualiza_Versao::precisaAtualizar()
{
    if (!QFileInfo::exists(m_home.bancoPrincipal()))
        return false;
    auto base = db::Database::open(m_home.bancoPrincipal(), db::Database::Mode::ReadOnly);
    if (!base->tableExists(QStringLiteral("CFGCAM")))
        return false;
    auto falta = [&](const QString& tabela, const QString& campo) {
        return base->tableExists(tabela) && !coluna(base->columns(tabela), campo);
    };
    auto largura = [&](const QString& tabela, const QString& campo, int w) {
        if (!base->tableExists(tabela))
            return false;
        const db::ColumnInfo* c = coluna(base->columns(tabela), campo);
        return c && c->width != w;
    };
    if (falta("CFGCAM", "C_CFG_VER") || falta("Citcolo", "C_FLG_EXT") || largura("Citcolo", "C_OBS_OBS", 100)
        || largura("Citcolo", "C_NEO_MALI", 40) || largura("CadPat", "C_PAT_CONS", 16))
        return true;
    for (const auto& c : camposAtividade())
        if (falta("CadPat", c))
            return true;
    return !base->tableExists("Arqmon") || !base->tableExists("Arqver");
}

void Atualiza_Versao::executar()
{
    m_passos = 0;
    if (!QFileInfo::exists(m_home.bancoPrincipal()))
        return; // a new home: its tables are created in the current structure
    auto base = db::Database::open(m_home.bancoPrincipal());
    db::Database& b = *base;
    if (!b.tableExists(QStringLiteral("CFGCAM")))
        return; // not a database of an older version: its tables are created in the current structure

    // Each change runs in one transaction, after the copy of the data folder
    // that precedes the first change of all; a failure undoes that change only.
    auto aplicar = [&](const QString& descricao, const std::function<void()>& mudanca) {
        espera();
        Copia_Base_Instalacao();
        try {
            db::Database::Transaction tx(b);
            mudanca();
            tx.commit();
        } catch (const DbError& e) {
            falhou(descricao, e.message());
        }
        ++m_passos;
    };
    auto acrescentarCampo = [&](const QString& tabela, const QString& campo, int largura, const QString& valor,
                                const QString& descricao) {
        if (!b.tableExists(tabela) || coluna(b.columns(tabela), campo))
            return;
        aplicar(descricao, [&] {
            b.addColumn(tabela, {campo, db::FieldType::Alpha, largura});
            b.exec(QStringLiteral("UPDATE %1 SET %2 = :v").arg(db::quoteIdent(tabela), db::quoteIdent(campo)),
                   {{QStringLiteral(":v"), valor}});
        });
    };

    // 1. Configuration version.
    acrescentarCampo("CFGCAM", "C_CFG_VER", 5, QString::fromLatin1(schema::kVersao), QStringLiteral("versão da configuração"));
    // 2. Monitoring mark.
    acrescentarCampo("Citcolo", "C_FLG_EXT", 1, QStringLiteral("0"), QStringLiteral("marca de monitoramento externo"));
    // 3. Cytology text widths.
    if (b.tableExists("Citcolo")) {
        const auto cols = b.columns("Citcolo");
        const auto* obs = coluna(cols, "C_OBS_OBS");
        const auto* neo = coluna(cols, "C_NEO_MALI");
        if ((obs && obs->width != 100) || (neo && neo->width != 40))
            aplicar(QStringLiteral("larguras dos textos da citologia"), [&] {
                b.rebuildTable(definicaoAjustada("Citcolo", cols, {{"C_OBS_OBS", 100}, {"C_NEO_MALI", 40}}, {}));
            });
    }
    // 4. Professional fields.
    if (b.tableExists("CadPat")) {
        const auto cols = b.columns("CadPat");
        const auto* cons = coluna(cols, "C_PAT_CONS");
        QStringList faltam;
        for (const auto& c : camposAtividade())
            if (!coluna(cols, c))
                faltam << c;
        if ((cons && cons->width != 16) || !faltam.isEmpty())
            aplicar(QStringLiteral("campos dos profissionais"),
                    [&] { b.rebuildTable(definicaoAjustada("CadPat", cols, {{"C_PAT_CONS", 16}}, faltam)); });
    }
    // 5. Monitoring counters.
    if (!b.tableExists("Arqmon"))
        aplicar(QStringLiteral("contadores de monitoramento externo"), [&] {
            b.createTable(schema::def("Arqmon"));
            b.exec(QStringLiteral("INSERT INTO Arqmon (C_REGSEL, C_REGATU) VALUES (0, 0)"));
        });
    // 6. Version table.
    if (!b.tableExists("Arqver"))
        aplicar(QStringLiteral("tabela de versão"), [&] {
            b.createTable(schema::def("Arqver"));
            b.exec(QStringLiteral("INSERT INTO Arqver (Versao) VALUES (:v)"),
                   {{QStringLiteral(":v"), QString::fromLatin1(schema::kVersao)}});
        });
}

} // namespace zentra
