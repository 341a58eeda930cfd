#pragma once
// dBASE files for the tests, written with shapelib as another system would
// write them.
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <shapefil.h>

namespace zentra::test {

struct CampoDbf {
    QString nome; // ten characters at most
    char tipo = 'C'; // C or D
    int largura = 1;
};

// Writes `linhas` (field name → value; a QDate for D fields; absent or null →
// blank) into a new file declaring the code page `pagina` ("LDID/87" is
// Windows-1252). Records listed in `apagadas` (indexes) are marked deleted.
// Texts are written in Latin-1. Answers false when the file could not be made.
inline bool escreverDbf(const QString& arquivo, const QList<CampoDbf>& campos, const QList<QVariantMap>& linhas,
                        const char* pagina = "LDID/87", const QList<int>& apagadas = {})
{
    // shapelib gives the file a lower-case ".dbf": it is written under a
    // name of its own and then takes the one asked for
    const QString provisorio = arquivo + QStringLiteral(".novo.dbf");
    DBFHandle h = DBFCreateEx(provisorio.toLocal8Bit().constData(), pagina);
    if (!h)
        return false;
    for (const CampoDbf& c : campos)
        if (DBFAddNativeFieldType(h, c.nome.toLatin1().constData(), c.tipo, c.tipo == 'D' ? 8 : c.largura, 0) < 0) {
            DBFClose(h);
            return false;
        }
    for (int i = 0; i < linhas.size(); ++i) {
        for (int k = 0; k < campos.size(); ++k) {
            const QVariant v = linhas[i].value(campos[k].nome);
            if (v.isNull() || !v.isValid()) {
                DBFWriteNULLAttribute(h, i, k);
                continue;
            }
            if (campos[k].tipo == 'D') {
                // shapelib writes a date given as text as a number: the eight digits go as they are
                QByteArray bytes = v.toDate().toString("yyyyMMdd").toLatin1();
                DBFWriteAttributeDirectly(h, i, k, bytes.data());
                continue;
            }
            DBFWriteStringAttribute(h, i, k, v.toString().toLatin1().constData());
        }
        if (apagadas.contains(i))
            DBFMarkRecordDeleted(h, i, 1);
    }
    DBFClose(h);
    QFile::remove(arquivo);
    return QFile::rename(provisorio, arquivo);
}

} // namespace zentra::test
