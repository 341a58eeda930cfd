/*
 * Ties a line edit to one dataset field. A change reported by the FieldLink ends in mostrar(),
 * which displays the value, while typing ends in aoEditar(), which writes storedText() back. Mask,
 * upper-case rule and length limit affect one another, so each setter reapplies the parts that
 * depend on it.
 */
#include "widgets/DBEdit.h"

#include "widgets/FieldLink.h"

#include <QValidator>

namespace zentra {

namespace {

// Turns whatever is typed or pasted into upper case.
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::changed, this, &DBEdit::mostrar);
    // textEdited is emitted for user edits but not for setText(), so showing a record never writes
    // it back.
    connect(this, &QLineEdit::textEdited, this, &DBEdit::aoEditar);
}

void DBEdit::setDataSource(db::Dataset* dataset, const QString& field) { m_link->bind(dataset, field); }
db::Dataset* DBEdit::dataset() const { return m_link->dataset(); }
QString DBEdit::dataField() const { return m_link->fieldName(); }

void DBEdit::setEditMask(const QString& notation)
{
    // Read under the old mask, because storedText() decodes with m_mask; the value is then shown
    // again through the new one.
    const QString atual = storedText();
    m_mask = EditMask(notation);
    aplicaMascara();
    showStored(atual);
    aplicaLimite();
}

void DBEdit::setUpperCase(bool on)
{
    m_upper = on;
    aplicaMascara();
}

void DBEdit::aplicaMascara()
{
    if (!m_mask.isEmpty()) {
        setValidator(nullptr);
        setInputMask(m_mask.inputMask(m_upper));
        return;
    }
    setInputMask(QString());
    if (m_upper) {
        if (!validator())
            setValidator(new Maiusculas(this));
    } else if (const QValidator* v = validator()) {
        setValidator(nullptr);
        delete v;
    }
}

void DBEdit::setMaxChars(int n)
{
    m_maxChars = qMax(0, n);
    aplicaLimite();
}

void DBEdit::aplicaLimite()
{
    if (!m_mask.isEmpty())
        return; // the mask sets the length
    int n = m_maxChars;
    // With no limit set, a field 40 wide allows 40 characters; no field or no width gives 32767,
    // QLineEdit's own default.
    if (n == 0) {
        const auto f = m_link->field();
        n = f && f->width() > 0 ? f->width() : 32767;
    }
    setMaxLength(n);
}

QString DBEdit::storedText() const
{
    return m_mask.isEmpty() ? text() : m_mask.storedText(displayText());
}

void DBEdit::showStored(const QString& stored)
{
    // a value shown from the record is not typed text: the upper-case rule
    // applies to typing only
    const QValidator* v = validator();
    if (v)
        setValidator(nullptr);
    setText(m_mask.isEmpty() ? stored : m_mask.format(stored, m_mask.blank()));
    if (v)
        setValidator(v);
    // typing into a masked edit starts at its first position, not past the blanks
    if (!m_mask.isEmpty())
        setCursorPosition(0);
}

void DBEdit::mostrar()
{
    if (!m_link->bound())
        return;
    // The limit comes before the text: setText() cuts at the current maximum, so one left from a
    // narrower field would shorten the value.
    aplicaLimite();
    showStored(m_link->asString());
    setReadOnly(!m_link->editable());
}

void DBEdit::aoEditar()
{
    if (m_link->editable())
        m_link->writeString(storedText());
}

} // namespace zentra
