// Runs a target over the files and folders given, each file once: the inputs
// kept from the fuzzing campaign (seeds and crashes found) as regression cases
// of the ordinary build, which has no fuzzer.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n);

int main(int argc, char** argv)
{
    int casos = 0;
    for (int i = 1; i < argc; ++i) {
        QStringList arquivos;
        const QFileInfo fi(QString::fromLocal8Bit(argv[i]));
        if (fi.isDir()) {
            QDirIterator it(fi.filePath(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                arquivos << it.next();
        } else {
            arquivos << fi.filePath();
        }
        arquivos.sort();
        for (const QString& a : arquivos) {
            QFile f(a);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "não foi possível ler %s\n", a.toUtf8().constData());
                return 2;
            }
            const QByteArray b = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
            ++casos;
        }
    }
    std::printf("%d casos sem falha\n", casos);
    return casos > 0 ? 0 : 1;
}
