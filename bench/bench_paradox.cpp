// Measures the Paradox tables of the packages: writing N rows with the
// layout of the breast cytology table (about 45 fields: texts, dates) plus
// two integers, then reading them back.
//
//   bench_paradox [--linhas N] [--dir DIR] [--manter ARQ]
//
// The table is written under DIR (default the system's temporary folder)
// and removed at the end; --manter keeps a copy as ARQ (to compare the
// bytes that two builds write, or to open it with another reader). Timings are printed, never judged.

#include "data/Schema.h"
#include "files/TabelaParadox.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace zentra;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("linhas"), QStringLiteral("rows to write"), QStringLiteral("N"), QStringLiteral("200000")});
    parser.addOption({QStringLiteral("dir"), QStringLiteral("folder for the table"), QStringLiteral("DIR"), QDir::tempPath()});
    parser.addOption({QStringLiteral("manter"), QStringLiteral("keep a copy of the table"), QStringLiteral("ARQ")});
    parser.process(app);
    const qint64 linhas = parser.value(QStringLiteral("linhas")).toLongLong();

    QTemporaryDir dir(QDir(parser.value(QStringLiteral("dir"))).filePath(QStringLiteral("bench-paradox-XXXXXX")));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString arquivo = dir.filePath(QStringLiteral("CMamFAT.DB"));

    QList<paradox::Campo> campos = paradox::camposDe(schema::def(QStringLiteral("CIMVD")));
    campos += paradox::camposDe(schema::def(QStringLiteral("Arqmon")));

    // a few row shapes, cycled
    QList<QVector<QVariant>> modelos;
    for (int m = 0; m < 7; ++m) {
        QVector<QVariant> linha(campos.size());
        for (int i = 0; i < campos.size(); ++i) {
            const paradox::Campo& c = campos.at(i);
            switch (c.tipo) {
            case db::FieldType::Alpha:
                linha[i] = (m + i) % 5 == 0 ? QString() : QStringLiteral("CONCEIÇÃO %1 ÂNGELA").arg(m * 100 + i).left(c.largura);
                break;
            case db::FieldType::Date:
                linha[i] = (m + i) % 4 == 0 ? QVariant() : QVariant(QDate(1990 + m, 1 + i % 12, 1 + m));
                break;
            case db::FieldType::Integer:
                linha[i] = m % 3 == 0 ? QVariant() : QVariant(m * 1000 - i);
                break;
            }
        }
        modelos.append(linha);
    }

    QElapsedTimer t;
    t.start();
    try {
        paradox::Escritor escritor(arquivo, campos);
        for (qint64 n = 0; n < linhas; ++n) {
            QVector<QVariant> linha = modelos.at(int(n % modelos.size()));
            linha[1] = QString::number(n);
            escritor.acrescentar(linha);
        }
        escritor.fechar();
    } catch (const paradox::ErroParadox& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
    const qint64 msGravar = t.elapsed();
    const qint64 bytes = QFileInfo(arquivo).size();

    t.restart();
    qint64 lidas = 0;
    try {
        paradox::Leitor leitor(arquivo);
        QVector<QVariant> linha;
        while (leitor.proxima(&linha))
            ++lidas;
    } catch (const paradox::ErroParadox& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
    const qint64 msLer = t.elapsed();
    if (parser.isSet(QStringLiteral("manter"))) {
        const QString copia = parser.value(QStringLiteral("manter"));
        QFile::remove(copia);
        if (!QFile::copy(arquivo, copia)) {
            std::fprintf(stderr, "could not copy the table to %s\n", qPrintable(copia));
            return 1;
        }
    }

    std::printf("fields: %lld, rows: %lld, file: %.1f MB\n", qint64(campos.size()), linhas, bytes / 1048576.0);
    std::printf("write: %lld ms (%.0f rows/s)\n", msGravar, msGravar ? linhas * 1000.0 / msGravar : 0.0);
    std::printf("read:  %lld ms, %lld rows\n", msLer, lidas);
    return lidas == linhas ? 0 : 1;
}
