/*
 * Checks typed text code point by code point for what one line of Latin-1 can carry. The same two
 * tests serve a refusal, which lists the offending characters by readable names, and a conversion,
 * which replaces them and never refuses.
 */
#include "common/TextoArquivo.h"

#include <QStringList>

namespace zentra {

namespace {

bool controle(char32_t u)
{
    // The range 0x80 to 0x9F also holds control codes, so Latin-1 text proper resumes at 0xA0.
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0);
}

bool gravavel(char32_t u)
{
    return !controle(u) && u <= 0xFF;
}

QString visivel(char32_t u)
{
    if (u == U'\n' || u == U'\r')
        return QStringLiteral("quebra de linha");
    if (u == U'\t')
        return QStringLiteral("tabulação");
    if (controle(u))
        return QStringLiteral("U+%1").arg(QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    return QLatin1Char('"') + QString::fromUcs4(&u, 1) + QLatin1Char('"');
}

} // namespace

QString caracteresNaoGravaveis(const QString& texto)
{
    QList<char32_t> achados;
    for (const char32_t u : texto.toUcs4()) {
        if (!gravavel(u) && !achados.contains(u))
            achados.append(u);
    }
    return QString::fromUcs4(achados.constData(), achados.size());
}

QString mensagemCaracteresNaoGravaveis(const QString& campo, const QString& texto)
{
    const QString ruins = caracteresNaoGravaveis(texto);
    if (ruins.isEmpty())
        return {};
    QStringList nomes;
    for (const char32_t u : ruins.toUcs4()) {
        const QString nome = visivel(u);
        // Line feed and carriage return share one name, so a text with both lists "quebra de
        // linha" once.
        if (!nomes.contains(nome))
            nomes.append(nome);
    }
    return QStringLiteral("O campo %1 contém caracteres que não podem ser gravados: %2.\r"
                          "Use apenas letras, números e sinais do português, numa só linha.")
        .arg(campo, nomes.join(QStringLiteral(", ")));
}

QString textoParaCampoFixo(const QString& texto, int largura)
{
    QString s;
    s.reserve(texto.size());
    // Going by code points turns a character stored as a surrogate pair into one "?", not two.
    for (const char32_t u : texto.toUcs4()) {
        if (controle(u))
            s.append(QLatin1Char(' '));
        else if (u > 0xFF)
            s.append(QLatin1Char('?'));
        else
            s.append(QChar(char16_t(u)));
    }
    if (largura >= 0 && s.size() > largura)
        s.truncate(largura);
    return s;
}

} // namespace zentra
