#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace core {

// A Windows-style settings file: "[Section]" lines and "Key=Value" lines. New files are UTF-8; a
// file that is not valid UTF-8 is read in the Korean ANSI code page (CP949), as the earlier program
// wrote it, and written back in it. Section and key names match without regard to letter case and
// keep the spelling they were first written with. Every write saves the file at once, as the
// Windows profile API did; lines it does not write stay exactly as they were.
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    QDate readDate(const QString &section, const QString &key, const QDate &def) const;

    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool writeDate(const QString &section, const QString &key, const QDate &value);

    bool sectionExists(const QString &section) const;
    QStringList sectionKeys(const QString &section) const;
    bool eraseSection(const QString &section);

private:
    struct Entry
    {
        QString key; // empty for a line that is not a key (comment, blank)
        QString value;
        QString rawLine; // as read
        bool written = false; // by this program: saved as key=value
    };
    struct Section
    {
        QString name;
        QString rawLine; // the "[name]" line as read; empty for a new section
        std::vector<Entry> entries;
    };

    void load();
    bool save() const;
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    const Entry *findEntry(const QString &section, const QString &key) const;

    QString m_fileName;
    Section m_preamble; // lines before the first section
    std::vector<Section> m_sections;
    bool m_cp949 = false;
};

} // namespace core
