#pragma once
#include "data/Dataset.h"
#include "widgets/ListaPortugues.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>

namespace zentra {

class FieldLink;
class InputBlocker;

// A drop-down list over the records of a table or query (DBLUC_ controls):
// each entry shows the list fields of one record ("C_NOME", or several joined
// by " - ", as "C_US_UPS;C_US_NOME") and stands for the value of its key field.
// Bound to a field of another dataset, the list shows the entry whose key the
// field holds (none when no entry has it) and stores the key of the entry the
// user chooses; it cannot be changed unless that dataset is in edit or insert
// state. Unbound, keyValue() and setKeyValue() carry the key.
//
// The entries follow the source: its opening and closing, its filter and index
// (the data module's Filtra_Municipios, for one), and its records after an
// edit is posted are all picked up. After anything else that changes the
// source's rows (a range, writes through another object), call refreshList().
//
// In Portuguese order, typing letters finds the first entry whose text begins
// with them, accents and case aside ("sao p" finds "São Paulo"), and chooses it.
class DBLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget* parent = nullptr);

    void setListSource(db::Dataset* source, const QString& keyField, const QString& listFields);
    db::Dataset* listSource() const { return m_fonte; }
    QString keyField() const { return m_chave; }
    QStringList listFields() const { return m_campos; }

    void setDataSource(db::Dataset* dataset, const QString& field);
    db::Dataset* dataset() const;
    QString dataField() const;
    FieldLink* link() const { return m_link; }
    bool isReadOnly() const;

    // Entries in Portuguese order of their text (accents and case folded)
    // rather than in the source's order. On by default for the lists of states
    // and municipalities (a source over the tables Estado or Municip).
    void setOrdemPortugues(bool on);
    bool ordemPortugues() const { return m_ordemPortugues; }

    // Choosing an entry also moves the source's cursor to its record, so that
    // controls over the source show the chosen record.
    void setMovesSource(bool on) { m_moveFonte = on; }
    bool movesSource() const { return m_moveFonte; }

    // Key of the entry shown; "" when none is shown.
    QString keyValue() const;
    // Shows the entry with this key, or none; writes nothing.
    void setKeyValue(const QString& key);
    // The first list field of the entry shown; "" when none is shown (a
    // required list is empty when this is empty).
    QString displayText() const;

    // Reads the source's records again.
    void refreshList();
    // The keys of the entries, in the list's order.
    QStringList keys() const;

    void showPopup() override;

signals:
    // The user chose an entry (mouse, keyboard); the field, when bound, holds it already.
    void keyChosen(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void garanteLista() const;
    void carregaLista();
    void aoMudarFonte();
    QString assinaturaFonte() const;
    void mostrar();
    void aoEscolher(int indice);
    void mostraChave(const QString& key);

    FieldLink* m_link;
    InputBlocker* m_bloqueio;
    QPointer<db::Dataset> m_fonte;
    QString m_chave;
    QStringList m_campos;
    QStringList m_chaves;      // key of each entry
    QStringList m_textos;      // first list field of each entry
    QString m_assinatura;      // what the list was read under
    QString m_chaveSolta;      // key shown while unbound
    bool m_sujo = false;
    bool m_lendo = false;
    bool m_fonteEditando = false;
    bool m_agendado = false;
    bool m_moveFonte = false;
    bool m_ordemPortugues = false;
    BuscaDigitada m_busca; // typing finds an entry, accents and case aside
};

} // namespace zentra
