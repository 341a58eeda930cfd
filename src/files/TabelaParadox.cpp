/*
 * Writes and reads Paradox tables. The writer lets the library make the header but fills the data
 * blocks itself: each row is checked in full, placed in the block in memory, and that block goes
 * to the file once a further row needs a new one or the table is closed. The reader checks the
 * header and walks the chain of blocks while it is being constructed, then hands out one record
 * per call from the blocks it noted. Both sides share the code pages, the six-byte block header
 * and the stored form of dates and integers. A writer is constructed, given rows and closed with
 * fechar(), which reports a failure that the destructor would drop.
 */
#include "files/TabelaParadox.h"

#include <QBitArray>
#include <QDate>
#include <QFile>

#include <sys/stat.h>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QVarLengthArray>

// the library's header declares C functions without saying so
extern "C" {
#include <paradox.h>
// The library's block cipher of protected tables (both ways) and the key a
// password gives, exported by it but left out of its header.
long px_passwd_checksum(const char* senha);
// Called here with the same buffer as source and destination. `bloco` is the block's number in the
// file, and the same number has to be given for ciphering and deciphering.
void px_decrypt_db_block(unsigned char* origem, unsigned char* destino, unsigned long chave, unsigned long tamanho,
                         unsigned long bloco);
void px_encrypt_db_block(unsigned char* origem, unsigned char* destino, unsigned long chave, unsigned long tamanho,
                         unsigned long bloco);
// The library's writing of the header from its document, also exported.
int put_px_head(pxdoc_t* doc, pxhead_t* cabecalho, pxstream_t* fluxo);
}

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace zentra::paradox {

namespace {

// Field types of the format that this system reads.
constexpr int kAlpha = pxfAlpha;
constexpr int kData = pxfDate;
constexpr int kCurto = pxfShort;
constexpr int kLongo = pxfLong;
constexpr int kAutoInc = pxfAutoInc;

// A Paradox date counts days from 1 January of year 1 (day 1); a Julian day
// number is that count plus this.
constexpr qint64 kDesvioJuliano = 1721425;

// Three 16-bit numbers, low byte first, at 0, 2 and 4. The last one counts from the end of this
// header, so a block with one record holds 0 there and the reader takes a negative value as an
// empty block.
constexpr int kCabecalhoBloco = 6;    // next, previous, offset of the last record
// With the records that fit in one block, this sets the writer's limit of rows.
constexpr int kMaxBlocos = 65535;     // block numbers are 16-bit
constexpr int kMaxNomeCampo = 25;     // the format's limit for field names

QString nomeArquivo(const QString& caminho)
{
    return QFileInfo(caminho).fileName();
}

// Being [[noreturn]], it lets the checks below go straight on to use the value they have just
// tested.
[[noreturn]] void falhar(const QString& mensagem)
{
    throw ErroParadox(mensagem);
}

[[noreturn]] void danificada(const QString& arquivo, const QString& motivo)
{
    falhar(QStringLiteral("A tabela %1 está danificada: %2.").arg(nomeArquivo(arquivo), motivo));
}

[[noreturn]] void naoEhTabela(const QString& arquivo)
{
    falhar(QStringLiteral("O arquivo %1 não é uma tabela Paradox.").arg(nomeArquivo(arquivo)));
}

// ---------------------------------------------------------------------------
// Code pages: the upper half (0x80..0xFF) of each single-byte page, and the
// way back from a character to its byte.

struct PaginaDeCodigo {
    // Indexed by the byte less 0x80: the character of byte 0xE7 is at 0x67.
    std::array<char16_t, 128> alta {};
    // Holds the upper half alone; codificar() deals with ASCII before it looks here.
    QHash<char16_t, uchar> inversa;

    QString decodificar(const char* bytes, int n) const
    {
        // One byte gives one UTF-16 unit, so the final length is known and the text is filled in
        // place.
        QString s(n, Qt::Uninitialized);
        QChar* out = s.data();
        for (int i = 0; i < n; ++i) {
            // The cast matters where char is signed: without it a byte from 0x80 up would give a
            // negative index.
            const uchar b = uchar(bytes[i]);
            out[i] = b < 0x80 ? QChar(b) : QChar(alta[b - 0x80]);
        }
        return s;
    }

    // Characters the page lacks are written as '?'. Returns the bytes used.
    int codificar(const QString& texto, char* destino, int largura) const
    {
        // No zero byte is added and what lies past the returned count is left untouched. In page
        // 1252, "ação" with a width of 3 gives 61 E7 E3 and returns 3.
        int n = 0;
        for (qsizetype i = 0; i < texto.size() && n < largura; ++i) {
            const char16_t c = texto.at(i).unicode();
            // The low half is skipped while `c` keeps the high half, which has no byte in the
            // page, so the pair ends as a single '?' and takes one byte of the width.
            if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
                ++i; // one character outside the page: one '?'
            if (c < 0x80) {
                destino[n++] = char(c);
                continue;
            }
            const auto it = inversa.constFind(c);
            destino[n++] = it == inversa.constEnd() ? '?' : char(*it);
        }
        return n;
    }

    void indexar()
    {
        // Runs downwards because insert() replaces: when several bytes share a character, as the
        // ones read as U+FFFD do, the lowest byte is the one kept for writing.
        for (int i = 127; i >= 0; --i)
            inversa.insert(alta[i], uchar(0x80 + i));
    }
};

// Windows-1252: Latin-1 above 0xA0, typographic signs in 0x80..0x9F (the five
// bytes the page leaves undefined stand for themselves).
PaginaDeCodigo pagina1252()
{
    // Position 0 is byte 0x80, the euro sign U+20AC.
    static constexpr char16_t faixa80[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    PaginaDeCodigo p;
    for (int i = 0; i < 32; ++i)
        p.alta[i] = faixa80[i];
    // From 0xA0 up, byte and character have the same number: position 103 is byte 0xE7 and U+00E7.
    for (int i = 32; i < 128; ++i)
        p.alta[i] = char16_t(0x80 + i);
    // Has to follow the filling of `alta`, from which the way back is built.
    p.indexar();
    return p;
}

// The DOS pages come from the system's converter; a byte it cannot map
// reads as U+FFFD.
bool paginaPorIconv(int codigo, PaginaDeCodigo* p)
{
    // Two spellings are tried, "IBM850" and then "CP850" for page 850, since converters differ in
    // the names they know. False leaves `p` unfilled, and pagina() then chooses another page.
    const QByteArray nome = "IBM" + QByteArray::number(codigo);
    iconv_t cd = iconv_open("UTF-16LE", nome.constData());
    if (cd == iconv_t(-1)) {
        const QByteArray outro = "CP" + QByteArray::number(codigo);
        cd = iconv_open("UTF-16LE", outro.constData());
        if (cd == iconv_t(-1))
            return false;
    }
    // Each byte is converted by itself, so one that has no character costs that position alone.
    for (int i = 0; i < 128; ++i) {
        char entrada = char(0x80 + i);
        char saida[8] = {};
        char* pin = &entrada;
        char* pout = saida;
        size_t nin = 1;
        size_t nout = sizeof saida;
        // Puts the converter back in its initial state, so that a byte that failed does not affect
        // the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd, &pin, &nin, &pout, &nout);
        // Exactly two bytes, one UTF-16 unit, are accepted; an error or any other length becomes
        // U+FFFD. The unit is put together low byte first, as UTF-16LE has it: AC 20 gives 0x20AC
        // on any machine.
        if (r == size_t(-1) || sizeof saida - nout != 2)
            p->alta[i] = 0xFFFD;
        else
            p->alta[i] = char16_t(uchar(saida[0]) | (uchar(saida[1]) << 8));
    }
    iconv_close(cd);
    p->indexar();
    return true;
}

// The page of a table's header; an unknown or absent one (old tables
// declare none) reads as the DOS page 437.
const PaginaDeCodigo& pagina(int codigo)
{
    // The lock covers both the search and the building of a page. The reference returned outlives
    // it because pages are held by pointer, are not removed from the map and are not changed once
    // stored; the writer and the reader keep its address.
    static std::mutex trava;
    static std::map<int, std::unique_ptr<PaginaDeCodigo>> cache;
    std::lock_guard<std::mutex> guarda(trava);
    auto& lugar = cache[codigo];
    // A slot is filled on first use. If building the page throws, the slot stays empty and the
    // next call tries again.
    if (!lugar) {
        auto p = std::make_unique<PaginaDeCodigo>();
        // Page 1252 comes from the table above. A code of zero or less goes straight to 437,
        // another code tries its own page first, and 1252 is the last resort when the converter
        // does not offer 437 either.
        if (codigo == 1252)
            *p = pagina1252();
        else if ((codigo <= 0 || !paginaPorIconv(codigo, p.get())) && !paginaPorIconv(437, p.get()))
            *p = pagina1252();
        lugar = std::move(p);
    }
    return *lugar;
}

// ---------------------------------------------------------------------------
// Values as the format stores them: big-endian with the sign bit flipped,
// all zero bytes for blank.

// False when blank.
bool lerInteiro(const uchar* origem, int bytes, qint64* valor)
{
    // The bytes 80 00 00 05 become 5 when the sign bit is flipped; 7F FF FF FF becomes FF FF FF
    // FF, which is extended to -1. The callers pass 2 or 4 bytes; 8 would make the shifts by
    // `bits` undefined.
    quint64 bruto = 0;
    for (int i = 0; i < bytes; ++i)
        bruto = (bruto << 8) | origem[i];
    // Tested before the flip. A stored zero is 80 00 00 00 and so differs from a blank, while the
    // lowest value of the type has the blank's bytes and cannot be told from it.
    if (bruto == 0)
        return false;
    const int bits = 8 * bytes;
    bruto ^= quint64(1) << (bits - 1);
    // sign-extend
    if (bruto & (quint64(1) << (bits - 1)))
        bruto |= ~((quint64(1) << bits) - 1);
    *valor = qint64(bruto);
    return true;
}

// Numbers of the file header and of the block headers have the low byte first, unlike field
// values. Taking them byte by byte also allows odd offsets such as 0x21.
quint16 u16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
qint16 i16(const uchar* p) { return qint16(u16(p)); }
quint32 u32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }

// "yyyy-mm-dd" of a date of the years 1 to 9999, in the ten bytes of `destino`.
void escreverIso(const QDate& d, char* destino)
{
    // Years outside 0 to 9999 would give a first character that is no digit, so callers pass dates
    // already limited to that range.
    int a = 0, m = 0, dia = 0;
    d.getDate(&a, &m, &dia);
    const char t[10] = {char('0' + a / 1000), char('0' + a / 100 % 10), char('0' + a / 10 % 10),
                        char('0' + a % 10),   '-',
                        char('0' + m / 10),   char('0' + m % 10),
                        '-',                  char('0' + dia / 10),
                        char('0' + dia % 10)};
    // Exactly ten bytes and no ending zero: the caller has to carry the length.
    std::memcpy(destino, t, 10);
}

QString textoData(const QDate& d)
{
    char t[10];
    escreverIso(d, t);
    return QString::fromLatin1(t, 10);
}

// An alpha field's bytes up to its first NUL; `*semBrancos` takes their count
// without the trailing blanks (0: the field is blank).
int bytesAlpha(const uchar* p, int tamanho, int* semBrancos)
{
    // For "AB" followed by two blanks and zeros, it returns 4 and sets `*semBrancos` to 2. The
    // readers decode the 4 bytes, trailing blanks included, and use the other count just to
    // recognise a blank field.
    int n = 0;
    while (n < tamanho && p[n] != 0)
        ++n;
    int fim = n;
    while (fim > 0 && p[fim - 1] == ' ')
        --fim;
    *semBrancos = fim;
    return n;
}

// The date a date field holds. `*preenchido` false: the field is blank; an
// invalid date: its stored value is no date of the years 1 to 9999.
QDate dataDoCampo(const uchar* p, bool* preenchido)
{
    // Day 1 gives the Julian day 1721426, which is 1 January of year 1.
    qint64 dias = 0;
    *preenchido = lerInteiro(p, 4, &dias);
    if (!*preenchido)
        return {};
    // A stored count of zero or less is not a blank: `*preenchido` stays true with an invalid
    // date, which lets a caller tell a bad date from a missing one.
    const QDate data = dias > 0 ? QDate::fromJulianDay(dias + kDesvioJuliano) : QDate();
    return data.isValid() && data.year() <= 9999 ? data : QDate();
}

} // namespace

// The base class keeps the message as UTF-8 for what(); the QString is kept beside it so that it
// can be shown without converting back.
ErroParadox::ErroParadox(const QString& mensagem)
    : std::runtime_error(mensagem.toStdString())
    , m_mensagem(mensagem)
{
}

QList<Campo> camposDe(const db::TableDef& def)
{
    // A width is carried over for texts alone. Dates and integers get 0, as their size in the
    // record follows from the type.
    QList<Campo> campos;
    campos.reserve(def.fields.size());
    for (const db::FieldDef& f : def.fields)
        campos.append(Campo {f.name, f.type, f.type == db::FieldType::Alpha ? f.width : 0});
    return campos;
}

// ===========================================================================
// Escritor. The library makes the table's header (from its document, at the
// creation and once more at the close); the data blocks are laid out here, as
// the library lays them out when it appends records: blocks numbered from 1
// in the order of the file, each one linked to the one before and after it,
// its records packed from the start and the rest of it zero. A protected
// table's blocks are ciphered whole, each by its number.

struct Escritor::Dados {
    QString arquivo;
    QList<Campo> campos;
    // Where each field begins in the record. A text of 10, a date and an integer begin at 0, 10
    // and 14, in a record of 18 bytes.
    QVector<int> deslocamentos;
    QVector<char> tipos; // 'A', 'D', 'I' per field
    int tamanhoRegistro = 0;
    // Whole records per block, as a record is not split between two. In a block of 2048 bytes,
    // 2042 are left for records, enough for 113 of 18 bytes.
    int porBloco = 0;
    qint64 tamanhoBloco = 0;
    qint64 tamanhoCabecalho = 0;
    // The most rows the table can take before block numbers run out.
    qint64 capacidade = 0;
    qint64 linhas = 0;
    unsigned long chave = 0; // of a protected table's cipher; 0 when plain
    const PaginaDeCodigo* pagina = nullptr;
    // Closed by liberar(), either directly or through the library's stream, but not by both.
    FILE* fp = nullptr;
    // Null once the table is closed; acrescentar() takes that as the sign to refuse rows.
    pxdoc_t* doc = nullptr;
    // The last message of the library that was more than a warning.
    std::string ultimoErro;
    // The block being filled (number `blocoAtual`, from 1; 0 before the first
    // record) with `noBloco` records, and the one ciphered for the file.
    QByteArray bloco;
    // Ciphering is done on this copy, so `bloco` stays plain. It is given its size just for a
    // protected table.
    QByteArray cifrado;
    int blocoAtual = 0;
    int noBloco = 0;
    // Set when a block could not be written and not cleared again: later rows are refused, and
    // liberar() then leaves the last block and the header unwritten.
    bool falhou = false;

    // Static because the library calls it as a plain C function; `dados` is the pointer handed to
    // PX_new3, which leads back to this object.
    static void aoErro(pxdoc_t*, int nivel, const char* msg, void* dados)
    {
        if (nivel != PX_Warning && dados && msg)
            static_cast<Dados*>(dados)->ultimoErro = msg;
    }

    [[noreturn]] void erroGravacao(const QString& motivo) const
    {
        falhar(QStringLiteral("Não foi possível gravar a tabela %1: %2.").arg(nomeArquivo(arquivo), motivo));
    }

    QString motivoSistema() const
    {
        // The library's own message is preferred, being closer to the cause than errno.
        if (!ultimoErro.empty())
            return QString::fromLocal8Bit(ultimoErro.c_str());
        return qt_error_string(errno);
    }

    // The record of the next row, cleared: a new block is begun when the
    // current one is full (the full one goes to the file, linked to the new).
    char* proximoRegistro()
    {
        // True for the first record and when the block is full. A full block waits in memory until
        // another row arrives, because only then is it known whether it has a successor.
        if (blocoAtual == 0 || noBloco == porBloco) {
            if (blocoAtual > 0) {
                // The link must be in place and the block written before `blocoAtual` moves on,
                // since gravarBloco() takes both the position and the cipher's number from it.
                // Block 1, when full, is written with 2 as its next.
                poeU16(0, quint16(blocoAtual + 1));
                if (!gravarBloco())
                    erroGravacao(qt_error_string(errno));
            }
            ++blocoAtual;
            noBloco = 0;
            // Removes the previous block's records. Because zeros also mean blank, acrescentar()
            // can simply skip empty fields and short texts need no filling.
            std::memset(bloco.data(), 0, size_t(tamanhoBloco));
            // The first block gets 0, meaning that none comes before it.
            poeU16(2, quint16(blocoAtual - 1));
        }
        // `noBloco` is not advanced here: until registroFeito() is called, the same record would
        // be given again.
        char* reg = bloco.data() + kCabecalhoBloco + qsizetype(noBloco) * tamanhoRegistro;
        return reg;
    }

    // The row written into the record proximoRegistro() gave is kept.
    void registroFeito()
    {
        ++noBloco;
        // Keeps the block header true after each row, so the block can be written at any time
        // between rows. Three records of 18 bytes give 36, from which the reader gets 36 / 18 + 1
        // = 3.
        poeU16(4, quint16((noBloco - 1) * tamanhoRegistro));
        ++linhas;
    }

    void poeU16(int pos, quint16 v)
    {
        // Low byte first: 258 is stored as 02 01.
        bloco[pos] = char(v & 0xFF);
        bloco[pos + 1] = char(v >> 8);
    }

    bool gravarBloco()
    {
        const char* dados = bloco.constData();
        // The block's number takes part in the cipher, so it must be the number that also gives
        // the position below.
        if (chave) {
            std::memcpy(cifrado.data(), bloco.constData(), size_t(tamanhoBloco));
            auto* p = reinterpret_cast<unsigned char*>(cifrado.data());
            px_encrypt_db_block(p, p, chave, static_cast<unsigned long>(tamanhoBloco),
                                static_cast<unsigned long>(blocoAtual));
            dados = cifrado.constData();
        }
        // Blocks follow the header without gaps. With a header of 2048 bytes and blocks of 2048,
        // block 3 begins at 2048 + 2 * 2048 = 6144.
        const qint64 posicao = tamanhoCabecalho + qint64(blocoAtual - 1) * tamanhoBloco;
        if (std::fseek(fp, long(posicao), SEEK_SET) != 0
            || std::fwrite(dados, 1, size_t(tamanhoBloco), fp) != size_t(tamanhoBloco)) {
            falhou = true;
            return false;
        }
        return true;
    }

    // Writes the last block and the header, releases the library's document
    // and the file; true when every byte reached the file.
    bool liberar()
    {
        // May be called more than once: with the document and the file gone, it just repeats
        // whether a block had failed. The constructor's error paths, fechar() and the destructor
        // all end here.
        bool ok = !falhou;
        if (doc) {
            if (ok && blocoAtual > 0) {
                // No block follows the last one, and a next of 0 is what ends the reader's walk.
                poeU16(0, 0);
                ok = gravarBloco();
            }
            // The counts go into the header after the last block has been written, and just if
            // that worked. A table without rows keeps the header made at its creation.
            if (ok && linhas > 0) {
                pxhead_t* h = doc->px_head;
                h->px_numrecords = int(linhas);
                h->px_fileblocks = blocoAtual;
                h->px_firstblock = 1;
                h->px_lastblock = blocoAtual;
                ok = put_px_head(doc, h, doc->px_stream) >= 0;
            }
            // The flush stands first in the condition so that it is done even after an earlier
            // failure, and it comes before the release because PX_delete returns nothing that
            // would tell of a lost byte.
            if (fp)
                ok = std::fflush(fp) == 0 && !std::ferror(fp) && ok;
            if (doc->px_stream && fp) {
                // the library closes the file with its stream
                doc->px_stream->close = px_true;
                // From here the file belongs to the stream; forgetting it keeps the branch below
                // from closing it a second time.
                fp = nullptr;
            }
            PX_delete(doc);
            doc = nullptr;
        }
        // Reached with a file when there is no document or the document has no stream yet.
        if (fp) {
            if (std::fclose(fp) != 0)
                ok = false;
            fp = nullptr;
        }
        return ok;
    }
};

// The fields are checked before the file is opened, because opening it empties an existing one: a
// refused list of fields leaves the old table intact. After that, each failure calls liberar()
// before it throws, since the destructor does not run for an object whose constructor did not
// finish.
Escritor::Escritor(const QString& arquivo, const QList<Campo>& campos, const QString& senha, int codigoPagina)
    : d(std::make_unique<Dados>())
{
    d->arquivo = arquivo;
    d->campos = campos;
    d->pagina = &pagina(codigoPagina);

    if (campos.isEmpty())
        d->erroGravacao(QStringLiteral("a tabela não tem campos"));
    if (campos.size() > 255)
        d->erroGravacao(QStringLiteral("a tabela tem mais de 255 campos"));

    QStringList vistos;
    int tamanho = 0;
    for (const Campo& c : campos) {
        bool asciiSimples = !c.nome.isEmpty() && c.nome.size() <= kMaxNomeCampo;
        // Accepts 0x21 to 0x7E, so blanks and accents are refused and the later conversion to
        // Latin-1 loses nothing.
        for (QChar ch : c.nome)
            asciiSimples = asciiSimples && ch.unicode() > 0x20 && ch.unicode() < 0x7F;
        if (!asciiSimples)
            d->erroGravacao(QStringLiteral("o nome de campo \"%1\" não é aceito").arg(c.nome));
        // Upper and lower case count as equal, as they do in posicoes(), which would find just the
        // first of the two.
        if (vistos.contains(c.nome, Qt::CaseInsensitive))
            d->erroGravacao(QStringLiteral("o campo %1 aparece duas vezes").arg(c.nome));
        vistos.append(c.nome);
        // Taken before the field's own size is added, so it is the sum of the sizes before it.
        d->deslocamentos.append(tamanho);
        switch (c.tipo) {
        case db::FieldType::Alpha:
            if (c.largura < 1 || c.largura > 255)
                d->erroGravacao(QStringLiteral("o campo %1 tem largura %2, fora de 1 a 255").arg(c.nome).arg(c.largura));
            tamanho += c.largura;
            d->tipos.append('A');
            break;
        case db::FieldType::Date:
            tamanho += 4;
            d->tipos.append('D');
            break;
        case db::FieldType::Integer:
            tamanho += 4;
            d->tipos.append('I');
            break;
        }
    }
    d->tamanhoRegistro = tamanho;

    // Empties the file if it exists.
    d->fp = std::fopen(QFile::encodeName(arquivo).constData(), "w+b");
    if (!d->fp)
        d->erroGravacao(qt_error_string(errno));
    // package tables carry patient data: owner-only, as every file the program writes
    ::fchmod(::fileno(d->fp), S_IRUSR | S_IWUSR);

    // The last argument comes back to aoErro() as `dados`. It is the address of the Dados object,
    // which does not change if the Escritor's own pointer is handed on.
    d->doc = PX_new3(&Dados::aoErro, nullptr, nullptr, nullptr, d.get());
    if (!d->doc) {
        d->liberar();
        d->erroGravacao(QStringLiteral("memória insuficiente"));
    }

    // The library takes over the field list (freed with its document).
    auto* lista = static_cast<pxfield_t*>(std::calloc(size_t(campos.size()), sizeof(pxfield_t)));
    if (!lista) {
        d->liberar();
        d->erroGravacao(QStringLiteral("memória insuficiente"));
    }
    for (int i = 0; i < campos.size(); ++i) {
        const Campo& c = campos.at(i);
        // Each name is a separate allocation, as the list's release frees them one by one.
        lista[i].px_fname = ::strdup(c.nome.toLatin1().constData());
        switch (c.tipo) {
        case db::FieldType::Alpha:
            lista[i].px_ftype = pxfAlpha;
            lista[i].px_flen = c.largura;
            break;
        case db::FieldType::Date:
            lista[i].px_ftype = pxfDate;
            lista[i].px_flen = 4;
            break;
        case db::FieldType::Integer:
            lista[i].px_ftype = pxfLong;
            lista[i].px_flen = 4;
            break;
        }
        lista[i].px_fdc = 0;
    }

    // Success passes both the list and its names to the document, so they are freed here on
    // failure alone.
    if (PX_create_fp(d->doc, lista, int(campos.size()), d->fp, pxfFileTypNonIndexDB) < 0) {
        // the header was never taken: the list is still ours
        for (int i = 0; i < campos.size(); ++i)
            std::free(lista[i].px_fname);
        std::free(lista);
        // Read before liberar(), whose flushing and closing may change errno.
        const QString motivo = d->motivoSistema();
        d->liberar();
        d->erroGravacao(motivo);
    }

    if (!senha.isEmpty()) {
        // a protected table: the header carries the password's key, the blocks are ciphered by it
        const QByteArray s = senha.toLatin1();
        if (PX_set_parameter(d->doc, "password", s.constData()) < 0) {
            const QString motivo = d->motivoSistema();
            d->liberar();
            d->erroGravacao(motivo);
        }
        // The key exists in the header once the password has been set, so it is taken after that
        // call. It has to be known before the first block is written.
        d->chave = static_cast<unsigned long>(d->doc->px_head->px_encryption);
    }

    // The name inside the header: the file's own name, within the format's room.
    QByteArray nomeTabela(qMin<qsizetype>(nomeArquivo(arquivo).size(), 64), '\0');
    // Cut to the bytes really used, since a character made of a surrogate pair takes two units of
    // the name but gives one '?'. QByteArray keeps the ending zero that the library's text
    // parameter needs.
    nomeTabela.truncate(d->pagina->codificar(nomeArquivo(arquivo), nomeTabela.data(), int(nomeTabela.size())));
    if (PX_set_parameter(d->doc, "tablename", nomeTabela.constData()) < 0
        || PX_set_value(d->doc, "codepage", float(codigoPagina)) < 0) {
        const QString motivo = d->motivoSistema();
        d->liberar();
        d->erroGravacao(motivo);
    }

    // Header and block sizes are taken from the library's header, so that the blocks written here
    // begin where that header says they do.
    d->tamanhoCabecalho = d->doc->px_head->px_headersize;
    // The header gives the block size in units of 1024 bytes: 2 means 2048.
    d->tamanhoBloco = qint64(d->doc->px_head->px_maxtablesize) * 0x400;
    d->porBloco = int((d->tamanhoBloco - kCabecalhoBloco) / tamanho);
    // Also keeps `porBloco` from being zero, with which proximoRegistro() would hand out room
    // beyond the block's end.
    if (d->porBloco < 1) {
        d->liberar();
        d->erroGravacao(QStringLiteral("o registro de %1 bytes não cabe num bloco").arg(tamanho));
    }
    d->capacidade = qint64(d->porBloco) * kMaxBlocos;
    d->bloco = QByteArray(d->tamanhoBloco, '\0');
    if (d->chave)
        d->cifrado = QByteArray(d->tamanhoBloco, '\0');
}

Escritor::~Escritor()
{
    // The result is dropped, as a destructor must not throw. Whoever needs to know that the table
    // is complete calls fechar() first.
    if (d)
        d->liberar();
}

namespace {

// A long integer field (a date's day count too), as the format stores it.
void poeLongo(char* destino, qint32 n)
{
    // The reverse of lerInteiro() for four bytes: 5 becomes 80 00 00 05 and -1 becomes 7F FF FF
    // FF. INT_MIN would become four zeros, which is a blank, so acrescentar() refuses it.
    const quint32 u = quint32(n) ^ 0x80000000u;
    destino[0] = char(u >> 24);
    destino[1] = char(u >> 16);
    destino[2] = char(u >> 8);
    destino[3] = char(u);
}

// "yyyy-mm-dd" at the start of a text: its date, or an invalid one.
template<typename Texto>
QDate dataDoTexto(Texto s)
{
    // The QChar wrapping lets the same code serve a QString, a view of one and a Latin-1 view.
    while (!s.isEmpty() && QChar(s.front()).isSpace())
        s = s.mid(1);
    // The length is tested first, which makes the fixed positions below valid. What follows the
    // tenth character is ignored: "2024-03-05T10:20" gives 5 March 2024.
    if (s.size() < 10 || QChar(s[4]) != u'-' || QChar(s[7]) != u'-')
        return {};
    // Accepts the digits 0 to 9 alone, so a sign or a blank inside a number makes the date
    // invalid.
    auto digitos = [&](int de, int n, int* v) {
        int r = 0;
        for (int i = de; i < de + n; ++i) {
            const char16_t c = QChar(s[i]).unicode();
            if (c < u'0' || c > u'9')
                return false;
            r = r * 10 + (c - u'0');
        }
        *v = r;
        return true;
    };
    int a = 0, m = 0, dia = 0;
    if (!digitos(0, 4, &a) || !digitos(5, 2, &m) || !digitos(8, 2, &dia))
        return {};
    // A day that does not exist, such as 2024-02-30, gives an invalid date, and acrescentar()
    // stores a blank for it.
    return QDate(a, m, dia);
}

} // namespace

void Escritor::acrescentar(const QVector<QVariant>& linha)
{
    // Covers a table closed by fechar(); without the document there is no file to receive the
    // block.
    if (!d->doc)
        d->erroGravacao(QStringLiteral("a tabela já foi fechada"));
    if (linha.size() != d->campos.size())
        d->erroGravacao(QStringLiteral("a linha tem %1 valores para %2 campos").arg(linha.size()).arg(d->campos.size()));
    // Past this point the next block would need a number above 65535, which the 16-bit links
    // cannot hold.
    if (d->linhas >= d->capacidade)
        d->erroGravacao(QStringLiteral("a tabela chegou ao limite de %1 linhas").arg(d->capacidade));
    if (d->falhou)
        d->erroGravacao(qt_error_string(errno));

    // The values are checked before the record is taken: a refused row leaves the table as it was.
    QVarLengthArray<qint32, 64> numeros(linha.size());
    // True for a field that is to stay blank; the second pass skips it and leaves the zeros of the
    // cleared block.
    QVarLengthArray<bool, 64> vazios(linha.size());
    for (int i = 0; i < linha.size(); ++i) {
        const QVariant& v = linha.at(i);
        vazios[i] = v.isNull();
        if (vazios[i])
            continue;
        switch (d->tipos.at(i)) {
        case 'A':
            break;
        case 'D': {
            QDate data;
            // The stored type is asked first so that a text can be read through a view, without a
            // copy for each value.
            const int tipo = v.metaType().id();
            if (tipo == QMetaType::QString)
                data = dataDoTexto(QStringView(*static_cast<const QString*>(v.constData())));
            else if (tipo == QMetaType::QDate)
                data = v.toDate();
            else if (tipo == QMetaType::QDateTime)
                data = v.toDateTime().date();
            else
                data = dataDoTexto(v.toString());
            // A text that is no date is stored as blank, not refused, unlike a bad integer. Dates
            // before year 1 are blank too, since their count would be zero or negative.
            vazios[i] = !data.isValid() || data.year() < 1;
            // 1 January 2000 is the Julian day 2451545 and is stored as day 730120.
            if (!vazios[i])
                numeros[i] = qint32(data.toJulianDay() - kDesvioJuliano);
            break;
        }
        case 'I': {
            const Campo& c = d->campos.at(i);
            const bool texto = v.metaType().id() == QMetaType::QString;
            // A text of nothing but blanks stands for an absent number, so it must be caught
            // before the conversion, which would refuse it.
            if (texto && v.toString().trimmed().isEmpty()) {
                vazios[i] = true;
                break;
            }
            bool ok = false;
            const qlonglong n = texto ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
            if (!ok)
                d->erroGravacao(QStringLiteral("o valor \"%1\" do campo %2 não é um número inteiro").arg(v.toString(), c.nome));
            // INT_MIN is left out as well, because its stored form is that of a blank and the
            // value would be lost.
            if (n <= INT_MIN || n > INT_MAX)
                d->erroGravacao(QStringLiteral("o valor %1 do campo %2 não cabe no campo").arg(n).arg(c.nome));
            numeros[i] = qint32(n);
            break;
        }
        }
    }

    // From here on nothing refuses the row because of its values. This call may write the full
    // block before it.
    char* reg = d->proximoRegistro();
    for (int i = 0; i < linha.size(); ++i) {
        if (vazios[i])
            continue;
        char* destino = reg + d->deslocamentos.at(i);
        // A text shorter than its field is followed by the block's zeros, where bytesAlpha() stops
        // when it is read; codificar() does not write past the width.
        if (d->tipos.at(i) == 'A') {
            const QVariant& v = linha.at(i);
            const int largura = d->campos.at(i).largura;
            if (v.metaType().id() == QMetaType::QString)
                d->pagina->codificar(db::fitToWidth(*static_cast<const QString*>(v.constData()), largura), destino, largura);
            else
                d->pagina->codificar(db::fitToWidth(v.toString(), largura), destino, largura);
        } else {
            poeLongo(destino, numeros[i]);
        }
    }
    // Without this the row would not be counted and the next one would take its place.
    d->registroFeito();
}

namespace {

// The value an engine gave as the QVariant its driver would have made.
QVariant comoVariant(const db::ValorBruto& v)
{
    // A text leaves the switch for the return at the end, where it is read by its length, so it
    // needs no ending zero.
    switch (v.tipo) {
    case db::ValorBruto::Tipo::Nulo:
        return {};
    case db::ValorBruto::Tipo::Inteiro:
        return qlonglong(v.inteiro);
    case db::ValorBruto::Tipo::Real:
        return v.real;
    case db::ValorBruto::Tipo::Texto:
        break;
    }
    return QString::fromUtf8(v.utf8, v.bytes);
}

bool soAscii(const char* p, int n)
{
    // A byte below 0x80 is the same character in UTF-8 and in the pages used here, so such a text
    // can be copied without decoding. An empty text passes.
    for (int i = 0; i < n; ++i)
        if (uchar(p[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

void Escritor::acrescentar(const db::ValorBruto* valores, int n)
{
    if (!d->doc)
        d->erroGravacao(QStringLiteral("a tabela já foi fechada"));
    if (n != d->campos.size())
        d->erroGravacao(QStringLiteral("a linha tem %1 valores para %2 campos").arg(n).arg(d->campos.size()));
    // Texts of plain ASCII (nearly all) are copied as they are; anything
    // else takes the way of a QVariant, whose rules are the same.
    bool simples = true;
    // Stops at the first value that needs conversion, and then the whole row takes the slower way.
    for (int i = 0; simples && i < n; ++i) {
        const db::ValorBruto& v = valores[i];
        switch (v.tipo) {
        case db::ValorBruto::Tipo::Nulo:
            break;
        // An integer meant for a text or date field has to become text first, which the QVariant
        // way does.
        case db::ValorBruto::Tipo::Inteiro:
            simples = d->tipos.at(i) == 'I';
            break;
        case db::ValorBruto::Tipo::Real:
            simples = false;
            break;
        case db::ValorBruto::Tipo::Texto:
            // A text in an integer field has to be parsed and possibly refused, so it does not
            // count as simple.
            simples = d->tipos.at(i) != 'I' && soAscii(v.utf8, v.bytes);
            break;
        }
    }
    // The other overload makes its own checks of room and of earlier failures, so nothing is left
    // to do after it.
    if (!simples) {
        QVector<QVariant> linha(n);
        for (int i = 0; i < n; ++i)
            linha[i] = comoVariant(valores[i]);
        acrescentar(linha);
        return;
    }
    if (d->linhas >= d->capacidade)
        d->erroGravacao(QStringLiteral("a tabela chegou ao limite de %1 linhas").arg(d->capacidade));
    if (d->falhou)
        d->erroGravacao(qt_error_string(errno));

    // As in the other overload, all values are checked and converted before a record is taken.
    QVarLengthArray<qint32, 64> numeros(n);
    QVarLengthArray<bool, 64> vazios(n);
    for (int i = 0; i < n; ++i) {
        const db::ValorBruto& v = valores[i];
        vazios[i] = v.tipo == db::ValorBruto::Tipo::Nulo;
        if (vazios[i])
            continue;
        switch (d->tipos.at(i)) {
        case 'A':
            vazios[i] = v.bytes == 0;
            break;
        case 'D': {
            // The text is known to be ASCII by now, so reading it as Latin-1 gives the same
            // characters.
            const QDate data = dataDoTexto(QLatin1StringView(v.utf8, v.bytes));
            vazios[i] = !data.isValid() || data.year() < 1;
            if (!vazios[i])
                numeros[i] = qint32(data.toJulianDay() - kDesvioJuliano);
            break;
        }
        // `inteiro` can be read without asking the type: another kind of value in this field would
        // have sent the row the other way.
        case 'I':
            if (v.inteiro <= INT_MIN || v.inteiro > INT_MAX)
                d->erroGravacao(QStringLiteral("o valor %1 do campo %2 não cabe no campo").arg(v.inteiro).arg(d->campos.at(i).nome));
            numeros[i] = qint32(v.inteiro);
            break;
        }
    }

    char* reg = d->proximoRegistro();
    for (int i = 0; i < n; ++i) {
        if (vazios[i])
            continue;
        char* destino = reg + d->deslocamentos.at(i);
        // With ASCII one byte is one character, so cutting at the width in bytes cuts at the same
        // number of characters.
        if (d->tipos.at(i) == 'A')
            std::memcpy(destino, valores[i].utf8, size_t(qMin(valores[i].bytes, d->campos.at(i).largura)));
        else
            poeLongo(destino, numeros[i]);
    }
    d->registroFeito();
}

void Escritor::fechar()
{
    // A second call does nothing, so closing again is no error.
    if (!d->doc && !d->fp)
        return;
    // Cleared so that a cause left by some earlier call is not reported; when it is still zero
    // after a failure, a general message is used.
    errno = 0;
    if (!d->liberar())
        d->erroGravacao(errno ? qt_error_string(errno) : QStringLiteral("erro de gravação"));
}
qint64 Escritor::linhas() const
{
    // Still answers after fechar(), as the count is kept apart from the document.
    return d->linhas;
}

// ===========================================================================
// Leitor. The file is read here, not through the library: every count and
// offset in the header and in the blocks is checked against the file before
// a byte is taken from it.

namespace {

// Keeps what Campo drops: short, long and autoincrement all become Integer there, but decoding
// needs the stored size and the offset.
struct CampoLido {
    QString nome;
    int tipo = 0;      // the format's type code
    int tamanho = 0;   // bytes in the record
    int deslocamento = 0;
};

// Gives two ways to reach the records: `posicao` goes straight to them in a plain table, while
// `numero` finds and deciphers the whole block in a protected one.
struct Bloco {
    qint64 posicao = 0; // of its first record
    int registros = 0;
    int numero = 0;     // in the file, from 1
};

} // namespace

struct Leitor::Dados {
    QString arquivo;
    QFile f;
    QList<CampoLido> campos;
    // Same order and count as `campos`, so an index into one is valid for the other.
    QList<Campo> publicos;
    const PaginaDeCodigo* pagina = nullptr;
    int tamanhoRegistro = 0;
    qint64 linhas = 0;
    int codigoPagina = 0;
    quint32 chave = 0;        // of a protected table's cipher; 0 when plain
    qint64 tamanhoBloco = 0;
    qint64 inicioBlocos = 0;  // the header's size
    // In the order of the links, which need not be that of the file, and without empty blocks.
    QList<Bloco> blocos;
    // -1 until the first record is asked for.
    int blocoAtual = -1;
    int registroNoBloco = 0;
    // The current block's records without the block header. Pointers given by proximoRegistro()
    // lead into it and last until the next block is read.
    QByteArray dadosBloco;

    const uchar* proximoRegistro();
};

// A whole block of a protected table, deciphered.
QByteArray blocoDecifrado(QFile& f, qint64 inicio, qint64 tamanho, int numero, quint32 chave)
{
    // An empty result means failure, which callers can tell apart because `tamanho` is never zero
    // for an accepted block size.
    if (!f.seek(inicio))
        return {};
    // The block is ciphered as a whole, so part of it is of no use and a short read counts as a
    // failure.
    QByteArray b = f.read(tamanho);
    if (b.size() != tamanho)
        return {};
    auto* p = reinterpret_cast<unsigned char*>(b.data());
    px_decrypt_db_block(p, p, chave, static_cast<unsigned long>(tamanho), static_cast<unsigned long>(numero));
    return b;
}

// The checks build on each other: each size is tested before it is used as an offset, a divisor or
// a count. Once this returns, the fields fit the record, the records fit their blocks and the
// chain has an end, and the reading methods rely on that.
Leitor::Leitor(const QString& arquivo, const QString& senha)
    : d(std::make_unique<Dados>())
{
    d->arquivo = arquivo;
    d->f.setFileName(arquivo);
    if (!d->f.open(QIODevice::ReadOnly))
        falhar(QStringLiteral("Não foi possível abrir a tabela %1: %2.").arg(nomeArquivo(arquivo), d->f.errorString()));
    const qint64 tamanhoArquivo = d->f.size();

    // The fixed part of the header.
    constexpr int kFixo = 0x58;
    if (tamanhoArquivo < kFixo)
        naoEhTabela(arquivo);
    const QByteArray fixo = d->f.read(kFixo);
    if (fixo.size() != kFixo)
        naoEhTabela(arquivo);
    const auto* h = reinterpret_cast<const uchar*>(fixo.constData());

    const int tamanhoRegistro = u16(h + 0x00);
    const int tamanhoCabecalho = u16(h + 0x02);
    const int tipoArquivo = h[0x04];
    const int kbPorBloco = h[0x05];
    // Read as signed, so a count of 0x80000000 or more becomes negative and is refused when it is
    // compared with the blocks.
    const qint64 registros = qint32(u32(h + 0x06));
    const int blocosNoArquivo = u16(h + 0x0C);
    const int primeiroBloco = u16(h + 0x0E);
    const int numCampos = i16(h + 0x21);
    const quint32 cifra1 = u32(h + 0x25);
    const int versao = h[0x39];

    // A data table (keyed or not) of a known version and block size.
    const bool blocoValido = kbPorBloco == 1 || kbPorBloco == 2 || kbPorBloco == 3 || kbPorBloco == 4
        || kbPorBloco == 8 || kbPorBloco == 16 || kbPorBloco == 32;
    // A file that fails here is called no Paradox table; after this test, contradictions are
    // reported as damage.
    if ((tipoArquivo != pxfFileTypIndexDB && tipoArquivo != pxfFileTypNonIndexDB) || versao < 3 || versao > 12
        || !blocoValido)
        naoEhTabela(arquivo);

    // The record size is a divisor further down.
    if (tamanhoRegistro == 0)
        danificada(arquivo, QStringLiteral("o tamanho do registro é zero"));
    if (numCampos < 1 || numCampos > 255)
        danificada(arquivo, QStringLiteral("o cabeçalho indica %1 campos").arg(numCampos));
    // From version 5 the header has a further part, which moves the field descriptions from 0x58
    // to 0x78 and holds the code page.
    const bool temCabecalhoDados = versao >= 5;
    const int inicioCampos = temCabecalhoDados ? 0x78 : 0x58;
    const int tamanhoNomeTabela = versao >= 12 ? 261 : 79;
    // field info, the table name pointer, the field name pointers, the table name
    const int inicioNomes = inicioCampos + numCampos * 2 + 4 + numCampos * 4 + tamanhoNomeTabela;
    // A table of version 12 with 3 fields has its names at 120 + 6 + 4 + 12 + 261 = 403. One more
    // byte for each name, at least its ending zero, makes 406 the least the header can have.
    if (tamanhoCabecalho < inicioNomes + numCampos)
        danificada(arquivo, QStringLiteral("o cabeçalho tem %1 bytes, menos do que a descrição dos campos ocupa")
                                .arg(tamanhoCabecalho));
    if (tamanhoCabecalho > tamanhoArquivo)
        danificada(arquivo, QStringLiteral("o arquivo termina dentro do cabeçalho"));

    // Read again from the start, so that offsets in `c` are offsets in the file.
    d->f.seek(0);
    const QByteArray cabecalho = d->f.read(tamanhoCabecalho);
    if (cabecalho.size() != tamanhoCabecalho)
        danificada(arquivo, QStringLiteral("o cabeçalho não pôde ser lido"));
    const auto* c = reinterpret_cast<const uchar*>(cabecalho.constData());

    quint32 cifra = cifra1;
    int codigoPagina = 0;
    if (temCabecalhoDados) {
        // With this value in the first place, the key is the one at 0x5C; in versions before 5 the
        // same value counts as no key.
        if (cifra1 == 0xFF00FF00u)
            cifra = u32(c + 0x5C);
        codigoPagina = u16(c + 0x6A);
    } else if (cifra1 == 0xFF00FF00u) {
        cifra = 0;
    }
    // The password is compared before any block is deciphered, so a wrong one is reported as such
    // and not as a corrupted chain of blocks.
    if (cifra != 0) {
        if (senha.isEmpty())
            falhar(QStringLiteral("A tabela %1 é protegida por senha e não pode ser lida.").arg(nomeArquivo(arquivo)));
        const QByteArray s = senha.toLatin1();
        if (quint32(px_passwd_checksum(s.constData())) != cifra)
            falhar(QStringLiteral("A tabela %1 é protegida por uma senha que não é a senha das tabelas desta instalação.")
                       .arg(nomeArquivo(arquivo)));
        d->chave = cifra;
    }
    d->codigoPagina = codigoPagina;
    // Has to come before the names are read, as they are decoded with it. Versions before 5 leave
    // the code at 0, which pagina() reads as 437.
    d->pagina = &pagina(codigoPagina);

    // Field types and sizes.
    int soma = 0;
    // Each field has two bytes, its type and its size; the offset is the sum of the sizes before
    // it.
    for (int i = 0; i < numCampos; ++i) {
        CampoLido cl;
        cl.tipo = c[inicioCampos + 2 * i];
        cl.tamanho = c[inicioCampos + 2 * i + 1];
        cl.deslocamento = soma;
        soma += cl.tamanho;
        d->campos.append(cl);
    }
    // With this equality no field reaches past its record, so the decoding needs no bounds test of
    // its own.
    if (soma != tamanhoRegistro)
        danificada(arquivo, QStringLiteral("os campos somam %1 bytes num registro de %2").arg(soma).arg(tamanhoRegistro));

    // Field names, each ended by a zero byte, inside the header.
    int pos = inicioNomes;
    for (int i = 0; i < numCampos; ++i) {
        const int inicio = pos;
        // The end of the header is tested before the byte is read; a name without its zero stops
        // there and is refused.
        while (pos < tamanhoCabecalho && c[pos] != 0)
            ++pos;
        if (pos >= tamanhoCabecalho)
            danificada(arquivo, QStringLiteral("os nomes dos campos passam do fim do cabeçalho"));
        d->campos[i].nome = d->pagina->decodificar(reinterpret_cast<const char*>(c + inicio), pos - inicio).trimmed();
        ++pos;
        if (d->campos[i].nome.isEmpty())
            danificada(arquivo, QStringLiteral("o campo %1 não tem nome").arg(i + 1));
    }

    // A second pass, because the messages name the field and the names come after the types in the
    // header.
    for (const CampoLido& cl : std::as_const(d->campos)) {
        Campo pub;
        pub.nome = cl.nome;
        bool tamanhoCerto = true;
        switch (cl.tipo) {
        case kAlpha:
            pub.tipo = db::FieldType::Alpha;
            pub.largura = cl.tamanho;
            tamanhoCerto = cl.tamanho >= 1;
            break;
        case kData:
            pub.tipo = db::FieldType::Date;
            tamanhoCerto = cl.tamanho == 4;
            break;
        // The size is fixed by the type, which also limits lerInteiro() to the 2 or 4 bytes it can
        // take.
        case kCurto:
            pub.tipo = db::FieldType::Integer;
            tamanhoCerto = cl.tamanho == 2;
            break;
        case kLongo:
        case kAutoInc:
            pub.tipo = db::FieldType::Integer;
            tamanhoCerto = cl.tamanho == 4;
            break;
        default:
            // One field of another type refuses the whole table, even if the caller would not have
            // asked for it.
            falhar(QStringLiteral("O campo %1 da tabela %2 é de um tipo que o sistema não lê.")
                       .arg(cl.nome, nomeArquivo(arquivo)));
        }
        if (!tamanhoCerto)
            danificada(arquivo, QStringLiteral("o campo %1 tem %2 bytes").arg(cl.nome).arg(cl.tamanho));
        d->publicos.append(pub);
    }

    // The data blocks: their count against the file, then the chain of
    // blocks from the first, each one checked.
    const qint64 tamanhoBloco = qint64(kbPorBloco) * 1024;
    // For records of 100 bytes in blocks of 2048: 2042 / 100 = 20.
    const int porBloco = int((tamanhoBloco - kCabecalhoBloco) / tamanhoRegistro);
    if (porBloco < 1)
        danificada(arquivo, QStringLiteral("o registro de %1 bytes não cabe num bloco").arg(tamanhoRegistro));
    if (registros < 0 || registros > qint64(blocosNoArquivo) * porBloco)
        danificada(arquivo, QStringLiteral("o cabeçalho indica %1 registros, mas os blocos comportam no máximo %2")
                                .arg(registros)
                                .arg(qint64(blocosNoArquivo) * porBloco));
    // Either there are no blocks and no first one, or both exist and the first lies within the
    // count.
    if ((primeiroBloco == 0) != (blocosNoArquivo == 0) || primeiroBloco > blocosNoArquivo)
        danificada(arquivo, QStringLiteral("o primeiro bloco de dados (%1) não existe").arg(primeiroBloco));

    // One bit for each block, with bit 0 unused because numbers begin at 1. A link back to a
    // visited block is refused, so the walk below ends after at most as many steps as there are
    // blocks.
    QBitArray visitados(blocosNoArquivo + 1);
    qint64 contados = 0;
    int bloco = primeiroBloco;
    while (bloco != 0) {
        // The range is tested first, as testBit() needs an index within the array.
        if (bloco > blocosNoArquivo || visitados.testBit(bloco))
            danificada(arquivo, QStringLiteral("a sequência dos blocos de dados está corrompida"));
        visitados.setBit(bloco);
        const qint64 posicao = tamanhoCabecalho + qint64(bloco - 1) * tamanhoBloco;
        // A protected block must be there whole to be deciphered. For a plain one the six bytes of
        // its header are enough here, and its records are measured further down.
        if (posicao + (d->chave ? tamanhoBloco : kCabecalhoBloco) > tamanhoArquivo)
            danificada(arquivo, QStringLiteral("o arquivo termina antes do bloco de dados %1").arg(bloco));
        uchar cb[kCabecalhoBloco];
        if (d->chave) {
            // a protected block is ciphered whole, its links with it
            const QByteArray claro = blocoDecifrado(d->f, posicao, tamanhoBloco, bloco, d->chave);
            if (claro.isEmpty())
                danificada(arquivo, QStringLiteral("o bloco de dados %1 não pôde ser lido").arg(bloco));
            std::memcpy(cb, claro.constData(), kCabecalhoBloco);
        } else {
            d->f.seek(posicao);
            if (d->f.read(reinterpret_cast<char*>(cb), kCabecalhoBloco) != kCabecalhoBloco)
                danificada(arquivo, QStringLiteral("o bloco de dados %1 não pôde ser lido").arg(bloco));
        }
        const int proximo = u16(cb);
        // In a table with records of 18 bytes, 36 means three records. A negative value leaves `n`
        // at 0, and a value that is no multiple of 18 is refused.
        const int ultimo = i16(cb + 4);
        int n = 0;
        if (ultimo >= 0) {
            if (ultimo % tamanhoRegistro != 0 || ultimo / tamanhoRegistro + 1 > porBloco)
                danificada(arquivo, QStringLiteral("o bloco de dados %1 indica um tamanho impossível").arg(bloco));
            n = ultimo / tamanhoRegistro + 1;
        }
        // A plain table may end before its last block is complete, as long as the records that
        // block declares are there.
        if (posicao + kCabecalhoBloco + qint64(n) * tamanhoRegistro > tamanhoArquivo)
            danificada(arquivo, QStringLiteral("o arquivo termina no meio do bloco de dados %1").arg(bloco));
        // Leaving out empty blocks lets proximoRegistro() take it for granted that each block it
        // opens has a first record.
        if (n > 0)
            d->blocos.append(Bloco {posicao + kCabecalhoBloco, n, bloco});
        contados += n;
        bloco = proximo;
    }
    // Blocks lost from the chain or added to it show here as a different total.
    if (contados != registros)
        danificada(arquivo, QStringLiteral("o cabeçalho indica %1 registros, mas os blocos têm %2")
                                .arg(registros)
                                .arg(contados));

    d->tamanhoRegistro = tamanhoRegistro;
    d->linhas = registros;
    d->tamanhoBloco = tamanhoBloco;
    d->inicioBlocos = tamanhoCabecalho;
}

Leitor::~Leitor() = default;

QList<Campo> Leitor::campos() const
{
    return d->publicos;
}

qint64 Leitor::linhas() const
{
    // The header's count, which the constructor found equal to the sum of the blocks.
    return d->linhas;
}

int Leitor::codigoPagina() const
{
    // The number as the header has it, 0 for versions before 5, even when the texts are read with
    // another page in its place.
    return d->codigoPagina;
}

bool Leitor::protegida() const
{
    return d->chave != 0;
}

// The next record of the table (its block read when it begins one), or
// null after the last.
const uchar* Leitor::Dados::proximoRegistro()
{
    // The first test keeps at() from being called with -1 before any block has been read.
    if (blocoAtual < 0 || registroNoBloco >= blocos.at(blocoAtual).registros) {
        // Nothing is advanced here, so further calls after the end give null again.
        if (blocoAtual + 1 >= blocos.size())
            return nullptr;
        ++blocoAtual;
        registroNoBloco = 0;
        const Bloco& b = blocos.at(blocoAtual);
        const qint64 bytes = qint64(b.registros) * tamanhoRegistro;
        // Deciphered once more, as the constructor kept just the links and counts. The block
        // header and the unused tail are cut off, which leaves the same bytes a plain block gives.
        if (chave) {
            const qint64 inicio = inicioBlocos + qint64(b.numero - 1) * tamanhoBloco;
            dadosBloco = blocoDecifrado(f, inicio, tamanhoBloco, b.numero, chave);
            if (dadosBloco.isEmpty())
                danificada(arquivo, QStringLiteral("o arquivo termina no meio de um bloco de dados"));
            dadosBloco = dadosBloco.mid(kCabecalhoBloco, bytes);
        } else {
            if (!f.seek(b.posicao))
                danificada(arquivo, QStringLiteral("um bloco de dados não pôde ser lido"));
            dadosBloco = f.read(bytes);
        }
        // The sizes were compared when the table was opened, but the file may have changed since,
        // so what was really read is measured again.
        if (dadosBloco.size() != bytes)
            danificada(arquivo, QStringLiteral("o arquivo termina no meio de um bloco de dados"));
    }

    // The counter moves on after its value is used. The caller must take what it needs from the
    // record before asking for the next.
    return reinterpret_cast<const uchar*>(dadosBloco.constData())
        + qsizetype(registroNoBloco++) * tamanhoRegistro;
}

bool Leitor::proxima(db::LoteBruto* lote, const QVector<int>& posicoes)
{
    const uchar* reg = d->proximoRegistro();
    if (!reg)
        return false;
    const int colunas = int(posicoes.size());
    // Called just when there is a record, so the end of the table adds no row to the batch.
    lote->novaLinha(colunas);
    for (int k = 0; k < colunas; ++k) {
        const int i = posicoes.at(k);
        // The table lacks this column, as posicoes() tells with -1, and nothing is stored for it.
        if (i < 0)
            continue;
        const CampoLido& cl = d->campos.at(i);
        const uchar* p = reg + cl.deslocamento;
        switch (cl.tipo) {
        case kAlpha: {
            int fim = 0;
            const int n = bytesAlpha(p, cl.tamanho, &fim);
            // A blank field stores nothing in its column, the same as for a blank date or number.
            if (fim == 0)
                break;
            // each byte of the page is one character, of up to three bytes in UTF-8
            char* destino = lote->espacoTexto(k, 3 * n);
            int usados = 0;
            for (int j = 0; j < n; ++j) {
                // Goes from the page's byte straight to UTF-8 without building a QString. Byte
                // 0xE7 of page 1252 is U+00E7 and becomes C3 A7; 0x80 is U+20AC and becomes E2 82
                // AC. A page entry is a single UTF-16 unit, so three bytes are the most it can
                // need.
                const char16_t c = p[j] < 0x80 ? char16_t(p[j]) : d->pagina->alta[p[j] - 0x80];
                if (c < 0x80) {
                    destino[usados++] = char(c);
                } else if (c < 0x800) {
                    destino[usados++] = char(0xC0 | (c >> 6));
                    destino[usados++] = char(0x80 | (c & 0x3F));
                } else {
                    destino[usados++] = char(0xE0 | (c >> 12));
                    destino[usados++] = char(0x80 | ((c >> 6) & 0x3F));
                    destino[usados++] = char(0x80 | (c & 0x3F));
                }
            }
            // The room was asked for the worst case; this tells how much of it was filled.
            lote->usouTexto(k, usados);
            break;
        }
        case kData: {
            bool preenchido = false;
            const QDate data = dataDoCampo(p, &preenchido);
            // Blank and invalid dates are treated alike here; the overload with `datasInvalidas`
            // is the one that tells them apart.
            if (!data.isValid())
                break;
            escreverIso(data, lote->espacoTexto(k, 10));
            lote->usouTexto(k, 10);
            break;
        }
        case kCurto:
        case kLongo:
        case kAutoInc: {
            qint64 n = 0;
            if (lerInteiro(p, cl.tamanho, &n))
                lote->poeInteiro(k, n);
            break;
        }
        }
    }
    return true;
}

bool Leitor::proxima(QVector<QVariant>* linha, QList<int>* datasInvalidas)
{
    // Cleared before the record is read, so that after the last row no entries of the previous one
    // remain.
    if (datasInvalidas)
        datasInvalidas->clear();
    const uchar* reg = d->proximoRegistro();
    if (!reg)
        return false;

    linha->resize(d->campos.size());
    for (int i = 0; i < d->campos.size(); ++i) {
        const CampoLido& cl = d->campos.at(i);
        const uchar* p = reg + cl.deslocamento;
        // Stays null unless the field has a value, which also removes what the caller's row held
        // before.
        QVariant v;
        switch (cl.tipo) {
        case kAlpha: {
            int fim = 0;
            const int n = bytesAlpha(p, cl.tamanho, &fim);
            if (fim > 0)
                v = d->pagina->decodificar(reinterpret_cast<const char*>(p), n);
            break;
        }
        case kData: {
            bool preenchido = false;
            const QDate data = dataDoCampo(p, &preenchido);
            // Dates are given as ISO text, a form that acrescentar() takes back. A filled field
            // without a valid date gives null, and its index is noted if the caller asked for it.
            if (data.isValid())
                v = textoData(data);
            else if (preenchido && datasInvalidas)
                datasInvalidas->append(i);
            break;
        }
        case kCurto:
        case kLongo:
        case kAutoInc: {
            qint64 n = 0;
            if (lerInteiro(p, cl.tamanho, &n))
                v = qlonglong(n);
            break;
        }
        }
        (*linha)[i] = std::move(v);
    }
    return true;
}

// ===========================================================================

QVector<int> posicoes(const Leitor& leitor, const QList<Campo>& esperados)
{
    // The result has one entry for each expected field, in that order: its index in the table, or
    // -1. Reading C and A from a table with A, B, C gives 2 and 0.
    const QList<Campo> lidos = leitor.campos();
    QVector<int> pos;
    pos.reserve(esperados.size());
    for (const Campo& e : esperados) {
        int achado = -1;
        for (int i = 0; i < lidos.size(); ++i) {
            if (lidos.at(i).nome.compare(e.nome, Qt::CaseInsensitive) == 0) {
                achado = i;
                break;
            }
        }
        pos.append(achado);
    }
    return pos;
}

QString conferirEstrutura(const Leitor& leitor, const QList<Campo>& esperados, const QString& nomeTabela)
{
    // Returns the message of the first difference, or an empty text when the table will do. Fields
    // the table has beyond the expected ones are not looked at.
    const QList<Campo> lidos = leitor.campos();
    const QVector<int> pos = posicoes(leitor, esperados);
    for (int i = 0; i < esperados.size(); ++i) {
        const Campo& e = esperados.at(i);
        // Has to come first, as the index is used to reach the field right after.
        if (pos.at(i) < 0)
            return QStringLiteral("A tabela %1 não tem o campo %2.").arg(nomeTabela, e.nome);
        const Campo& l = lidos.at(pos.at(i));
        // The message follows the expected type, so it says what the field should have been.
        if (l.tipo != e.tipo) {
            switch (e.tipo) {
            case db::FieldType::Date:
                return QStringLiteral("O campo %1 da tabela %2 não é uma data.").arg(e.nome, nomeTabela);
            case db::FieldType::Integer:
                return QStringLiteral("O campo %1 da tabela %2 não é um número inteiro.").arg(e.nome, nomeTabela);
            case db::FieldType::Alpha:
                return QStringLiteral("O campo %1 da tabela %2 não é um texto.").arg(e.nome, nomeTabela);
            }
        }
        // A narrower text field is accepted, since its values fit; a wider one could hold texts
        // longer than expected.
        if (e.tipo == db::FieldType::Alpha && l.largura > e.largura)
            return QStringLiteral("O campo %1 da tabela %2 tem largura %3, maior que a largura %4 esperada.")
                .arg(e.nome, nomeTabela)
                .arg(l.largura)
                .arg(e.largura);
    }
    return {};
}

QString senhaTabelas(const QString& arquivoIni)
{
    QSettings s(arquivoIni, QSettings::IniFormat);
    const QString senha = s.value(QStringLiteral("Tabelas/Senha")).toString();
    // An empty entry counts the same as a missing one, so the settings file can replace the
    // standard password but not turn it off.
    return senha.isEmpty() ? QString::fromLatin1(SENHA_TABELAS_PADRAO) : senha;
}

QString decodificarPagina(int codigo, const char* bytes, int n) { return pagina(codigo).decodificar(bytes, n); }

QByteArray codificarPagina(int codigo, const QString& texto)
{
    // No UTF-16 unit gives more than one byte, so the text's length is enough room; the array is
    // then cut to the bytes used.
    QByteArray b(int(texto.size()), Qt::Uninitialized);
    b.resize(pagina(codigo).codificar(texto, b.data(), int(b.size())));
    return b;
}

int codificarPagina(int codigo, const QString& texto, char* destino, int largura)
{
    // Returns the bytes written; what is left of the width is for the caller to fill.
    return pagina(codigo).codificar(texto, destino, largura);
}

} // namespace zentra::paradox
