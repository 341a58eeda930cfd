#pragma once
// Diskette sets: the volumes of one archive spread over blank 1.44 MB
// diskettes in drive A, one volume per diskette, each diskette labelled with
// its place in the set ("DISK2_3"), and such a set gathered back into a folder.
//
// Drive A is the device or image named by ZENTRA_DRIVE_A (default /dev/fd0),
// see driveADevice() in common/Arquivos.h; it is reached through mtools.
// Prompts go through the notifier in force (Notifier::aguardar): each can be
// cancelled, which ends the routine with false.
#include <QString>
#include <QStringList>

namespace zentra {

// The file of disk `disco` (from 1) of the set of the archive `nome`:
// disk 1 "NOME.ARJ", disks 2 to 10 "NOME.A01" .. "NOME.A09", disk 11 and later
// "NOME.A10", "NOME.A11" ...
QString nomeVolumeDisquete(const QString& nome, int disco);

// The volumes of an archive beside its first volume, in set order: the first
// volume (when it exists), then NOME.A01, NOME.A02 ... while they exist.
QStringList volumesDoConjunto(const QString& primeiroVolume);

// Label of disk `disco` of `total`: "DISK" + disco + "_" + total.
QString rotuloDisquete(int disco, int total);

// Reads a label written by rotuloDisquete: exactly "DISK<i>_<n>", both numbers
// without leading zeros, 1 <= i <= n. False (and nothing set) for any other text.
bool lerRotuloDisquete(const QString& rotulo, int* disco, int* total);

// Free bytes of the diskette in drive A; -1 when it cannot be read (*erro says why).
qint64 espacoLivreDriveA(QString* erro = nullptr);

// Names of the entries in the root of the diskette in drive A (hidden ones and
// folders too, folders ending in "/"); false when it cannot be read.
bool listarDriveA(QStringList* nomes, QString* erro = nullptr);

// Labels the diskette in drive A; false when mlabel fails.
bool gravarRotuloDriveA(const QString& rotulo, QString* erro = nullptr);

// Refused by the writer: a diskette that is not empty, or with 1,440,000 bytes
// free or less (one of lower capacity).
inline constexpr qint64 kLivreMinimoDisquete = 1440000;

// Writes the volumes of one archive, given in set order (NOME.ARJ first, then
// NOME.A01, NOME.A02 ...), to n blank diskettes, n = their number; disk i gets
// volume i in its root under the volume's own name and the label
// rotuloDisquete(i, n). Each disk is asked for with the prompt
//     mensagem + "\r" + "Insira o disco " + i + " na unidade A: e clique em Ok."
// and checked: not ready gives Msg_Erro "Insira um diskette formatado na
// unidade", not empty or too small gives the status "Disquete formatado
// requerido." and Msg_Erro "Coloque um disquete formatado na unidade A:", and
// the prompt comes again. Every copy is read back and compared, and the label
// read back. False when a prompt is cancelled or a disk fails (nothing more is
// written then).
bool Grava_Disquetes(const QStringList& volumes, const QString& mensagem);

// Gathers a set written by Grava_Disquetes into `pastaImport`, which is
// emptied (or created) first. NOME is the base name of `primeiroVolume` (the
// first volume as chosen on drive A, "A:\BK050302.ARJ" or a path). The label
// of the diskette in the drive gives n; a label that is not one of a set is
// refused. Then for i from 1 to n the prompt "Insira o disco " + i + "!", the
// checks ("Insira um diskette !" when not ready, Msg_Alerta "Este não é o disco
// " + i + "!" for another disk) and the copy of nomeVolumeDisquete(NOME, i),
// read twice and compared. False when cancelled or failed; what was gathered
// is then removed.
bool Le_Disquetes(const QString& primeiroVolume, const QString& pastaImport);

} // namespace zentra
