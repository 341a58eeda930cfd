// What users type: a mask and a text through it, a month and a year, an age,
// and any text made fit for a fixed-width file. Each answer keeps its promise
// whatever was typed.
#include "Entrada.h"

#include "common/EditMask.h"
#include "common/Rotinas.h"
#include "common/TextoArquivo.h"
#include "common/Notifier.h"
#include "services/MaquinaAuxiliar.h"

using namespace zentra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n)
{
    static RecordingNotifier mudo;
    static NotifierScope escopo(&mudo);
    mudo.entries.clear();
    const QString entrada = QString::fromUtf8(reinterpret_cast<const char*>(dados), qsizetype(n));
    const QString mascara = entrada.section(QLatin1Char('\n'), 0, 0), texto = entrada.section(QLatin1Char('\n'), 1);

    // the stored text never outgrows the mask, and is shown in exactly its positions
    const EditMask m(mascara.left(200));
    const QString guardado = m.storedText(texto);
    m.inputMask(true);
    if (!m.isEmpty() && guardado.size() > m.length())
        fuzz::falhou("texto guardado maior que a máscara:", mascara + QLatin1String(" | ") + guardado);
    if (!m.isEmpty() && m.format(guardado).size() != m.length())
        fuzz::falhou("texto mostrado fora das posições da máscara:", mascara + QLatin1String(" | ") + guardado);

    // a month typed MM/AAAA: a real month, or refused with a message
    const QString c = MaquinaAuxiliar::conferirMes(texto.left(40));
    if (c.isEmpty() == mudo.entries.isEmpty())
        fuzz::falhou("mês sem resposta certa:", texto.left(40));
    if (!c.isEmpty() && (c.size() != 6 || !Competencia_Data(c, 0).isValid()))
        fuzz::falhou("competência aceita que não é mês:", c);
    for (int k : {-13, -1, 0, 1, 3, 12, 1200})
        Competencia_Anterior(texto.left(10), k), Competencia_Formatada(texto.left(10), k), Competencia_Data_Texto(texto.left(10), k);

    const QString faixa = Faixa_Etaria(texto.left(12));
    if (faixa.size() > 2)
        fuzz::falhou("faixa etária:", faixa);

    for (int largura : {-1, 0, 1, 7, 40}) {
        const QString fixo = textoParaCampoFixo(texto, largura);
        if (largura >= 0 && fixo.size() > largura)
            fuzz::falhou("texto maior que o campo");
        if (!caracteresNaoGravaveis(fixo).isEmpty())
            fuzz::falhou("texto fixo que o arquivo não grava:", fixo);
    }
    return 0;
}
