#pragma once
#include "common/GravacaoArquivo.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zentra {

// The outside archiver: the `arj` program, run without a shell, with an
// argument list, in a working folder, waited for with no time limit.
//
// Only exit code 0 is success. arj answers 1 for a file to add or to extract
// that was not found (a package missing a table), 3 for a CRC error or a wrong
// password, 6 when an archive or a volume cannot be opened: all of them are
// failures, never a finished package.
//
// The password never reaches arj's command line (which other local users can
// read in /proc): arj is given "-g?" and reads the password from its standard
// input, which is then closed. It is never put in a message nor in the
// diagnostics kept from arj's output.
//
// Archives are named NAME.ARJ (".ARJ" is added to a name without an extension);
// an archive made in volumes of 1440 KB is NAME.ARJ, NAME.A01, NAME.A02 ...
// beside it.

// The password of the archives when the settings give none.
inline constexpr char SENHA_ARQUIVADOR_PADRAO[] = "BRUNELK";

// The archive password of an installation: [Arquivador] Senha= of the settings
// file `arquivoIni` (the home's "zentra.ini"); the default when it is absent or empty.
QString senhaArquivador(const QString& arquivoIni);

// The archiver program: the file named by ZENTRA_ARJ when that variable is set,
// else `arj` found on PATH. Empty when it is not there (or cannot be run).
QString programaArquivador();
// The alert shown when the archiver is missing.
QString mensagemArquivadorAusente();
// Checks that the archiver is there; without it shows Msg_Alerta with
// mensagemArquivadorAusente() and answers false.
bool Verifica_ARJ();

// What one archiver call gave.
struct ResultadoArj {
    bool ok = false;
    // arj's exit code; -1 when it did not run to its end (missing, could not
    // start, crashed, or was stopped).
    int codigo = -1;
    // The message of the failure as the user sees it; empty on success.
    QString mensagem;
    // What arj wrote and how it ended, for diagnosis only (never shown as it
    // stands to users). The password is never in it.
    QString diagnostico;
    // The arguments of the call's own arj command ("a", "e" or "t"); those of
    // the test when the archive failed its test. The password is never among them.
    QStringList argumentos;
    // Compression: the archive's volumes at their final place, in set order
    // (just the archive when it was not made in volumes).
    QStringList volumes;
    explicit operator bool() const { return ok; }
};

// One compression or extraction. Relative names resolve in `pasta`, the
// working folder of the call. An empty password means an archive without one.
struct PedidoArj {
    QString arquivo; // archive, or first volume of a set
    QStringList specs; // compression: the names/wildcards to add (arj matches the wildcards)
    QString destino; // extraction: the target folder
    QString pasta; // working folder
    QString senha;
    bool volumes = false; // compression: -v1440 -y; extraction: -va (all volumes)
    QStringList excluir; // extraction: names left out (-x<name>)
    // extraction: the archive was made and tested by this run (compactarArj),
    // so it is not tested again first; arj e still checks each file's CRC
    bool jaTestado = false;
};

// arj a [-v1440 -y] -g? ARCH specs. The archive is made and tested (all its
// volumes) in a scratch folder beside its place, and only a sound archive
// replaces the old one of that name (with its old volumes): a failure leaves
// no archive nor volume of that name behind it and never touches the old one.
// No message is shown: the named calls below show them.
ResultadoArj compactarArj(const PedidoArj& pedido);
// arj e [-va] -y [-x<name>...] -g? ARCH target. The archive (all its volumes) is
// tested first (unless this run made it: jaTestado) and then extracted into a scratch folder inside the target;
// only when that worked are the files moved into the target, replacing. So a
// damaged archive or a wrong password leaves the target untouched. No message.
ResultadoArj descompactarArj(const PedidoArj& pedido);

// arj t -v -y -g? ARCH: tests every file of the archive and, for a set, every
// volume. No message is shown; a failure carries "Problemas para descompactar o arquivo.".
ResultadoArj Testa_ARJ(const QString& arquivo, const QString& pasta, const QString& senha);

// The named calls. Each shows the alert of a missing archiver, or the plain box
// "Problemas para compactar o arquivo." / "Problemas para descompactar o
// arquivo." on any other failure.
//
// Package to disk (paraDisquetes false) or in 1440 KB volumes for diskettes.
ResultadoArj Compacta_ARJ(const QString& arquivo, const QStringList& specs, const QString& pasta,
                          const QString& senha, bool paraDisquetes = false);
// Extracts a package into `destino`, replacing.
ResultadoArj Descompacta_ARJ(const QString& arquivo, const QString& destino, const QString& pasta,
                             const QString& senha);
// The backup restore into the database folder `pastaBD`: all volumes of a set
// gathered from diskettes when `deVolumes`; "CFGCAM.DB" is left out when
// `pastaBD` already holds it, so that the installation record survives.
ResultadoArj Restaura_Copia_ARJ(const QString& arquivo, const QString& pastaBD, const QString& pasta,
                                const QString& senha, bool deVolumes = false);
// The national base: no password.
ResultadoArj Compacta_Base_Nacional(const QString& arquivo, const QStringList& specs, const QString& pasta,
                                    bool paraDisquetes = false);
// The monthly grouping: the password in lower case.
ResultadoArj Compacta_Agrupamento(const QString& arquivo, const QStringList& specs, const QString& pasta,
                                  const QString& senha, bool paraDisquetes = false);
// The grouping restore: all volumes, the password in lower case. `jaTestado`:
// the archive is the one this run has just made (the grouping's read-back).
ResultadoArj Descompacta_Agrupamento(const QString& primeiroVolume, const QString& destino, const QString& pasta,
                                     const QString& senha, bool jaTestado = false);

// Archives that belong to a database change: made in a hidden staging folder
// inside their final folder and moved into place only once the change has
// committed, so that a failure or an interrupted run before the commit leaves
// no archive of a change that did not happen. What is not installed is removed
// with the object.
class ArquivosPendentes {
public:
    explicit ArquivosPendentes(const QString& pastaFinal);
    ~ArquivosPendentes();
    ArquivosPendentes(const ArquivosPendentes&) = delete;
    ArquivosPendentes& operator=(const ArquivosPendentes&) = delete;

    // False (with the reason in erro()) when the staging folder could not be made.
    bool valido() const;
    // Where an archive named `nome` is made.
    QString caminho(const QString& nome) const;
    // The final path of a staged file.
    QString destino(const QString& provisorio) const;
    // Marks the staged set as complete, with the mark of the change it
    // belongs to (letters and digits): a run killed after this and before
    // instalar() leaves a set that concluirAbandonados() can finish once the
    // database tells whether the change committed. False when it cannot be
    // written.
    bool marcar(const QString& marca);
    // Moves the staged files into the final folder, replacing files of the
    // same names, and makes the new names durable. On a failure the files not
    // yet moved stay in the staging folder, which is then kept; erro() says
    // where.
    bool instalar(const QStringList& provisorios);
    QString erro() const { return m_erro; }

    // The staging folders that killed runs left in `pastaFinal` (none that a
    // running program holds): a set never marked complete is removed; a
    // complete one is installed, removed or kept as `decidir` says for its
    // mark. Answers the files installed.
    static int concluirAbandonados(const QString& pastaFinal, const DecisaoDoAbandonado& decidir);

private:
    QString m_final, m_pasta, m_erro;
    int m_trava = -1;
    bool m_manter = false;
};

// A private scratch folder named `modelo` ("<pasta>/.nome-XXXXXX"), removed
// with the object and locked while it lives, so that a later start can tell
// one a killed run left from one in use.
class PastaTravada {
public:
    explicit PastaTravada(const QString& modelo);
    ~PastaTravada();
    PastaTravada(const PastaTravada&) = delete;
    PastaTravada& operator=(const PastaTravada&) = delete;
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& nome) const { return m_dir.filePath(nome); }
    QString errorString() const { return m_dir.errorString(); }

private:
    QTemporaryDir m_dir;
    int m_fd = -1;
};

// Removes from `pasta` the scratch folders named `padrao` (the archiver
// calls' ".arj-*" unless told) that killed runs left: none that a running
// call holds (its folder is locked from the moment after it is made; a call
// whose folder went in that moment fails with its message). Answers how many
// were removed.
int removerRascunhosAbandonados(const QString& pasta, const QString& padrao = QStringLiteral(".arj-*"));

// The archive name arj gives the set: ".ARJ" added when `arquivo` has no extension.
QString nomeDoArquivoArj(const QString& arquivo);

// The volumes of the set whose first volume is `primeiroVolume` (NAME.ARJ),
// in set order: NAME.ARJ, NAME.A01, NAME.A02 ... as long as they exist
// (the volume extensions follow the case of the first one's). Empty when the
// first volume does not exist.
QStringList volumesDoArquivo(const QString& primeiroVolume);

} // namespace zentra
