/*
 * Keeps a set of exclusive radio buttons and one coded text field in step, in both directions. A
 * change in the field link leads through mostrar to setValue, which checks a button without
 * writing anything, while a click leads through aoClicar to grava, which writes. Both paths end in
 * avisaMudanca, which compares with the last value announced. Buttons and codes sit in two
 * parallel lists, and the position in them is also the id in the button group, so the three must
 * grow together.
 */
#include "widgets/DBRadioGroup.h"

#include "widgets/FieldLink.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

namespace zentra {

DBRadioGroup::DBRadioGroup(QWidget* parent) : DBRadioGroup(QString(), parent) {}

DBRadioGroup::DBRadioGroup(const QString& titulo, QWidget* parent)
    : QGroupBox(titulo, parent),
      m_grupo(new QButtonGroup(this)),
      m_layout(new QGridLayout(this)),
      m_link(new FieldLink(this)),
      m_bloqueio(new InputBlocker([this] { return isReadOnly(); }, this))
{
    m_grupo->setExclusive(true);
    // Only a choice made by the user (mouse, or arrow keys) writes the field.
    connect(m_grupo, &QButtonGroup::idClicked, this, &DBRadioGroup::aoClicar);
    connect(m_link, &FieldLink::changed, this, &DBRadioGroup::mostrar);
}

void DBRadioGroup::setDataSource(db::Dataset* dataset, const QString& field) { m_link->bind(dataset, field); }
db::Dataset* DBRadioGroup::dataset() const { return m_link->dataset(); }
QString DBRadioGroup::dataField() const { return m_link->fieldName(); }
// An unbound group is never read-only, so one that has just a store callback can still be changed.
bool DBRadioGroup::isReadOnly() const { return m_link->bound() && !m_link->editable(); }

void DBRadioGroup::mostrar()
{
    if (m_link->bound())
        setValue(m_link->asString());
}

bool DBRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int atual = indexOf(qobject_cast<QWidget*>(watched));
        const int passo = k->key() == Qt::Key_Down || k->key() == Qt::Key_Right ? 1
                          : k->key() == Qt::Key_Up || k->key() == Qt::Key_Left  ? -1
                                                                                 : 0;
        // KeypadModifier is let through because arrow keys can carry it; with Shift, Ctrl or Alt
        // held the key is left to the button.
        if (atual >= 0 && passo != 0 && !(k->modifiers() & ~Qt::KeypadModifier)) {
            // the arrows choose: the next option shown, in order, no wrapping
            for (int i = atual + passo; i >= 0 && i < m_botoes.size(); i += passo) {
                QRadioButton* b = m_botoes[i];
                if (b->isVisibleTo(this) && b->isEnabled()) {
                    b->setFocus(Qt::TabFocusReason);
                    // click(), unlike setChecked(), makes the button group emit idClicked, so an
                    // arrow choice reaches aoClicar and is written as a mouse choice is.
                    b->click();
                    break;
                }
            }
            // Swallowed even when no option was found: Down on the last option changes nothing,
            // and the button's own arrow handling never runs.
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        if (!m_focoDentro) {
            m_focoDentro = true;
            emit entered(static_cast<QFocusEvent*>(event)->reason());
        }
    } else if (event->type() == QEvent::FocusOut) {
        // the widget that takes the focus is already known here
        const QWidget* novo = QApplication::focusWidget();
        // With no focus widget at all, indexOf gets null and returns -1, so that too counts as
        // leaving the group and the next FocusIn emits entered.
        if (indexOf(novo) < 0)
            m_focoDentro = false;
    }
    return QGroupBox::eventFilter(watched, event);
}

QRadioButton* DBRadioGroup::addOption(const QString& texto, const QString& codigo)
{
    auto* botao = new QRadioButton(texto, this);
    botao->installEventFilter(this);
    // Qt runs the filter installed last first, so the blocker sees a key before this group's
    // eventFilter does; in the other order, arrows would still choose in a read-only group.
    m_bloqueio->watch(botao);
    // The id is the size before the append, which is the index the button is about to get.
    m_grupo->addButton(botao, m_botoes.size());
    m_botoes.append(botao);
    m_codigos.append(codigo);
    reposiciona();
    return botao;
}

int DBRadioGroup::indexOf(const QWidget* botao) const
{
    for (int i = 0; i < m_botoes.size(); ++i) {
        if (m_botoes[i] == botao)
            return i;
    }
    return -1;
}

void DBRadioGroup::setColumns(int colunas)
{
    // At least 1, because reposiciona divides by it.
    m_colunas = qMax(1, colunas);
    reposiciona();
}

void DBRadioGroup::reposiciona()
{
    for (QRadioButton* b : m_botoes)
        m_layout->removeWidget(b);
    // Row and column come from the index: with 3 columns, option 4 goes to row 1, column 1.
    for (int i = 0; i < m_botoes.size(); ++i)
        m_layout->addWidget(m_botoes[i], i / m_colunas, i % m_colunas);
}

int DBRadioGroup::currentIndex() const { return m_grupo->checkedId(); }

QString DBRadioGroup::value() const
{
    const int i = currentIndex();
    return i < 0 ? QStringLiteral("0") : m_codigos.value(i, QStringLiteral("0"));
}

void DBRadioGroup::setValue(const QString& codigo)
{
    // When two options share a code, the first one added is chosen.
    const int i = codigo.isEmpty() ? -1 : int(m_codigos.indexOf(codigo));
    if (i < 0)
        escolheNenhum();
    else
        m_botoes[i]->setChecked(true);
    avisaMudanca();
}

void DBRadioGroup::clear()
{
    if (isReadOnly())
        return; // the field cannot take the "0": the group keeps showing it
    escolheNenhum();
    grava(QStringLiteral("0"));
    avisaMudanca();
}

void DBRadioGroup::avisaMudanca()
{
    const QString v = value();
    if (v == m_valor)
        return;
    // Stored before the signal goes out, so a slot that sets the same value again does not cause a
    // second signal.
    m_valor = v;
    emit valueChanged(v);
}

void DBRadioGroup::escolheNenhum()
{
    QAbstractButton* marcado = m_grupo->checkedButton();
    if (!marcado)
        return;
    // An exclusive group never lets its last checked button go.
    m_grupo->setExclusive(false);
    marcado->setChecked(false);
    m_grupo->setExclusive(true);
}

void DBRadioGroup::grava(const QString& valor)
{
    // An unbound link is not editable, so then only the callback gets the value.
    if (m_link->editable())
        m_link->writeString(valor);
    if (m_store)
        m_store(valor);
}

void DBRadioGroup::aoClicar(int id)
{
    if (isReadOnly()) {
        // a choice that got past the input guard (a mnemonic key): undo it
        mostrar();
        return;
    }
    // Written before the announcement, so slots on valueChanged run after the write has been
    // tried.
    grava(m_codigos.value(id, QStringLiteral("0")));
    avisaMudanca();
}

} // namespace zentra
