/*
 * Holds a settings file in memory as a preamble and a list of sections, each entry keeping the
 * line it came from. load() replaces that picture from disk and save() writes it back whole. The
 * readers answer from memory as of the last load, while writeString() and eraseSection() load
 * again before changing anything, so pointers into the sections do not outlive such a call. Keys
 * above the first section are kept, but no lookup reaches them.
 */
#include "IniFile.h"

#include "Formats.h"
#include "TextCodec.h"

#include <QFile>
#include <QSaveFile>

namespace core {

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
{
    load();
}

void IniFile::load()
{
    m_preamble = Section();
    m_sections.clear();
    // A missing or unreadable file leaves the object empty and marked as UTF-8, so readers return
    // their defaults.
    m_cp949 = false;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // Files carried over from the earlier program are in the Korean ANSI code page.
    m_cp949 = !codec::isValidUtf8(bytes);
    QString text = m_cp949 ? codec::fromCp949(bytes) : QString::fromUtf8(bytes);
    // A byte order mark left in place would keep a section line at the top from starting with a
    // bracket.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    Section *current = &m_preamble;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // "a=1\r\n" splits into "a=1\r" and an empty piece; keeping that piece would add a blank
        // line at each save.
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the newline that ends the last line
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            m_sections.push_back({trimmed.mid(1, trimmed.size() - 2).trimmed(), line, {}});
            // push_back may move the sections, so the pointer is taken anew each time one is
            // added.
            current = &m_sections.back();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
            QString value = line.mid(eq + 1).trimmed();
            if (value.size() >= 2
                && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                    || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
                value = value.mid(1, value.size() - 2);
            current->entries.push_back({line.left(eq).trimmed(), value, line});
        } else {
            current->entries.push_back({{}, {}, line});
        }
    }
}

bool IniFile::save() const
{
    QString text;
    // Lines nobody wrote go back exactly as they stood (quotes, spacing, comments).
    auto appendEntries = [&text](const Section &s) {
        for (const Entry &e : s.entries)
            text += (e.written ? e.key + QLatin1Char('=') + e.value : e.rawLine) + QLatin1String("\r\n");
    };
    appendEntries(m_preamble);
    for (const Section &s : m_sections) {
        text += (s.rawLine.isEmpty() ? QLatin1Char('[') + s.name + QLatin1Char(']') : s.rawLine) + QLatin1String("\r\n");
        appendEntries(s);
    }
    // A file keeps the encoding it was read in, unless a value cannot be written in the code page.
    bool fits = m_cp949;
    // One character outside the code page turns the whole file to UTF-8, and the next load then
    // recognises it as such.
    const QByteArray cp949 = m_cp949 ? codec::toCp949(text, &fits) : QByteArray();
    // QSaveFile writes to a temporary file and swaps it in at commit(), which fails if a write
    // failed, so the old settings survive.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(fits ? cp949 : text.toUtf8());
    return file.commit();
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

const IniFile::Entry *IniFile::findEntry(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    for (const Entry &e : s->entries)
        if (!e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Entry *e = findEntry(section, key);
    return e ? e->value : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Entry *e = findEntry(section, key);
    if (!e)
        return def;
    // Text such as "yes" or "12x" gives the default; readBool() inherits this, so only numbers
    // count there, and any number but 0 is true.
    bool ok = false;
    const int v = e->value.toInt(&ok);
    return ok ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

QDate IniFile::readDate(const QString &section, const QString &key, const QDate &def) const
{
    const Entry *e = findEntry(section, key);
    if (!e)
        return def;
    const QDate d = formats::textToDate(e->value);
    return d.isValid() ? d : def;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    load(); // what another writer saved meanwhile stays
    Section *s = findSection(section);
    if (!s) {
        m_sections.push_back({section, {}, {}});
        s = &m_sections.back();
    }
    // The first match is taken, as in findEntry(), so that a later read sees the value written
    // here.
    auto it = std::find_if(s->entries.begin(), s->entries.end(), [&](const Entry &e) {
        return !e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0;
    });
    if (it != s->entries.end()) {
        it->value = value;
        it->written = true;
    } else {
        // Keep blank lines that close a section after its keys.
        auto pos = s->entries.end();
        // A comment has no key either, but its text stops the walk: after "a=1", "; note" and a
        // blank line, the new key goes between the note and the blank.
        while (pos != s->entries.begin() && std::prev(pos)->key.isEmpty()
               && std::prev(pos)->rawLine.trimmed().isEmpty())
            --pos;
        // The entry has no raw line, so it must count as written or save() would put out an empty
        // line.
        s->entries.insert(pos, {key, value, {}, true});
    }
    return save();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::writeDate(const QString &section, const QString &key, const QDate &value)
{
    return writeString(section, key, formats::dateToText(value));
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

QStringList IniFile::sectionKeys(const QString &section) const
{
    QStringList keys;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (!e.key.isEmpty())
                keys << e.key;
    return keys;
}

bool IniFile::eraseSection(const QString &section)
{
    load();
    const auto before = m_sections.size();
    // Removes every section of that name; finding none is success and leaves the file alone.
    std::erase_if(m_sections, [&](const Section &s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
    return before == m_sections.size() || save();
}

} // namespace core
