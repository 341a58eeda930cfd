#pragma once
// What the targets share: the input written to a file of the target's own, in
// a folder of its own, and the failure of a property the input must not break.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace zentra::fuzz {

// A scratch folder for the whole run of the process.
inline const QString& pasta()
{
    static QTemporaryDir d(QDir::tempPath() + QStringLiteral("/zentra-fuzz-XXXXXX"));
    static const QString p = d.path();
    return p;
}

// The input as the file `nome` of the scratch folder.
inline QString gravar(const char* nome, const uint8_t* dados, size_t n)
{
    const QString caminho = QDir(pasta()).filePath(QString::fromLatin1(nome));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(dados), qint64(n));
    f.close();
    return caminho;
}

// A property broken: said and stopped, so that the fuzzer keeps the input.
[[noreturn]] inline void falhou(const char* oque, const QString& detalhe = QString())
{
    std::fprintf(stderr, "propriedade quebrada: %s %s\n", oque, detalhe.toUtf8().constData());
    std::abort();
}

} // namespace zentra::fuzz
