// A Paradox table from outside (a package, an older installation): read whole,
// held to a stored table's structure, never a crash; a refusal names the file.
#include "Entrada.h"

#include "data/Schema.h"
#include "files/TabelaParadox.h"

using namespace zentra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n)
{
    const QString arquivo = fuzz::gravar("PacFAT.DB", dados, n);
    for (const QString& senha : {QString(), QString::fromLatin1(paradox::SENHA_TABELAS_PADRAO)}) {
        try {
            paradox::Leitor l(arquivo, senha);
            const QList<paradox::Campo> campos = l.campos();
            for (const char* t : {"CadPac", "Citcolo"}) {
                paradox::conferirEstrutura(l, paradox::camposDe(schema::def(QLatin1String(t))), QStringLiteral("PacFAT.DB"));
                paradox::posicoes(l, paradox::camposDe(schema::def(QLatin1String(t))));
            }
            QVector<QVariant> linha;
            qint64 lidas = 0;
            while (l.proxima(&linha)) {
                if (linha.size() != campos.size())
                    fuzz::falhou("linha com outro número de campos");
                if (++lidas > l.linhas())
                    fuzz::falhou("mais linhas que o cabeçalho declara");
            }
        } catch (const paradox::ErroParadox& e) {
            if (!e.mensagem().contains(QLatin1String("PacFAT.DB")))
                fuzz::falhou("recusa sem o nome do arquivo:", e.mensagem());
        }
        // the same table read into batches of the engine's values, as the imports read it
        try {
            paradox::Leitor l(arquivo, senha);
            const QVector<int> pos = paradox::posicoes(l, paradox::camposDe(schema::def(QStringLiteral("CadPac"))));
            db::LoteBruto lote;
            while (l.proxima(&lote, pos)) {
                if (lote.linhas() > l.linhas())
                    fuzz::falhou("mais linhas que o cabeçalho declara");
            }
            lote.comoVariants();
        } catch (const paradox::ErroParadox& e) {
            if (!e.mensagem().contains(QLatin1String("PacFAT.DB")))
                fuzz::falhou("recusa sem o nome do arquivo:", e.mensagem());
        }
    }
    return 0;
}
