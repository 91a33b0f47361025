/*
 * Reads and changes settings in an INI file that is parsed afresh for each lookup or write. load
 * splits the bytes into lines, findSection narrows them to one section and findKey looks for the
 * key there; the first match counts, in reading and in writing. A write alters or inserts single
 * lines of the Document and hands the whole of it to save. A read treats a file it cannot open as
 * empty, while a write gives up on it.
 */
#include "platform/inifile.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

namespace {

// One line of the file as it was read, with its own line ending, so that lines we do
// not change are written back byte for byte.
struct Line {
    QByteArray raw;
    // Empty only for a last line that the file ends without a break; such a line needs an ending
    // before another can follow it.
    QByteArray ending;
};

struct Document {
    QByteArray bom;
    QList<Line> lines;
};

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

Document parse(const QByteArray &bytes)
{
    Document doc;
    int pos = 0;
    // The mark is kept apart because trimmed() does not remove it, and a header on the first line
    // would go unrecognised. save puts it back.
    if (bytes.startsWith(kUtf8Bom)) {
        doc.bom = kUtf8Bom;
        pos = kUtf8Bom.size();
    }
    while (pos < bytes.size()) {
        int end = pos;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        Line line;
        line.raw = bytes.mid(pos, end - pos);
        if (end < bytes.size()) {
            // A \r\n pair is one ending, and a lone \r or \n ends a line too: "a\r\nb" gives a
            // with a two-byte ending and b with none.
            const bool crlf = bytes.at(end) == '\r' && end + 1 < bytes.size() && bytes.at(end + 1) == '\n';
            line.ending = bytes.mid(end, crlf ? 2 : 1);
        }
        pos = end + line.ending.size();
        doc.lines.append(line);
    }
    return doc;
}

// A missing file is an empty document; a file that exists but cannot be read is not, so that a
// write never replaces settings it could not see.
bool load(const QString &fileName, Document *doc)
{
    QFile file(fileName);
    if (!file.exists()) {
        *doc = {};
        return true;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *doc = parse(file.readAll());
    return true;
}

Document load(const QString &fileName)
{
    Document doc;
    load(fileName, &doc);
    return doc;
}

// Text after the closing bracket is ignored, so "[ Net ] x" names Net. A line without a closing
// bracket is neither a header here nor a key in keyOf.
bool sectionOf(const QByteArray &raw, QString *name)
{
    const QByteArray t = raw.trimmed();
    if (!t.startsWith('['))
        return false;
    const int close = t.indexOf(']');
    if (close < 0)
        return false;
    *name = QString::fromUtf8(t.mid(1, close - 1)).trimmed();
    return true;
}

bool keyOf(const QByteArray &raw, QString *key, QString *value)
{
    const QByteArray t = raw.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#') || t.startsWith('['))
        return false;
    // The first '=' splits the line, so "a = b=c" gives key a and value "b=c". A line that starts
    // with '=' has no key.
    const int eq = t.indexOf('=');
    if (eq <= 0)
        return false;
    *key = QString::fromUtf8(t.left(eq)).trimmed();
    if (value)
        *value = QString::fromUtf8(t.mid(eq + 1)).trimmed();
    return !key->isEmpty();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index range [begin, end) of the lines after the header of the first section with this
// name; begin is -1 when there is none.
void findSection(const Document &doc, const QString &section, int *begin, int *end)
{
    *begin = -1;
    *end = doc.lines.size();
    QString name;
    for (int i = 0; i < doc.lines.size(); ++i) {
        if (!sectionOf(doc.lines[i].raw, &name))
            continue;
        // The next header ends the section even when it has the same name, so a repeated section
        // is not searched.
        if (*begin >= 0) {
            *end = i;
            return;
        }
        if (sameName(name, section))
            *begin = i + 1;
    }
}

// value is overwritten by each key line passed on the way, so it means something only when the
// result is not -1. It may be null when only the position matters.
int findKey(const Document &doc, int begin, int end, const QString &key, QString *value)
{
    QString name;
    for (int i = begin; i < end; ++i) {
        if (keyOf(doc.lines[i].raw, &name, value) && sameName(name, key))
            return i;
    }
    return -1;
}

QByteArray lineEnding(const Document &doc)
{
    for (const Line &line : doc.lines) {
        if (!line.ending.isEmpty())
            return line.ending;
    }
    return QByteArrayLiteral("\n");
}

// A line break inside a value would open new lines (or sections) of its own.
QByteArray singleLine(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

bool save(const QString &fileName, const Document &doc)
{
    QByteArray bytes = doc.bom;
    for (const Line &line : doc.lines)
        bytes += line.raw + line.ending;
    QSaveFile file(fileName);
    // Where no temporary file can be made beside the target, Qt writes the target itself;
    // otherwise the target changes only at commit.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}

IniFile::IniFile(const QString &fileName)
    : m_fileName(fileName)
{
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const Document doc = load(m_fileName);
    int begin, end;
    findSection(doc, section, &begin, &end);
    if (begin < 0)
        return def;
    QString value;
    return findKey(doc, begin, end, key, &value) >= 0 ? value : def;
}

int IniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    // The null default fails toInt, so a missing key, an empty value and text such as "yes" all
    // end in def.
    const int value = ReadString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : def;
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::SectionExists(const QString &section) const
{
    int begin, end;
    findSection(load(m_fileName), section, &begin, &end);
    return begin >= 0;
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    const Document doc = load(m_fileName);
    int begin, end;
    findSection(doc, section, &begin, &end);
    return begin >= 0 && findKey(doc, begin, end, key, nullptr) >= 0;
}

bool IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Document doc;
    if (!load(m_fileName, &doc))
        return false;
    const QByteArray eol = lineEnding(doc);
    const QByteArray keyBytes = singleLine(key);
    const QByteArray valueBytes = singleLine(value);
    int begin, end;
    findSection(doc, section, &begin, &end);
    if (begin < 0) {
        // Without an ending on the last line, the new header would be glued to it.
        if (!doc.lines.isEmpty() && doc.lines.last().ending.isEmpty())
            doc.lines.last().ending = eol;
        doc.lines.append({'[' + singleLine(section) + ']', eol});
        doc.lines.append({keyBytes + '=' + valueBytes, eol});
        return save(m_fileName, doc);
    }
    const int at = findKey(doc, begin, end, key, nullptr);
    if (at >= 0) {
        Line &line = doc.lines[at];
        // Keeps the key as the file spells it, with its spacing before '=', and the line's own
        // ending: writing 2 over "Port = 1" gives "Port =2".
        line.raw = line.raw.left(line.raw.indexOf('=') + 1) + valueBytes;
        return save(m_fileName, doc);
    }
    // Steps back over blank lines, so that the new key joins the section's other lines and the gap
    // before the next header stays. With the header at 0, a key at 1, a blank line at 2 and the
    // next header at 3, insertAt goes from 3 to 2. It stops at begin, so the key cannot land above
    // its header.
    int insertAt = end;
    while (insertAt > begin && doc.lines[insertAt - 1].raw.trimmed().isEmpty())
        --insertAt;
    // The line before may be the last of the file, even the bare header, and lack an ending.
    if (insertAt > 0 && doc.lines[insertAt - 1].ending.isEmpty())
        doc.lines[insertAt - 1].ending = eol;
    doc.lines.insert(insertAt, {keyBytes + '=' + valueBytes, eol});
    return save(m_fileName, doc);
}

bool IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
