#include "data/Atualizacao.h"

#include "common/Notifier.h"
#include "data/ConsultasSeguimento.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>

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

// Of the search indexes listed (table, index of the schema), those the base lacks.
QList<QPair<const db::TableDef*, db::IndexDef>> indicesQueFaltamDe(db::Database& b,
                                                                  const QList<QPair<QString, QString>>& lista)
{
    QList<QPair<const db::TableDef*, db::IndexDef>> l;
    for (const auto& [tabela, indice] : lista) {
        if (!b.tableExists(tabela))
            continue;
        const db::TableDef& t = schema::def(tabela);
        const QList<db::StoredIndex> existentes = b.indexes(t.name);
        for (const db::IndexDef& ix : t.indexes) {
            if (ix.name != indice)
                continue;
            const QString nome = db::sqlIndexName(t.name, ix);
            const bool existe = std::any_of(existentes.begin(), existentes.end(), [&](const db::StoredIndex& s) {
                return s.sqlName.compare(nome, Qt::CaseInsensitive) == 0;
            });
            if (!existe)
                l.append({&t, ix});
        }
    }
    return l;
}

// The search indexes this version added that the base lacks (a state's
// decade is read by release date and by billed competence). Any other
// missing or damaged index is the start's index check's (Reconstroi_Indices).
QList<QPair<const db::TableDef*, db::IndexDef>> indicesQueFaltam(db::Database& b)
{
    static const QList<QPair<QString, QString>> daVersao{
        {QStringLiteral("CadPac"), QStringLiteral("competencia")}, {QStringLiteral("ANMVD"), QStringLiteral("libera")},
        {QStringLiteral("MAMVD"), QStringLiteral("libera")},       {QStringLiteral("CIMVD"), QStringLiteral("libera")},
        {QStringLiteral("Citcolo"), QStringLiteral("libera")},     {QStringLiteral("Hiscolo"), QStringLiteral("libera")},
        {QStringLiteral("Citcolo"), QStringLiteral("indicadores")}};
    return indicesQueFaltamDe(b, daVersao);
}

// The provider index of the management lists (they start from one CNPJ:
// without it a state's list of open requisitions reads every cytology).
QList<QPair<const db::TableDef*, db::IndexDef>> indicesDosPrestadoresQueFaltam(db::Database& b)
{
    static const QList<QPair<QString, QString>> lista{{QStringLiteral("CadLab"), QStringLiteral("cnpj")}};
    return indicesQueFaltamDe(b, lista);
}

[[noreturn]] void falhou(const QString& passo, const DbError& e)
{
    // the kind of the failure is kept, so that its advice reaches the user
    throw DbError(e.code(),
                  QStringLiteral("Não foi possível atualizar a base de dados (%1): %2\rA base ficou como estava antes deste passo.")
                      .arg(passo, e.message()));
}

// Versions are written "3.01": a higher number is a newer structure.
bool versaoMaisNova(const QString& versao)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(versao.trimmed(), &ok);
    return ok && v > QLocale::c().toDouble(QString::fromLatin1(schema::kVersao)) + 1e-9;
}

// The counters of the billing history: one run of a state-sized installation
// counts six digits and more.
QList<QPair<QString, int>> larguraHistoricoEstreita(const QList<db::ColumnInfo>& cols)
{
    QList<QPair<QString, int>> l;
    const db::TableDef& atual = schema::def(QStringLiteral("HISTFAT"));
    for (const auto& c : cols)
        if (const db::FieldDef* f = atual.field(c.name))
            if (f->type == db::FieldType::Alpha && c.type == db::FieldType::Alpha && c.width > 0 && c.width < f->width)
                l << QPair<QString, int>{c.name, f->width};
    return l;
}

// Pages of a new file; older files have 4 KB pages.
constexpr int kTamanhoPagina = 16384;

// The index that the quality indicators read (Schema), missing from a base
// made before them.
// The same on the monitoring copy, whose table has the cervical cytology's definition.
QList<QPair<const db::TableDef*, db::IndexDef>> indicesQueFaltamNaCopia(const DataHome& home)
{
    if (!home.noServidor() && !QFileInfo::exists(home.bancoMonitoramento()))
        return {};
    return indicesQueFaltam(*home.abrirMonitoramento(true));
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
    if (m_home.noServidor())
        return; // the server's database is copied by the server's own means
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
    // the copy holds patient data: owner-only, like the home
    QString falha = DataHome::criarPastaPrivada(m_home.pasta(QStringLiteral("BackUp")));
    if (falha.isEmpty())
        falha = DataHome::criarPastaPrivada(destino);
    if (!falha.isEmpty())
        throw DbError(DbError::Code::CantOpen, falha);
    for (const QFileInfo& f : arquivos) {
        // the engine's shared-memory index is rebuilt by whoever opens the
        // copy; an empty log holds nothing
        if (f.fileName().endsWith(QLatin1String("-shm"))
            || (f.fileName().endsWith(QLatin1String("-wal")) && f.size() == 0))
            continue;
        const QString alvo = destino + QLatin1Char('/') + f.fileName();
        QFile::remove(alvo);
        if (!QFile::copy(f.absoluteFilePath(), alvo))
            throw DbError(DbError::Code::General,
                          QStringLiteral("Não foi possível copiar o arquivo %1 para %2.").arg(f.absoluteFilePath(), destino));
        QFile::setPermissions(alvo, QFile::permissions(f.absoluteFilePath()));
    }
    m_copiada = true;
}

QString Atualiza_Versao::motivoBaseMaisNova(db::Database& b, const QList<db::TableDef>& catalogo)
{
    EstruturaBase e;
    const auto lerVersao = [&](const QString& tabela, const QString& campo) {
        if (!b.tableExists(tabela) || !coluna(b.columns(tabela), campo))
            return QString();
        return b.scalar(QStringLiteral("SELECT %1 FROM %2").arg(db::quoteIdent(campo), db::quoteIdent(tabela))).toString();
    };
    e.versaoArqver = lerVersao(QStringLiteral("Arqver"), QStringLiteral("Versao"));
    e.versaoCfgcam = lerVersao(QStringLiteral("CFGCAM"), QStringLiteral("C_CFG_VER"));
    for (const QString& nome : b.tableNames())
        e.tabelas.append({nome, b.columns(nome)});
    return motivoBaseMaisNova(e, catalogo);
}

QString Atualiza_Versao::motivoBaseMaisNova(const EstruturaBase& e, const QList<db::TableDef>& catalogo)
{
    for (const QString& v : {e.versaoArqver, e.versaoCfgcam})
        if (versaoMaisNova(v))
            return QStringLiteral("a base é da versão %1").arg(v.trimmed());
    for (const auto& [nome, colunas] : e.tabelas) {
        const db::TableDef* def = nullptr;
        for (const auto& t : catalogo)
            if (t.name.compare(nome, Qt::CaseInsensitive) == 0)
                def = &t;
        if (!def)
            return QStringLiteral("a tabela %1 não é conhecida por este programa").arg(nome);
        for (const auto& c : colunas) {
            const db::FieldDef* f = def->field(c.name);
            if (!f)
                return QStringLiteral("o campo %1 da tabela %2 não é conhecido por este programa").arg(c.name, nome);
            if (f->type == db::FieldType::Alpha && c.type == db::FieldType::Alpha && c.width > f->width)
                return QStringLiteral("o campo %1 da tabela %2 tem %3 caracteres, e este programa usa %4")
                    .arg(c.name, nome)
                    .arg(c.width)
                    .arg(f->width);
        }
    }
    return QString();
}

namespace {

// A run killed in the middle of a transaction of the rollback journal (the
// older version's mode, and the page rewrite of the upgrade) leaves the
// journal beside the file; a connection that only reads cannot undo it and
// refuses the file. One that may write undoes it as it first reads, giving
// back the file as it was before that transaction: nothing else is written.
void desfazerDiarioPendente(const QString& arquivo)
{
    const QFileInfo diario(arquivo + QStringLiteral("-journal"));
    if (!diario.exists() || diario.size() == 0)
        return;
    const QString nome = QStringLiteral("diario-pendente");
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(arquivo);
        if (c.open()) {
            QSqlQuery q(c);
            q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            q.finish();
            c.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
}

} // namespace

void Atualiza_Versao::recusarBaseMaisNova()
{
    const bool servidor = m_home.noServidor();
    if (!servidor)
        for (const QString& arquivo : {m_home.bancoPrincipal(), m_home.bancoMonitoramento()})
            desfazerDiarioPendente(arquivo);
    const QList<QPair<QString, QList<db::TableDef>>> bases{{m_home.bancoPrincipal(), schema::tabelasPrincipais()},
                                                           {m_home.bancoMonitoramento(), schema::tabelasMonitoramento()}};
    for (const auto& [caminho, catalogo] : bases) {
        if (!servidor && !QFileInfo::exists(caminho))
            continue;
        const bool principal = caminho == m_home.bancoPrincipal();
        QString motivo, arquivo = caminho;
        {
            // only read: a newer database is left exactly as it is
            auto base = principal ? m_home.abrirPrincipal(true) : m_home.abrirMonitoramento(true);
            if (servidor)
                arquivo = base->fileName();
            if (servidor && !base->tableExists(principal ? QStringLiteral("CFGCAM") : QStringLiteral("Citcolo")))
                continue; // nothing of this system there yet
            motivo = motivoBaseMaisNova(*base, catalogo);
        }
        if (!motivo.isEmpty())
            throw DbError(DbError::Code::Newer, mensagemBaseMaisNova(QDir::toNativeSeparators(arquivo), motivo));
    }
    m_conferida = true;
}

QString Atualiza_Versao::mensagemBaseMaisNova(const QString& nome, const QString& motivo)
{
    return QStringLiteral("A base de dados %1 é de uma versão do sistema mais nova que este programa (versão %2): %3.\r"
                          "Nada foi alterado. Use esta base com a versão do programa que a criou, ou atualize o programa.")
        .arg(nome, QString::fromLatin1(schema::kVersao), motivo);
}

bool Atualiza_Versao::precisaAtualizar()
{
    if (!m_home.basePrincipalExiste())
        return false;
    if (!m_home.noServidor())
        desfazerDiarioPendente(m_home.bancoPrincipal());
    auto base = m_home.abrirPrincipal(true);
    if (!base->tableExists(QStringLiteral("CFGCAM")))
        return false;
    auto falta = [&](const QString& tabela, const QString& campo) {
        return base->tableExists(tabela) && !coluna(base->columns(tabela), campo);
    };
    auto largura = [&](const QString& tabela, const QString& campo, int w) {
        if (!base->tableExists(tabela))
            return false;
        const auto colunas = base->columns(tabela); // the column found points into this list
        const db::ColumnInfo* c = coluna(colunas, campo);
        return c && c->width != w;
    };
    if (falta("CFGCAM", "C_CFG_VER") || falta("Citcolo", "C_FLG_EXT") || largura("Citcolo", "C_OBS_OBS", 100)
        || largura("Citcolo", "C_NEO_MALI", 40) || largura("CadPat", "C_PAT_CONS", 16))
        return true;
    for (const auto& c : camposAtividade())
        if (falta("CadPat", c))
            return true;
    if (!base->tableExists("Arqmon") || !base->tableExists("Arqver"))
        return true;
    if (base->tableExists("HISTFAT") && !larguraHistoricoEstreita(base->columns("HISTFAT")).isEmpty())
        return true;
    if (!indicesQueFaltam(*base).isEmpty() || !indicesQueFaltamNaCopia(m_home).isEmpty())
        return true;
    if (!indicesDosPrestadoresQueFaltam(*base).isEmpty() || consultas::faltaOrdemDosCasos(*base))
        return true;
    return base->engine() == db::Database::Engine::SQLite && base->pageSize() < kTamanhoPagina;
}

void Atualiza_Versao::executar()
{
    m_passos = 0;
    if (!m_home.basePrincipalExiste())
        return; // a new home: its tables are created in the current structure
    // A database of a newer version is refused before anything is written.
    if (!m_conferida)
        recusarBaseMaisNova();
    if (!precisaAtualizar())
        return; // current (or not a database of an older version): only read
    // The copy of the data folder is taken before the database is opened for
    // writing: it holds the files exactly as the older version left them.
    espera();
    Copia_Base_Instalacao();
    auto base = m_home.abrirPrincipal();
    db::Database& b = *base;

    // Each change runs in one transaction; a failure undoes that change only.
    auto aplicar = [&](const QString& descricao, const std::function<void()>& mudanca) {
        espera();
        Copia_Base_Instalacao();
        try {
            db::Database::Transaction tx(b);
            mudanca();
            tx.commit();
        } catch (const DbError& e) {
            falhou(descricao, e);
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
    // 7. Billing history counters widened (a rebuild never cuts a value).
    if (b.tableExists("HISTFAT")) {
        const auto cols = b.columns("HISTFAT");
        const auto larguras = larguraHistoricoEstreita(cols);
        if (!larguras.isEmpty())
            aplicar(QStringLiteral("contadores do histórico de faturamento"),
                    [&] { b.rebuildTable(definicaoAjustada("HISTFAT", cols, larguras, {})); });
    }
    // 8. Search indexes of this version: a state's decade is read by release
    // date and by competence, and the quality indicators count the cytologies
    // from one index (minutes of reading otherwise); the monitoring copy, whose
    // table has the same definition, gets its own.
    if (const auto faltam = indicesQueFaltam(b); !faltam.isEmpty())
        aplicar(QStringLiteral("índices de consulta"), [&] {
            for (const auto& [tabela, indice] : faltam)
                b.createIndex(*tabela, indice);
        });
    if (!indicesQueFaltamNaCopia(m_home).isEmpty()) {
        espera();
        try {
            auto me = m_home.abrirMonitoramento();
            db::Database::Transaction tx(*me);
            for (const auto& [tabela, indice] : indicesQueFaltam(*me))
                me->createIndex(*tabela, indice);
            tx.commit();
        } catch (const DbError& e) {
            falhou(QStringLiteral("índices de consulta do monitoramento externo"), e);
        }
        ++m_passos;
    }
    // 9. Pages of 16 KB, as a new file has them: the whole file is rewritten
    // (the copy above keeps the older one). It is a gain, not a need: when the
    // rewrite cannot be done now (another station has the base open, no room
    // for the rewrite), the file stays as it is and the next start tries again.
    if (b.engine() == db::Database::Engine::SQLite && b.pageSize() < kTamanhoPagina) {
        try {
            b.convertPageSize(kTamanhoPagina);
            ++m_passos;
        } catch (const DbError&) {
        }
    }
    // 10. The providers by CNPJ, where the management lists start.
    if (const auto faltam = indicesDosPrestadoresQueFaltam(b); !faltam.isEmpty())
        aplicar(QStringLiteral("índice dos prestadores por CNPJ"), [&] {
            for (const auto& [tabela, indice] : faltam)
                b.createIndex(*tabela, indice);
        });
    // 11. On the server, the follow-up cases in the order of their list.
    if (consultas::faltaOrdemDosCasos(b))
        aplicar(QStringLiteral("índice da lista de seguimento"), [&] { consultas::criarOrdemDosCasos(b); });
}

} // namespace zentra
