#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

namespace zentra {

// Deletes every entry of `pasta` whose name matches `mascara` (wildcards * and
// ?, letters compared without regard to case; "*.*" means every name, with or
// without an extension). Each entry that cannot be deleted (a file the system
// refuses, or a subfolder, which is never removed) is reported with Msg_Alerta
// "Não consegui excluir o arquivo " + its name, and the work goes on.
void Apaga_Arquivos(const QString& pasta, const QString& mascara);

// The entry `nome` of `pasta`, found without regard to case ("Export",
// "EXPORT"; "LabFAT.DB", "LABFAT.DB"): its path when one exists, else
// pasta/nome.
QString caminhoSemCaixa(const QString& pasta, const QString& nome);

// True when drive `unidade` (either case) holds a readable disk (its size can be
// read). Only drive A exists here; any other letter answers false. When false, a
// short beep sounds; no message is ever shown.
bool Disco_Pronto(QChar unidade);

// Volume label (at most 11 characters, blanks trimmed) of the disk in the drive
// whose root is given ("A:\", "a:", "A:/"); empty when there is none, when it
// cannot be read or when the root is not drive A.
QString Rotulo_Volume(const QString& raiz);

// Drive A is a floppy device or a disk image reached through mtools. The device
// comes from the environment variable ZENTRA_DRIVE_A (default /dev/fd0).
QString driveADevice();

// Runs the mtools command `ferramenta` ("minfo", "mlabel", "mcopy", ...) on drive
// A: the program is started without a shell as
//     ferramenta -i <driveADevice()> args...
// so drive A is written "::" in args (for instance {"-s", "::"} or
// {"-o", localFile, "::NAME.ARJ"}). True when it ran and exited with code 0;
// its standard output and error go to *saida and *erro when given.
bool runMtools(const QString& ferramenta, const QStringList& args, QString* saida = nullptr,
               QString* erro = nullptr, int timeoutMs = 120000);

} // namespace zentra
