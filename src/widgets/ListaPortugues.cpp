#include "widgets/ListaPortugues.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace zentra {

QString dobraTexto(const QString& texto)
{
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
    return c != 0 ? c < 0 : a < b;
}

bool BuscaDigitada::ehDigitacao(const QString& texto, Qt::KeyboardModifiers mods) const
{
    if (texto.isEmpty() || (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    for (const QChar c : texto)
        if (!c.isPrint())
            return false;
    if (texto == QLatin1String(" "))
        return !m_digitado.isEmpty() && m_relogio.isValid()
            && m_relogio.elapsed() <= QApplication::keyboardInputInterval();
    return true;
}

int BuscaDigitada::procura(const QStringList& textos, const QString& texto)
{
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
    if (i < 0 && continua) {
        m_digitado = texto; // nothing begins so: a new search from this key
        i = acha(m_digitado);
    }
    return i;
}

ListaPortugues::ListaPortugues(QWidget* parent) : QComboBox(parent) {}

void ListaPortugues::setItens(QList<QPair<QString, QString>> itens)
{
    std::stable_sort(itens.begin(), itens.end(),
                     [](const auto& a, const auto& b) { return ordemPortugues(a.first, b.first); });
    clear();
    for (const auto& [texto, valor] : itens)
        addItem(texto, valor);
    setCurrentIndex(-1);
}

void ListaPortugues::keyPressEvent(QKeyEvent* event)
{
    if (!isEditable() && m_busca.ehDigitacao(event->text(), event->modifiers())) {
        QStringList textos;
        for (int i = 0; i < count(); ++i)
            textos << itemText(i);
        const int i = m_busca.procura(textos, event->text());
        if (i >= 0 && i != currentIndex()) {
            setCurrentIndex(i);
            emit activated(i);
        }
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace zentra
