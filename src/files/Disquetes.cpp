/*
 * Writes an archive's volumes to diskettes and gathers them back, running mtools for drive A and
 * asking for each disk through the notifier. The two directions meet in the label: Grava_Disquetes
 * writes it only after the volume has been read back and compared, and Le_Disquetes takes the size
 * of the set from it and checks each disk's place by it. Both go disk by disk, with an inner loop
 * that repeats the prompt until a suitable disk is in the drive.
 */
#include "files/Disquetes.h"

#include "common/Arquivos.h"
#include "common/Notifier.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace zentra {

namespace {

QString motivo(const QString& erro)
{
    const QString e = erro.trimmed();
    return e.isEmpty() ? QString() : QStringLiteral("\r") + e;
}

// SHA-256 of a local file; empty when it cannot be read.
QByteArray resumo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    // An empty file still has a digest of 32 bytes, so an empty result can only mean a failed
    // reading.
    return h.result();
}

// Two unreadable files would both give an empty digest and look equal, so an empty first digest
// counts as different.
bool mesmoConteudo(const QString& a, const QString& b)
{
    const QByteArray ra = resumo(a);
    return !ra.isEmpty() && ra == resumo(b) && QFileInfo(a).size() == QFileInfo(b).size();
}

bool copiarDoDriveA(const QString& nome, const QString& destino, QString* erro)
{
    // The old copy goes first, so that when mcopy fails a file left by an earlier attempt is not
    // taken for this reading.
    QFile::remove(destino);
    // -n: no question when a local file is replaced
    return runMtools(QStringLiteral("mcopy"), {QStringLiteral("-n"), QStringLiteral("::") + nome, destino}, nullptr,
                     erro);
}

bool copiarParaDriveA(const QString& origem, const QString& nome, QString* erro)
{
    return runMtools(QStringLiteral("mcopy"), {QStringLiteral("-o"), origem, QStringLiteral("::") + nome}, nullptr,
                     erro);
}

// The text after the last "/" or "\" (and after a drive's ":").
QString nomeDoArquivo(const QString& caminho)
{
    QString n = caminho.trimmed();
    // Takes the furthest of the three separators, -1 standing for none. "A:\BK050302.ARJ" has its
    // backslash at 2 and gives "BK050302.ARJ"; "A:BK.ARJ" has only the colon at 1 and gives
    // "BK.ARJ"; a plain name is kept whole because mid starts at 0.
    const qsizetype barra = std::max({n.lastIndexOf(QLatin1Char('/')), n.lastIndexOf(QLatin1Char('\\')),
                                      n.size() >= 2 && n.at(1) == QLatin1Char(':') ? qsizetype(1) : qsizetype(-1)});
    return n.mid(barra + 1);
}

// Cuts at the last dot only: "BK.05.ARJ" gives "BK.05". ".ARJ" gives an empty name, which
// Le_Disquetes refuses.
QString semExtensao(const QString& nome)
{
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    return ponto < 0 ? nome : nome.left(ponto);
}

// NaoVazio also stands for a blank diskette with too little room, since both get the same message.
enum class Estado { Pronto, NaoPronto, NaoVazio, Falha };

// Whether the diskette in drive A can take a volume of the set.
Estado estadoParaGravar(qint64* livre, QString* erro)
{
    // Readiness is tested first so that a drive without a diskette gets its own message and not
    // that of a failed mdir.
    if (!Disco_Pronto(QLatin1Char('A')))
        return Estado::NaoPronto;
    QStringList nomes;
    if (!listarDriveA(&nomes, erro))
        return Estado::Falha;
    *livre = espacoLivreDriveA(erro);
    if (*livre < 0)
        return Estado::Falha;
    // Exactly 1,440,000 free bytes is still refused. Hidden files and folders count as content,
    // because listarDriveA lists them.
    if (!nomes.isEmpty() || *livre <= kLivreMinimoDisquete)
        return Estado::NaoVazio;
    return Estado::Pronto;
}

} // namespace

// The extension's number runs one behind the disk's, since the .ARJ file takes disk 1; disk 10
// (.A09) is the last to need the padding zero.
QString nomeVolumeDisquete(const QString& nome, int disco)
{
    if (disco <= 1)
        return nome + QStringLiteral(".ARJ");
    if (disco <= 10)
        return nome + QStringLiteral(".A0") + QString::number(disco - 1);
    return nome + QStringLiteral(".A") + QString::number(disco - 1);
}

QStringList volumesDoConjunto(const QString& primeiroVolume)
{
    QStringList volumes;
    const QFileInfo primeiro(primeiroVolume);
    if (!primeiro.isFile())
        return volumes;
    volumes << primeiro.filePath();
    const QString base = primeiro.dir().filePath(primeiro.completeBaseName());
    // The first gap ends the set: with .A01 and .A03 present but no .A02, only .A01 is added.
    // Number i here is the file that nomeVolumeDisquete gives for disk i + 1.
    for (int i = 1;; ++i) {
        const QString v = base + (i < 10 ? QStringLiteral(".A0") : QStringLiteral(".A")) + QString::number(i);
        if (!QFileInfo(v).isFile())
            break;
        volumes << v;
    }
    return volumes;
}

QString rotuloDisquete(int disco, int total)
{
    return QStringLiteral("DISK") + QString::number(disco) + QLatin1Char('_') + QString::number(total);
}

bool lerRotuloDisquete(const QString& rotulo, int* disco, int* total)
{
    static const QRegularExpression re(QStringLiteral("^DISK([1-9][0-9]{0,3})_([1-9][0-9]{0,3})$"));
    const QRegularExpressionMatch m = re.match(rotulo);
    if (!m.hasMatch())
        return false;
    const int i = m.captured(1).toInt();
    const int n = m.captured(2).toInt();
    // "DISK2_3" gives 2 and 3. "DISK4_3" fits the pattern but is refused here, before either
    // output is written.
    if (i > n)
        return false;
    // Either pointer may be null; Le_Disquetes passes null for the disk when it needs only the
    // size of the set.
    if (disco)
        *disco = i;
    if (total)
        *total = n;
    return true;
}

qint64 espacoLivreDriveA(QString* erro)
{
    // The last line of mdir: "   1 457 664 bytes free" (the grouping
    // depends on the locale).
    QString saida;
    if (!runMtools(QStringLiteral("mdir"), {QStringLiteral("::")}, &saida, erro))
        return -1;
    // The pattern lets separators stand between the digits, and they are stripped afterwards: "1
    // 457 664" and "1.457.664" both give 1457664.
    static const QRegularExpression livre(QStringLiteral("([0-9][0-9 .,\u00a0\u202f']*)\\s*bytes free"));
    const QRegularExpressionMatch m = livre.match(saida);
    if (!m.hasMatch()) {
        if (erro)
            *erro = QStringLiteral("espaço livre não informado pelo mdir");
        return -1;
    }
    QString digitos = m.captured(1);
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    bool ok = false;
    const qint64 bytes = digitos.toLongLong(&ok);
    return ok ? bytes : -1;
}

bool listarDriveA(QStringList* nomes, QString* erro)
{
    // -a: hidden and system entries too; -b: one "::/NAME" per line
    QString saida;
    if (!runMtools(QStringLiteral("mdir"), {QStringLiteral("-a"), QStringLiteral("-b"), QStringLiteral("::")}, &saida,
                   erro))
        return false;
    // Cleared only after mdir has worked; on failure the caller's list stays as it was.
    nomes->clear();
    for (QString linha : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        linha = linha.trimmed();
        if (linha.startsWith(QLatin1String("::/")))
            linha = linha.mid(3);
        if (!linha.isEmpty())
            nomes->append(linha);
    }
    return true;
}

bool gravarRotuloDriveA(const QString& rotulo, QString* erro)
{
    return runMtools(QStringLiteral("mlabel"), {QStringLiteral("::") + rotulo}, nullptr, erro);
}

bool Grava_Disquetes(const QStringList& volumes, const QString& mensagem)
{
    Notifier& n = notifier();
    const int total = int(volumes.size());
    if (total == 0) {
        Msg_Erro(QStringLiteral("Não há volumes para gravar em disquetes."));
        return false;
    }
    // All volumes are looked up before the first prompt, so a missing third volume is noticed
    // before two diskettes have been written.
    for (const QString& v : volumes) {
        if (!QFileInfo(v).isFile()) {
            Msg_Erro(QStringLiteral("O volume ") + v + QStringLiteral(" não foi encontrado."));
            return false;
        }
    }
    // Holds the copies read back from the diskettes; it is deleted with its content when the
    // routine returns.
    QTemporaryDir conferencia;
    if (!conferencia.isValid()) {
        Msg_Erro(QStringLiteral("Não foi possível criar uma pasta temporária para conferir os disquetes."));
        return false;
    }

    for (int i = 1; i <= total; ++i) {
        const QString volume = volumes.at(i - 1);
        const QString nome = QFileInfo(volume).fileName();
        const qint64 tamanho = QFileInfo(volume).size();
        const QString prompt = (mensagem.isEmpty() ? QString() : mensagem + QStringLiteral("\r")) +
                               QStringLiteral("Insira o disco ") + QString::number(i) +
                               QStringLiteral(" na unidade A: e clique em Ok.");
        // Until a blank diskette is in the drive; every refusal asks again.
        for (;;) {
            // Cancelling leaves the diskettes already written as they are.
            if (!n.aguardar(prompt)) {
                n.status(QString());
                return false;
            }
            qint64 livre = -1;
            QString erro;
            const Estado e = estadoParaGravar(&livre, &erro);
            if (e == Estado::NaoPronto) {
                Msg_Erro(QStringLiteral("Insira um diskette formatado na unidade"));
                continue;
            }
            if (e == Estado::Falha) {
                Msg_Erro(QStringLiteral("Não foi possível ler o diskette da unidade A:.") + motivo(erro));
                continue;
            }
            if (e == Estado::NaoVazio) {
                n.status(QStringLiteral("Disquete formatado requerido."));
                Msg_Erro(QStringLiteral("Coloque um disquete formatado na unidade A:"));
                n.status(QString());
                continue;
            }
            // Unlike the refusals above, this ends the routine. A volume of 1,450,000 bytes on a
            // diskette with 1,445,000 free passes estadoParaGravar and stops here.
            if (tamanho > livre) {
                Msg_Erro(QStringLiteral("O volume %1 (%2 bytes) não cabe em um disquete (%3 bytes livres).")
                             .arg(nome)
                             .arg(tamanho)
                             .arg(livre));
                return false;
            }
            break;
        }

        n.status(QStringLiteral("Aguarde. Gravando o disco %1 de %2 (%3)...").arg(i).arg(total).arg(nome));
        QString erro;
        const QString lido = conferencia.filePath(nome);
        const QString rotulo = rotuloDisquete(i, total);
        if (!copiarParaDriveA(volume, nome, &erro)) {
            n.status(QString());
            Msg_Erro(QStringLiteral("Não foi possível gravar o arquivo ") + nome + QStringLiteral(" no disco ") +
                     QString::number(i) + QStringLiteral(".") + motivo(erro));
            return false;
        }
        // The comparison needs a fresh copy from the diskette: mcopy's success in writing does not
        // show that the bytes can be read again.
        if (!copiarDoDriveA(nome, lido, &erro) || !mesmoConteudo(volume, lido)) {
            n.status(QString());
            Msg_Erro(QStringLiteral("A cópia do arquivo ") + nome + QStringLiteral(" no disco ") + QString::number(i) +
                     QStringLiteral(" não confere com o original.\rO disquete pode estar danificado.") + motivo(erro));
            return false;
        }
        QFile::remove(lido);
        // The label comes last, so a diskette whose copy failed is not given a place in the set by
        // this run. It is read back because Le_Disquetes identifies disks by it.
        if (!gravarRotuloDriveA(rotulo, &erro) || Rotulo_Volume(QStringLiteral("A:")) != rotulo) {
            n.status(QString());
            Msg_Erro(QStringLiteral("Não foi possível gravar o rótulo ") + rotulo + QStringLiteral(" no disco ") +
                     QString::number(i) + QStringLiteral(".") + motivo(erro));
            return false;
        }
        n.status(QString());
    }
    return true;
}

bool Le_Disquetes(const QString& primeiroVolume, const QString& pastaImport)
{
    Notifier& n = notifier();
    const QString nome = semExtensao(nomeDoArquivo(primeiroVolume));
    if (nome.isEmpty()) {
        Msg_Erro(QStringLiteral("Nenhum arquivo escolhido na unidade A:."));
        return false;
    }
    QDir pasta(pastaImport);
    if (!pasta.exists() && !QDir().mkpath(pastaImport)) {
        Msg_Erro(QStringLiteral("Não foi possível criar a pasta ") + QDir::toNativeSeparators(pastaImport) +
                 QStringLiteral("."));
        return false;
    }
    // This runs before the first label is read, so the old files are gone even when the diskette
    // is then refused or the prompt cancelled.
    Apaga_Arquivos(pastaImport, QStringLiteral("*.*"));

    // The size of the set, from the label of the diskette now in the drive.
    while (!Disco_Pronto(QLatin1Char('A'))) {
        if (!n.aguardar(QStringLiteral("Insira um diskette !")))
            return false;
    }
    const QString primeiroRotulo = Rotulo_Volume(QStringLiteral("A:"));
    int total = 0;
    // Only the total is taken, so a disk from the middle of the set will do: "DISK2_3" gives 3,
    // and the loop below still begins by asking for disk 1.
    if (!lerRotuloDisquete(primeiroRotulo, nullptr, &total)) {
        Msg_Erro(QStringLiteral("O disquete da unidade A: não pertence a um conjunto de disquetes") +
                 (primeiroRotulo.isEmpty() ? QStringLiteral(" (não tem rótulo).")
                                           : QStringLiteral(" (rótulo ") + primeiroRotulo + QStringLiteral(").")) +
                 QStringLiteral("\rOs disquetes de um conjunto têm os rótulos DISK1_n, DISK2_n ..."));
        return false;
    }

    QStringList reunidos;
    // Holds reunidos by reference, so it removes what has been gathered up to the moment of the
    // call, plus the working files passed in extras.
    const auto desfazer = [&](const QStringList& extras) {
        n.status(QString());
        for (const QString& f : reunidos + extras)
            QFile::remove(f);
    };

    for (int i = 1; i <= total; ++i) {
        const QString arquivo = nomeVolumeDisquete(nome, i);
        const QString destino = pasta.filePath(arquivo);
        // Both working copies lie beside the final file, so the rename stays within one folder and
        // the volume's own name appears only after two readings have agreed.
        const QString parcial = destino + QStringLiteral(".parcial");
        const QString conferencia = destino + QStringLiteral(".conferencia");
        for (;;) {
            if (!n.aguardar(QStringLiteral("Insira o disco ") + QString::number(i) + QStringLiteral("!"))) {
                // A copy that failed in an earlier round may have left a partial file, hence both
                // names.
                desfazer({parcial, conferencia});
                return false;
            }
            if (!Disco_Pronto(QLatin1Char('A'))) {
                Msg_Erro(QStringLiteral("Insira um diskette !"));
                continue;
            }
            int disco = 0, deTotal = 0;
            // The total must match too, which catches a disk from a set of another size: with
            // total 3, "DISK2_4" is refused as disk 2.
            if (!lerRotuloDisquete(Rotulo_Volume(QStringLiteral("A:")), &disco, &deTotal) || disco != i ||
                deTotal != total) {
                Msg_Alerta(QStringLiteral("Este não é o disco ") + QString::number(i) + QStringLiteral("!"));
                continue;
            }
            n.status(QStringLiteral("Aguarde. Lendo o disco %1 de %2 (%3)...").arg(i).arg(total).arg(arquivo));
            QString erro;
            if (!copiarDoDriveA(arquivo, parcial, &erro)) {
                n.status(QString());
                QStringList nomes;
                // The listing tells a diskette without the file from one that cannot be read. When
                // the listing fails as well, the reading error is shown.
                const bool listou = listarDriveA(&nomes);
                bool tem = false;
                for (const QString& x : nomes)
                    tem = tem || x.compare(arquivo, Qt::CaseInsensitive) == 0;
                if (listou && !tem)
                    Msg_Alerta(QStringLiteral("O disco ") + QString::number(i) + QStringLiteral(" não contém o arquivo ") +
                               arquivo + QStringLiteral("!"));
                else
                    Msg_Erro(QStringLiteral("Não foi possível ler o arquivo ") + arquivo + QStringLiteral(" do disco ") +
                             QString::number(i) + QStringLiteral(".") + motivo(erro));
                continue;
            }
            // A second reading must give the same bytes.
            const bool confere = copiarDoDriveA(arquivo, conferencia, &erro) && mesmoConteudo(parcial, conferencia);
            QFile::remove(conferencia);
            if (!confere) {
                n.status(QString());
                QFile::remove(parcial);
                Msg_Erro(QStringLiteral("A leitura do arquivo ") + arquivo + QStringLiteral(" do disco ") +
                         QString::number(i) + QStringLiteral(" não confere.\rO disquete pode estar danificado.") +
                         motivo(erro));
                continue;
            }
            // QFile::rename does not overwrite, so a file already under this name has to go first.
            QFile::remove(destino);
            if (!QFile::rename(parcial, destino)) {
                desfazer({parcial});
                Msg_Erro(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(destino) +
                         QStringLiteral("."));
                return false;
            }
            // Added only under its final name; from here on, a later disk that is cancelled or
            // cannot be stored removes it through desfazer.
            reunidos << destino;
            n.status(QString());
            break;
        }
    }
    return true;
}

} // namespace zentra
