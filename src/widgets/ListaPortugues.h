#pragma once
#include <QComboBox>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace zentra {

// A text as a clerk compares it: accents and case left out ("São" is "sao").
QString dobraTexto(const QString& texto);
// Portuguese order: by the folded text, then as written ("Avila", "Ávila", "Bahia").
bool ordemPortugues(const QString& a, const QString& b);

// Type-ahead that ignores accents and case: letters typed within the
// keyboard interval add up, and the first entry whose text begins with them
// is the one found ("sao p" finds "São Paulo").
class BuscaDigitada {
public:
    // The index found for one more typed text in `textos`; -1 when none begins
    // with what was typed so far (the typing then starts over with `texto`).
    int procura(const QStringList& textos, const QString& texto);
    // The same over the entries of a list.
    int procura(const QComboBox& lista, const QString& texto);
    // Whether a key press is typing for the search (a blank counts only once
    // typing has begun: alone it opens a list).
    bool ehDigitacao(const QString& texto, Qt::KeyboardModifiers mods) const;

private:
    QString m_digitado;
    QElapsedTimer m_relogio;
};

// The same search while the list of `lista` is open: typing moves the
// highlighted entry, Enter chooses it. `ativa` says whether the search applies.
void instalaBuscaNaLista(QComboBox* lista, BuscaDigitada* busca, std::function<bool()> ativa = {});

// The set-up panel's lists of states and municipalities: entries in
// Portuguese order, found by typing without accents.
class ListaPortugues : public QComboBox {
public:
    explicit ListaPortugues(QWidget* parent = nullptr);
    // Replaces the entries (text, value) in Portuguese order; none chosen.
    void setItens(QList<QPair<QString, QString>> itens);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    BuscaDigitada m_busca;
};

} // namespace zentra
