// An archive from outside, through the real archiver: tested, extracted into a
// folder that already holds a file of ours, and what came out read as the
// package tables it claims to be. A damaged archive changes nothing in the
// folder; whatever comes out stays inside it.
#include "Entrada.h"

#include "files/Arquivador.h"
#include "files/TabelaParadox.h"

#include <QDirIterator>

using namespace zentra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n)
{
    const QString arquivo = fuzz::gravar("FENTRADA.ARJ", dados, n);
    const QString destino = QDir(fuzz::pasta()).filePath(QStringLiteral("Import"));
    QDir(destino).removeRecursively();
    QDir().mkpath(destino);
    const QString nosso = QDir(destino).filePath(QStringLiteral("nosso.txt"));
    {
        QFile f(nosso);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write("fica");
    }
    PedidoArj p;
    p.arquivo = arquivo;
    p.destino = destino;
    p.pasta = destino;
    p.senha = QString::fromLatin1(SENHA_ARQUIVADOR_PADRAO);
    const ResultadoArj r = descompactarArj(p);
    if (!r.ok) {
        if (r.mensagem.isEmpty())
            fuzz::falhou("falha sem mensagem");
        const QStringList ficou = QDir(destino).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        if (ficou != QStringList{QStringLiteral("nosso.txt")})
            fuzz::falhou("uma extração que falhou mexeu na pasta:", ficou.join(QLatin1Char(' ')));
        return 0;
    }
    // nothing outside the folder, nothing beyond its files
    QDirIterator fora(fuzz::pasta(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (fora.hasNext()) {
        const QString nome = QFileInfo(fora.next()).fileName();
        if (nome != QLatin1String("FENTRADA.ARJ"))
            fuzz::falhou("arquivo fora da pasta de destino:", nome);
    }
    for (const QFileInfo& f : QDir(destino).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (!f.fileName().endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
            continue;
        try {
            paradox::Leitor l(f.filePath());
            QVector<QVariant> linha;
            while (l.proxima(&linha)) {
            }
        } catch (const paradox::ErroParadox&) {
        }
    }
    return 0;
}
