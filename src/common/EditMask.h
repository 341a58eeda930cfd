#pragma once
#include <QChar>
#include <QList>
#include <QString>

namespace zentra {

// An edit mask in the system's notation, "mask;store;blank":
//   "99.999.999/9999-99;0;_"  CNPJ, digits only stored
//   "!99/99/0000;1;_"         date, stored with its slashes
// Mask characters: "0" digit required, "9" digit optional, "#" digit or sign
// optional, "L"/"l" letter required/optional, "A"/"a" letter or digit
// required/optional, "C"/"c" any character required/optional, ">" upper case
// from here on, "<" lower case, "<>" no case change, "\" takes the next
// character as a literal, "_" a blank literal, "!" at the start (optional
// characters shown as leading blanks; kept for the notation, no effect here);
// any other character is a literal. "store" is "0" to store the typed
// characters only, "1" (the default) to store them with the literals; "blank"
// is the character shown in an unfilled position ("_" by default).
class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const QString& notation);

    bool isEmpty() const { return m_pos.isEmpty(); }
    QString notation() const { return m_notation; }
    bool storesLiterals() const { return m_storesLiterals; }
    QChar blank() const { return m_blank; }
    int length() const { return int(m_pos.size()); }

    // The same mask in the notation of QLineEdit::setInputMask; `upper` turns
    // the typed letters to upper case where the mask itself sets no case.
    QString inputMask(bool upper = false) const;

    // What is stored for the text shown by a masked edit (every position, the
    // unfilled ones holding the blank character): the typed characters, with
    // the literals when the mask stores them, up to the last typed character.
    // Nothing typed gives "".
    QString storedText(const QString& shown) const;

    // The stored text as shown through the mask (typed characters in their
    // positions, with or without the literals in the stored text); unfilled
    // positions show `fill`.
    QString format(const QString& stored, QChar fill = QLatin1Char(' ')) const;

private:
    enum class Kind { Literal, Digit, DigitOrSign, Letter, Alnum, Any };
    struct Pos {
        Kind kind;
        bool required;
        QChar literal;
        QChar caseMode; // '>', '<' or '\0'
    };
    static bool fits(const Pos& p, QChar c);

    QString m_notation;
    QList<Pos> m_pos;
    bool m_storesLiterals = true;
    QChar m_blank = QLatin1Char('_');
    bool m_ownCase = false;
};

} // namespace zentra
