#pragma once
// Runs a command of the program on a copy of a prepared home, kills it
// (SIGKILL) at a given moment and tells what it left: the databases opened and
// checked, every table's rows reduced to a count and an order-free checksum,
// and the files of the folders that the operation writes.

#include "files/Arquivador.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace zentra::test {

// What a home holds, as far as an operation can change it.
struct Estado {
    QMap<QString, QString> tabelas; // "BD/zentra.db:CadPac" -> "count/checksum"
    QMap<QString, QString> arquivos; // relative path -> "size" or "arj:ok"
    QStringList falhas;              // a database that does not open or is damaged
    int restos = 0;                  // hidden scratch entries left in the watched folders

    bool operator==(const Estado& o) const { return tabelas == o.tabelas && arquivos == o.arquivos; }
    // What differs from `o`, for the failure message.
    QString diferencas(const Estado& o) const
    {
        QStringList d;
        for (auto it = tabelas.begin(); it != tabelas.end(); ++it)
            if (o.tabelas.value(it.key()) != it.value())
                d << it.key() + QStringLiteral(" ") + it.value() + QStringLiteral(" x ") + o.tabelas.value(it.key());
        for (auto it = o.tabelas.begin(); it != o.tabelas.end(); ++it)
            if (!tabelas.contains(it.key()))
                d << it.key() + QStringLiteral(" ausente");
        QStringList a = arquivos.keys(), b = o.arquivos.keys();
        for (const QString& k : a)
            if (o.arquivos.value(k) != arquivos.value(k))
                d << k + QStringLiteral(" ") + arquivos.value(k) + QStringLiteral(" x ") + o.arquivos.value(k, "-");
        for (const QString& k : b)
            if (!arquivos.contains(k))
                d << k + QStringLiteral(" falta");
        return d.join(QStringLiteral("; "));
    }
};

// The rows of every table of a SQLite file, after its integrity check.
inline void lerBanco(const QString& arquivo, const QString& rotulo, Estado* e)
{
    const QString conexao = QStringLiteral("estado-%1").arg(reinterpret_cast<quintptr>(e)) + rotulo;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        db.setDatabaseName(arquivo);
        if (!db.open()) {
            e->falhas << rotulo + QStringLiteral(": ") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok"))
                e->falhas << rotulo + QStringLiteral(": integridade ") + q.value(0).toString() + q.lastError().text();
            QStringList tabelas;
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
            while (q.next())
                tabelas << q.value(0).toString();
            for (const QString& t : tabelas) {
                QSqlQuery r(db);
                if (!r.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(t))) {
                    e->falhas << rotulo + QStringLiteral(":") + t + QStringLiteral(" ") + r.lastError().text();
                    continue;
                }
                quint64 soma = 0, linhas = 0;
                const int n = r.record().count();
                while (r.next()) {
                    QByteArray b;
                    for (int i = 0; i < n; ++i) {
                        const QVariant v = r.value(i);
                        b += v.isNull() ? QByteArray("\x01") : v.toString().toUtf8();
                        b += '\x1f';
                    }
                    const QByteArray h = QCryptographicHash::hash(b, QCryptographicHash::Sha1);
                    quint64 x = 0;
                    memcpy(&x, h.constData(), sizeof x);
                    soma += x;
                    ++linhas;
                }
                e->tabelas.insert(rotulo + QLatin1Char(':') + t, QStringLiteral("%1/%2").arg(linhas).arg(soma, 16, 16, QLatin1Char('0')));
            }
        }
    }
    QSqlDatabase::removeDatabase(conexao);
}

// An archive that passes the archiver's test under its password: the
// groupings' ("AB...") in lower case, the national base's ("BN...") none,
// every other one the installation's (a wrong password costs arj seconds).
inline bool arquivoSao(const QString& arquivo, const QString& pasta)
{
    const QString nome = QFileInfo(arquivo).fileName().toUpper();
    const QString senha = nome.startsWith(QLatin1String("AB")) ? QString::fromLatin1(SENHA_ARQUIVADOR_PADRAO).toLower()
                          : nome.startsWith(QLatin1String("BN")) ? QString()
                                                                 : QString::fromLatin1(SENHA_ARQUIVADOR_PADRAO);
    return Testa_ARJ(arquivo, pasta, senha).ok;
}

// The state of `home`: its databases and the files of `pastas` (relative to
// it): archives (tested), and other files by their size.
inline Estado estadoDe(const QString& home, const QStringList& pastas)
{
    Estado e;
    for (const QString& b : {QStringLiteral("BD/zentra.db"), QStringLiteral("BDME/monext.db")})
        if (QFileInfo::exists(home + QLatin1Char('/') + b))
            lerBanco(home + QLatin1Char('/') + b, b, &e);
    for (const QString& p : pastas) {
        const QString raiz = home + QLatin1Char('/') + p;
        QDirIterator it(raiz, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            const QString rel = p + QLatin1Char('/') + QDir(raiz).relativeFilePath(f.filePath());
            if (rel.contains(QLatin1String("/.")) || f.fileName().startsWith(QLatin1Char('.'))) {
                ++e.restos;
                continue;
            }
            const QString suf = f.suffix().toUpper();
            // the work tables of a package and the databases are no result of
            // their own, nor the monitoring dispatch list (a report made after
            // the export, and made again by its page's "Relatório")
            if (f.isDir() || suf == QLatin1String("DB") || suf == QLatin1String("TXT") || suf.endsWith(QLatin1String("-WAL"))
                || suf.endsWith(QLatin1String("-SHM")) || suf.endsWith(QLatin1String("-JOURNAL")))
                continue;
            if (suf == QLatin1String("ARJ"))
                e.arquivos.insert(rel, arquivoSao(f.filePath(), f.absolutePath()) ? QStringLiteral("arj:ok") : QStringLiteral("arj:ruim"));
            else
                e.arquivos.insert(rel, QString::number(f.size()));
        }
    }
    return e;
}

// How a run ended: its time and exit code (-1 when it was killed).
struct Execucao {
    qint64 ms = 0;
    int codigo = -1;
    QString saida;
};

// Runs the program on `home` with `args`, killing it after `matarEmMs`
// milliseconds (never when negative).
inline Execucao executar(const QString& home, const QStringList& args, qint64 matarEmMs, const QString& entrada = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZENTRA_HOJE"), QStringLiteral("2002-07-15"));
    env.insert(QStringLiteral("ZENTRA_SEMENTE"), QStringLiteral("7"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    p.start(qEnvironmentVariable("ZENTRA_BIN"), QStringList{QStringLiteral("--home"), home} + args);
    Execucao r;
    if (!p.waitForStarted())
        return r;
    if (!entrada.isEmpty())
        p.write(entrada.toUtf8());
    p.closeWriteChannel();
    if (matarEmMs >= 0) {
        if (!p.waitForFinished(int(matarEmMs)))
            p.kill();
        p.waitForFinished(-1);
    } else {
        p.waitForFinished(-1);
    }
    r.ms = t.elapsed();
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.saida = QString::fromUtf8(p.readAll());
    return r;
}

} // namespace zentra::test
