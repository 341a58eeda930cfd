#pragma once
#include <QDate>
#include <QString>

namespace zentra {

class TDm_ZENTRA;

// The backup of the main database into one archive of the outside archiver,
// and its restore.
//
// The archive holds a consistent snapshot taken while the program runs: the
// engine's online copy of the database file ("zentra.db"), or, on a server
// installation, the server's dump of the database ("zentra.dump"); never a
// copy of a live file. It is made under the installation's archive password
// and tested before it is reported.
//
// The restore extracts into a private work folder, checks that what came out
// is a sound database of this system (integrity, not newer than the program,
// older ones brought up to date), writes this machine's installation record
// (CFGCAM) into it, keeps a copy of the database being replaced in BackUp, and
// then swaps it in as one step, refused while another station has the
// database open. A wrong password, a damaged or a foreign archive leave the
// database untouched.
class CopiaSeguranca {
public:
    // "Bk" + ddmmyy + ".ARJ".
    static QString nomeProposto(const QDate& dia);
    // The message of the refusal while others use the system.
    static QString mensagemOutrosUsuarios();

    // Makes the archive `arquivo` (in 1440 KB volumes written to diskettes
    // when `paraDisquetes`). Shows "Backup concluído" and answers true when done.
    static bool criar(TDm_ZENTRA& dm, const QString& arquivo, bool paraDisquetes = false);
    // Restores the archive `arquivo`; with `deDisquetes`, `arquivo` is the
    // first volume's name on the diskette and the set is gathered from the
    // diskettes first. Shows "Restauração Concluída com sucesso!" and answers
    // true when done. The data module's tables are closed during the work and
    // open again at its end, in every case.
    static bool restaurar(TDm_ZENTRA& dm, const QString& arquivo, bool deDisquetes = false);
};

} // namespace zentra
