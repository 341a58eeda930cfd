/*
 * Keeps a check box and one dataset field in step. The link's changed signal runs mostrar, which
 * sets the tick, and toggled runs aoMudar, which writes the field.
 */
#include "widgets/DBCheckBox.h"

#include "widgets/FieldLink.h"

namespace zentra {

DBCheckBox::DBCheckBox(QWidget* parent) : DBCheckBox(QString(), parent) {}

DBCheckBox::DBCheckBox(const QString& texto, QWidget* parent)
    : QCheckBox(texto, parent),
      m_link(new FieldLink(this)),
      m_bloqueio(new InputBlocker([this] { return isReadOnly(); }, this))
{
    m_bloqueio->watch(this);
    connect(m_link, &FieldLink::changed, this, &DBCheckBox::mostrar);
    connect(this, &QCheckBox::toggled, this, &DBCheckBox::aoMudar);
}

void DBCheckBox::setDataSource(db::Dataset* dataset, const QString& field) { m_link->bind(dataset, field); }
db::Dataset* DBCheckBox::dataset() const { return m_link->dataset(); }
QString DBCheckBox::dataField() const { return m_link->fieldName(); }
// An unbound box counts as writable and works as a plain check box.
bool DBCheckBox::isReadOnly() const { return m_link->bound() && !m_link->editable(); }

void DBCheckBox::setValues(const QString& marcado, const QString& desmarcado)
{
    m_marcado = marcado;
    m_desmarcado = desmarcado;
    // The same field content may compare differently with the new values.
    mostrar();
}

void DBCheckBox::mostrar()
{
    if (!m_link->bound())
        return;
    // setChecked emits toggled at once. Without the flag, a ticked box moving to a record that
    // holds "1" would untick and write "0" over it.
    m_carregando = true;
    setChecked(m_link->asString() == m_marcado);
    m_carregando = false;
}

void DBCheckBox::aoMudar(bool marcado)
{
    if (m_carregando || !m_link->bound())
        return;
    if (!m_link->editable()) {
        mostrar(); // the field cannot change: show it as it is
        return;
    }
    m_link->writeString(marcado ? m_marcado : m_desmarcado);
}

} // namespace zentra
