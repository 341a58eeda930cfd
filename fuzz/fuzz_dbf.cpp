// A dBASE file of another system: read whole, never a crash; a refusal names
// the file.
#include "Entrada.h"

#include "files/TabelaDbf.h"

using namespace zentra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n)
{
    const QString arquivo = fuzz::gravar("citcolo_ie.dbf", dados, n);
    try {
        dbf::Leitor l(arquivo);
        const QList<dbf::Campo> campos = l.campos();
        l.paginaDeCodigo();
        QVector<QVariant> linha;
        while (l.proxima(&linha))
            if (linha.size() != campos.size())
                fuzz::falhou("registro com outro número de campos");
    } catch (const dbf::ErroDbf& e) {
        if (!e.mensagem().contains(QLatin1String("citcolo_ie.dbf"), Qt::CaseInsensitive))
            fuzz::falhou("recusa sem o nome do arquivo:", e.mensagem());
    }
    return 0;
}
