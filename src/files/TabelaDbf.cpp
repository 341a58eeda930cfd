#include "files/TabelaDbf.h"

#include "files/TabelaParadox.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <shapefil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zentra::dbf {

ErroDbf::ErroDbf(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}

namespace {

// shapelib reports its failures through this hook; the reader turns the
// last one into the file's message.
thread_local QString t_erroShapelib;
void guardarErro(const char* mensagem) { t_erroShapelib = QString::fromLocal8Bit(mensagem); }

// The code page of a language driver id or a .cpg text.
int paginaDeclarada(const char* texto)
{
    if (!texto)
        return 1252;
    const QString t = QString::fromLatin1(texto).trimmed().toUpper();
    // "LDID/2" gives 850; "LDID/87", which Escritor writes, falls to the default 1252.
    if (t.startsWith(QLatin1String("LDID/"))) {
        switch (t.mid(5).toInt()) {
        case 1:
            return 437;
        case 2:
            return 850;
        case 100:
            return 852;
        case 101:
            return 866;
        default:
            return 1252;
        }
    }
    // Tested before the digits are picked out, which would make 8 of "UTF-8". A text such as
    // "CP850" goes on and gives 850.
    if (t.contains(QLatin1String("UTF-8")) || t.contains(QLatin1String("UTF8")))
        return 65001;
    bool ok = false;
    QString digitos = t;
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    const int n = digitos.toInt(&ok);
    return ok && n > 0 ? n : 1252;
}

} // namespace

struct Leitor::Dados {
    QString arquivo;
    DBFHandle h = nullptr;
    QList<Campo> campos;
    int pagina = 1252;
    int registros = 0;
    // Starts one before the first record, because proxima advances before it reads.
    int atual = -1;

    [[noreturn]] void danificada(const QString& motivo) const
    {
        throw ErroDbf(QStringLiteral("A tabela %1 está danificada: %2.").arg(QFileInfo(arquivo).fileName(), motivo));
    }
};

Leitor::Leitor(const QString& arquivo) : d(std::make_unique<Dados>())
{
    d->arquivo = arquivo;
    const QString nome = QFileInfo(arquivo).fileName();
    QFile f(arquivo);
    if (!f.exists())
        throw ErroDbf(QStringLiteral("O arquivo %1 não existe.").arg(nome));
    if (!f.open(QIODevice::ReadOnly))
        throw ErroDbf(QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(nome, f.errorString()));
    const qint64 tamanho = f.size();
    // the header's fixed part: version, date, records, header and record sizes
    const QByteArray cabeca = f.read(32);
    f.close();
    if (cabeca.size() < 32)
        throw ErroDbf(QStringLiteral("O arquivo %1 não é uma tabela dBASE.").arg(nome));
    // Goes through uchar because a plain char may be signed: 0xC8 must count as 200. Numbers are
    // stored low byte first, so bytes 44 01 at offset 8 make 0x0144, a header of 324 bytes.
    const auto u8 = [&](int i) { return quint32(uchar(cabeca[i])); };
    const quint32 registros = u8(4) | u8(5) << 8 | u8(6) << 16 | u8(7) << 24;
    const quint32 tamCabeca = u8(8) | u8(9) << 8;
    const quint32 tamRegistro = u8(10) | u8(11) << 8;
    if (tamCabeca < 33 || tamRegistro < 1 || tamCabeca > tamanho)
        throw ErroDbf(QStringLiteral("O arquivo %1 não é uma tabela dBASE.").arg(nome));
    // A header of 97 bytes and 10 records of 21 need 307 bytes: a file of 306 is refused, a longer
    // one passes. The sum is made in 64 bits so that a large record count cannot wrap.
    if (qint64(tamCabeca) + qint64(registros) * tamRegistro > tamanho)
        d->danificada(QStringLiteral("o arquivo termina antes do seu último registro"));

    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.Error = guardarErro;
    t_erroShapelib.clear();
    d->h = DBFOpenLL(QFile::encodeName(arquivo).constData(), "rb", &hooks);
    if (!d->h)
        throw ErroDbf(QStringLiteral("O arquivo %1 não é uma tabela dBASE%2.")
                          .arg(nome, t_erroShapelib.isEmpty() ? QString() : QStringLiteral(" (") + t_erroShapelib + ')'));
    d->registros = DBFGetRecordCount(d->h);
    d->pagina = paginaDeclarada(DBFGetCodePage(d->h));
    const int n = DBFGetFieldCount(d->h);
    int soma = 1; // the deletion mark
    for (int i = 0; i < n; ++i) {
        char nomeCampo[XBASE_FLDNAME_LEN_READ + 1] = {};
        int largura = 0, decimais = 0;
        DBFGetFieldInfo(d->h, i, nomeCampo, &largura, &decimais);
        Campo c;
        c.nome = QString::fromLatin1(nomeCampo).trimmed().toUpper();
        c.tipo = DBFGetNativeFieldType(d->h, i);
        c.largura = largura;
        soma += largura;
        d->campos << c;
    }
    // The widths plus the mark must equal the header's record size: fields of 8 and 12 make 21.
    // The handle is closed here because ~Leitor does not run when the constructor throws.
    if (n == 0 || soma != int(tamRegistro)) {
        DBFClose(d->h);
        d->h = nullptr;
        d->danificada(QStringLiteral("a descrição dos campos não confere com o tamanho dos registros"));
    }
}

Leitor::~Leitor()
{
    if (d->h)
        DBFClose(d->h);
}

QList<Campo> Leitor::campos() const { return d->campos; }

int Leitor::paginaDeCodigo() const { return d->pagina; }

bool Leitor::proxima(QVector<QVariant>* linha)
{
    while (++d->atual < d->registros) {
        t_erroShapelib.clear();
        if (!DBFReadTuple(d->h, d->atual))
            d->danificada(QStringLiteral("o registro %1 não pôde ser lido").arg(d->atual + 1));
        if (DBFIsRecordDeleted(d->h, d->atual))
            continue;
        linha->resize(d->campos.size());
        for (int i = 0; i < d->campos.size(); ++i) {
            const Campo& c = d->campos[i];
            const char* bruto = DBFReadStringAttribute(d->h, d->atual, i);
            if (!bruto)
                d->danificada(QStringLiteral("o registro %1 não pôde ser lido").arg(d->atual + 1));
            const int tamanho = int(qstrlen(bruto));
            QString t = d->pagina == 65001 ? QString::fromUtf8(bruto, tamanho)
                                           : paradox::decodificarPagina(d->pagina, bruto, tamanho);
            t = t.trimmed();
            QVariant& v = (*linha)[i];
            if (t.isEmpty() || ((c.tipo == 'N' || c.tipo == 'F') && DBFIsAttributeNULL(d->h, d->atual, i))) {
                v = QVariant(); // a number field's null is written as asterisks
            } else if (c.tipo == 'D') {
                const QDate data = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
                v = data.isValid() ? QVariant(data) : QVariant();
            } else {
                v = t;
            }
        }
        return true;
    }
    return false;
}

namespace {

// The file shapelib writes through. shapelib places each record with a seek
// and a write of its own, which the C library turns into a system call per
// record: here the writes that continue where the last one ended gather in
// one buffer, and only a write elsewhere (the header, at the close), a read
// or the close take it to the file.
struct ArquivoGravado {
    std::FILE* fp = nullptr;
    std::string buffer;
    SAOffset inicioBuffer = 0; // where the buffered bytes go in the file
    SAOffset pos = 0;
    bool falhou = false;

    SAOffset tamanhoArquivo = 0; // of the file, without the buffer

    SAOffset tamanho() const { return std::max<SAOffset>(tamanhoArquivo, inicioBuffer + buffer.size()); }

    bool descarregar()
    {
        if (buffer.empty())
            return !falhou;
        tamanhoArquivo = tamanho();
        if (std::fseek(fp, long(inicioBuffer), SEEK_SET) != 0
            || std::fwrite(buffer.data(), 1, buffer.size(), fp) != buffer.size())
            falhou = true;
        buffer.clear();
        return !falhou;
    }

    static ArquivoGravado* de(SAFile f) { return reinterpret_cast<ArquivoGravado*>(f); }

    static SAFile abrir(const char* nome, const char* modo)
    {
        std::FILE* fp = std::fopen(nome, modo);
        if (!fp)
            return nullptr;
        auto* a = new ArquivoGravado;
        a->fp = fp;
        if (std::fseek(fp, 0, SEEK_END) == 0)
            a->tamanhoArquivo = SAOffset(std::max(0L, std::ftell(fp)));
        return reinterpret_cast<SAFile>(a);
    }
    static SAOffset ler(void* p, SAOffset tamanho, SAOffset n, SAFile f)
    {
        ArquivoGravado* a = de(f);
        if (!a->descarregar() || std::fseek(a->fp, long(a->pos), SEEK_SET) != 0)
            return 0;
        const size_t lidos = std::fread(p, size_t(tamanho), size_t(n), a->fp);
        a->pos += SAOffset(lidos) * tamanho;
        return lidos;
    }
    static SAOffset gravar(void* p, SAOffset tamanho, SAOffset n, SAFile f)
    {
        ArquivoGravado* a = de(f);
        const size_t bytes = size_t(tamanho * n);
        // within the buffer or at its end (each record overwrites the end-of-file mark after the last)
        const bool noBuffer = a->pos >= a->inicioBuffer && a->pos <= a->inicioBuffer + a->buffer.size();
        if (!a->buffer.empty() && !noBuffer && !a->descarregar())
            return 0;
        if (a->buffer.empty())
            a->inicioBuffer = a->pos;
        const size_t dentro = size_t(a->pos - a->inicioBuffer);
        if (dentro + bytes > a->buffer.size())
            a->buffer.resize(dentro + bytes);
        std::memcpy(a->buffer.data() + dentro, p, bytes);
        a->pos += bytes;
        if (a->buffer.size() >= (1u << 20) && !a->descarregar())
            return 0;
        return n;
    }
    static SAOffset posicionar(SAFile f, SAOffset deslocamento, int origem)
    {
        ArquivoGravado* a = de(f);
        if (origem == SEEK_SET) {
            a->pos = deslocamento;
            return 0;
        }
        if (origem == SEEK_CUR) {
            a->pos += deslocamento;
            return 0;
        }
        // the end: the file's, or the buffer's when that goes past it
        a->pos = a->tamanho() + deslocamento;
        return 0;
    }
    static SAOffset posicao(SAFile f) { return de(f)->pos; }
    // shapelib asks for this after every record: the buffer stays (the close
    // takes it to the file, and a read goes after it).
    static int esvaziar(SAFile f) { return de(f)->falhou ? EOF : 0; }
    static int fechar(SAFile f)
    {
        ArquivoGravado* a = de(f);
        bool ok = a->descarregar();
        ok = std::fclose(a->fp) == 0 && ok;
        // the close's outcome outlives the handle: the writer asks for it
        t_falhaAoFechar = t_falhaAoFechar || !ok;
        delete a;
        return ok ? 0 : EOF;
    }
    static int apagar(const char* nome) { return std::remove(nome); }
    static double numero(const char* texto) { return std::atof(texto); }

    static thread_local bool t_falhaAoFechar;
};

thread_local bool ArquivoGravado::t_falhaAoFechar = false;

SAHooks ganchosDeGravacao()
{
    SAHooks g;
    SASetupDefaultHooks(&g);
    g.FOpen = &ArquivoGravado::abrir;
    g.FRead = &ArquivoGravado::ler;
    g.FWrite = &ArquivoGravado::gravar;
    g.FSeek = &ArquivoGravado::posicionar;
    g.FTell = &ArquivoGravado::posicao;
    g.FFlush = &ArquivoGravado::esvaziar;
    g.FClose = &ArquivoGravado::fechar;
    g.Remove = &ArquivoGravado::apagar;
    g.Error = &guardarErro;
    g.Atof = &ArquivoGravado::numero;
    return g;
}

} // namespace

struct Escritor::Dados {
    QString arquivo, provisorio;
    SAHooks ganchos = ganchosDeGravacao();
    DBFHandle h = nullptr;
    QList<Campo> campos;
    int linhas = 0;
    QByteArray texto; // a text value in the table's page, ended by a zero byte
};

Escritor::Escritor(const QString& arquivo, const QList<Campo>& campos) : d(std::make_unique<Dados>())
{
    d->arquivo = arquivo;
    d->campos = campos;
    // shapelib names the file with a lower-case ".dbf": it is made under a
    // name of its own and takes the one asked for when complete
    d->provisorio = arquivo + QStringLiteral(".novo.dbf");
    QFile::remove(d->provisorio);
    t_erroShapelib.clear();
    d->h = DBFCreateLL(QFile::encodeName(d->provisorio).constData(), "LDID/87", &d->ganchos);
    const QString nome = QFileInfo(arquivo).fileName();
    if (!d->h)
        throw ErroDbf(QStringLiteral("Não foi possível criar a tabela %1.").arg(nome));
    // the tables carry patient data: owner-only, as every file the program writes
    QFile::setPermissions(d->provisorio, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const Campo& c : campos)
        if (DBFAddNativeFieldType(d->h, c.nome.toLatin1().constData(), c.tipo, c.tipo == 'D' ? 8 : c.largura, 0) < 0)
            throw ErroDbf(QStringLiteral("Não foi possível criar o campo %1 da tabela %2.").arg(c.nome, nome));
}

Escritor::~Escritor()
{
    // An open handle means that fechar was not called: the provisional file goes, and a table
    // already under the final name stays as it was.
    if (d->h) {
        DBFClose(d->h);
        QFile::remove(d->provisorio);
    }
}

int Escritor::gravarCampo(int i, const QVariant& v)
{
    const Campo& c = d->campos[i];
    if (v.isNull() || !v.isValid())
        return DBFWriteNULLAttribute(d->h, d->linhas, i);
    if (c.tipo == 'D') {
        // as text shapelib would write a date as a number: the eight digits go as they are
        QByteArray oito = v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        if (oito.size() != 8)
            return DBFWriteNULLAttribute(d->h, d->linhas, i);
        return DBFWriteAttributeDirectly(d->h, d->linhas, i, oito.data());
    }
    if (c.tipo == 'N' || c.tipo == 'F') {
        // shapelib takes a number field's value as a double: given as text it
        // would read the text's bytes as one
        bool numero = false;
        const double x = v.toString().trimmed().toDouble(&numero);
        return numero ? DBFWriteDoubleAttribute(d->h, d->linhas, i, x) : DBFWriteNULLAttribute(d->h, d->linhas, i);
    }
    if (d->texto.size() < c.largura + 1)
        d->texto.resize(c.largura + 1);
    const QString texto = v.toString();
    d->texto[paradox::codificarPagina(1252, texto, d->texto.data(), c.largura)] = '\0';
    return DBFWriteStringAttribute(d->h, d->linhas, i, d->texto.constData());
}

void Escritor::acrescentar(const QVector<QVariant>& linha)
{
    static const QVariant nulo;
    for (int i = 0; i < d->campos.size(); ++i) {
        const int ok = gravarCampo(i, i < linha.size() ? linha.at(i) : nulo);
        if (!ok)
            throw ErroDbf(QStringLiteral("Não foi possível gravar o registro %1 da tabela %2.")
                              .arg(d->linhas + 1)
                              .arg(QFileInfo(d->arquivo).fileName()));
    }
    ++d->linhas;
}

void Escritor::acrescentar(const db::ValorBruto* valores, int n)
{
    using db::ValorBruto;
    for (int i = 0; i < d->campos.size(); ++i) {
        const Campo& c = d->campos[i];
        const ValorBruto nulo;
        const ValorBruto& v = i < n ? valores[i] : nulo;
        int ok = 1;
        if (v.tipo == ValorBruto::Tipo::Nulo) {
            ok = DBFWriteNULLAttribute(d->h, d->linhas, i);
        } else if (c.tipo == 'D' || c.tipo == 'N' || c.tipo == 'F' || v.tipo == ValorBruto::Tipo::Real
                   || (v.tipo == ValorBruto::Tipo::Texto
                       && std::any_of(v.utf8, v.utf8 + v.bytes, [](char ch) { return uchar(ch) >= 0x80; }))) {
            // the rare values, the dates and the numbers: as the QVariant of the driver would go
            QVariant x;
            if (v.tipo == ValorBruto::Tipo::Inteiro)
                x = qlonglong(v.inteiro);
            else if (v.tipo == ValorBruto::Tipo::Real)
                x = v.real;
            else
                x = QString::fromUtf8(v.utf8, v.bytes);
            if (c.tipo == 'D')
                x = QDate::fromString(x.toString().left(10), Qt::ISODate);
            ok = gravarCampo(i, x);
        } else {
            // plain ASCII text or an integer: its bytes, cut to the field
            QByteArray numero;
            const char* p = v.utf8;
            int bytes = v.bytes;
            if (v.tipo == ValorBruto::Tipo::Inteiro) {
                numero = QByteArray::number(v.inteiro);
                p = numero.constData();
                bytes = int(numero.size());
            }
            bytes = std::min(bytes, c.largura);
            if (d->texto.size() < bytes + 1)
                d->texto.resize(bytes + 1);
            std::memcpy(d->texto.data(), p, size_t(bytes));
            d->texto[bytes] = '\0';
            ok = DBFWriteStringAttribute(d->h, d->linhas, i, d->texto.constData());
        }
        if (!ok)
            throw ErroDbf(QStringLiteral("Não foi possível gravar o registro %1 da tabela %2.")
                              .arg(d->linhas + 1)
                              .arg(QFileInfo(d->arquivo).fileName()));
    }
    ++d->linhas;
}

void Escritor::fechar()
{
    if (!d->h)
        return;
    ArquivoGravado::t_falhaAoFechar = false;
    DBFClose(d->h);
    d->h = nullptr;
    const bool gravado = !ArquivoGravado::t_falhaAoFechar;
    QFile::remove(d->arquivo);
    if (!gravado || !QFile::rename(d->provisorio, d->arquivo)) {
        QFile::remove(d->provisorio);
        throw ErroDbf(QStringLiteral("Não foi possível gravar a tabela %1.").arg(QFileInfo(d->arquivo).fileName()));
    }
}

// Gives one name per input, in the same order, each cut to 10 characters and unique within the
// list. The earlier name keeps the plain form: "DescricaoLonga1" gives "DESCRICAOL", then
// "DescricaoLonga2" collides and gives "DESCRICA_1". The stem shrinks as the number grows (7
// letters before "_10"), which keeps the length within 10. Case does not distinguish names: "Nome"
// and "NOME" give "NOME" and "NOME_1".
QStringList nomesDbase(const QStringList& nomes)
{
    QStringList l;
    for (const QString& n : nomes) {
        QString curto = n.left(10).toUpper();
        for (int k = 1; l.contains(curto); ++k)
            curto = n.left(10 - 1 - int(QString::number(k).size())).toUpper() + QLatin1Char('_') + QString::number(k);
        l << curto;
    }
    return l;
}

} // namespace zentra::dbf
