/*
 * Keeps a drop-down list as a copy of the source's records, with m_chaves and m_textos parallel to
 * the combo's entries, so one index serves all three. Signals from the source only mark the copy
 * as stale and queue a read; methods that need the entries sooner call garanteLista(), which reads
 * at once. A choice by the user goes through aoEscolher() to the bound field, or to m_chaveSolta
 * when unbound. m_lendo is set whenever this class moves the source's cursor itself, so that the
 * resulting signals are ignored.
 */
#include "widgets/DBLookupCombo.h"

#include "data/Dataset.h"
#include "widgets/FieldLink.h"

#include <QKeyEvent>

#include <algorithm>
#include <numeric>

namespace zentra {

DBLookupCombo::DBLookupCombo(QWidget* parent)
    : QComboBox(parent),
      m_link(new FieldLink(this)),
      m_bloqueio(new InputBlocker([this] { return isReadOnly(); }, this))
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12); // a long list never makes the form wider, nor a short one too narrow
    m_bloqueio->watch(this);
    connect(m_link, &FieldLink::changed, this, &DBLookupCombo::mostrar);
    // activated comes from the user's choice and not from setCurrentIndex(), so showing a key
    // never writes the field.
    connect(this, &QComboBox::activated, this, &DBLookupCombo::aoEscolher);
    instalaBuscaNaLista(this, &m_busca, [this] { return m_ordemPortugues && !isReadOnly(); });
}

void DBLookupCombo::setListSource(db::Dataset* source, const QString& keyField, const QString& listFields)
{
    if (m_fonte)
        disconnect(m_fonte, nullptr, this, nullptr);
    m_fonte = source;
    m_chave = keyField;
    m_campos = listFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Only a table sets the default order; with a query or no source the present setting stays.
    if (const auto* t = qobject_cast<const db::Table*>(source)) {
        const QString tabela = t->def().name;
        m_ordemPortugues = tabela.compare(QLatin1String("Municip"), Qt::CaseInsensitive) == 0
            || tabela.compare(QLatin1String("Estado"), Qt::CaseInsensitive) == 0;
    }
    if (m_fonte) {
        connect(m_fonte, &db::Dataset::recordChanged, this, &DBLookupCombo::aoMudarFonte);
        connect(m_fonte, &db::Dataset::stateChanged, this, &DBLookupCombo::aoMudarFonte);
        // The source pointer is already null here, so loading empties the list. aoMudarFonte()
        // could not do this, as it returns when there is no source.
        connect(m_fonte, &QObject::destroyed, this, [this] {
            m_sujo = true;
            carregaLista();
        });
    }
    carregaLista();
}

void DBLookupCombo::setOrdemPortugues(bool on)
{
    if (m_ordemPortugues == on)
        return;
    m_ordemPortugues = on;
    // The source's own order is not kept, so switching either way means reading again.
    refreshList();
}

void DBLookupCombo::setDataSource(db::Dataset* dataset, const QString& field) { m_link->bind(dataset, field); }
db::Dataset* DBLookupCombo::dataset() const { return m_link->dataset(); }
QString DBLookupCombo::dataField() const { return m_link->fieldName(); }
bool DBLookupCombo::isReadOnly() const { return m_link->bound() && !m_link->editable(); }

// Sums up what decides which records are listed and in what order, so that a mere cursor move can
// be told from a real change. An open table with its filter on and indexed by C_NOME gives
// "aberta|1|", the filter text, then "|C_NOME".
QString DBLookupCombo::assinaturaFonte() const
{
    if (!m_fonte)
        return QString();
    if (!m_fonte->active())
        return QStringLiteral("fechada");
    QString s = QStringLiteral("aberta");
    if (const auto* t = qobject_cast<const db::Table*>(m_fonte.data())) {
        s += QLatin1Char('|') + QString::number(t->filtered()) + QLatin1Char('|') + t->filter() + QLatin1Char('|')
            + t->indexFields().join(QLatin1Char(';'));
    } else if (const auto* q = qobject_cast<const db::Query*>(m_fonte.data())) {
        s += QLatin1Char('|') + q->sql();
    }
    return s;
}

void DBLookupCombo::aoMudarFonte()
{
    if (m_lendo || !m_fonte)
        return;
    if (m_fonte->editing()) {
        m_fonteEditando = true; // its records may change when the edit is posted
        return;
    }
    // After an edit the records may differ although the signature is the same, so m_fonteEditando
    // forces a read.
    if (!m_fonteEditando && assinaturaFonte() == m_assinatura)
        return; // the cursor only moved
    m_fonteEditando = false;
    m_sujo = true;
    // Read it once the source's own work is done, not in the middle of it;
    // whoever needs the entries before that reads them at once.
    if (!m_agendado) {
        // Several signals in a row share one queued read.
        m_agendado = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_agendado = false;
                garanteLista();
            },
            Qt::QueuedConnection);
    }
}

void DBLookupCombo::garanteLista() const
{
    // Const getters load the list on demand through this cast. During a read m_lendo blocks it, so
    // the scan cannot start itself again.
    if (m_sujo && !m_lendo)
        const_cast<DBLookupCombo*>(this)->carregaLista();
}

void DBLookupCombo::refreshList()
{
    m_sujo = true;
    carregaLista();
}

void DBLookupCombo::carregaLista()
{
    if (m_fonte && m_fonte->editing()) {
        // reading would end the source's edit: read it when the edit is over
        m_fonteEditando = true;
        return;
    }
    // Taken before clear(), so that the same key can be selected again in the new list, wherever
    // its entry now stands.
    const QString mostrada = m_link->bound() ? m_link->asString() : m_chaveSolta;
    m_lendo = true;
    clear();
    m_chaves.clear();
    m_textos.clear();
    if (m_fonte && m_fonte->active()) {
        const int ic = m_fonte->fieldIndex(m_chave);
        QList<int> il;
        for (const QString& c : m_campos)
            il << m_fonte->fieldIndex(c);
        // One unknown field name, in the key or the list fields, leaves the whole list empty.
        if (ic >= 0 && !il.contains(-1)) {
            const QVariant marca = m_fonte->bookmark();
            QStringList itens;
            try {
                for (m_fonte->first(); !m_fonte->eof(); m_fonte->next()) {
                    QStringList partes;
                    for (int i : il)
                        partes << m_fonte->field(i).displayText();
                    m_chaves << m_fonte->field(ic).asString();
                    m_textos << partes.value(0);
                    // With list fields holding "12" and "Ana" the entry reads "12 - Ana", while
                    // m_textos keeps just "12".
                    itens << partes.join(QStringLiteral(" - "));
                }
                if (marca.isValid())
                    m_fonte->gotoBookmark(marca);
            } catch (const db::DbError&) {
                // an unreadable source lists what was read
            }
            if (m_ordemPortugues) {
                // Sorts positions rather than texts, so that one order can be applied to all three
                // lists and key and entry stay paired. Texts B, A, C give the order 1, 0, 2; equal
                // texts keep the source's order.
                QList<int> ordem(m_chaves.size());
                std::iota(ordem.begin(), ordem.end(), 0);
                std::stable_sort(ordem.begin(), ordem.end(),
                                 [this](int a, int b) { return zentra::ordemPortugues(m_textos[a], m_textos[b]); });
                QStringList chaves, textos, linhas;
                for (int i : ordem) {
                    chaves << m_chaves[i];
                    textos << m_textos[i];
                    linhas << itens[i];
                }
                m_chaves = chaves;
                m_textos = textos;
                itens = linhas;
            }
            addItems(itens);
        }
    }
    // Recorded once the read is over, as the state later signals are compared with.
    m_assinatura = assinaturaFonte();
    m_sujo = false;
    m_fonteEditando = false;
    m_lendo = false;
    mostraChave(mostrada);
}

void DBLookupCombo::mostraChave(const QString& key)
{
    // An empty key selects nothing, even if a record has one; when several entries share a key the
    // first is shown.
    const int i = key.isEmpty() ? -1 : int(m_chaves.indexOf(key));
    setCurrentIndex(i);
}

void DBLookupCombo::mostrar()
{
    if (!m_link->bound())
        return;
    garanteLista();
    mostraChave(m_link->asString());
}

QString DBLookupCombo::keyValue() const
{
    garanteLista();
    // With no entry shown the index is -1, for which value() returns "".
    return m_chaves.value(currentIndex());
}

void DBLookupCombo::setKeyValue(const QString& key)
{
    // Stored before garanteLista(), because a load it triggers shows m_chaveSolta when unbound.
    m_chaveSolta = key;
    garanteLista();
    mostraChave(key);
}

QString DBLookupCombo::displayText() const
{
    garanteLista();
    return m_textos.value(currentIndex());
}

QStringList DBLookupCombo::keys() const
{
    garanteLista();
    return m_chaves;
}

void DBLookupCombo::showPopup()
{
    garanteLista();
    QComboBox::showPopup();
}

void DBLookupCombo::keyPressEvent(QKeyEvent* event)
{
    garanteLista();
    if (m_ordemPortugues && !isEditable() && m_busca.ehDigitacao(event->text(), event->modifiers())) {
        const int i = m_busca.procura(*this, event->text());
        if (i >= 0 && i != currentIndex()) {
            // setCurrentIndex() does not emit activated, so the choice is passed on by hand.
            // Typing that stays on the same entry writes nothing.
            setCurrentIndex(i);
            aoEscolher(i);
        }
        // Accepted even when nothing matches, so that QComboBox does not run its own search on the
        // same key.
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBLookupCombo::aoEscolher(int indice)
{
    const QString key = m_chaves.value(indice);
    if (m_link->bound()) {
        if (!m_link->editable()) {
            // The combo already shows the refused choice; this puts the field's entry back.
            mostrar();
            return;
        }
        m_link->writeString(key);
    } else {
        m_chaveSolta = key;
    }
    if (m_moveFonte && m_fonte && m_fonte->active() && !m_fonte->editing() && !key.isEmpty()) {
        // locate() moves the source's cursor, and the flag keeps aoMudarFonte() from reacting to
        // it. A failed move is ignored: the key is already stored and keyChosen still goes out.
        m_lendo = true;
        try {
            m_fonte->locate({m_chave}, {key});
        } catch (const db::DbError&) {
        }
        m_lendo = false;
    }
    emit keyChosen(key);
}

} // namespace zentra
