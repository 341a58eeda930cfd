#include "common/Notifier.h"

#include <cstdio>

namespace zentra {

namespace {
ConsoleNotifier g_console;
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
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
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
