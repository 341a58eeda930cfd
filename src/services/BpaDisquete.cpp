// "&Copiar BPA": a BPA file already written is copied to the diskette in drive A.
#include "services/Bpa.h"

#include "common/Arquivos.h"
#include "common/Notifier.h"
#include "files/Disquetes.h"

#include <QFileInfo>

namespace zentra {

namespace {

// Returns the error text preceded by a carriage return, or nothing when it is blank, so callers
// can append it to a message without testing it.
QString motivo(const QString& erro)
{
    const QString e = erro.trimmed();
    return e.isEmpty() ? QString() : QStringLiteral("\r") + e;
}

} // namespace

bool copiarBpaParaDisquete(const QString& caminho)
{
    const QString nome = QFileInfo(caminho).fileName();
    Msg_Informacao(QStringLiteral("Insira um diskette em branco para a gravação do BPA !"));
    // Asks again for as long as the drive is not ready; any answer but "yes" ends the request
    // before anything is copied.
    while (!Disco_Pronto(QLatin1Char('A'))) {
        if (!Msg_Pergunta(QStringLiteral("Não há diskette no drive !\rDeseja continuar ?")))
            return false;
    }

    QString erro;
    const qint64 livre = espacoLivreDriveA(&erro);
    // A negative value means the space could not be read. It is tested first because it would also
    // pass as less than 1440.
    if (livre < 0) {
        Msg_Erro(QStringLiteral("Não foi possível ler o espaço livre do diskette.") + motivo(erro));
        return false;
    }
    // The limit is in bytes: only an almost full diskette is refused here.
    if (livre < 1440) {
        Msg_Alerta(QStringLiteral("Diskette não está vazio !"));
        return false;
    }

    // Clears what the free-space query may have left, so a copy failure shows only its own reason.
    erro.clear();
    // With -o, mcopy replaces a file of the same name without asking.
    if (!runMtools(QStringLiteral("mcopy"), {QStringLiteral("-o"), caminho, QStringLiteral("::") + nome}, nullptr,
                   &erro)) {
        Msg_Erro(QStringLiteral("Não foi possível copiar o arquivo BPA (") + nome + QStringLiteral(") para o diskette.") +
                 motivo(erro));
        return false;
    }
    Msg_Informacao(QStringLiteral("Cópia do arq. BPA (") + nome + QStringLiteral(") efetuada com sucesso") +
                   QStringLiteral("\r") + QStringLiteral("para o diskette!"));
    return true;
}

} // namespace zentra
