/*
 * Brings the tables of an earlier installation, read as Paradox files from one or two folders,
 * into a data home that holds no data of its own. Migracao::migrar opens the files it recognises,
 * loads them in one transaction per database and commits once the report files are written.
 * Migrador handles one table at a time: it matches columns by name, converts or refuses rows and
 * appends them in batches. The counters and remarks it leaves in Tabela feed texto, and refused
 * rows go to the one Recusadas file that both Migrador objects share. Failures on the way travel
 * as exceptions to the handlers at the end of migrar.
 */
#include "services/Migracao.h"

#include "common/Clock.h"
#include "common/GravacaoArquivo.h"
#include "common/Notifier.h"
#include "data/ConsultasMigracao.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/TextoFalha.h"
#include "files/TabelaParadox.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <memory>
#include <unordered_set>

namespace zentra {

namespace cm = consultas::migracao;

namespace {

// Tables that hold one record: the file's record takes the place of this
// installation's.
bool deUmRegistro(const QString& tabela)
{
    for (const char* t : {"CFGCAM", "Arqmon", "Contchave"})
        if (tabela.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Tables that a home has before it holds any data: the reference tables, the
// configuration and the counters made at its creation, the version table and
// the import's work tables.
bool semDadosProprios(const db::TableDef& t)
{
    if (t.name.endsWith(QLatin1String("_IE")))
        return true;
    for (const char* n : {"Estado", "Municip", "CFGCAM", "Arqmon", "Arqver", "Contchave"})
        if (t.name == QLatin1String(n))
            return true;
    return false;
}

// The tables a migration brings: every stored table but the version table
// (this program's own) and the import's work tables.
QList<const db::TableDef*> tabelasDaMigracao(const QList<db::TableDef>& lista)
{
    // The pointers lead into `lista`, and migrar keeps them in its Entrada items until the last
    // table is loaded, so the list passed in has to outlive the whole migration, not just this
    // call.
    QList<const db::TableDef*> l;
    for (const db::TableDef& t : lista)
        if (!t.name.endsWith(QLatin1String("_IE")) && t.name != QLatin1String("Arqver"))
            l << &t;
    return l;
}

// The value the version upgrade gives a column that older tables lack.
QVariant valorDaAtualizacao(const QString& tabela, const QString& campo)
{
    if (tabela == QLatin1String("Citcolo") && campo == QLatin1String("C_FLG_EXT"))
        return QStringLiteral("0");
    if (tabela == QLatin1String("CFGCAM") && campo == QLatin1String("C_CFG_VER"))
        return QString::fromLatin1(schema::kVersao);
    return {};
}

// A date typed as text in an older table: "dd/mm/yyyy" or "yyyy-mm-dd".
QDate dataDeTexto(const QString& s)
{
    // Day first: "04/05/2003" is 4 May. The second form is tried only when the first fails, and
    // text that fits neither comes back as an invalid date, which Migrador turns into a refusal.
    QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    return d;
}

QString textoData(const QDate& d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString numero(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

// A failure that stops the migration; its text names the table.
struct Interrompida {
    QString mensagem;
};

// The file of the refused rows: each one whole, with the reason.
class Recusadas {
public:
    explicit Recusadas(const QString& caminho) : m_gravacao(caminho) {}
    // Writes one line per record: table, file, reason, then NAME=value for each column the file
    // has, parted by tabs. It takes the row as read, not as converted, so what was refused can be
    // found again in the old table.
    void escrever(const Migracao::Tabela& t, const QString& motivo, const QList<paradox::Campo>& campos,
                  const QVector<QVariant>& valores, const QList<int>& datasInvalidas)
    {
        // Opening is left to the first refused row, so usado() tells whether there is a file to
        // finish and install.
        if (!m_aberto) {
            if (!m_gravacao.abrir())
                throw Interrompida {m_gravacao.erro()};
            m_aberto = true;
            grava(QStringLiteral("Registros recusados na migração: tabela, arquivo, motivo e cada campo do "
                                 "registro como estava no arquivo (datas dd/mm/aaaa).\n"));
        }
        QStringList l {t.tabela, t.arquivo, motivo};
        for (int i = 0; i < campos.size(); ++i) {
            const QVariant& v = i < valores.size() ? valores.at(i) : QVariant();
            QString s;
            if (datasInvalidas.contains(i))
                s = QStringLiteral("<data inválida>");
            else if (!v.isNull() && campos.at(i).tipo == db::FieldType::Date)
                s = QDate::fromString(v.toString(), QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("dd/MM/yyyy"));
            else
                s = v.toString();
            // Tabs and line breaks inside a value would break the layout, so they become spaces
            // and a record stays on one line.
            s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
            l << campos.at(i).nome + QLatin1Char('=') + s;
        }
        grava(l.join(QLatin1Char('\t')) + QLatin1Char('\n'));
    }
    bool usado() const { return m_aberto; }
    QString caminho() const { return m_gravacao.caminho(); }
    GravacaoAtomica& gravacao() { return m_gravacao; }

private:
    void grava(const QString& s)
    {
        if (!m_gravacao.escrever(s.toUtf8()))
            throw Interrompida {m_gravacao.erro()};
    }
    GravacaoAtomica m_gravacao;
    bool m_aberto = false;
};

// One table of the folders, opened and matched with its stored table.
struct Entrada {
    const db::TableDef* def = nullptr;
    QString caminho;
    bool monitoramento = false;
    std::unique_ptr<paradox::Leitor> leitor;
};

// How each stored column is filled from the file's row.
struct Coluna {
    // Direto takes the file's value, TextoParaData parses a text column into a date, and Padrao
    // ignores the file and writes padrao, which leaves the column empty when it is null.
    enum class Como { Direto, TextoParaData, Padrao };
    Como como = Como::Padrao;
    int origem = -1;
    QVariant padrao;
};

// Builds an exact key for lookup. The separator after each part keeps ("1", "23") apart from
// ("12", "3"), and null gets a mark of its own so that it does not equal an empty text.
QString chaveComoTexto(const QVector<QVariant>& linha, const QVector<int>& posicoes)
{
    QString s;
    for (int p : posicoes) {
        const QVariant& v = linha.at(p);
        s += v.isNull() ? QStringLiteral("\x1e") : v.toString();
        s += QChar(0x1f);
    }
    return s;
}

// Reduces a key to 64 bits so that the set of seen keys need not hold their text. The
// multiplication between parts makes their order count. Equal keys give the same mark, but two
// different keys may share one as well, so a repeated mark is a suspicion that migrar has to
// settle in the table.
quint64 hashDaChave(const QVector<QVariant>& linha, const QVector<int>& posicoes)
{
    quint64 h = 1469598103934665603ull;
    for (int p : posicoes) {
        const QVariant& v = linha.at(p);
        const quint64 x = v.isNull() ? 0x9e3779b97f4a7c15ull : quint64(qHash(v.toString(), size_t(0x5bd1e995)));
        h = (h ^ x) * 1099511628211ull;
        h ^= h >> 29;
    }
    return h;
}

QString linhaComoTexto(const QVector<QVariant>& linha)
{
    QStringList l;
    for (const QVariant& v : linha)
        l << (v.isNull() ? QStringLiteral("\x1e") : v.toString());
    return l.join(QChar(0x1f));
}

// Loads tables into one database; Migracao::migrar makes one object per database. It keeps
// references to the database, the refusal file and the callback, which therefore have to outlive
// it, and carries nothing over from one table to the next.
class Migrador {
public:
    Migrador(db::Database& b, Recusadas& recusadas, const Migracao::AoProgredir& ao, int total, bool monitoramento)
        : m_b(b), m_recusadas(recusadas), m_ao(ao), m_total(total), m_monitoramento(monitoramento)
    {
    }

    // Loads one table inside the caller's transaction. A row is refused with one reason, counted
    // as already present, or put in a batch, so after a full run lidas equals acrescentadas plus
    // presentes plus the refusals. A failure to write, or a skipped key it cannot account for, is
    // thrown and leaves the table half loaded for the caller to abandon.
    void migrar(Entrada& e, Migracao::Tabela& t, int indice)
    {
        const db::TableDef& def = *e.def;
        paradox::Leitor& leitor = *e.leitor;
        const QList<paradox::Campo> lidos = leitor.campos();
        const QList<Coluna> colunas = mapear(def, lidos, &t);

        // Positions of the primary key in the stored table. Without a primary key the list stays
        // empty and the checks for repeated keys are skipped.
        QVector<int> posChave;
        if (const db::IndexDef* pk = def.primaryIndex())
            for (const QString& f : pk->fields)
                posChave << def.fieldIndex(f);
        const bool umRegistro = deUmRegistro(def.name);

        // Rows already here (the reference tables): equal ones count as present.
        QHash<QString, QString> existentes;
        // A single-record table is left out because its stored row is about to be replaced, not
        // compared. The stored values pass through toStorage so that they read the same as the
        // values prepared from the file.
        if (!posChave.isEmpty() && !umRegistro) {
            for (QSqlQuery q = cm::linhas(m_b, def); q.next();) {
                QVector<QVariant> l(def.fields.size());
                for (int i = 0; i < l.size(); ++i)
                    l[i] = db::Database::toStorage(q.value(i), &def.fields[i]);
                existentes.insert(chaveComoTexto(l, posChave), linhaComoTexto(l));
            }
        }
        // Index upkeep at the end of the load, not at every row, when the
        // table starts empty.
        const QList<db::IndexDef> secundarios = existentes.isEmpty() ? cm::indicesSecundarios(def) : QList<db::IndexDef>();
        // The same list drives the loop that builds the indexes again after the last batch. A new
        // exit from this method between the two, other than an exception, would leave the table
        // without them.
        for (const db::IndexDef& ix : secundarios)
            m_b.dropIndex(db::sqlIndexName(def.name, ix));

        std::unordered_set<quint64> vistas;
        if (!posChave.isEmpty())
            vistas.reserve(size_t(leitor.linhas()));
        constexpr int kLote = 5000;
        QVector<QVector<QVariant>> lote;
        lote.reserve(kLote);
        // Writes the waiting rows and empties the batch. It does nothing when none wait, so it can
        // be called at any point, as the check for repeated keys does. Rows the database skipped
        // for their key stop the migration, since they could not be named in the refusal file.
        auto gravar = [&] {
            if (lote.isEmpty())
                return;
            int puladas = 0;
            t.acrescentadas += m_b.batchAppend(def, lote, &puladas);
            if (puladas > 0)
                throw Interrompida {QStringLiteral("A tabela %1 tem %2 registros de chave repetida que a migração não "
                                                   "pôde apontar.")
                                        .arg(t.arquivo)
                                        .arg(puladas)};
            lote.clear();
        };
        // Reports rows read against rows in the file: at the start, after each full batch and at
        // the end. A table of 12,000 rows that are all accepted gives 0, 5,000, 10,000 and 12,000,
        // unless a repeated mark flushes a batch early.
        auto progredir = [&] {
            if (m_ao)
                m_ao({indice, m_total, m_monitoramento ? def.name + QStringLiteral(" (monitoramento)") : def.name, t.lidas,
                      leitor.linhas()});
        };
        progredir();

        QVector<QVariant> lida;
        QList<int> invalidas;
        bool substituido = false;
        while (leitor.proxima(&lida, &invalidas)) {
            ++t.lidas;
            QVector<QVariant> linha(def.fields.size());
            QString motivo;
            // Set together with motivo wherever a row is refused; the common exit below increments
            // it without a test, so a new reason without its counter would dereference null.
            qint64* contador = nullptr;
            for (int i = 0; i < colunas.size() && motivo.isEmpty(); ++i) {
                const Coluna& c = colunas.at(i);
                const db::FieldDef& f = def.fields.at(i);
                if (c.como == Coluna::Como::Padrao) {
                    linha[i] = c.padrao;
                    continue;
                }
                const QVariant& v = lida.at(c.origem);
                // Comes before the null test, so an invalid date is refused even if the reader
                // hands it over as null, instead of turning silently into an empty field.
                if (c.como == Coluna::Como::Direto && f.type == db::FieldType::Date && invalidas.contains(c.origem)) {
                    motivo = QStringLiteral("o campo %1 tem uma data inválida").arg(f.name);
                    contador = &t.recusadasData;
                    break;
                }
                if (v.isNull())
                    continue;
                switch (f.type) {
                case db::FieldType::Alpha: {
                    QString s = v.toString();
                    qsizetype fim = s.size();
                    // Trailing spaces are cut before the width is measured: "ANA  " fits a field
                    // of three. Leading spaces stay, and a text of spaces alone is stored as null.
                    while (fim > 0 && s.at(fim - 1) == QLatin1Char(' '))
                        --fim;
                    s.truncate(fim);
                    if (s.isEmpty())
                        break;
                    if (s.size() > f.width) {
                        motivo = QStringLiteral("o campo %1 tem %2 caracteres e cabem %3").arg(f.name).arg(s.size()).arg(f.width);
                        contador = &t.recusadasLargura;
                        break;
                    }
                    linha[i] = s;
                    break;
                }
                case db::FieldType::Date:
                    if (c.como == Coluna::Como::TextoParaData) {
                        const QString s = v.toString().trimmed();
                        // Blank text counts as no date and stays null; it is not a refusal.
                        if (s.isEmpty())
                            break;
                        const QDate d = dataDeTexto(s);
                        if (!d.isValid()) {
                            motivo = QStringLiteral("o campo %1 tem \"%2\", que não é uma data").arg(f.name, s);
                            contador = &t.recusadasData;
                            break;
                        }
                        linha[i] = textoData(d);
                    } else {
                        linha[i] = v;
                    }
                    break;
                case db::FieldType::Integer:
                    linha[i] = v;
                    break;
                }
            }
            if (motivo.isEmpty() && !posChave.isEmpty()) {
                const QString* igual = nullptr;
                QString chaveTexto;
                if (!existentes.isEmpty()) {
                    chaveTexto = chaveComoTexto(linha, posChave);
                    const auto it = existentes.constFind(chaveTexto);
                    if (it != existentes.constEnd())
                        igual = &*it;
                }
                if (igual) {
                    // An identical row is no conflict: it is counted and passed over. If any field
                    // differs, the stored row wins and the file's row is refused.
                    if (*igual == linhaComoTexto(linha)) {
                        ++t.presentes;
                        continue;
                    }
                    motivo = QStringLiteral("a chave já existe");
                    contador = &t.recusadasChave;
                } else if (!vistas.insert(hashDaChave(linha, posChave)).second) {
                    // the same mark: a key seen before, or (rarely) another
                    // key of the same mark; the table answers which
                    gravar();
                    // The batch has just been written, so the table holds every row accepted so
                    // far and its answer is final. A key read in row 10 and again in row 4,000 is
                    // refused the second time; a different key that merely shares the mark is not
                    // found and goes on to the batch.
                    QVector<QVariant> chave;
                    for (int p : posChave)
                        chave << db::Database::toStorage(linha.at(p), &def.fields[p]);
                    if (cm::chavePresente(m_b, def, chave)) {
                        motivo = QStringLiteral("a chave já existe");
                        contador = &t.recusadasChave;
                    }
                }
            }
            if (motivo.isEmpty() && umRegistro) {
                // The stored record is cleared only when a sound record is there to replace it, so
                // a file whose rows are all refused leaves it as it was. A second sound record is
                // refused.
                if (substituido) {
                    motivo = QStringLiteral("a tabela guarda um só registro, e o primeiro já foi trazido");
                    contador = &t.recusadasExcedentes;
                } else {
                    m_b.emptyTable(def.name);
                    substituido = true;
                }
            }
            if (!motivo.isEmpty()) {
                ++*contador;
                m_recusadas.escrever(t, motivo, lidos, lida, invalidas);
                continue;
            }
            lote.append(std::move(linha));
            if (lote.size() == kLote) {
                gravar();
                progredir();
            }
        }
        gravar();
        for (const db::IndexDef& ix : secundarios)
            m_b.createIndex(def, ix);
        progredir();
    }

private:
    // Decides for each stored column where its value comes from, and notes in t what differs from
    // a plain copy. The list has one entry per field of def, in the same order, which lets migrar
    // use one index for both. The order of the tests matters: the version in CFGCAM has to be
    // caught before the test for equal types, or the old installation's version would be copied.
    static QList<Coluna> mapear(const db::TableDef& def, const QList<paradox::Campo>& lidos, Migracao::Tabela* t)
    {
        QList<Coluna> colunas;
        QList<bool> usados(lidos.size(), false);
        for (const db::FieldDef& f : def.fields) {
            Coluna c;
            for (int j = 0; j < lidos.size(); ++j)
                if (lidos.at(j).nome.compare(f.name, Qt::CaseInsensitive) == 0) {
                    c.origem = j;
                    usados[j] = true;
                    break;
                }
            const QVariant daAtualizacao = valorDaAtualizacao(def.name, f.name);
            if (c.origem < 0) {
                c.padrao = daAtualizacao;
                t->observacoes << (daAtualizacao.isNull()
                                       ? QStringLiteral("falta o campo %1 na tabela antiga: fica vazio").arg(f.name)
                                       : QStringLiteral("falta o campo %1 na tabela antiga: gravado \"%2\", como na "
                                                        "atualização de versão")
                                             .arg(f.name, daAtualizacao.toString()));
            } else if (!daAtualizacao.isNull() && def.name == QLatin1String("CFGCAM")) {
                // the record is this installation's now, of this version
                c.padrao = daAtualizacao;
                t->observacoes << QStringLiteral("%1 gravado \"%2\", a versão desta instalação").arg(f.name, daAtualizacao.toString());
            } else if (lidos.at(c.origem).tipo == f.type) {
                c.como = Coluna::Como::Direto;
            } else if (lidos.at(c.origem).tipo == db::FieldType::Alpha && f.type == db::FieldType::Date) {
                c.como = Coluna::Como::TextoParaData;
                t->observacoes << QStringLiteral("o campo %1 é texto na tabela antiga: lido como data (dd/mm/aaaa)").arg(f.name);
            } else {
                // como keeps its initial Padrao and padrao is null, so the column is stored empty;
                // the rows are not refused for it.
                t->observacoes << QStringLiteral("o campo %1 é de outro tipo na tabela antiga: não trazido").arg(f.name);
            }
            colunas << c;
        }
        for (int j = 0; j < lidos.size(); ++j)
            if (!usados.at(j))
                t->observacoes << QStringLiteral("o campo %1 da tabela antiga não existe nesta versão: não trazido")
                                      .arg(lidos.at(j).nome);
        return colunas;
    }

    db::Database& m_b;
    Recusadas& m_recusadas;
    const Migracao::AoProgredir& m_ao;
    int m_total;
    bool m_monitoramento;
};

// The table files of a folder by name in lower case; two files whose names
// differ only in case cannot be told apart.
QHash<QString, QString> arquivosDaPasta(const QString& pasta, QString* ambiguo)
{
    // The ending is tested without regard to case. "CadPac.db" and "CADPAC.DB" both become the key
    // "cadpac.db"; the first such pair fills ambiguo, which has to start empty, and the caller
    // then stops.
    QHash<QString, QString> h;
    const QDir dir(pasta);
    for (const QString& n : dir.entryList({QStringLiteral("*")}, QDir::Files | QDir::Hidden)) {
        if (!n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            continue;
        const QString chave = n.toLower();
        if (h.contains(chave) && ambiguo->isEmpty())
            *ambiguo = QStringLiteral("A pasta %1 tem duas tabelas de mesmo nome: %2 e %3.")
                           .arg(QDir::toNativeSeparators(pasta), h.value(chave), n);
        h.insert(chave, n);
    }
    return h;
}

} // namespace

qint64 Migracao::Relatorio::recusadas() const
{
    qint64 n = 0;
    for (const Tabela& t : tabelas)
        n += t.recusadas();
    return n;
}

// Answers an empty text when the home may receive a migration. The monitoring tables are asked
// about only if the principal ones hold nothing, and both have to be empty, since migrar undoes a
// failed commit by emptying the monitoring tables.
QString Migracao::motivoRecusa(TDm_ZENTRA& dm)
{
    QStringList principais;
    for (const db::TableDef& t : schema::tabelasPrincipais())
        if (!semDadosProprios(t))
            principais << t.name;
    QString t = cm::primeiraComLinhas(dm.DBS_Zentra(), principais);
    QStringList monitoramento;
    for (const db::TableDef& d : schema::tabelasMonitoramento())
        monitoramento << d.name;
    if (t.isEmpty() && !cm::primeiraComLinhas(dm.Database1(), monitoramento).isEmpty())
        t = QStringLiteral("%1 do monitoramento").arg(monitoramento.value(0));
    if (t.isEmpty())
        return {};
    return QStringLiteral("A pasta de dados já tem dados (tabela %1). A migração de uma instalação anterior só é feita "
                          "numa pasta de dados sem dados.")
        .arg(t);
}

// Looks in the parent folder for BDME in any mix of case. The given folder itself is passed over,
// so choosing BDME does not answer BDME again; without a parent or a match the answer is empty.
QString Migracao::pastaMonitoramentoAoLado(const QString& pasta)
{
    QDir pai(QFileInfo(pasta).absoluteFilePath());
    if (!pai.cdUp())
        return {};
    for (const QString& n : pai.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (n.compare(QLatin1String("BDME"), Qt::CaseInsensitive) == 0
            && QFileInfo(pai.filePath(n)).absoluteFilePath() != QFileInfo(pasta).absoluteFilePath())
            return pai.filePath(n);
    return {};
}

// Works in three steps: check the folders and open the tables, load them in two open transactions,
// then finish the report files, commit and install them. Up to the commits a failure gives a
// message and false. False is also the answer when the data were committed and the report files
// could not be installed, so it does not by itself mean that nothing was migrated.
bool Migracao::migrar(TDm_ZENTRA& dm, const QString& pasta, const QString& pastaMonitoramento, Relatorio* relatorio,
                      const AoProgredir& aoProgredir)
{
    for (const QString& p : {pasta, pastaMonitoramento})
        if (!p.isEmpty() && !QFileInfo(p).isDir()) {
            Msg_Alerta(QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(p)));
            return false;
        }
    const QString recusa = motivoRecusa(dm);
    if (!recusa.isEmpty()) {
        Msg_Alerta(recusa);
        return false;
    }

    Relatorio r;
    r.origem = QFileInfo(pasta).absoluteFilePath();
    r.origemMonitoramento = pastaMonitoramento.isEmpty() ? QString() : QFileInfo(pastaMonitoramento).absoluteFilePath();
    r.quando = Clock::now();

    // The tables found, each opened and checked whole before anything is written.
    const QString senha = paradox::senhaTabelas(dm.home().arquivoConfiguracoes());
    std::vector<Entrada> entradas;
    try {
        // Matches one folder against one list of tables. take() removes a file once it is matched,
        // so what is left at the end is exactly the files to report as ignored, among them the
        // work tables and Arqver that tabelasDaMigracao leaves out.
        auto procurar = [&](const QString& p, const QList<db::TableDef>& defs, bool mon) {
            QString ambiguo;
            QHash<QString, QString> arquivos = arquivosDaPasta(p, &ambiguo);
            if (!ambiguo.isEmpty())
                throw Interrompida {ambiguo};
            for (const db::TableDef* d : tabelasDaMigracao(defs)) {
                const QString nome = arquivos.take(d->name.toLower() + QStringLiteral(".db"));
                if (nome.isEmpty()) {
                    r.ausentes << (mon ? d->name + QStringLiteral(" (monitoramento)") : d->name);
                    continue;
                }
                Entrada e;
                e.def = d;
                e.caminho = QDir(p).filePath(nome);
                e.monitoramento = mon;
                notifier().status(QStringLiteral("Aguarde. Conferindo %1...").arg(nome));
                e.leitor = std::make_unique<paradox::Leitor>(e.caminho, senha);
                entradas.push_back(std::move(e));
            }
            for (const QString& n : std::as_const(arquivos))
                r.ignorados << n;
        };
        procurar(pasta, schema::tabelasPrincipais(), false);
        if (!pastaMonitoramento.isEmpty())
            procurar(pastaMonitoramento, schema::tabelasMonitoramento(), true);
    } catch (const paradox::ErroParadox& e) {
        notifier().status({});
        Msg_Erro(QStringLiteral("A migração foi interrompida: %1\rNada foi gravado na pasta de dados.").arg(e.mensagem()));
        return false;
    } catch (const Interrompida& e) {
        notifier().status({});
        Msg_Alerta(e.mensagem);
        return false;
    }
    // The names come out of a hash in no fixed order; sorting keeps the report the same from run
    // to run.
    r.ignorados.sort(Qt::CaseInsensitive);
    if (entradas.empty()) {
        notifier().status({});
        Msg_Alerta(QStringLiteral("A pasta %1 não tem tabelas do sistema.").arg(QDir::toNativeSeparators(pasta)));
        return false;
    }

    const QString pastaImport = dm.home().pasta(QStringLiteral("Import"));
    const QString erroPasta = DataHome::criarPastaPrivada(pastaImport);
    if (!erroPasta.isEmpty()) {
        Msg_Erro(erroPasta);
        return false;
    }
    r.arquivo = QDir(pastaImport).filePath(QStringLiteral("migracao.txt"));
    Recusadas recusadas(QDir(pastaImport).filePath(QStringLiteral("migracao-recusados.txt")));

    db::Database& principal = dm.DBS_Zentra();
    db::Database& monitoramento = dm.Database1();
    try {
        // Two databases need two transactions, and no commit covers both. Both stay open over the
        // whole load, so an exception on any table abandons what was loaded before it in either.
        db::Database::Transaction txPrincipal(principal);
        db::Database::Transaction txMonitoramento(monitoramento);
        Migrador mp(principal, recusadas, aoProgredir, int(entradas.size()), false);
        Migrador mm(monitoramento, recusadas, aoProgredir, int(entradas.size()), true);
        for (size_t i = 0; i < entradas.size(); ++i) {
            Entrada& e = entradas[i];
            Tabela t;
            t.tabela = e.def->name;
            t.arquivo = QFileInfo(e.caminho).fileName();
            t.monitoramento = e.monitoramento;
            t.protegida = e.leitor->protegida();
            t.codigoPagina = e.leitor->codigoPagina();
            notifier().status(QStringLiteral("Aguarde. Migrando %1...").arg(t.arquivo));
            (e.monitoramento ? mm : mp).migrar(e, t, int(i));
            r.tabelas << t;
            e.leitor.reset();
        }

        // The files of the migration are whole before the data are committed;
        // they take their names once the data are.
        GravacaoAtomica textoRelatorio(r.arquivo);
        if (recusadas.usado()) {
            // Set before texto(r) runs below, because the report prints this path.
            r.arquivoRecusadas = recusadas.caminho();
            if (!recusadas.gravacao().concluir())
                throw Interrompida {recusadas.gravacao().erro()};
        }
        if (!textoRelatorio.abrir() || !textoRelatorio.escrever(texto(r).toUtf8()) || !textoRelatorio.concluir())
            throw Interrompida {textoRelatorio.erro()};

        // The order matters. If the second commit fails, the first must be undone by hand, and
        // that works for the monitoring tables because they were empty before; the principal
        // database had reference data and configuration that emptying could not bring back.
        txMonitoramento.commit();
        try {
            txPrincipal.commit();
        } catch (const db::DbError&) {
            // the monitoring tables were empty: they are again
            db::Database::Transaction desfazer(monitoramento);
            for (const db::TableDef& d : schema::tabelasMonitoramento())
                monitoramento.emptyTable(d.name);
            desfazer.commit();
            throw;
        }
        notifier().status({});
        // The data are committed by now, so a failure to install the files gives an alert and
        // false but takes nothing back. The report is not installed if the refusal file it points
        // to could not be.
        const bool instalados = (!recusadas.usado() || recusadas.gravacao().instalar()) && textoRelatorio.instalar();
        // CFGCAM may have been replaced by the old installation's record, so the configuration
        // read earlier is out of date.
        dm.lerConfiguracao();
        if (relatorio)
            *relatorio = r;
        if (!instalados)
            Msg_Alerta(QStringLiteral("Os dados foram migrados, mas o relatório não pôde ser gravado: %1")
                           .arg(textoRelatorio.erro().isEmpty() ? recusadas.gravacao().erro() : textoRelatorio.erro()));
        qint64 acrescentadas = 0;
        for (const Tabela& t : std::as_const(r.tabelas))
            acrescentadas += t.acrescentadas;
        Msg_Informacao(QStringLiteral("Migração concluída com sucesso!\r%1 registros acrescentados, %2 recusados.")
                           .arg(numero(acrescentadas), numero(r.recusadas())));
        return instalados;
    } catch (const paradox::ErroParadox& e) {
        notifier().status({});
        Msg_Erro(QStringLiteral("A migração foi interrompida: %1\rNada foi gravado na pasta de dados.").arg(e.mensagem()));
    } catch (const Interrompida& e) {
        notifier().status({});
        Msg_Erro(QStringLiteral("A migração foi interrompida: %1\rNada foi gravado na pasta de dados.").arg(e.mensagem));
    } catch (const db::DbError& e) {
        notifier().status({});
        Msg_Erro(QStringLiteral("A migração foi interrompida: %1\rNada foi gravado na pasta de dados.").arg(textoFalha(e)));
    }
    return false;
}

// Builds the report as text: the table of counts, the refusals by reason and the remarks on each
// table. migrar calls it before the commit, so it works from nothing but the Relatorio it is
// given.
QString Migracao::texto(const Relatorio& r)
{
    QStringList l;
    l << QStringLiteral("Migração de dados de uma instalação anterior");
    l << QStringLiteral("Data: %1").arg(r.quando.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    l << QStringLiteral("Pasta de origem: %1").arg(QDir::toNativeSeparators(r.origem));
    l << QStringLiteral("Pasta do monitoramento: %1")
             .arg(r.origemMonitoramento.isEmpty() ? QStringLiteral("não informada") : QDir::toNativeSeparators(r.origemMonitoramento));
    l << QString();
    // Negative widths align to the left and positive ones to the right, so names and numbers line
    // up in a fixed-width font. A longer text is not cut and pushes the rest of its line.
    auto linha = [](const QString& a, const QString& b, const QString& c, const QString& d, const QString& e,
                    const QString& f) {
        return QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(a, -22)
            .arg(b, -16)
            .arg(c, 10)
            .arg(d, 13)
            .arg(e, 13)
            .arg(f, 10);
    };
    l << linha(QStringLiteral("Tabela"), QStringLiteral("Arquivo"), QStringLiteral("Lidos"), QStringLiteral("Acrescentados"),
               QStringLiteral("Já existiam"), QStringLiteral("Recusados"));
    qint64 lidas = 0, acrescentadas = 0, presentes = 0;
    for (const Tabela& t : r.tabelas) {
        l << linha(t.monitoramento ? t.tabela + QStringLiteral(" (monit.)") : t.tabela, t.arquivo, numero(t.lidas),
                   numero(t.acrescentadas), numero(t.presentes), numero(t.recusadas()));
        lidas += t.lidas;
        acrescentadas += t.acrescentadas;
        presentes += t.presentes;
    }
    l << linha(QStringLiteral("Total"), QString(), numero(lidas), numero(acrescentadas), numero(presentes),
               numero(r.recusadas()));

    QStringList recusas;
    for (const Tabela& t : r.tabelas) {
        QStringList m;
        // Reasons with a count of zero are left out, and a table without refusals gets no line.
        if (t.recusadasChave)
            m << QStringLiteral("%1 com chave já existente").arg(numero(t.recusadasChave));
        if (t.recusadasLargura)
            m << QStringLiteral("%1 com valor maior que o campo").arg(numero(t.recusadasLargura));
        if (t.recusadasData)
            m << QStringLiteral("%1 com data que não é data").arg(numero(t.recusadasData));
        if (t.recusadasExcedentes)
            m << QStringLiteral("%1 além do registro único da tabela").arg(numero(t.recusadasExcedentes));
        if (!m.isEmpty())
            recusas << QStringLiteral("  %1: %2").arg(t.tabela, m.join(QStringLiteral("; ")));
    }
    if (!recusas.isEmpty()) {
        l << QString() << QStringLiteral("Registros recusados, por motivo:") << recusas;
        l << QStringLiteral("  Cada registro recusado está, por inteiro, em %1")
                 .arg(QDir::toNativeSeparators(r.arquivoRecusadas));
    }

    QStringList obs;
    for (const Tabela& t : r.tabelas) {
        QStringList sobre;
        if (t.protegida)
            sobre << QStringLiteral("protegida por senha");
        if (t.codigoPagina > 0)
            sobre << QStringLiteral("textos na página de código %1").arg(t.codigoPagina);
        obs << QStringLiteral("  %1 (%2%3):").arg(t.tabela, t.arquivo,
                                                 sobre.isEmpty() ? QString() : QStringLiteral(", ") + sobre.join(QStringLiteral(", ")));
        for (const QString& o : t.observacoes)
            obs << QStringLiteral("    %1").arg(o);
    }
    l << QString() << QStringLiteral("Tabelas lidas:") << obs;
    if (!r.ausentes.isEmpty())
        l << QString() << QStringLiteral("Tabelas do sistema que não estavam na pasta: %1").arg(r.ausentes.join(QStringLiteral(", ")));
    if (!r.ignorados.isEmpty())
        l << QString() << QStringLiteral("Arquivos de tabela ignorados (não são tabelas do sistema): %1")
                              .arg(r.ignorados.join(QStringLiteral(", ")));
    return l.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace zentra
