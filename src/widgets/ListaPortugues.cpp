/*
 * Gives combo boxes a sort order and a type-ahead search that disregard accents and case, both
 * resting on dobraTexto. Typed keys reach the same BuscaDigitada by two ways: keyPressEvent while
 * the list is closed, and an event filter on the view while it is open. Either way ehDigitacao is
 * asked before procura, because procura restarts the clock by which ehDigitacao judges a blank.
 */
#include "widgets/ListaPortugues.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QKeyEvent>

#include <algorithm>

namespace zentra {

QString dobraTexto(const QString& texto)
{
    // Form D splits an accented letter into its base and a combining mark, and the loop drops the
    // mark: "São" becomes "Sao", then "sao" after case folding.
    const QString d = texto.normalized(QString::NormalizationForm_D);
    QString s;
    s.reserve(d.size());
    for (const QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            s += c;
    return s.toCaseFolded();
}

bool ordemPortugues(const QString& a, const QString& b)
{
    const int c = dobraTexto(a).compare(dobraTexto(b));
    // The tie-break on the raw text keeps the order definite: "Avila" and "Ávila" both fold to
    // "avila", and the plain "A" comes first.
    return c != 0 ? c < 0 : a < b;
}

bool BuscaDigitada::ehDigitacao(const QString& texto, Qt::KeyboardModifiers mods) const
{
    // Shift is not in this mask, so capitals still count as typing.
    if (texto.isEmpty() || (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    for (const QChar c : texto)
        if (!c.isPrint())
            return false;
    // m_digitado keeps its old text after a pause, so the clock has to be checked as well.
    if (texto == QLatin1String(" "))
        return !m_digitado.isEmpty() && m_relogio.isValid()
            && m_relogio.elapsed() <= QApplication::keyboardInputInterval();
    return true;
}

int BuscaDigitada::procura(const QStringList& textos, const QString& texto)
{
    // Read before start(), which sets the elapsed time back to zero.
    const bool continua = m_relogio.isValid() && m_relogio.elapsed() <= QApplication::keyboardInputInterval();
    m_relogio.start();
    auto acha = [&textos](const QString& digitado) {
        const QString d = dobraTexto(digitado);
        for (int i = 0; i < textos.size(); ++i)
            if (dobraTexto(textos[i]).startsWith(d))
                return i;
        return -1;
    };
    m_digitado = continua ? m_digitado + texto : texto;
    int i = acha(m_digitado);
    // With "Bahia" and "Pará", "b" then a quick "p" looks for "bp", finds nothing, and starts over
    // with "p", giving index 1. Without continua the first search already used this key alone, so
    // a retry would be pointless.
    if (i < 0 && continua) {
        m_digitado = texto; // nothing begins so: a new search from this key
        i = acha(m_digitado);
    }
    return i;
}

namespace {

// Watches the key presses of an open list: the view's own search compares
// letters as written, so "sao" would never reach "São".
class BuscaNaLista : public QObject {
public:
    BuscaNaLista(QComboBox* lista, BuscaDigitada* busca, std::function<bool()> ativa)
        : QObject(lista), m_lista(lista), m_busca(busca), m_ativa(std::move(ativa))
    {
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        // An empty predicate means the search always applies; an editable list keeps its keys for
        // its text.
        if (evento->type() != QEvent::KeyPress || (m_ativa && !m_ativa()) || m_lista->isEditable())
            return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (!m_busca->ehDigitacao(tecla->text(), tecla->modifiers()))
            return false;
        const int i = m_busca->procura(*m_lista, tecla->text());
        if (i >= 0) {
            QAbstractItemView* vista = m_lista->view();
            const QModelIndex indice = m_lista->model()->index(i, m_lista->modelColumn(), m_lista->rootModelIndex());
            vista->setCurrentIndex(indice);
            vista->scrollTo(indice);
        }
        // Swallowed even without a match, or the view's own search would act on the same key.
        return true;
    }

private:
    QComboBox* m_lista;
    BuscaDigitada* m_busca;
    std::function<bool()> m_ativa;
};

} // namespace

void instalaBuscaNaLista(QComboBox* lista, BuscaDigitada* busca, std::function<bool()> ativa)
{
    // The filter belongs to the combo box, but busca is only borrowed and must outlive its use. It
    // watches the view the list has now, so a view set later would not be searched this way.
    lista->view()->installEventFilter(new BuscaNaLista(lista, busca, std::move(ativa)));
}

int BuscaDigitada::procura(const QComboBox& lista, const QString& texto)
{
    QStringList textos;
    for (int i = 0; i < lista.count(); ++i)
        textos << lista.itemText(i);
    return procura(textos, texto);
}

ListaPortugues::ListaPortugues(QWidget* parent) : QComboBox(parent) { instalaBuscaNaLista(this, &m_busca); }

void ListaPortugues::setItens(QList<QPair<QString, QString>> itens)
{
    std::stable_sort(itens.begin(), itens.end(),
                     [](const auto& a, const auto& b) { return ordemPortugues(a.first, b.first); });
    clear();
    for (const auto& [texto, valor] : itens)
        addItem(texto, valor);
    // Adding the first entry to an empty combo box can make it current, so the choice is cleared
    // after filling.
    setCurrentIndex(-1);
}

void ListaPortugues::keyPressEvent(QKeyEvent* event)
{
    if (!isEditable() && m_busca.ehDigitacao(event->text(), event->modifiers())) {
        const int i = m_busca.procura(*this, event->text());
        if (i >= 0 && i != currentIndex()) {
            setCurrentIndex(i);
            // setCurrentIndex does not emit activated, so it is emitted here for slots that react
            // to a user's choice.
            emit activated(i);
        }
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace zentra
