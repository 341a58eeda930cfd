/*
 * Sends each message to one current notifier, held in a global pointer, with a console notifier
 * standing in while the pointer is null. The Msg_ functions look it up at each call, so an
 * installed notifier takes effect from the next message on. The console version writes messages to
 * standard error and keeps standard output for the prompts that wait for a line; the recording
 * version stores what it gets and answers from queues filled beforehand.
 */
#include "common/Notifier.h"

#include <cstdio>
#include <string>

namespace zentra {

namespace {
ConsoleNotifier g_console;
// Not owned: whoever installs a notifier must keep it alive until another one, or nullptr, takes
// its place.
Notifier* g_atual = nullptr;

const char* rotulo(Notifier::Kind k)
{
    switch (k) {
    case Notifier::Kind::Alerta: return "Alerta";
    case Notifier::Kind::Erro: return "Erro";
    case Notifier::Kind::Pergunta: return "Pergunta";
    case Notifier::Kind::Informacao: return "Informação";
    case Notifier::Kind::Simples: return "";
    }
    return "";
}
} // namespace

Notifier& notifier() { return g_atual ? *g_atual : g_console; }

// Handing back the previous pointer is what lets NotifierScope objects nest, each restoring the
// one before it.
Notifier* instalarNotifier(Notifier* n)
{
    Notifier* prev = g_atual;
    g_atual = n;
    return prev;
}

void Msg_Alerta(const QString& texto) { notifier().mostrar(Notifier::Kind::Alerta, texto); }
void Msg_Erro(const QString& texto) { notifier().mostrar(Notifier::Kind::Erro, texto); }
bool Msg_Pergunta(const QString& texto) { return notifier().perguntar(texto); }
void Msg_Informacao(const QString& texto) { notifier().mostrar(Notifier::Kind::Informacao, texto); }
void Msg_Simples(const QString& texto) { notifier().mostrar(Notifier::Kind::Simples, texto); }

QString quebrasDeLinha(const QString& texto)
{
    QString t = texto;
    // The pair has to go first; otherwise "\r\n" would end up as two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString umaLinha(const QString& texto)
{
    QString t = quebrasDeLinha(texto);
    t.replace(QLatin1Char('\n'), QLatin1String(" / "));
    return t;
}

void ConsoleNotifier::mostrar(Kind kind, const QString& texto)
{
    const QString r = QString::fromUtf8(rotulo(kind));
    const QString linha = r.isEmpty() ? quebrasDeLinha(texto) : r + QLatin1String(": ") + quebrasDeLinha(texto);
    std::fprintf(stderr, "%s\n", linha.toUtf8().constData());
    std::fflush(stderr);
}

bool ConsoleNotifier::perguntar(const QString& texto)
{
    // The answer is printed after the question, so the output shows what was decided without a
    // user.
    std::fprintf(stderr, "Pergunta: %s %s\n", quebrasDeLinha(texto).toUtf8().constData(), m_sim ? "Sim" : "Não");
    std::fflush(stderr);
    return m_sim;
}

void ConsoleNotifier::status(const QString& texto)
{
    if (m_status && !texto.isEmpty()) {
        std::fprintf(stderr, "%s\n", texto.toUtf8().constData());
        std::fflush(stderr);
    }
}

bool ConsoleNotifier::aguardar(const QString& texto)
{
    std::fprintf(stdout, "%s\n", umaLinha(texto).toUtf8().constData());
    // Without the flush the prompt could still be in the buffer while the program waits for its
    // answer.
    std::fflush(stdout);
    // One line; what follows it stays in the stream for the next prompt.
    std::string linha;
    // An int, so that EOF stays distinct from every byte value.
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        linha.push_back(char(c));
    // A last line with no line break still counts as an answer; only the end of input with nothing
    // read cancels.
    if (c == EOF && linha.empty())
        return false;
    return QString::fromUtf8(linha.data(), qsizetype(linha.size())).trimmed().compare(
               QLatin1String("cancelar"), Qt::CaseInsensitive) != 0;
}

bool RecordingNotifier::aguardar(const QString& texto)
{
    // The prompt is recorded before the callback runs, so the callback already finds it in the
    // list. When the callback is set, the queue is not used up.
    prompts.append(texto);
    if (aoAguardar)
        return aoAguardar(texto);
    return continuar.isEmpty() ? true : continuar.takeFirst();
}

bool RecordingNotifier::perguntar(const QString& texto)
{
    entries.append({Kind::Pergunta, texto});
    return respostas.isEmpty() ? false : respostas.takeFirst();
}

QStringList RecordingNotifier::textos() const
{
    QStringList l;
    for (const auto& e : entries)
        l << e.texto;
    return l;
}

} // namespace zentra
