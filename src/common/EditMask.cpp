/*
 * Turns a mask notation into a list of positions, one for each character cell of the shown text,
 * and works from that list from then on. The constructor fills the list and the flags beside it;
 * inputMask, storedText and format only read them, so they can be called in any order. storedText
 * goes from the shown text to the stored one and format goes the other way. With no positions
 * there is no mask, and both hand their text back unchanged.
 */
#include "common/EditMask.h"

namespace zentra {

EditMask::EditMask(const QString& notation) : m_notation(notation)
{
    // The mask ends at the first ";" that is not escaped.
    int fim = 0;
    // An escaped character is stepped over together with its backslash, so "\;" does not end the
    // mask. A backslash at the very end carries fim one past the size, which left() and mid()
    // accept.
    while (fim < notation.size() && notation[fim] != QLatin1Char(';')) {
        if (notation[fim] == QLatin1Char('\\'))
            ++fim;
        ++fim;
    }
    const QString mascara = notation.left(fim);
    const QStringList resto = notation.mid(fim + 1).split(QLatin1Char(';'));
    if (fim < notation.size()) {
        // An empty field keeps its default: "99;;*" changes only the blank character. In the store
        // field anything but "0" means that literals are stored.
        if (!resto.value(0).isEmpty())
            m_storesLiterals = resto.value(0) != QLatin1String("0");
        if (!resto.value(1).isEmpty())
            m_blank = resto.value(1).at(0);
    }

    QChar caixa;
    for (int i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara[i];
        // The lambda sees caixa by reference, so each input position keeps the case mode in force
        // at the moment it is read.
        auto entrada = [&](Kind k, bool req) { m_pos.append({k, req, QChar(), caixa}); };
        switch (c.unicode()) {
        case '!':
            break;
        case '>':
            m_ownCase = true;
            caixa = QLatin1Char('>');
            break;
        case '<':
            m_ownCase = true;
            // "<>" has to be taken as a pair here; left to the next turn, its ">" would switch
            // upper case on.
            if (i + 1 < mascara.size() && mascara[i + 1] == QLatin1Char('>')) {
                caixa = QChar();
                ++i;
            } else {
                caixa = QLatin1Char('<');
            }
            break;
        case '\\':
            if (i + 1 < mascara.size())
                m_pos.append({Kind::Literal, false, mascara[++i], QChar()});
            break;
        case '_': m_pos.append({Kind::Literal, false, QLatin1Char(' '), QChar()}); break;
        case '0': entrada(Kind::Digit, true); break;
        case '9': entrada(Kind::Digit, false); break;
        case '#': entrada(Kind::DigitOrSign, false); break;
        case 'L': entrada(Kind::Letter, true); break;
        case 'l': entrada(Kind::Letter, false); break;
        case 'A': entrada(Kind::Alnum, true); break;
        case 'a': entrada(Kind::Alnum, false); break;
        case 'C': entrada(Kind::Any, true); break;
        case 'c': entrada(Kind::Any, false); break;
        default: m_pos.append({Kind::Literal, false, c, QChar()}); break;
        }
    }
}

QString EditMask::inputMask(bool upper) const
{
    if (m_pos.isEmpty())
        return QString();
    // A literal that is in this list gets a backslash, so that QLineEdit shows it instead of
    // reading it as a mask character.
    static const QString especiais = QStringLiteral("AaNnXx90Dd#HhBb<>!\\;");
    QString out;
    // The case mode last written out, starting from QLineEdit's "no conversion". A switch is
    // written only on a change: ">LL<>L" becomes ">AA!A".
    QChar caixa = QLatin1Char('!');
    if (upper && !m_ownCase) {
        out += QLatin1Char('>');
        caixa = QLatin1Char('>');
    }
    for (const Pos& p : m_pos) {
        if (p.kind == Kind::Literal) {
            if (especiais.contains(p.literal))
                out += QLatin1Char('\\');
            out += p.literal;
            continue;
        }
        if (m_ownCase) {
            const QChar quer = p.caseMode.isNull() ? QLatin1Char('!') : p.caseMode;
            if (quer != caixa) {
                out += quer;
                caixa = quer;
            }
        }
        switch (p.kind) {
        // The two digit marks trade places: QLineEdit requires a digit at "9" and leaves it
        // optional at "0".
        case Kind::Digit: out += p.required ? QLatin1Char('9') : QLatin1Char('0'); break;
        case Kind::DigitOrSign: out += QLatin1Char('#'); break;
        case Kind::Letter: out += p.required ? QLatin1Char('A') : QLatin1Char('a'); break;
        case Kind::Alnum: out += p.required ? QLatin1Char('N') : QLatin1Char('n'); break;
        case Kind::Any: out += p.required ? QLatin1Char('X') : QLatin1Char('x'); break;
        case Kind::Literal: break;
        }
    }
    return out + QLatin1Char(';') + m_blank;
}

// QChar's tests take any Unicode digit or letter, not only the ASCII ones. Whether the position is
// required plays no part.
bool EditMask::fits(const Pos& p, QChar c)
{
    switch (p.kind) {
    case Kind::Digit: return c.isDigit();
    case Kind::DigitOrSign: return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
    case Kind::Letter: return c.isLetter();
    case Kind::Alnum: return c.isLetterOrNumber();
    case Kind::Any: return true;
    case Kind::Literal: return c == p.literal;
    }
    return false;
}

QString EditMask::storedText(const QString& shown) const
{
    if (m_pos.isEmpty())
        return shown;
    // The stored text ends at the last typed character: the literals after it
    // are not stored.
    QString out;
    qsizetype fim = 0;
    for (int i = 0; i < m_pos.size(); ++i) {
        const Pos& p = m_pos[i];
        // A shown text shorter than the mask counts as unfilled from its end on.
        const QChar c = i < shown.size() ? shown[i] : m_blank;
        if (p.kind == Kind::Literal) {
            if (m_storesLiterals)
                out += p.literal;
            continue;
        }
        // With literals stored, a gap becomes a space so that later characters keep their column;
        // otherwise it is dropped. For "99/99" the shown "1_/2_" is stored as "1 /2" with literals
        // and as "12" without.
        if (c == m_blank || c.isSpace()) {
            if (m_storesLiterals)
                out += QLatin1Char(' ');
            continue;
        }
        out += c;
        fim = out.size();
    }
    return out.left(fim);
}

QString EditMask::format(const QString& stored, QChar fill) const
{
    if (m_pos.isEmpty())
        return stored;
    QString out;
    int j = 0;
    for (const Pos& p : m_pos) {
        if (p.kind == Kind::Literal) {
            // The literal is skipped in the stored text only if it is there, so "12/34" and "1234"
            // both show as "12/34" through "99/99".
            if (j < stored.size() && stored[j] == p.literal)
                ++j;
            out += p.literal;
            continue;
        }
        // characters that fit no position are passed over
        while (j < stored.size() && !fits(p, stored[j]) && !stored[j].isSpace())
            ++j;
        // A stored space uses up its position and shows as the fill, which keeps the columns of a
        // text stored with gaps: "1 /2" comes back with the 2 still after the slash.
        if (j < stored.size()) {
            const QChar c = stored[j++];
            out += c.isSpace() ? fill : c;
        } else {
            out += fill;
        }
    }
    return out;
}

} // namespace zentra
