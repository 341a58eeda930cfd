#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

namespace zentra {

// ---------------------------------------------------------------------------
// Every file the program writes goes through here: the bytes go to a
// temporary file in the final file's folder, each write, the flush to the disk
// and the close are checked, and only then is the temporary file renamed to
// the final name. Until the rename a file of that name stays exactly as it
// was; on any failure the temporary file is removed and the user is told which
// file could not be written and why ("o disco está cheio" with its advice, ...).
//
// Temporary files are named ".zentra-tmp-XXXXXX-<final name>", or
// ".zentra-tmp-XXXXXX-<mark>~<final name>" when the writer gives a mark (what
// the file belongs to, for instance one billing run): hidden, and never
// matching a mask of the real files (PA*.*, RE*.*, *.pdf ...). While one is
// being written its writer holds a lock on it, so a program that was killed
// leaves one that removerTemporariosAbandonados() can tell from one in use.
// ---------------------------------------------------------------------------

class GravacaoAtomica {
public:
    // `marca`: letters and digits only.
    explicit GravacaoAtomica(const QString& caminhoFinal, const QString& marca = QString());
    ~GravacaoAtomica(); // what was not installed is removed
    GravacaoAtomica(const GravacaoAtomica&) = delete;
    GravacaoAtomica& operator=(const GravacaoAtomica&) = delete;
    GravacaoAtomica(GravacaoAtomica&& outra) noexcept;

    // Creates the temporary file beside the final one.
    bool abrir();
    // Writes all of `bytes` (short writes are resumed; an error stops).
    bool escrever(const QByteArray& bytes);
    // Flushes the file to the disk: it is then whole under its temporary name,
    // and can still be installed or discarded.
    bool concluir();
    // Renames the finished file to its final name (replacing an earlier file)
    // and makes the rename itself durable. When the rename fails the finished
    // temporary file stays, to be discarded or kept.
    bool instalar();
    // concluir() then instalar().
    bool confirmar() { return concluir() && instalar(); }
    // Removes the temporary file; the final name is left as it was.
    void descartar();
    // Leaves the finished temporary file where it is and forgets it (its
    // content is kept when instalar() failed and there is no going back).
    void manter();

    QString caminho() const { return m_final; }
    QString caminhoTemporario() const { return m_temporario; }
    bool instalado() const { return m_instalado; }
    // The user's message for the last failure, naming the final file; empty
    // when there was none.
    QString erro() const { return m_erro; }
    // The system's error number of the last failure (ENOSPC ...), 0 when none.
    int codigoErro() const { return m_errno; }

private:
    bool falhar(int codigo);

    QString m_final;
    QString m_marca;
    QString m_temporario;
    int m_fd = -1;
    bool m_concluido = false;
    bool m_instalado = false;
    QString m_erro;
    int m_errno = 0;
};

// Writes a whole file at once as above. False with the message in *erro when
// it could not (the earlier file, if any, is then untouched).
bool gravarArquivo(const QString& caminho, const QByteArray& bytes, QString* erro = nullptr);

// The message for a file that could not be written: the file's name, what the
// system said in Portuguese and, for a full disk, what to do.
QString mensagemFalhaGravacao(const QString& caminho, int codigoErro, bool havia = false);

// What becomes of a temporary file that a killed program left, decided from
// its mark and its final path: removed; installed under its final name (the
// work it belonged to was completed before the program ended); or left alone
// for now (it cannot be told yet).
enum class DestinoDoAbandonado { Remover, Instalar, Manter };
using DecisaoDoAbandonado = std::function<DestinoDoAbandonado(const QString& marca, const QString& caminhoFinal)>;

// Goes over the temporary files that a killed program left in `pasta` (those
// no writer holds any more): each is removed, unless `decidir` says
// otherwise; answers how many were removed.
int removerTemporariosAbandonados(const QString& pasta, const DecisaoDoAbandonado& decidir = {});

// Whether `nome` (a file name, no folder) is one of those temporary files.
bool ehTemporarioDeGravacao(const QString& nome);

} // namespace zentra
