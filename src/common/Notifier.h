#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace zentra {

// Where the system's messages go. The GUI shows them as message boxes, the
// command line prints them (and answers questions from its flags), tests record
// them and give the answers. Texts use "\r" for a line break, as typed in the
// system's messages; each face turns it into its own line break.
class Notifier {
public:
    enum class Kind { Alerta, Erro, Pergunta, Informacao, Simples };
    virtual ~Notifier() = default;
    virtual void mostrar(Kind kind, const QString& texto) = 0;
    virtual bool perguntar(const QString& texto) = 0;
    // Status line for long work ("Aguarde. ..."); an empty text clears it.
    virtual void status(const QString& texto) {}
    // A short beep (the GUI beeps; the console rings the terminal bell).
    virtual void beep() {}
    // A prompt that waits for the user to do something outside the program
    // ("Insira o disco 2 na unidade A: e clique em Ok."): true when the user
    // says go on, false when the prompt is cancelled. A face that has no user
    // to answer cancels, so that a diskette loop never spins on its own.
    virtual bool aguardar(const QString& texto) { return false; }
};

// The notifier in force. Never null: until one is installed, messages go to
// standard error and questions are answered "no".
Notifier& notifier();
// Installs a notifier and returns the previous one (nullptr restores the default).
Notifier* instalarNotifier(Notifier* n);

// Message boxes of the system: title "Alerta", "Erro", "Pergunta", "Informação".
void Msg_Alerta(const QString& texto);
void Msg_Erro(const QString& texto);
bool Msg_Pergunta(const QString& texto);
void Msg_Informacao(const QString& texto);
// A plain box with no title or icon of its own.
void Msg_Simples(const QString& texto);

// "\r" (and "\r\n") turned into "\n".
QString quebrasDeLinha(const QString& texto);

// One line of text: line breaks ("\r", "\r\n", "\n") become " / ".
QString umaLinha(const QString& texto);

// Prints to standard error; answers questions with a fixed answer. A prompt
// (aguardar) is printed as one flushed line on standard output and waits for
// one line on standard input: a line goes on, unless it reads "cancelar"
// (any case); the end of input cancels.
class ConsoleNotifier : public Notifier {
public:
    explicit ConsoleNotifier(bool respostaSim = false) : m_sim(respostaSim) {}
    void mostrar(Kind kind, const QString& texto) override;
    bool perguntar(const QString& texto) override;
    void status(const QString& texto) override;
    bool aguardar(const QString& texto) override;
    void setRespostaSim(bool sim) { m_sim = sim; }
    void setMostrarStatus(bool mostrar) { m_status = mostrar; }

private:
    bool m_sim;
    bool m_status = false;
};

// Keeps every message for tests; answers questions from a queue (default no).
// Prompts (aguardar) are kept in `prompts`; each one calls `aoAguardar` when
// set (a test changes the diskette there) and is answered by it, else by the
// queue `continuar` (default go on).
class RecordingNotifier : public Notifier {
public:
    struct Entry {
        Kind kind;
        QString texto;
    };
    void mostrar(Kind kind, const QString& texto) override { entries.append({kind, texto}); }
    bool perguntar(const QString& texto) override;
    void status(const QString& texto) override
    {
        statuses.append(texto);
        if (aoStatus)
            aoStatus(texto);
    }
    void beep() override { ++beeps; }
    bool aguardar(const QString& texto) override;
    int beeps = 0;
    QStringList prompts;
    QList<bool> continuar;
    std::function<bool(const QString& texto)> aoAguardar;
    // called with each status line as it is set
    std::function<void(const QString& texto)> aoStatus;
    QStringList textos() const;
    QList<Entry> entries;
    QStringList statuses;
    QList<bool> respostas;
};

// Installs a notifier for the lifetime of the object.
class NotifierScope {
public:
    explicit NotifierScope(Notifier* n) : m_prev(instalarNotifier(n)) {}
    ~NotifierScope() { instalarNotifier(m_prev); }
    NotifierScope(const NotifierScope&) = delete;
    NotifierScope& operator=(const NotifierScope&) = delete;

private:
    Notifier* m_prev;
};

} // namespace zentra
